// The settings of a request's trials (--tolerance, --trials, --seed,
// --distribution, --tuned, --jobs), and the families of draws that keep the
// runs of one request apart.
//
// A family is the second word of the streams' key (trial_stream.h). The
// plain tolerance yield draws from family 0. Design for yield (--yield)
// compares its candidates on the draws of family 1, common to all of them,
// and reports the chosen design's yield from a fresh Monte Carlo on family
// 2, draws the search never saw, so that its selection does not flatter the
// figure.
#ifndef FILTERCALC_DESIGN_YIELD_YIELD_SETTINGS_H_
#define FILTERCALC_DESIGN_YIELD_YIELD_SETTINGS_H_

#include <cstdint>

#include "design/values/design_request.h"
#include "design/yield/tolerance_yield.h"

namespace filtercalc {

// The trials of --yield's final estimate unless --trials names them.
inline constexpr int kDefaultFinalTrials = 10000;
inline constexpr std::uint64_t kToleranceFamily = 0;
inline constexpr std::uint64_t kSearchFamily = 1;
inline constexpr std::uint64_t kFinalFamily = 2;

// The request's trials with this seed: the tolerance yield's, or with
// --yield those of the final estimate (family 2, 10000 trials by default).
// The threads are --jobs, else the processors the process may use.
YieldSettings yieldSettingsOf(const DesignRequest& request, std::uint64_t seed);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_YIELD_YIELD_SETTINGS_H_
