// The closing key of the calculator: one key press, read without echo.
#ifndef FILTERCALC_CONSOLE_KEY_WAIT_H_
#define FILTERCALC_CONSOLE_KEY_WAIT_H_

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

#endif  // FILTERCALC_CONSOLE_KEY_WAIT_H_
