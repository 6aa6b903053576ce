#include "console/key_wait.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>

#include "console/answer_reader.h"

// The closing key.
//
// The key is read in key mode (non-canonical, no echo), which the program
// holds only while it waits, and the terminal gets its settings back on
// every way out:
//   - Ctrl-C, Ctrl-\, a hangup or a termination request: the settings are
//     restored, then the signal ends the program as it would have;
//   - Ctrl-Z: the settings are restored before the program stops, and key
//     mode is taken up again when it goes on;
//   - a stop from outside (SIGSTOP cannot be caught): the shell puts its own
//     settings back while the program is stopped, so key mode is taken up
//     again on every continue (SIGCONT) that comes while the key is awaited.
// Only default dispositions are replaced: a signal that was ignored when the
// program started stays ignored. Entering and leaving key mode happen with
// all these signals blocked, so that a handler never finds the handlers,
// the flags and the terminal half changed; once the key wait is over, a
// pending stop finds the terminal restored and nothing that would take key
// mode up again. The handlers call only tcsetattr, sigaction, sigprocmask
// and raise, all async-signal-safe.

namespace {

termios savedTerminal;
termios keyTerminal;  // non-canonical, no echo
// Set from entering key mode to leaving it: what a continued program returns to.
volatile std::sig_atomic_t keyModeWanted = 0;
// The terminal holds keyTerminal, as far as this program has set it; a stop
// from outside can change that behind its back.
volatile std::sig_atomic_t keyModeApplied = 0;

// Every signal the key wait handles. SIGTTOU is not among them and never
// blocked: a program in the background that sets the terminal must stop
// until it is in the foreground again, not change the shell's terminal.
constexpr int kHandledSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};
constexpr std::size_t kHandledCount = sizeof kHandledSignals / sizeof kHandledSignals[0];

// Filled in before any handler is installed, so that the handlers only use them.
struct sigaction previousActions[kHandledCount];
bool handlerInstalled[kHandledCount];
struct sigaction defaultAction;
struct sigaction stopAction;
sigset_t handledSignals;
sigset_t onlySignal[kHandledCount];  // each handled signal by itself

void applyKeySettings() {
  tcsetattr(STDIN_FILENO, TCSANOW, &keyTerminal);
  keyModeApplied = 1;
}

// Unread input goes with key mode: nothing typed for the key is left for the shell.
void applySavedSettings() {
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
  keyModeApplied = 0;
}

std::size_t indexOfHandled(int signal) {
  std::size_t i = 0;
  while (i + 1 < kHandledCount && kHandledSignals[i] != signal) ++i;
  return i;
}

// Ctrl-C and friends end the program as usual, but never leave the shell
// in key mode: restore, then deliver the signal again to its default action.
void restoreAndEnd(int signal) {
  const int savedErrno = errno;
  keyModeWanted = 0;  // nothing takes key mode up again on the way out
  if (keyModeApplied) applySavedSettings();
  sigaction(signal, &defaultAction, nullptr);
  sigprocmask(SIG_UNBLOCK, &onlySignal[indexOfHandled(signal)], nullptr);
  raise(signal);
  errno = savedErrno;
}

// Ctrl-Z hands the terminal back to the shell as it was and stops with the
// default action. Key mode is taken up again when the program goes on, if
// it was held when the stop came; that also covers a stop that does not
// happen (an orphaned process group ignores Ctrl-Z).
void stopAndResume(int) {
  const int savedErrno = errno;
  const bool keyModeHeld = keyModeWanted;
  if (keyModeApplied) applySavedSettings();
  sigaction(SIGTSTP, &defaultAction, nullptr);
  sigprocmask(SIG_UNBLOCK, &onlySignal[indexOfHandled(SIGTSTP)], nullptr);
  raise(SIGTSTP);  // stops here until continued
  sigprocmask(SIG_BLOCK, &onlySignal[indexOfHandled(SIGTSTP)], nullptr);
  sigaction(SIGTSTP, &stopAction, nullptr);
  if (keyModeHeld) applyKeySettings();
  errno = savedErrno;
}

// Continued after any stop, caught or not: take key mode up again.
void resumeKeyMode(int) {
  const int savedErrno = errno;
  if (keyModeWanted) applyKeySettings();
  errno = savedErrno;
}

using SignalHandler = void (*)(int);

SignalHandler handlerFor(int signal) {
  if (signal == SIGTSTP) return stopAndResume;
  if (signal == SIGCONT) return resumeKeyMode;
  return restoreAndEnd;
}

struct sigaction actionOf(SignalHandler handler) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = handledSignals;  // no handler interrupts another
  return action;
}

bool isDefaultDisposition(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

void prepareSignalActions() {
  sigemptyset(&handledSignals);
  for (int signal : kHandledSignals) sigaddset(&handledSignals, signal);
  for (std::size_t i = 0; i < kHandledCount; ++i) {
    sigemptyset(&onlySignal[i]);
    sigaddset(&onlySignal[i], kHandledSignals[i]);
  }
  defaultAction = actionOf(SIG_DFL);
  stopAction = actionOf(stopAndResume);
}

sigset_t blockHandledSignals() {
  sigset_t previousMask;
  sigprocmask(SIG_BLOCK, &handledSignals, &previousMask);
  return previousMask;
}

void enterKeyMode() {
  prepareSignalActions();
  const sigset_t previousMask = blockHandledSignals();
  for (std::size_t i = 0; i < kHandledCount; ++i) {
    sigaction(kHandledSignals[i], nullptr, &previousActions[i]);
    handlerInstalled[i] = isDefaultDisposition(previousActions[i]);
    if (handlerInstalled[i]) {
      const struct sigaction action = actionOf(handlerFor(kHandledSignals[i]));
      sigaction(kHandledSignals[i], &action, nullptr);
    }
  }
  keyModeWanted = 1;
  applyKeySettings();
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

void leaveKeyMode() {
  const sigset_t previousMask = blockHandledSignals();
  applySavedSettings();
  keyModeWanted = 0;
  for (std::size_t i = 0; i < kHandledCount; ++i)
    if (handlerInstalled[i]) sigaction(kHandledSignals[i], &previousActions[i], nullptr);
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);  // a pending signal acts now, as by default
}

termios keySettingsFrom(const termios& saved) {
  termios key = saved;
  key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  key.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);  // Enter stays 13
  key.c_cc[VMIN] = 1;
  key.c_cc[VTIME] = 0;
  return key;
}

// Bytes that follow within this time belong to the same key (an escape
// sequence of a cursor or function key).
constexpr int kSequenceGapMilliseconds = 50;

void consumeRestOfSequence() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  unsigned char discarded[64];
  for (;;) {
    const int ready = poll(&input, 1, kSequenceGapMilliseconds);
    if (ready < 0 && errno == EINTR) continue;  // a stop and continue in between
    if (ready <= 0 || !(input.revents & POLLIN)) break;
    if (read(STDIN_FILENO, discarded, sizeof discarded) <= 0) break;
  }
}

int readOneKey() {
  unsigned char key = 0;
  ssize_t got;
  do {
    got = read(STDIN_FILENO, &key, 1);
  } while (got < 0 && errno == EINTR);
  if (got != 1) return 0;
  if (key == 27) consumeRestOfSequence();
  return key;
}

int readKeyFromTerminal() {
  if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return 0;
  keyTerminal = keySettingsFrom(savedTerminal);
  enterKeyMode();
  const int key = readOneKey();
  leaveKeyMode();
  return key;
}

}  // namespace

int waitForKey() {
  std::fflush(stdout);
  if (isatty(STDIN_FILENO)) return readKeyFromTerminal();
  // Scripted input: the key is the first byte after the line of the last
  // answer, so a script of answers alone ends with status 0.
  skipRestOfAnswerLine(stdin);
  const int key = std::getchar();
  return key == EOF ? 0 : key;
}
