// What each way of making a design returns: the design, or why there is
// none. The table search (calculator_design.h), the synthesis
// (synthesised_design.h) and design for yield (yield_search.h) answer
// alike, so that the one entry (design/report/design_entry.h) treats them
// alike.
#ifndef FILTERCALC_DESIGN_MAKING_MADE_DESIGN_H_
#define FILTERCALC_DESIGN_MAKING_MADE_DESIGN_H_

#include <optional>
#include <string>

#include "design/values/filter_design.h"

namespace filtercalc {

// The exit statuses of a failure: the request's own values are refused
// (the command line's status), or there is no design for them.
inline constexpr int kRefusedRequest = 2;
inline constexpr int kNoDesign = 1;

struct MadeDesign {
  std::optional<FilterDesign> design;
  int failureStatus = 0;  // kRefusedRequest or kNoDesign, when there is no design
  std::string failure;    // one line, without the program's prefix
  bool stopped = false;   // a monitor stopped the work: no design, and nothing to say

  static MadeDesign of(FilterDesign design) { return {std::move(design), 0, {}, false}; }
  static MadeDesign failed(int status, std::string why) {
    return {std::nullopt, status, std::move(why), false};
  }
  static MadeDesign stoppedByMonitor() { return {std::nullopt, 0, {}, true}; }
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_MADE_DESIGN_H_
