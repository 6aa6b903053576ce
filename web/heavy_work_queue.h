// The turns of the heavy requests (--tolerance, --yield): their trials run
// on the server's threads for trials (filtercalc-web --jobs), one request
// at a time, so that at most --jobs threads of trial work run at once
// however many such requests arrive. The others wait in a queue of bounded
// length, first come first served; a request that finds the queue full is
// turned away (503, Retry-After), and a waiting one leaves when its client
// goes away, its run is cancelled or the server stops.
#ifndef FILTERCALC_WEB_HEAVY_WORK_QUEUE_H_
#define FILTERCALC_WEB_HEAVY_WORK_QUEUE_H_

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace filtercalc {

class HeavyWorkQueue {
 public:
  explicit HeavyWorkQueue(int waitingLimit) : waitingLimit_(waitingLimit) {}
  HeavyWorkQueue(const HeavyWorkQueue&) = delete;
  HeavyWorkQueue& operator=(const HeavyWorkQueue&) = delete;

  enum class Admission {
    kTurn,  // the caller's turn: it runs, then calls finished()
    kFull,  // the queue was full
    kLeft,  // keepWaiting said no before the turn came
  };

  // Waits for the caller's turn. `keepWaiting` is asked about every 100 ms
  // with the number of requests ahead (the running one included).
  Admission wait(const std::function<bool(int ahead)>& keepWaiting);

  // The turn's end: the next in the queue runs.
  void finished();

  // Requests waiting, and whether one runs.
  int waiting() const;
  bool busy() const;

 private:
  const int waitingLimit_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::uint64_t> queue_;  // the waiting tickets, in order
  std::uint64_t nextTicket_ = 0;
  bool busy_ = false;
};

}  // namespace filtercalc

#endif  // FILTERCALC_WEB_HEAVY_WORK_QUEUE_H_
