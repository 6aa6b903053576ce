// A preload library for the key-wait tests, never linked into a program:
// loaded with LD_PRELOAD, it wraps tcsetattr so that the process stops
// itself (SIGTSTP) right after it first hands the terminal back from a
// non-canonical mode. That is the narrow moment between the restoring call
// and the end of the key wait, in which a stop must not bring key mode back.
#include <dlfcn.h>
#include <signal.h>
#include <termios.h>

namespace {

using TcsetattrFunction = int (*)(int, int, const termios*);

bool nonCanonicalSeen = false;
bool stopRaised = false;

TcsetattrFunction realTcsetattr() {
  static const auto real = reinterpret_cast<TcsetattrFunction>(dlsym(RTLD_NEXT, "tcsetattr"));
  return real;
}

}  // namespace

extern "C" int tcsetattr(int fd, int optionalActions, const termios* settings) noexcept {
  const int result = realTcsetattr()(fd, optionalActions, settings);
  if ((settings->c_lflag & ICANON) == 0) {
    nonCanonicalSeen = true;
  } else if (nonCanonicalSeen && !stopRaised) {
    stopRaised = true;
    raise(SIGTSTP);
  }
  return result;
}
