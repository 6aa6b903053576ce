#include "design/yield/yield_settings.h"

#include <algorithm>

#include "platform/usable_cpus.h"

namespace filtercalc {

YieldSettings yieldSettingsOf(const DesignRequest& request, std::uint64_t seed) {
  const ToleranceOptions& t = request.tolerance;
  YieldSettings settings;
  settings.tolerancePercent = t.tolerancePercent.value_or(0.0);
  settings.trials = t.trials.value_or(kDefaultTrials);
  settings.family = kToleranceFamily;
  if (request.method == DesignMethod::kYield) {
    settings.family = kFinalFamily;
    settings.trials = t.trials.value_or(kDefaultFinalTrials);
  }
  settings.seed = seed;
  settings.distribution = t.distribution;
  settings.tuned = t.tuned;
  settings.jobs = t.jobs.value_or(std::min(usableCpus(), kMaxJobs));
  return settings;
}

}  // namespace filtercalc
