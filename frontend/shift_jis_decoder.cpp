#include "frontend/shift_jis_decoder.h"

#include <cerrno>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

struct Filler {
  std::string_view character;  // UTF-8, three bytes each
  std::string_view filler;
};

// The ambiguous-width characters of the sheets, with what completes each
// to two columns on a terminal that draws it in one.
constexpr Filler kFillers[] = {
    {"━", "━"}, {"┏", "━"}, {"┗", "━"}, {"┣", "━"}, {"┳", "━"},
    {"╋", "━"}, {"┃", " "}, {"┓", " "}, {"┫", " "}, {"≡", " "},
};

// All of them begin with this byte in UTF-8.
constexpr char kFillerLeadByte = '\xE2';

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool isTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// How many bytes one unconvertible character takes, from its first byte.
size_t unconvertibleLength(std::string_view rest) {
  const bool pair = rest.size() >= 2 && isLeadByte(static_cast<unsigned char>(rest[0])) &&
                    isTrailByte(static_cast<unsigned char>(rest[1]));
  return pair ? 2 : 1;
}

}  // namespace

ShiftJisDecoder::ShiftJisDecoder(AmbiguousWidth terminal)
    : converter_(iconv_open("UTF-8", "CP932")), terminal_(terminal) {}

ShiftJisDecoder::~ShiftJisDecoder() {
  if (ready()) iconv_close(converter_);
}

bool ShiftJisDecoder::ready() const { return converter_ != kNoConverter; }

void ShiftJisDecoder::decode(std::string_view bytes, std::string& utf8) {
  if (bytes.empty()) return;
  if (holding_) {
    // The held lead byte with its partner; the partner is left for the
    // rest when the two do not form one character.
    holding_ = false;
    const char pair[2] = {heldLeadByte_, bytes[0]};
    const size_t used = convertPrefix(std::string_view(pair, 2), utf8);
    bytes.remove_prefix(used - 1);
  }
  const size_t used = convertPrefix(bytes, utf8);
  if (used < bytes.size()) {
    holding_ = true;
    heldLeadByte_ = bytes[used];
  }
}

void ShiftJisDecoder::finish(std::string& utf8) {
  if (holding_) utf8 += kReplacementCharacter;
  holding_ = false;
}

// Converts `bytes` up to an incomplete last character (one lead byte) and
// returns how many bytes were used.
size_t ShiftJisDecoder::convertPrefix(std::string_view bytes, std::string& utf8) {
  char* in = const_cast<char*>(bytes.data());  // iconv does not write its input
  size_t inLeft = bytes.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(converter_, &in, &inLeft, &out, &outLeft);
    appendForTerminal(std::string_view(buffer, static_cast<size_t>(out - buffer)), utf8);
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    if (errno == EINVAL && inLeft == 1) break;  // a lead byte whose partner is still to come
    const size_t skipped = unconvertibleLength(std::string_view(in, inLeft));
    utf8 += kReplacementCharacter;
    in += skipped;
    inLeft -= skipped;
  }
  return bytes.size() - inLeft;
}

void ShiftJisDecoder::appendForTerminal(std::string_view converted, std::string& utf8) const {
  if (terminal_ == AmbiguousWidth::kWide) {
    utf8 += converted;
    return;
  }
  size_t start = 0;
  for (size_t at = converted.find(kFillerLeadByte); at != std::string_view::npos;
       at = converted.find(kFillerLeadByte, at + 1)) {
    for (const Filler& f : kFillers) {
      if (converted.substr(at, f.character.size()) == f.character) {
        const size_t end = at + f.character.size();
        utf8 += converted.substr(start, end - start);
        utf8 += f.filler;
        start = end;
        break;
      }
    }
  }
  utf8 += converted.substr(start);
}
