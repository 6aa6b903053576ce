// The one entry to a design: a complete request in (design/values/
// design_request.h), the finished report or the reason there is none out.
// Every front end (the command line, the web server) calls it and then
// writes what it returns; nothing of the orchestration lies outside it.
//
// In order:
//   1. the entered edges are judged by the rules of the method (the
//      dialogue's for the table, the engine's for synthesis and design for
//      yield): out of the kind's order, or demanding what no design can;
//   2. the sweep (--from, --to, --points) against the default span of
//      those edges;
//   3. the seed of the trials, chosen once where the request names none;
//   4. the design: the table's, synthesised, or searched for a yield;
//   5. the board's strays (--stray-capacitance) and the parts' losses
//      (--q-inductor, --q-capacitor, a parts list's) applied to it, and a
//      parts list (--parts) judged: it must have every type the design needs;
//   6. the report (design_report.h), with the trials of --tolerance and
//      --yield, the Touchstone sweep and the plot's curves where asked for.
// A refusal in steps 1 and 2 has status 2, as a bad command line; no
// design has status 1.
//
// Progress and cancellation come through the monitor: it is told where the
// work is (the search's candidate, the trials done) at every candidate and
// about ten times a second while trials run, and returning false stops the
// work, which then returns `stopped` and nothing else.
#ifndef FILTERCALC_DESIGN_REPORT_DESIGN_ENTRY_H_
#define FILTERCALC_DESIGN_REPORT_DESIGN_ENTRY_H_

#include <functional>
#include <optional>
#include <string>

#include "design/report/design_report.h"
#include "design/values/design_request.h"

namespace filtercalc {

struct DesignProgress {
  enum class Stage {
    kSearch,  // design for yield: `done` of the `total` candidates of `order`
    kTrials,  // the report's trials: `done` of `total`
  };
  Stage stage = Stage::kTrials;
  int done = 0;
  int total = 0;
  int order = 0;
};

using DesignMonitor = std::function<bool(const DesignProgress& progress)>;

struct DesignOutcome {
  std::optional<DesignReport> report;
  int failureStatus = 0;  // 2: the request is refused; 1: there is no design
  std::string failure;    // one line, without the program's prefix
  bool stopped = false;   // the monitor stopped the work
};

DesignOutcome designFilter(const DesignRequest& request, const DesignMonitor& monitor = {});

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_REPORT_DESIGN_ENTRY_H_
