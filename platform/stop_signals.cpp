#include "platform/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace filtercalc {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written by the handler, read by any thread: a lock-free atomic is safe
// in a handler where a mutex would not be.
std::atomic<int> gArrived{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction gEarlier[std::size(kStopSignals)];

extern "C" void onStopSignal(int number) {
  int none = 0;
  gArrived.compare_exchange_strong(none, number);
}

}  // namespace

StopSignals::StopSignals() {
  gArrived = 0;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], nullptr, &gEarlier[i]);
    if (gEarlier[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes resume: the program looks at the flag
    // in its own time.
    action.sa_flags = SA_RESTART;
    sigaction(kStopSignals[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &gEarlier[i], nullptr);
  }
}

bool StopSignals::requested() const { return gArrived.load() != 0; }

void StopSignals::endBySignal() const {
  const int number = gArrived.load();
  if (number == 0) std::abort();  // called without a signal: a mistake of the program's
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(number);
  // Not reached: the default action of each of the signals ends the
  // process. Should it not, the shell's convention for a signal's status.
  _exit(128 + number);
}

}  // namespace filtercalc
