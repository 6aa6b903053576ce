// The numbers of the table file, read from memory as the standard stream
// conversions read them from the file.
//
// What a table file means is fixed by what fscanf("%f") makes of its bytes,
// and for the order by an integer conversion. The file is read in blocks of
// fixed size into a buffer of the reader (memory stays the same however
// large the table is) and each number is taken from there:
//
// - A plain decimal token, an optional '-', digits with an optional point
//   and an optional exponent with digits ("0.5", "-1.25e-3", ".5", "5."),
//   that white space or the end of the file follows, is converted with
//   std::from_chars. It rounds correctly, as the stream conversion does, so
//   it gives the same float. Nearly every number of a real table is such a
//   token.
// - Any other token is read by the stream itself: the file is positioned at
//   the token, read with fscanf("%f"), and the blocks go on where that read
//   stopped. That is what the C library makes of a leading '+', hexadecimal
//   floats, inf and nan, a number glued to text ("1.5abc" reads 1.5 and
//   leaves "abc", which then fails), an exponent without digits ("1e" and
//   "1e+" read 1 and consume the 'e' and the sign), a value beyond the float
//   range, a NUL byte, or a token longer than a block.
//
// The order is a decimal integer: an optional sign and digits, ending at the
// first other byte, which is left for the next read ("5.0" reads 5 and
// leaves ".0"). A sign without a digit after it, or any other byte, is a
// failed read; a value beyond 32 bits is damage, however many digits it has.
//
// Most numbers that the scan reads it only compares with the ripple. For
// those a plain token of at most 18 digits without an exponent is first
// valued roughly from its digits; when that value lies clearly apart from
// the ripple, the token cannot read as it, and it is not converted at all
// (readRealEqualTo gives the bound).
//
// White space is what the C locale calls so: blanks, tabs, line feeds,
// carriage returns, vertical tabs and form feeds.
#ifndef FILTERCALC_TABLE_TABLE_NUMBERS_H_
#define FILTERCALC_TABLE_TABLE_NUMBERS_H_

#include <sys/types.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <system_error>

#ifndef FILTERCALC_TABLE_BLOCK_SIZE
#define FILTERCALC_TABLE_BLOCK_SIZE (16 * 1024)
#endif

// The outcome of one read: a number; the end of the file before any
// character of a number; or damage, which is text that is no number, a
// non-finite value, an order beyond 32 bits, or a read error.
enum class TableRead { kNumber, kEnd, kDamaged };

class TableNumbers {
 public:
  // The file is read this many bytes at a time. (The differential fuzz
  // target builds the reader with tiny blocks, so that its short tables
  // cross many block edges.)
  static constexpr std::size_t kBlockSize = FILTERCALC_TABLE_BLOCK_SIZE;

  TableNumbers() { block_[0] = kEndMark; }
  TableNumbers(const TableNumbers&) = delete;
  TableNumbers& operator=(const TableNumbers&) = delete;
  ~TableNumbers();

  // Opens the file at `path` if it is a regular file; false otherwise (a
  // directory or a device of that name is no table, and a FIFO is not
  // waited for).
  bool open(const char* path);

  // Reads a real as "%f" into a float; `value` is written only when the
  // result is a finite number.
  TableRead readReal(float& value) {
    // The common case, inline: a plain token that the block holds whole.
    const char* token = next_;
    while (token < end_ && isSpace(*token)) ++token;
    next_ = token;
    float read = 0.0f;
    const auto [after, error] = std::from_chars(token, end_, read);
    if (error == std::errc{} && after < end_ && isSpace(*after) && startsPlainDecimal(token) &&
        std::isfinite(read)) {
      next_ = after;
      value = read;
      return TableRead::kNumber;
    }
    return readRealAtBlockEdge(value);
  }

  // Reads a real as readReal does, for a scan that only compares it with
  // `wanted`: `equal` tells whether it reads as that float. Most numbers of
  // a table are far from it, and for a plain token of at most 18 digits
  // without an exponent that can be told from its digits, without
  // converting it.
  TableRead readRealEqualTo(float wanted, bool& equal);

  // Reads the order as a decimal integer; `value` is written only when it
  // lies within 32 bits.
  TableRead readOrder(std::int32_t& value);

  // True once a read has met the end of the file, as the stream's
  // end-of-file indicator would be.
  bool endSeen() const { return endSeen_; }

 private:
  // isspace of the C locale, which the stream conversions skip.
  static bool isSpace(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == ' ' || static_cast<unsigned>(byte - '\t') < 5u;
  }
  static bool isDigit(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c) - '0') < 10u;
  }
  // from_chars also reads "inf", "nan" and their signed forms, which the
  // stream reads in its own way; a plain token starts with a digit or a
  // point after its optional '-'. (A '+' or "0x" from_chars does not take
  // as the start of a number.)
  static bool startsPlainDecimal(const char* token) {
    const char first = token[0] == '-' ? token[1] : token[0];
    return isDigit(first) || first == '.';
  }

  // Up to 18 decimal digits fit in a signed 64-bit integer. Their value,
  // converted to double and multiplied by a power of ten down to 10^-18
  // (each step rounded to double), is off by at most 2^-51 of itself.
  static constexpr int kMostDigitsToCompare = 18;
  static constexpr double kNegativePowersOfTen[kMostDigitsToCompare + 1] = {
      1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8, 1e-9,
      1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18};

  // After the bytes in the block lies this mark, which is neither white
  // space nor part of a number, so that loops over a token stop there.
  static constexpr char kEndMark = '\0';

  bool skipSpace();
  bool refill();
  TableRead failedRead() const;
  TableRead readRealAtBlockEdge(float& value);
  TableRead readRealFromStream(float& value);

  int fd_ = -1;
  std::FILE* stream_ = nullptr;  // opened on the first token the blocks leave to it
  off_t blockOffset_ = 0;        // of block_[0] in the file
  const char* next_ = block_;    // the first byte not yet read
  const char* end_ = block_;     // the end of the bytes in block_
  bool endSeen_ = false;
  bool readError_ = false;
  char block_[kBlockSize + 1];  // and the end mark
};

// A float equals `wanted` only if the exact value of its text lies within
// half a unit in the last place of `wanted`: at most 2^-24 of it, or 2^-150
// for a subnormal. The digits' value, off by at most 2^-51 of itself, then
// lies within 2^-20 of `wanted` plus 2^-140; outside that margin the token is
// unequal. Such a token is finite (below 10^18), so the stream too reads it
// as a number, and it ends where the stream's reading ends (at white space).
// A NaN or infinite `wanted` makes every margin test fail: no finite number
// equals it.
inline TableRead TableNumbers::readRealEqualTo(float wanted, bool& equal) {
  const char* token = next_;
  while (isSpace(*token)) ++token;  // stops at the end mark
  next_ = token;
  const bool negative = *token == '-';
  const char* end = token + negative;
  const char* const integerStart = end;
  std::uint64_t digits = 0;  // wraps past 19 digits, where it is not used
  while (isDigit(*end)) digits = digits * 10 + static_cast<unsigned>(*end++ - '0');
  int count = static_cast<int>(end - integerStart);
  int fractionDigits = 0;
  if (*end == '.') {
    const char* const fractionStart = ++end;
    while (isDigit(*end)) digits = digits * 10 + static_cast<unsigned>(*end++ - '0');
    fractionDigits = static_cast<int>(end - fractionStart);
    count += fractionDigits;
  }
  if (count > 0 && count <= kMostDigitsToCompare && end < end_ && isSpace(*end)) {
    const double magnitude = static_cast<double>(static_cast<std::int64_t>(digits)) *
                             kNegativePowersOfTen[fractionDigits];
    const double value = negative ? -magnitude : magnitude;
    const double target = wanted;
    const double margin = std::fabs(target) * 0x1p-20 + 0x1p-140;
    if (!(value >= target - margin && value <= target + margin)) {
      next_ = end;
      equal = false;
      return TableRead::kNumber;
    }
  }
  float read = 0.0f;
  const TableRead result = readReal(read);
  equal = result == TableRead::kNumber && read == wanted;
  return result;
}

#endif  // FILTERCALC_TABLE_TABLE_NUMBERS_H_
