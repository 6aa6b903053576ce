// The console layer: what the calculator needs of the terminal beyond
// formatted output. Answers are whitespace-separated tokens of standard
// input, so several may share a line; the closing key is read without echo.
#ifndef FILTERCALC_CONSOLE_CONSOLE_H_
#define FILTERCALC_CONSOLE_CONSOLE_H_

#include <cstdint>
#include <cstdio>
#include <string_view>

// Reads the next answer as a whole decimal integer (optional sign) inside
// the 32-bit range. A refused token (text, "50.5", an overflow) discards the
// rest of its input line and yields false, so that the caller asks again.
// At the end of input the program ends (see endOfInput below).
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

// Waits for one key and returns its character code (0 to 255).
// On a terminal the key is read at once, without echo; Enter gives 13, and a
// key that sends an escape sequence gives its first byte, the rest of the
// sequence being consumed. The terminal's settings are restored on every way
// out, interrupt included, and while Ctrl-Z has stopped the program; after
// any stop, Ctrl-Z or one from outside, it waits in key mode again. A signal
// that was ignored when the program started stays ignored. When standard
// input is not a terminal, the rest of the line of the last answer is
// skipped and the next byte is the key; the end of input gives 0.
int waitForKey();

#endif  // FILTERCALC_CONSOLE_CONSOLE_H_
