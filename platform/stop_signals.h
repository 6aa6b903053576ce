// Stopping cleanly at a signal to end: while a StopSignals lives, SIGINT,
// SIGTERM and SIGHUP only raise a flag, which the program reads when it
// can stop without leaving anything half done; it then ends by the same
// signal, so that its parent (a shell, make, a script) sees the signal's
// status as for any program killed by it. A signal that was ignored when
// the program started (nohup, a background job) stays ignored.
#ifndef FILTERCALC_PLATFORM_STOP_SIGNALS_H_
#define FILTERCALC_PLATFORM_STOP_SIGNALS_H_

namespace filtercalc {

class StopSignals {
 public:
  // Installs the handlers. One StopSignals at a time.
  StopSignals();
  // Gives the signals their earlier handling back.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Whether one of the signals arrived; safe from any thread.
  bool requested() const;

  // Ends the process by the signal that arrived: its default handling
  // restored, then raised again.
  [[noreturn]] void endBySignal() const;
};

}  // namespace filtercalc

#endif  // FILTERCALC_PLATFORM_STOP_SIGNALS_H_
