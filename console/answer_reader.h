// The answers of the dialogue: whitespace-separated tokens of standard
// input, so several may share a line, each judged whole.
#ifndef FILTERCALC_CONSOLE_ANSWER_READER_H_
#define FILTERCALC_CONSOLE_ANSWER_READER_H_

#include <cstdint>
#include <cstdio>
#include <string_view>

// Reads the next answer as a whole decimal integer (optional sign) inside
// the 32-bit range. A refused token (text, "50.5", an overflow) discards the
// rest of its input line and yields false, so that the caller asks again.
// At the end of input the program ends, with a message on standard error.
bool readIntegerAnswer(std::int32_t& value);

// Reads the next answer as a real: a token that the standard conversion
// reads completely, with a finite value. Refusal as for integers.
bool readRealAnswer(float& value);

// The answer readers above on any stream, and without their end of the
// program: a token is read and judged by the same rules, and the end of the
// input is reported to the caller. Nothing is flushed.
enum class AnswerStatus { kAccepted, kRefused, kEndOfInput };
AnswerStatus readIntegerAnswerFrom(std::FILE* input, std::int32_t& value);
AnswerStatus readRealAnswerFrom(std::FILE* input, float& value);

// How the readers judge one answer's token, for text that comes from
// elsewhere (a command line): the same rules, so that the same text gives
// the same number or the same refusal. A token that is empty, longer than
// an answer may be, or that holds a separator (white space) is refused.
bool parseIntegerAnswer(std::string_view token, std::int32_t& value);
bool parseRealAnswer(std::string_view token, float& value);

// Discards what is left of the current input line, up to and including its
// newline: what a refused answer's line still holds, or (before the closing
// key of scripted input) the rest of the last answer's line.
void skipRestOfAnswerLine(std::FILE* input);

#endif  // FILTERCALC_CONSOLE_ANSWER_READER_H_
