#include "web/run_board.h"

#include <algorithm>

#include "design/writers/json_writer.h"

namespace filtercalc {
namespace {
// Enough for a page that asks after its run a moment after it ended.
constexpr size_t kEndedRemembered = 64;
}  // namespace

bool validRunName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

bool RunBoard::begin(const std::string& run) {
  const std::lock_guard lock(mutex_);
  return runs_.emplace(run, Entry{}).second;
}

void RunBoard::queued(const std::string& run, int ahead) {
  const std::lock_guard lock(mutex_);
  if (auto at = runs_.find(run); at != runs_.end()) at->second.ahead = ahead;
}

void RunBoard::progressed(const std::string& run, const DesignProgress& progress) {
  const std::lock_guard lock(mutex_);
  if (auto at = runs_.find(run); at != runs_.end()) {
    at->second.running = true;
    at->second.progress = progress;
  }
}

void RunBoard::end(const std::string& run, bool stopped) {
  const std::lock_guard lock(mutex_);
  runs_.erase(run);
  std::erase_if(ended_, [&](const auto& e) { return e.first == run; });
  ended_.emplace_back(run, stopped);
  if (ended_.size() > kEndedRemembered) ended_.pop_front();
}

bool RunBoard::cancel(const std::string& run) {
  const std::lock_guard lock(mutex_);
  const auto at = runs_.find(run);
  if (at == runs_.end()) return false;
  at->second.cancelled = true;
  return true;
}

bool RunBoard::cancelled(const std::string& run) const {
  const std::lock_guard lock(mutex_);
  const auto at = runs_.find(run);
  return at != runs_.end() && at->second.cancelled;
}

std::optional<std::string> RunBoard::progressJson(const std::string& run) const {
  const std::lock_guard lock(mutex_);
  JsonWriter j;
  j.field("run", run);
  if (const auto at = runs_.find(run); at != runs_.end()) {
    const Entry& e = at->second;
    if (!e.running) {
      j.field("state", "queued");
      j.field("ahead", e.ahead);
      return j.finish();
    }
    const bool search = e.progress.stage == DesignProgress::Stage::kSearch;
    j.field("state", "running");
    j.field("stage", search ? "search" : "trials");
    j.field("done", e.progress.done);
    j.field("total", e.progress.total);
    if (search) j.field("order", e.progress.order);
    return j.finish();
  }
  for (const auto& [name, stopped] : ended_) {
    if (name != run) continue;
    j.field("state", stopped ? "stopped" : "done");
    return j.finish();
  }
  return std::nullopt;
}

}  // namespace filtercalc
