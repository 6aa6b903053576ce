#include "circuit/band_check.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "circuit/band_pass_variable.h"
#include "circuit/loss_poles.h"

namespace filtercalc {
namespace {

constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------
// The bands, each as a map from a grid parameter t to a frequency.

using FrequencyOf = std::function<double(double)>;

struct Segment {
  FrequencyOf hertzAt;
  double from, to;  // range of t
};

// The band-pass variable of the pass band: its geometric centre and width.
BandPassVariable passVariable(const BandEdges& e) {
  return {e.cutoutMinusU * e.cutoutPlusU, e.cutoutPlusU - e.cutoutMinusU};
}

// How far the open ends of a stop band are sampled: to a thousandth of the
// edge's prototype distance, a thousand times as far out.
constexpr double kFarEnd = 1e-3;

// The pass band in the prototype's pass-band variable x = cos θ, θ uniform:
// points gather at the edges, where an elliptic response changes fastest.
// An open end stops where kOpenPassBandEnd puts it, at the very frequency
// checkedPassBands names: the frequencies beyond it are held there.
std::vector<Segment> passSegments(const BandEdges& e) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  switch (e.kind) {
    case FilterType::kHighPass: {
      const double fc = e.cutout, end = e.cutout * kOpenPassBandEnd;
      return {{[fc, end](double t) {
                 const double c = std::cos(t);
                 return std::min(c > 0.0 ? fc / c : kInfinity, end);
               },
               0.0, kPi / 2.0}};
    }
    case FilterType::kBandPass: {
      const BandPassVariable v = passVariable(e);
      return {{[v](double t) { return v.hertzAt(-std::cos(t)); }, 0.0, kPi}};
    }
    case FilterType::kBandReject: {
      // x = f B / (f0² - f²) = -1 / (band-pass variable): each pass band is
      // x in (0, 1] below the rejected band and [-1, 0) above it.
      const BandPassVariable v = passVariable(e);
      const double low = e.cutoutMinusU / kOpenPassBandEnd;
      const double high = e.cutoutPlusU * kOpenPassBandEnd;
      const auto below = [v, low](double t) {
        const double c = std::cos(t);
        return std::max(c > 0.0 ? v.hertzAt(-1.0 / c) : 0.0, low);
      };
      const auto above = [v, high](double t) {
        const double c = -std::cos(t);
        return std::min(c > 0.0 ? v.hertzAt(1.0 / c) : kInfinity, high);
      };
      return {{below, 0.0, kPi / 2.0}, {above, kPi / 2.0, kPi}};
    }
    default: {
      const double fc = e.cutout, end = e.cutout / kOpenPassBandEnd;
      return {{[fc, end](double t) { return std::max(fc * std::cos(t), end); }, 0.0, kPi / 2.0}};
    }
  }
}

// The stop band in t = 1 / x, uniform: the loss poles of an elliptic
// response are spread evenly enough in it, and the infinite end is t = 0.
std::vector<Segment> stopSegments(const BandEdges& e) {
  switch (e.kind) {
    case FilterType::kHighPass: {
      const double edge = e.bottom / e.cutout;
      return {{[fc = e.cutout](double t) { return fc * t; }, edge, edge * kFarEnd}};
    }
    case FilterType::kBandPass: {
      const BandPassVariable v = passVariable(e);
      const double lower = 1.0 / v.of(e.bottomMinusL);
      const double upper = 1.0 / v.of(e.bottomPlusL);
      const auto at = [v](double t) { return v.hertzAt(1.0 / t); };
      return {{at, lower, lower * kFarEnd}, {at, upper, upper * kFarEnd}};
    }
    case FilterType::kBandReject: {
      // 1 / x is minus the band-pass variable: the rejected band is one
      // interval through t = 0, where f = f0.
      const BandPassVariable v = passVariable(e);
      return {
          {[v](double t) { return v.hertzAt(-t); }, -v.of(e.bottomMinusL), -v.of(e.bottomPlusL)}};
    }
    default: {
      const double edge = e.cutout / e.bottom;
      return {{[fc = e.cutout](double t) { return fc / t; }, edge, edge * kFarEnd}};
    }
  }
}

// ---------------------------------------------------------------------------
// Extremes on a grid, refined.
//
// Where the parts' own resonances gather (in a band-reject filter's stop
// band all of them lie near the centre), a ladder whose values are off the
// design's, as printed or as varied, has transmission spikes down to about
// a hundredth of the resonances' spread wide: the typical BRF as printed
// has one of 1 kHz among resonances spread over 150 kHz. The prototype grid
// is far too coarse for them, so the span of the resonances inside a band
// gets a uniform grid of its own, kClusterPointsPerResonance points for
// each resonance in it, and every interval between two loss poles gets
// kIntervalsBetweenPoles points. Against scans of 400000 points, for values
// varied at random by up to 10%, the extremes agree to 0.001 dB.

constexpr int kGridPoints = 97;
constexpr int kClusterPointsPerResonance = 96;
constexpr int kIntervalsBetweenPoles = 8;
// A lone resonance is given a span of this fraction of its frequency.
constexpr double kLoneResonanceSpan = 1e-3;
constexpr int kGoldenSteps = 16;

// Each resonant pair's own frequency for these values, in ascending order.
std::vector<double> resonancesOf(const LadderCircuit& circuit, std::span<const double> values) {
  std::vector<double> hertz;
  for (const ResonantPair& pair : circuit.resonators) {
    const double f = resonantHertz(values[static_cast<size_t>(pair.inductor)],
                                   values[static_cast<size_t>(pair.capacitor)]);
    if (std::isfinite(f)) hertz.push_back(f);
  }
  std::sort(hertz.begin(), hertz.end());
  return hertz;
}

// The frequencies at which a band is sampled: the prototype grid, the span
// of the parts' resonances inside it, and between every two loss poles
// inside it a few points of their own.
std::vector<double> samplesOf(const Segment& segment, const std::vector<double>& resonances,
                              const std::vector<double>& poles) {
  std::vector<double> hertz;
  hertz.reserve(kGridPoints);
  for (int i = 0; i < kGridPoints; ++i) {
    hertz.push_back(
        segment.hertzAt(segment.from + (segment.to - segment.from) * i / (kGridPoints - 1)));
  }
  const auto [low, high] = std::minmax_element(hertz.begin(), hertz.end());
  const double lowest = *low, highest = *high;
  const auto inside = [&](const std::vector<double>& frequencies) {
    std::vector<double> within;
    for (double f : frequencies) {
      if (f > lowest && f < highest) within.push_back(f);
    }
    return within;
  };
  const auto addUniform = [&hertz](double from, double to, int intervals) {
    for (int i = 1; i < intervals; ++i) hertz.push_back(from + (to - from) * i / intervals);
  };
  const std::vector<double> gathered = inside(resonances);
  std::vector<double> bounds = inside(poles);
  if (!gathered.empty()) {
    const double span =
        std::max(gathered.back() - gathered.front(), kLoneResonanceSpan * gathered.back());
    const double from = std::max(lowest, gathered.front() - span / 10.0);
    const double to = std::min(highest, gathered.back() + span / 10.0);
    // Transmission can only dip sharply next to a transmission zero: where
    // no loss pole lies among the resonances (a band-pass filter's pass
    // band), the prototype grid is enough.
    const bool polesAmong =
        std::any_of(bounds.begin(), bounds.end(), [&](double f) { return f >= from && f <= to; });
    if (polesAmong) {
      addUniform(from, to, kClusterPointsPerResonance * static_cast<int>(gathered.size()));
    }
  }
  bounds.insert(bounds.begin(), lowest);
  bounds.push_back(highest);
  for (size_t i = 0; i + 1 < bounds.size(); ++i) {
    addUniform(bounds[i], bounds[i + 1], kIntervalsBetweenPoles);
  }
  std::sort(hertz.begin(), hertz.end());
  return hertz;
}

// Refinement: golden-section steps until the two inner points agree to
// kSettledDb, at least kGoldenSteps of them (enough to bring a bracket of
// two grid steps down to a two-thousandth, where a smooth extreme has
// settled) and at most kMaxGoldenSteps (a bracket of a few kHz down to the
// resolution of a double, which only the bottom of a very narrow spike
// needs).
constexpr int kMaxGoldenSteps = 110;
constexpr double kSettledDb = 1e-7;

double decibels(double ratio) { return 10.0 * std::log10(ratio); }

// The search compares losses as power ratios (10^(dB/10)), which order them
// as the decibels do, and takes the logarithm only of what it keeps. The
// quantity is the transducer loss (LossRatio), or the return loss
// (ReturnRatio, 1 / |S11|^2, whose smallest value is the worst match).
struct LossRatio {
  static double of(const LadderResponse& ladder, double hertz) { return ladder.lossRatio(hertz); }
};
struct ReturnRatio {
  static double of(const LadderResponse& ladder, double hertz) {
    return 1.0 / std::norm(ladder.sParameters(hertz).s11);
  }
};

template <typename Ratio>
class Extremes {
 public:
  // `largest`: the largest loss (a pass band's), else the smallest.
  Extremes(const LadderResponse& ladder, bool largest, bool passBand)
      : ladder_(ladder),
        largest_(largest),
        passBand_(passBand),
        settled_(std::pow(10.0, kSettledDb / 10.0)),
        narrowStep_(std::pow(10.0, kNarrowFeatureStepDb / 10.0)) {}

  bool largest() const { return largest_; }
  bool passBand() const { return passBand_; }

  // The extremes over one segment sampled at `hertz` (ascending), where the
  // loss is `ratio` (as power ratios).
  void search(const std::vector<double>& hertz, const std::vector<double>& ratio) {
    const size_t n = hertz.size();
    low_ = hertz.front();
    high_ = hertz.back();
    for (size_t i = 0; i < n; ++i) {
      const bool extreme = (i == 0 || !better(ratio[i - 1], ratio[i])) &&
                           (i == n - 1 || !better(ratio[i + 1], ratio[i]));
      if (!extreme) continue;
      Point best{hertz[i], ratio[i]};
      refine(hertz[i > 0 ? i - 1 : i], hertz[i + 1 < n ? i + 1 : i], best);
      offer(best);
    }
  }

  // A pass band's loss pole: infinite, and a real feature however narrow
  // (parts with a finite Q make a notch of it, not a flat band).
  void offerLossPole(double hertz) {
    const Point pole{hertz, std::numeric_limits<double>::infinity()};
    if (!found_ || better(pole.ratio, best_.ratio)) best_ = pole;
    found_ = true;
  }

  std::optional<BandExtreme> result() const {
    if (!found_) return std::nullopt;
    return BandExtreme{best_.hertz, decibels(best_.ratio)};
  }
  const std::vector<NarrowFeature>& narrow() const { return narrow_; }

 private:
  struct Point {
    double hertz;
    double ratio;
  };

  bool better(double candidate, double than) const {
    return largest_ ? candidate > than : candidate < than;
  }

  // Golden-section search for the extreme between f0 and f1, improving
  // `best`.
  void refine(double f0, double f1, Point& best) const {
    if (!(f1 > f0)) return;
    constexpr double kRatio = 0.6180339887498949;
    double a = f0, b = f1;
    double p = b - kRatio * (b - a), q = a + kRatio * (b - a);
    double lp = Ratio::of(ladder_, p), lq = Ratio::of(ladder_, q);
    for (int step = 0; step < kMaxGoldenSteps; ++step) {
      if (step >= kGoldenSteps &&
          !(std::max(lp, lq) > settled_ * std::min(lp, lq))) {
        break;
      }
      if (!(q - p > 0.0)) break;
      if (better(lp, lq)) {
        b = q, q = p, lq = lp;
        p = b - kRatio * (b - a);
        lp = Ratio::of(ladder_, p);
      } else {
        a = p, p = q, lp = lq;
        q = a + kRatio * (b - a);
        lq = Ratio::of(ladder_, q);
      }
    }
    for (const Point candidate : {Point{p, lp}, Point{q, lq}}) {
      if (!std::isnan(candidate.ratio) && better(candidate.ratio, best.ratio)) best = candidate;
    }
  }

  // An extreme too narrow for real parts is judged by its shoulders, a
  // kNarrowFeatureWidth of its frequency away (those inside the segment).
  void offer(Point extreme) {
    if (std::isnan(extreme.ratio)) return;
    std::optional<double> shoulder;
    bool narrow = true;
    for (const double f : {extreme.hertz * (1.0 - kNarrowFeatureWidth),
                           extreme.hertz * (1.0 + kNarrowFeatureWidth)}) {
      if (f < low_ || f > high_) continue;
      const double ratio = Ratio::of(ladder_, f);
      narrow = narrow && (largest_ ? extreme.ratio > narrowStep_ * ratio
                                   : ratio > narrowStep_ * extreme.ratio);
      if (!shoulder || better(ratio, *shoulder)) shoulder = ratio;
    }
    if (shoulder && narrow) {
      narrow_.push_back(
          {passBand_, extreme.hertz, decibels(extreme.ratio), decibels(*shoulder)});
      extreme.ratio = *shoulder;
    }
    if (!found_ || better(extreme.ratio, best_.ratio)) best_ = extreme;
    found_ = true;
  }

  const LadderResponse& ladder_;
  bool largest_;
  bool passBand_;
  double settled_;     // kSettledDb as a ratio
  double narrowStep_;  // kNarrowFeatureStepDb as a ratio
  double low_ = 0.0, high_ = 0.0;
  bool found_ = false;
  Point best_{0.0, 0.0};
  std::vector<NarrowFeature> narrow_;
};

using LossExtremes = Extremes<LossRatio>;

// Runs each search over the band's segments, every segment sampled and its
// quantity evaluated once for all of them.
template <typename Ratio>
void searchBand(const std::vector<Segment>& segments, const LadderResponse& ladder,
                const std::vector<double>& resonances, const std::vector<double>& poles,
                std::initializer_list<Extremes<Ratio>*> searches) {
  std::vector<double> ratio;
  for (const Segment& segment : segments) {
    const std::vector<double> samples = samplesOf(segment, resonances, poles);
    ratio.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) ratio[i] = Ratio::of(ladder, samples[i]);
    for (Extremes<Ratio>* extremes : searches) {
      extremes->search(samples, ratio);
      // A loss pole inside a pass band is a frequency of no transmission at
      // all: the largest loss there is infinite, however near a sample comes.
      if (extremes->largest() && extremes->passBand()) {
        for (double pole : poles) {
          if (pole > samples.front() && pole < samples.back()) {
            extremes->offerLossPole(pole);
          }
        }
      }
    }
  }
}

// Only the narrow features that would have decided the band's verdict are
// listed: those beyond the extreme the check judges by.
void keepDeciding(const std::vector<NarrowFeature>& narrow, const BandExtreme& judged,
                  bool largest, std::vector<NarrowFeature>& into) {
  for (const NarrowFeature& n : narrow) {
    if (largest ? n.lossDb > judged.lossDb : n.lossDb < judged.lossDb) into.push_back(n);
  }
}

// Golden-section search for the extreme of f between a and b.
template <typename F>
std::pair<double, double> goldenExtreme(const F& f, double a, double b, bool largest) {
  constexpr double kRatio = 0.6180339887498949;
  constexpr int kSteps = 60;
  const auto better = [largest](double x, double y) { return largest ? x > y : x < y; };
  double p = b - kRatio * (b - a), q = a + kRatio * (b - a);
  double fp = f(p), fq = f(q);
  for (int step = 0; step < kSteps && q > p; ++step) {
    if (better(fp, fq)) {
      b = q, q = p, fq = fp;
      p = b - kRatio * (b - a);
      fp = f(p);
    } else {
      a = p, p = q, fp = fq;
      q = a + kRatio * (b - a);
      fq = f(q);
    }
  }
  return better(fp, fq) ? std::pair{p, fp} : std::pair{q, fq};
}

}  // namespace

std::vector<FrequencyBand> checkedPassBands(const BandEdges& e) {
  switch (e.kind) {
    case FilterType::kHighPass:
      return {{e.cutout, e.cutout * kOpenPassBandEnd}};
    case FilterType::kBandPass:
      return {{e.cutoutMinusU, e.cutoutPlusU}};
    case FilterType::kBandReject:
      return {{e.cutoutMinusU / kOpenPassBandEnd, e.cutoutMinusU},
              {e.cutoutPlusU, e.cutoutPlusU * kOpenPassBandEnd}};
    case FilterType::kLowPass:
      break;
  }
  return {{e.cutout / kOpenPassBandEnd, e.cutout}};
}

GroupDelaySpread groupDelayOverPassBand(const LadderCircuit& circuit,
                                        std::span<const double> values, const BandEdges& edges) {
  const LadderResponse ladder(circuit, values);
  const auto delay = [&ladder](double hertz) { return ladder.groupDelaySeconds(hertz); };
  GroupDelaySpread spread{std::numeric_limits<double>::infinity(), 0.0,
                          -std::numeric_limits<double>::infinity(), 0.0};
  for (const Segment& segment : passSegments(edges)) {
    std::vector<double> hertz;
    for (int i = 0; i < kGridPoints; ++i) {
      hertz.push_back(
          segment.hertzAt(segment.from + (segment.to - segment.from) * i / (kGridPoints - 1)));
    }
    std::sort(hertz.begin(), hertz.end());
    std::vector<double> seconds(hertz.size());
    for (size_t i = 0; i < hertz.size(); ++i) seconds[i] = delay(hertz[i]);
    for (const bool largest : {false, true}) {
      size_t best = 0;
      for (size_t i = 1; i < hertz.size(); ++i) {
        if (largest ? seconds[i] > seconds[best] : seconds[i] < seconds[best]) best = i;
      }
      auto [f, d] = std::pair{hertz[best], seconds[best]};
      const double from = hertz[best > 0 ? best - 1 : best];
      const double to = hertz[best + 1 < hertz.size() ? best + 1 : best];
      if (to > from) {
        const auto refined = goldenExtreme(delay, from, to, largest);
        if (largest ? refined.second > d : refined.second < d) std::tie(f, d) = refined;
      }
      if (largest && d > spread.maxSeconds) spread.maxSeconds = d, spread.maxHertz = f;
      if (!largest && d < spread.minSeconds) spread.minSeconds = d, spread.minHertz = f;
    }
  }
  return spread;
}

BandCheck checkBands(const LadderCircuit& circuit, std::span<const double> values,
                     const BandEdges& edges, bool passMinimum) {
  const LadderResponse ladder(circuit, values);
  const std::vector<double> resonances = resonancesOf(circuit, values);
  const std::vector<double> poles = lossPoles(ladder);
  const std::vector<Segment> pass = passSegments(edges);
  const std::vector<Segment> stop = stopSegments(edges);
  LossExtremes largest(ladder, true, true);
  LossExtremes least(ladder, false, true);
  LossExtremes smallest(ladder, false, false);
  if (passMinimum) {
    searchBand<LossRatio>(pass, ladder, resonances, poles, {&largest, &least});
  } else {
    searchBand<LossRatio>(pass, ladder, resonances, poles, {&largest});
  }
  searchBand<LossRatio>(stop, ladder, resonances, poles, {&smallest});
  BandCheck check{*largest.result(), std::nullopt, *smallest.result(), {}};
  keepDeciding(largest.narrow(), check.pass, true, check.narrow);
  keepDeciding(smallest.narrow(), check.stop, false, check.narrow);
  if (passMinimum) {
    check.passMinimum = least.result();
    keepDeciding(least.narrow(), *check.passMinimum, false, check.narrow);
  }
  std::sort(check.narrow.begin(), check.narrow.end(),
            [](const NarrowFeature& a, const NarrowFeature& b) { return a.hertz < b.hertz; });
  return check;
}

BandExtreme worstReturnLoss(const LadderCircuit& circuit, std::span<const double> values,
                            const BandEdges& edges) {
  const LadderResponse ladder(circuit, values);
  const std::vector<double> poles = lossPoles(ladder);
  Extremes<ReturnRatio> worst(ladder, false, true);
  searchBand<ReturnRatio>(passSegments(edges), ladder, resonancesOf(circuit, values), poles,
                          {&worst});
  BandExtreme result = *worst.result();
  // At a loss pole inside a pass band nothing goes through: all is
  // reflected, a return loss of 0 dB.
  for (const FrequencyBand& band : checkedPassBands(edges)) {
    for (double pole : poles) {
      if (pole > band.fromHertz && pole < band.toHertz && result.lossDb > 0.0) {
        result = {pole, 0.0};
      }
    }
  }
  return result;
}

}  // namespace filtercalc
