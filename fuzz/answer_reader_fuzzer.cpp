// Fuzz target of the answer reader: any bytes on the input, read as a
// sequence of integer and real answers until the input ends.
//
// The first byte chooses which answers are reals (bit i for the i-th answer,
// repeating every eight); the rest is the input. Besides what the sanitizers
// see, every answer must keep the reader's promises:
//   - each read consumes input, so a dialogue can never stall on a token;
//   - an accepted answer is a whole token and leaves its separator unread;
//     a real is finite, and an integer is exactly what the token says;
//   - a refused answer leaves the value alone and discards the rest of the
//     line of its token, nothing beyond the line end;
//   - the end is reported only when nothing but separators was left.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/answer_reader.h"

namespace {

// Tokens longer than this are refused whatever they hold.
constexpr std::size_t kLongestJudgedToken = 127;

void require(bool condition, const char* promise) {
  if (condition) return;
  std::fprintf(stderr, "answer reader broke its promise: %s\n", promise);
  std::abort();
}

bool isSeparator(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A leading '+' that the C conversions take and std::from_chars does not.
std::string_view withoutPlus(std::string_view token) {
  if (token.size() >= 2 && token[0] == '+' && token[1] >= '0' && token[1] <= '9') {
    token.remove_prefix(1);
  }
  return token;
}

// What std::from_chars, a second and independent conversion, makes of a
// whole token; false when it does not take the token completely.
template <typename Number>
bool convertsCompletely(std::string_view token, Number& value) {
  token = withoutPlus(token);
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  return error == std::errc{} && end == token.data() + token.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned realAnswers = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::FILE* stream = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  require(stream != nullptr, "fmemopen works");

  std::size_t previous = 0;
  for (unsigned answer = 0;; ++answer) {
    const bool real = (realAnswers >> (answer % 8)) & 1u;
    constexpr std::int32_t kUntouchedInteger = 0x5a5a5a5a;
    constexpr float kUntouchedReal = -12345.5f;
    std::int32_t integer = kUntouchedInteger;
    float realValue = kUntouchedReal;
    const AnswerStatus status =
        real ? readRealAnswerFrom(stream, realValue) : readIntegerAnswerFrom(stream, integer);
    const long told = std::ftell(stream);
    require(told >= 0, "the position is known");
    const auto position = static_cast<std::size_t>(told);
    require(position <= input.size(), "no read past the input");

    std::size_t tokenStart = previous;
    while (tokenStart < input.size() && isSeparator(input[tokenStart])) ++tokenStart;
    if (status == AnswerStatus::kEndOfInput) {
      require(tokenStart == input.size(), "the end comes only after the last token");
      require(position == input.size(), "the end consumes the input");
      require(readIntegerAnswerFrom(stream, integer) == AnswerStatus::kEndOfInput,
              "the end stays the end");
      break;
    }
    require(position > previous, "every answer consumes input");
    std::size_t tokenEnd = tokenStart;
    while (tokenEnd < input.size() && !isSeparator(input[tokenEnd])) ++tokenEnd;
    const std::string_view token = input.substr(tokenStart, tokenEnd - tokenStart);

    std::int32_t expectedInteger = 0;
    const bool integerExpected =
        token.size() <= kLongestJudgedToken && convertsCompletely(token, expectedInteger);
    float expectedReal = 0.0f;
    const bool realExpected = token.size() <= kLongestJudgedToken &&
                              convertsCompletely(token, expectedReal) &&
                              std::isfinite(expectedReal);

    if (status == AnswerStatus::kAccepted) {
      require(position == tokenEnd, "an accepted answer is one whole token");
      require(token.size() <= kLongestJudgedToken, "an overlong token is refused");
      if (real) {
        require(std::isfinite(realValue), "an accepted real is finite");
        if (realExpected) require(realValue == expectedReal, "a real has the token's value");
      } else {
        require(integerExpected, "an accepted integer is a whole decimal integer in range");
        require(integer == expectedInteger, "an integer has the token's value");
      }
    } else {
      require(status == AnswerStatus::kRefused, "a known status");
      require(real ? realValue == kUntouchedReal : integer == kUntouchedInteger,
              "a refusal leaves the value alone");
      require(real ? !realExpected : !integerExpected, "a plain number is not refused");
      const std::size_t lineEnd = input.find('\n', tokenEnd);
      const std::size_t discardedTo =
          lineEnd == std::string_view::npos ? input.size() : lineEnd + 1;
      require(position == discardedTo, "a refusal discards the rest of its line, no more");
    }
    previous = position;
  }
  std::fclose(stream);
  return 0;
}
