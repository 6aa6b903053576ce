#include "console/answer_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Longer tokens are refused without being stored: no answer that a prompt
// asks for needs so many characters.
constexpr int kMaxTokenLength = 127;

struct Token {
  char text[kMaxTokenLength + 1];
  int length;
  bool tooLong;
};

bool isSeparator(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The dialogue cannot go on without its answers, and every prompt would come
// back for ever at the end of the input.
[[noreturn]] void endOfInput() {
  std::fputs("\n", stdout);
  std::fflush(stdout);
  std::fputs("filtercalc: end of input before all answers were given\n", stderr);
  std::exit(1);
}

// Reads the next token; false at the end of the input. The separator that
// ends a token is pushed back, so that the rest of its line can still be
// skipped.
bool readToken(std::FILE* input, Token& token) {
  int c = std::getc(input);
  while (c != EOF && isSeparator(c)) c = std::getc(input);
  if (c == EOF) return false;
  token.length = 0;
  token.tooLong = false;
  while (c != EOF && !isSeparator(c)) {
    if (token.length < kMaxTokenLength) {
      token.text[token.length++] = static_cast<char>(c);
    } else {
      token.tooLong = true;
    }
    c = std::getc(input);
  }
  token.text[token.length] = '\0';
  if (c != EOF) std::ungetc(c, input);
  return true;
}

// A token is refused as a whole; what follows it on its line was typed for
// the refused question and is discarded with it.
AnswerStatus refuse(std::FILE* input) {
  skipRestOfAnswerLine(input);
  return AnswerStatus::kRefused;
}

}  // namespace

namespace {

// Judges a token as readToken delivers it: NUL-terminated, no separator.
// A NUL byte inside the token stops the conversion short of its end, so
// the token is refused.
bool judgeInteger(const Token& token, std::int32_t& value) {
  if (token.tooLong || token.length == 0) return false;
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(token.text, &end, 10);
  if (end != token.text + token.length || errno == ERANGE ||
      parsed < std::numeric_limits<std::int32_t>::min() ||
      parsed > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  value = static_cast<std::int32_t>(parsed);
  return true;
}

bool judgeReal(const Token& token, float& value) {
  if (token.tooLong || token.length == 0) return false;
  char* end = nullptr;
  const float parsed = std::strtof(token.text, &end);
  if (end != token.text + token.length || parsed != parsed ||
      parsed - parsed != 0.0f) {  // NaN or infinite
    return false;
  }
  value = parsed;
  return true;
}

// The token of outside text, as readToken would have read it; false when
// no token read from a stream could look like that.
bool tokenOf(std::string_view text, Token& token) {
  if (text.size() > static_cast<std::size_t>(kMaxTokenLength)) return false;
  for (char c : text) {
    if (isSeparator(static_cast<unsigned char>(c))) return false;
  }
  text.copy(token.text, text.size());
  token.text[text.size()] = '\0';
  token.length = static_cast<int>(text.size());
  token.tooLong = false;
  return true;
}

}  // namespace

AnswerStatus readIntegerAnswerFrom(std::FILE* input, std::int32_t& value) {
  Token token;
  if (!readToken(input, token)) return AnswerStatus::kEndOfInput;
  return judgeInteger(token, value) ? AnswerStatus::kAccepted : refuse(input);
}

AnswerStatus readRealAnswerFrom(std::FILE* input, float& value) {
  Token token;
  if (!readToken(input, token)) return AnswerStatus::kEndOfInput;
  return judgeReal(token, value) ? AnswerStatus::kAccepted : refuse(input);
}

bool parseIntegerAnswer(std::string_view text, std::int32_t& value) {
  Token token;
  return tokenOf(text, token) && judgeInteger(token, value);
}

bool parseRealAnswer(std::string_view text, float& value) {
  Token token;
  return tokenOf(text, token) && judgeReal(token, value);
}

namespace {

// The dialogue cannot go on past the end of its answers.
bool answerFromStandardInput(AnswerStatus status) {
  if (status == AnswerStatus::kEndOfInput) endOfInput();
  return status == AnswerStatus::kAccepted;
}

}  // namespace

bool readIntegerAnswer(std::int32_t& value) {
  std::fflush(stdout);  // the prompt must be visible before the program waits
  return answerFromStandardInput(readIntegerAnswerFrom(stdin, value));
}

bool readRealAnswer(float& value) {
  std::fflush(stdout);  // the prompt must be visible before the program waits
  return answerFromStandardInput(readRealAnswerFrom(stdin, value));
}

void skipRestOfAnswerLine(std::FILE* input) {
  int c = std::getc(input);
  while (c != EOF && c != '\n') c = std::getc(input);
}
