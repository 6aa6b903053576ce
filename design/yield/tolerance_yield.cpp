#include "design/yield/tolerance_yield.h"

#include <algorithm>
#include <atomic>
#include <boost/math/special_functions/erf.hpp>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <numbers>
#include <random>
#include <system_error>
#include <thread>

#include "design/values/requirement_check.h"
#include "design/parts/standard_values.h"
#include "design/yield/trial_stream.h"

namespace filtercalc {
namespace {

// How often the calling thread reports to the monitor.
constexpr auto kWatchInterval = std::chrono::milliseconds(100);
// The trials a thread takes at a time: enough that taking them costs
// nothing beside their checks, few enough that the threads end together.
constexpr int kTrialsPerTurn = 8;
// The normal distribution is truncated at this many standard deviations,
// the tolerance.
constexpr double kSigmasPerTolerance = 3.0;

// x = Φ⁻¹(Φ(-3) + u (Φ(3) - Φ(-3))), computed from the nearer tail so that
// draws close to ±3 keep their precision: for u >= 1/2 the upper tail
// 1 - Φ(x) = Φ(-3) + (1 - u) (Φ(3) - Φ(-3)), and 1 - u is exact there.
double truncatedNormal(double u) {
  static const double kTail = std::erfc(kSigmasPerTolerance / std::numbers::sqrt2) / 2.0;
  const double width = 1.0 - 2.0 * kTail;
  const double x = u < 0.5 ? -std::numbers::sqrt2 * boost::math::erfc_inv(2.0 * (kTail + u * width))
                           : std::numbers::sqrt2 * boost::math::erfc_inv(2.0 * (kTail + (1.0 - u) * width));
  return std::clamp(x, -kSigmasPerTolerance, kSigmasPerTolerance);
}

void drawValues(std::span<const double> nominal, const YieldSettings& settings,
                std::uint64_t trial, std::span<double> values) {
  TrialStream stream(settings.seed, trial, settings.family);
  const std::vector<double>& own = settings.partTolerancePercent;
  const double common = settings.tolerancePercent / 100.0;
  for (size_t i = 0; i < nominal.size(); ++i) {
    const double u = stream.nextUnit();
    const double tolerance = own.empty() ? common : own[i] / 100.0;
    const double deviation = settings.distribution == ToleranceDistribution::kUniform
                                 ? tolerance * (2.0 * u - 1.0)
                                 : tolerance / kSigmasPerTolerance * truncatedNormal(u);
    values[i] = nominal[i] * (1.0 + deviation);
  }
}

// Every trial's check, in its place. Each thread writes the places of its
// own trials only (bytes rather than vector<bool>'s shared words).
class Outcomes {
 public:
  Outcomes(int trials, bool flatness)
      : passLoss_(static_cast<size_t>(trials)),
        passFlatness_(flatness ? static_cast<size_t>(trials) : 0),
        stopLoss_(static_cast<size_t>(trials)),
        met_(static_cast<size_t>(trials)),
        passMet_(static_cast<size_t>(trials)),
        stopMet_(static_cast<size_t>(trials)) {}

  void record(int trial, const LossCheck& check) {
    const auto at = static_cast<size_t>(trial);
    passLoss_[at] = check.bands.pass.lossDb;
    if (!passFlatness_.empty()) passFlatness_[at] = *check.passFlatnessDb();
    stopLoss_[at] = check.bands.stop.lossDb;
    met_[at] = check.met();
    passMet_[at] = check.passMet;
    stopMet_[at] = check.stopMet;
  }

  // The figures, taking the losses.
  YieldFigures figures() {
    YieldFigures f;
    const auto count = [](const std::vector<unsigned char>& flags) {
      return static_cast<int>(std::count(flags.begin(), flags.end(), 1));
    };
    f.metTrials = count(met_);
    f.passMetTrials = count(passMet_);
    f.stopMetTrials = count(stopMet_);
    f.interval95 = wilsonInterval(f.metTrials, static_cast<long>(met_.size()));
    f.passLoss = spreadOf(std::move(passLoss_), true);
    f.stopLoss = spreadOf(std::move(stopLoss_), false);
    sortLosses(passFlatness_);
    f.passFlatness = std::move(passFlatness_);
    return f;
  }

 private:
  static LossSpread spreadOf(std::vector<double> losses, bool largestIsWorst) {
    sortLosses(losses);
    LossSpread s;
    s.p05 = quantile(losses, 0.05);
    s.p50 = quantile(losses, 0.5);
    s.p95 = quantile(losses, 0.95);
    s.worst = largestIsWorst ? losses.back() : losses.front();
    s.sorted = std::move(losses);
    return s;
  }

  std::vector<double> passLoss_, passFlatness_, stopLoss_;
  std::vector<unsigned char> met_, passMet_, stopMet_;
};

// The run shared by the threads: which trials are taken, which are done,
// whether to stop, and the first failure of a thread.
struct SharedRun {
  std::atomic<int> nextTrial{0};
  std::atomic<int> trialsDone{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable threadEnded;
  int threadsRunning = 0;
  std::exception_ptr failure;
};

}  // namespace

const char* distributionName(ToleranceDistribution distribution) {
  return distribution == ToleranceDistribution::kNormal ? "normal" : "uniform";
}

std::vector<double> trialValues(std::span<const double> nominal, const YieldSettings& settings,
                                std::uint64_t trial) {
  std::vector<double> values(nominal.size());
  drawValues(nominal, settings, trial, values);
  return values;
}

std::optional<YieldEstimate> estimateYield(const LadderCircuit& circuit,
                                           std::span<const double> nominal,
                                           const Requirement& requirement,
                                           const YieldSettings& asked,
                                           const YieldMonitor& monitor) {
  // The parasitic elements keep their values: a tolerance of 0.
  YieldSettings settings = asked;
  if (settings.partTolerancePercent.empty() && circuit.hasParasiticsOrPairs()) {
    for (const Part& part : circuit.parts) {
      settings.partTolerancePercent.push_back(part.parasitic() ? 0.0 : settings.tolerancePercent);
    }
  }
  const int trials = settings.trials;
  Outcomes drawn(trials, requirement.judgeFlatness);
  std::optional<Outcomes> tuned;
  if (settings.tuned) tuned.emplace(trials, requirement.judgeFlatness);
  std::vector<std::vector<double>> kept(static_cast<size_t>(std::min(trials, kKeptTrials)));

  SharedRun run;
  const auto work = [&] {
    try {
      std::vector<double> values(nominal.size());
      while (!run.stop.load(std::memory_order_relaxed)) {
        const int first = run.nextTrial.fetch_add(kTrialsPerTurn, std::memory_order_relaxed);
        if (first >= trials) break;
        const int last = std::min(first + kTrialsPerTurn, trials);
        for (int trial = first; trial < last; ++trial) {
          drawValues(nominal, settings, static_cast<std::uint64_t>(trial), values);
          drawn.record(trial, checkRequirement(circuit, values, requirement));
          if (tuned) {
            values = tunedToTargets(circuit, values);
            tuned->record(trial, checkRequirement(circuit, values, requirement));
          }
          if (trial < kKeptTrials) kept[static_cast<size_t>(trial)] = values;
        }
        run.trialsDone.fetch_add(last - first, std::memory_order_relaxed);
      }
    } catch (...) {
      const std::lock_guard lock(run.mutex);
      if (!run.failure) run.failure = std::current_exception();
      run.stop = true;
    }
    const std::lock_guard lock(run.mutex);
    --run.threadsRunning;
    run.threadEnded.notify_all();
  };

  // Where the system gives fewer threads than asked (a limit on a
  // container's processes, say), the trials run on those it gives, and on
  // the calling thread alone without any: the figures are the same.
  const int jobs = std::clamp(std::min(settings.jobs, trials), 1, kMaxJobs);
  std::vector<std::thread> threads;
  for (int i = 0; i < jobs; ++i) {
    {
      const std::lock_guard lock(run.mutex);
      ++run.threadsRunning;
    }
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      const std::lock_guard lock(run.mutex);
      --run.threadsRunning;
      break;
    }
  }
  if (threads.empty()) {
    run.threadsRunning = 1;
    work();
  }
  bool stopped = false;
  {
    std::unique_lock lock(run.mutex);
    while (!run.threadEnded.wait_for(lock, kWatchInterval, [&] { return run.threadsRunning == 0; })) {
      if (!monitor || stopped) continue;
      lock.unlock();
      stopped = !monitor(run.trialsDone.load(std::memory_order_relaxed));
      lock.lock();
      if (stopped) run.stop = true;
    }
  }
  for (std::thread& thread : threads) thread.join();
  if (run.failure) std::rethrow_exception(run.failure);
  if (stopped) return std::nullopt;

  YieldEstimate estimate{settings.tolerancePercent, trials,    settings.seed, settings.distribution,
                         drawn.figures(),           std::nullopt, std::move(kept), false};
  estimate.ownTolerances = !asked.partTolerancePercent.empty();
  if (tuned) estimate.tuned = tuned->figures();
  return estimate;
}

std::uint64_t freshSeed() {
  std::random_device source;
  return (static_cast<std::uint64_t>(source()) << 32) ^ source();
}

}  // namespace filtercalc
