// The runs of heavy requests by the name their client gave them (the
// header X-Filtercalc-Run), for GET /api/progress and POST /api/cancel.
//
// The page polls the progress of its run about four times a second while
// it waits; the board answers with where the run is, as JSON written by
// the companion's JSON writer:
//   {"run": "ID", "state": "queued", "ahead": 2}
//   {"run": "ID", "state": "running", "stage": "search", "done": 3, "total": 63, "order": 7}
//   {"run": "ID", "state": "running", "stage": "trials", "done": 41250, "total": 100000}
// and, for the last runs that ended, how they ended:
//   {"run": "ID", "state": "done"}     answered (whatever the answer)
//   {"run": "ID", "state": "stopped"}  its work stopped before the end: the
//                                      client went away, the run was
//                                      cancelled, or the server stopped
#ifndef FILTERCALC_WEB_RUN_BOARD_H_
#define FILTERCALC_WEB_RUN_BOARD_H_

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "design/report/design_entry.h"

namespace filtercalc {

// Whether a client's name of a run is one: 1 to 64 letters, digits, '-'
// or '_'.
bool validRunName(std::string_view name);

class RunBoard {
 public:
  // Puts a run on the board; false when a run of that name is on it.
  bool begin(const std::string& run);
  void queued(const std::string& run, int ahead);
  void progressed(const std::string& run, const DesignProgress& progress);
  // Takes the run off the board, stopped or done.
  void end(const std::string& run, bool stopped);

  // Asks the run to stop; false when no such run is on the board.
  bool cancel(const std::string& run);
  bool cancelled(const std::string& run) const;

  // The progress as JSON, or nothing for a run the board does not know.
  std::optional<std::string> progressJson(const std::string& run) const;

 private:
  struct Entry {
    bool running = false;
    bool cancelled = false;
    int ahead = 0;
    DesignProgress progress;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry> runs_;
  std::deque<std::pair<std::string, bool>> ended_;  // the last runs that ended, and if stopped
};

}  // namespace filtercalc

#endif  // FILTERCALC_WEB_RUN_BOARD_H_
