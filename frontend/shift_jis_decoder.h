// The calculator's Shift_JIS (code page 932) as UTF-8 for a terminal, as
// its bytes arrive.
//
// The sheets are laid out for a console that draws every double-byte
// character two columns wide. Most of them are full-width forms in Unicode
// and stay two columns on any terminal: the sketch characters ／ ＼ ￣ ＿,
// the ideographic space and the Japanese text. The box-drawing characters
// and the ground mark ≡ are East Asian "ambiguous" characters instead,
// which a terminal in a Western setting draws one column wide; every
// junction of a schematic would then slide one column left for each of
// them before it on its line. For such a terminal each of them is followed
// by a filler that takes the missing column: ━ after a character with an
// arm to the right (━ ┏ ┗ ┣ ┳ ╋), so that the wire runs on unbroken, and a
// space after the others (┃ ┓ ┫ ≡). The half-width katakana are one byte
// and one column in both encodings and need nothing either.
//
// Bytes are converted with iconv(3). A double-byte character cut in two by
// the end of a read is incomplete for iconv: its lead byte is held until
// the next bytes come. A byte that cannot be converted is shown as U+FFFD
// and the text goes on behind it: a lead byte is replaced together with the
// byte after it when that one can be a second byte, and alone otherwise, so
// that a line feed after a stray lead byte still ends its line.
#ifndef FILTERCALC_FRONTEND_SHIFT_JIS_DECODER_H_
#define FILTERCALC_FRONTEND_SHIFT_JIS_DECODER_H_

#include <iconv.h>

#include <string>
#include <string_view>

#include "frontend/terminal_width.h"

class ShiftJisDecoder {
 public:
  // kNarrow adds the fillers; kWide writes the characters as they are.
  explicit ShiftJisDecoder(AmbiguousWidth terminal);
  ~ShiftJisDecoder();
  ShiftJisDecoder(const ShiftJisDecoder&) = delete;
  ShiftJisDecoder& operator=(const ShiftJisDecoder&) = delete;

  // False when the C library has no converter from code page 932.
  bool ready() const;

  // Appends the UTF-8 form of `bytes` to `utf8`, holding back a lead byte
  // at the end.
  void decode(std::string_view bytes, std::string& utf8);

  // The end of the text: a lead byte still held is shown as U+FFFD.
  void finish(std::string& utf8);

 private:
  size_t convertPrefix(std::string_view bytes, std::string& utf8);
  void appendForTerminal(std::string_view converted, std::string& utf8) const;

  iconv_t converter_;
  AmbiguousWidth terminal_;
  bool holding_ = false;
  char heldLeadByte_ = 0;
};

#endif  // FILTERCALC_FRONTEND_SHIFT_JIS_DECODER_H_
