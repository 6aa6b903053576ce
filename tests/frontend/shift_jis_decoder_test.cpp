// The front end's converter on its own: every character of the sheets in
// both widths, double-byte characters cut at every point between reads,
// and bytes that cannot be converted.
#include "frontend/shift_jis_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string decodeWhole(std::string_view sjis, AmbiguousWidth width) {
  ShiftJisDecoder decoder(width);
  EXPECT_TRUE(decoder.ready());
  std::string utf8;
  decoder.decode(sjis, utf8);
  decoder.finish(utf8);
  return utf8;
}

std::string decodeInPieces(const std::vector<std::string>& pieces, AmbiguousWidth width) {
  ShiftJisDecoder decoder(width);
  std::string utf8;
  for (const auto& piece : pieces) decoder.decode(piece, utf8);
  decoder.finish(utf8);
  return utf8;
}

// Shift_JIS bytes written out, so that the test does not lean on the
// converter it checks.
const struct {
  const char* sjis;
  const char* utf8;
  const char* narrowFiller;  // what follows it on a narrow terminal
} kCharacters[] = {
    {"\x84\xAA", "━", "━"},  // horizontal wire
    {"\x84\xAC", "┏", "━"}, {"\x84\xAF", "┗", "━"}, {"\x84\xB0", "┣", "━"},
    {"\x84\xB1", "┳", "━"}, {"\x84\xB4", "╋", "━"}, {"\x84\xAB", "┃", " "},
    {"\x84\xAD", "┓", " "}, {"\x84\xB2", "┫", " "}, {"\x81\xDF", "≡", " "},  // ground
    {"\x81\x5E", "／", ""}, {"\x81\x5F", "＼", ""}, {"\x81\x50", "￣", ""},
    {"\x81\x51", "＿", ""}, {"\x81\x40", "　", ""},  // ideographic space
    {"\x8C\x76", "計", ""}, {"\xC3", "ﾃ", ""},       // half-width katakana
    {"A", "A", ""},         {"\n", "\n", ""},
};

TEST(ShiftJisDecoder, EveryCharacterOfTheSheetsInBothWidths) {
  for (const auto& c : kCharacters) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(decodeWhole(c.sjis, AmbiguousWidth::kWide), c.utf8);
    EXPECT_EQ(decodeWhole(c.sjis, AmbiguousWidth::kNarrow), std::string(c.utf8) + c.narrowFiller);
  }
}

// The line of the band-pass schematic that falls apart on a narrow
// terminal without fillers: with them its junctions stand 24 columns apart
// again, as the ┳ of the line above.
TEST(ShiftJisDecoder, ASchematicLineKeepsItsColumnsOnANarrowTerminal) {
  const std::string sjis =
      "\x84\xB0\x84\xAA\x84\xAA  Cp2=238.3p  \x84\xAA\x84\xAA\x84\xB4\x84\xAA\x84\xAA"
      "  Cp4=710.9p  \x84\xAA\x84\xAA\x84\xB2";
  EXPECT_EQ(decodeWhole(sjis, AmbiguousWidth::kWide), "┣━━  Cp2=238.3p  ━━╋━━  Cp4=710.9p  ━━┫");
  EXPECT_EQ(decodeWhole(sjis, AmbiguousWidth::kNarrow),
            "┣━━━━━  Cp2=238.3p  ━━━━╋━━━━━  Cp4=710.9p  ━━━━┫ ");
}

TEST(ShiftJisDecoder, ACharacterCutBetweenReadsComesOutWhole) {
  std::string sjis;
  std::string wide;
  std::string narrow;
  for (const auto& c : kCharacters) {
    sjis += c.sjis;
    wide += c.utf8;
    narrow += std::string(c.utf8) + c.narrowFiller;
  }
  for (auto width : {AmbiguousWidth::kWide, AmbiguousWidth::kNarrow}) {
    const std::string& expected = width == AmbiguousWidth::kWide ? wide : narrow;
    for (size_t cut = 0; cut <= sjis.size(); ++cut) {
      EXPECT_EQ(decodeInPieces({sjis.substr(0, cut), sjis.substr(cut)}, width), expected)
          << "cut after byte " << cut;
    }
    std::vector<std::string> bytes;
    for (char b : sjis) bytes.emplace_back(1, b);
    EXPECT_EQ(decodeInPieces(bytes, width), expected) << "one byte per read";
  }
}

TEST(ShiftJisDecoder, ALeadByteIsHeldUntilItsSecondByteComes) {
  ShiftJisDecoder decoder(AmbiguousWidth::kNarrow);
  std::string utf8;
  decoder.decode("A\x84", utf8);
  EXPECT_EQ(utf8, "A");
  decoder.decode("\xB1", utf8);
  EXPECT_EQ(utf8, "A┳━");
}

TEST(ShiftJisDecoder, AByteThatCannotBeConvertedIsShownAsAReplacementAndTheTextGoesOn) {
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    const char* utf8;
  } cases[] = {
      {"a byte that is no character",
       {"A\x80"
        "B"},
       "A\xEF\xBF\xBD"
       "B"},
      {"the highest byte",
       {"A\xFF"
        "B"},
       "A\xEF\xBF\xBD"
       "B"},
      {"an unassigned double-byte code, replaced as one",
       {"\x85\x40x"},
       "\xEF\xBF\xBD"
       "x"},
      {"the same cut between reads",
       {"\x85", "\x40x"},
       "\xEF\xBF\xBD"
       "x"},
      {"a lead byte before a line end, which still ends the line", {"\x81\n2"}, "\xEF\xBF\xBD\n2"},
      {"a lead byte at the very end", {"A", "\x84"}, "A\xEF\xBF\xBD"},
      {"between drawing characters", {"\x84\xAA\xFF\x84\xAA"}, "━━\xEF\xBF\xBD━━"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeInPieces(c.pieces, AmbiguousWidth::kNarrow), c.utf8) << c.what;
  }
}

}  // namespace
