#include "web/heavy_work_queue.h"

#include <algorithm>
#include <chrono>

namespace filtercalc {

namespace {
constexpr auto kAskInterval = std::chrono::milliseconds(100);
}

HeavyWorkQueue::Admission HeavyWorkQueue::wait(const std::function<bool(int ahead)>& keepWaiting) {
  std::unique_lock lock(mutex_);
  if (!busy_ && queue_.empty()) {
    busy_ = true;
    return Admission::kTurn;
  }
  if (static_cast<int>(queue_.size()) >= waitingLimit_) return Admission::kFull;
  const std::uint64_t ticket = nextTicket_++;
  queue_.push_back(ticket);
  while (true) {
    if (!busy_ && queue_.front() == ticket) {
      queue_.pop_front();
      busy_ = true;
      return Admission::kTurn;
    }
    const auto at = std::find(queue_.begin(), queue_.end(), ticket);
    const int ahead = static_cast<int>(at - queue_.begin()) + (busy_ ? 1 : 0);
    lock.unlock();
    const bool stay = keepWaiting(ahead);
    lock.lock();
    if (!stay) {
      queue_.erase(std::find(queue_.begin(), queue_.end(), ticket));
      changed_.notify_all();
      return Admission::kLeft;
    }
    changed_.wait_for(lock, kAskInterval, [&] { return !busy_ && queue_.front() == ticket; });
  }
}

void HeavyWorkQueue::finished() {
  const std::lock_guard lock(mutex_);
  busy_ = false;
  changed_.notify_all();
}

int HeavyWorkQueue::waiting() const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(queue_.size());
}

bool HeavyWorkQueue::busy() const {
  const std::lock_guard lock(mutex_);
  return busy_;
}

}  // namespace filtercalc
