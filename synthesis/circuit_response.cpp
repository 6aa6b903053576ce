#include "synthesis/circuit_response.h"

#include <cmath>
#include <functional>
#include <vector>

namespace filtercalc {
namespace {

// [[a, jb], [jc, d]]: the chain matrix of a lossless two-port.
struct ChainMatrix {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0;
};

double legReactance(const LadderCircuit& circuit, std::span<const double> values, const Leg& leg,
                    double omega) {
  double reactance = 0.0;
  for (int part : leg) {
    const double value = values[static_cast<size_t>(part)];
    reactance += circuit.parts[static_cast<size_t>(part)].type == PartType::kInductor
                     ? omega * value
                     : -1.0 / (omega * value);
  }
  return reactance;
}

// Susceptance of the legs side by side. A leg exactly at series resonance
// (reactance 0) gives an infinite susceptance, which the caller's -1/Y
// turns into the short circuit it is.
double branchSusceptance(const LadderCircuit& circuit, std::span<const double> values,
                         const Branch& branch, double omega) {
  double susceptance = 0.0;
  for (const Leg& leg : branch.legs)
    susceptance += -1.0 / legReactance(circuit, values, leg, omega);
  return susceptance;
}

ChainMatrix chainMatrix(const LadderCircuit& circuit, std::span<const double> values,
                        double hertz) {
  const double omega = 2.0 * kPi * hertz;
  ChainMatrix m;
  for (const Branch& branch : circuit.branches) {
    if (branch.placement == Placement::kSeries) {
      const double x = branch.legs.size() == 1
                           ? legReactance(circuit, values, branch.legs[0], omega)
                           : -1.0 / branchSusceptance(circuit, values, branch, omega);
      m.b += m.a * x;
      m.d -= m.c * x;
    } else {
      const double y = branchSusceptance(circuit, values, branch, omega);
      m.a -= m.b * y;
      m.c += m.d * y;
    }
  }
  return m;
}

// ---------------------------------------------------------------------------
// The bands, each as a map from a grid parameter t to a frequency.

using FrequencyOf = std::function<double(double)>;

struct Segment {
  FrequencyOf hertzAt;
  double from, to;  // range of t
};

// The band-pass variable x = (f² - f0²) / (f B), which runs from -∞ to ∞
// as f runs over (0, ∞), and its inverse, written to avoid cancellation on
// either side of f0.
struct BandPassVariable {
  double f0Squared, width;
  double of(double hertz) const { return (hertz * hertz - f0Squared) / (hertz * width); }
  double hertzAt(double x) const {
    const double root = std::sqrt(x * x * width * width + 4.0 * f0Squared);
    return x >= 0.0 ? (x * width + root) / 2.0 : 2.0 * f0Squared / (root - x * width);
  }
};

// How far the open ends of a band are sampled: to a thousandth of the
// edge's prototype distance, a thousand times as far out.
constexpr double kFarEnd = 1e-3;

// The pass band in the prototype's pass-band variable x = cos θ, θ uniform:
// points gather at the edges, where an elliptic response changes fastest.
std::vector<Segment> passSegments(const BandEdges& e) {
  switch (e.kind) {
    case HPF:
      return {{[fc = e.cutout](double t) { return fc / std::max(std::cos(t), kFarEnd); }, 0.0,
               kPi / 2.0}};
    case BPF: {
      const BandPassVariable v{e.cutoutMinusU * e.cutoutPlusU, e.cutoutPlusU - e.cutoutMinusU};
      return {{[v](double t) { return v.hertzAt(-std::cos(t)); }, 0.0, kPi}};
    }
    case BRF: {
      // x = f B / (f0² - f²) = -1 / (band-pass variable): each pass band is
      // x in (0, 1] below the rejected band and [-1, 0) above it.
      const BandPassVariable v{e.cutoutMinusU * e.cutoutPlusU, e.cutoutPlusU - e.cutoutMinusU};
      const auto below = [v](double t) { return v.hertzAt(-1.0 / std::max(std::cos(t), kFarEnd)); };
      const auto above = [v](double t) { return v.hertzAt(1.0 / std::max(-std::cos(t), kFarEnd)); };
      return {{below, 0.0, kPi / 2.0}, {above, kPi / 2.0, kPi}};
    }
    default:
      return {{[fc = e.cutout](double t) { return fc * std::max(std::cos(t), kFarEnd); }, 0.0,
               kPi / 2.0}};
  }
}

// The stop band in t = 1 / x, uniform: the loss poles of an elliptic
// response are spread evenly enough in it, and the infinite end is t = 0.
std::vector<Segment> stopSegments(const BandEdges& e) {
  switch (e.kind) {
    case HPF: {
      const double edge = e.bottom / e.cutout;
      return {{[fc = e.cutout](double t) { return fc * t; }, edge, edge * kFarEnd}};
    }
    case BPF: {
      const BandPassVariable v{e.cutoutMinusU * e.cutoutPlusU, e.cutoutPlusU - e.cutoutMinusU};
      const double lower = 1.0 / v.of(e.bottomMinusL);
      const double upper = 1.0 / v.of(e.bottomPlusL);
      const auto at = [v](double t) { return v.hertzAt(1.0 / t); };
      return {{at, lower, lower * kFarEnd}, {at, upper, upper * kFarEnd}};
    }
    case BRF: {
      // 1 / x is minus the band-pass variable: the rejected band is one
      // interval through t = 0, where f = f0.
      const BandPassVariable v{e.cutoutMinusU * e.cutoutPlusU, e.cutoutPlusU - e.cutoutMinusU};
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

constexpr int kGridPoints = 97;
constexpr int kGoldenSteps = 24;

class LossExtremes {
 public:
  LossExtremes(const LadderCircuit& circuit, std::span<const double> values, bool largest)
      : circuit_(circuit), values_(values), largest_(largest) {}

  void search(const Segment& segment) {
    double t[kGridPoints];
    double loss[kGridPoints];
    for (int i = 0; i < kGridPoints; ++i) {
      t[i] = segment.from + (segment.to - segment.from) * i / (kGridPoints - 1);
      loss[i] = lossAt(segment, t[i]);
    }
    for (int i = 0; i < kGridPoints; ++i) {
      const bool extreme = (i == 0 || !better(loss[i - 1], loss[i])) &&
                           (i == kGridPoints - 1 || !better(loss[i + 1], loss[i]));
      if (!extreme) continue;
      offer(segment.hertzAt(t[i]), loss[i]);
      refine(segment, t[i > 0 ? i - 1 : i], t[i < kGridPoints - 1 ? i + 1 : i]);
    }
  }

  BandExtreme result() const { return best_; }

 private:
  bool better(double candidate, double than) const {
    return largest_ ? candidate > than : candidate < than;
  }

  double lossAt(const Segment& segment, double t) const {
    return insertionLossDb(circuit_, values_, segment.hertzAt(t));
  }

  void offer(double hertz, double loss) {
    if (!found_ || better(loss, best_.lossDb)) best_ = {hertz, loss};
    found_ = true;
  }

  // Golden-section search for the extreme between t0 and t1.
  void refine(const Segment& segment, double t0, double t1) {
    constexpr double kRatio = 0.6180339887498949;
    double a = t0, b = t1;
    double p = b - kRatio * (b - a), q = a + kRatio * (b - a);
    double lp = lossAt(segment, p), lq = lossAt(segment, q);
    for (int step = 0; step < kGoldenSteps; ++step) {
      if (better(lp, lq)) {
        b = q, q = p, lq = lp;
        p = b - kRatio * (b - a);
        lp = lossAt(segment, p);
      } else {
        a = p, p = q, lp = lq;
        q = a + kRatio * (b - a);
        lq = lossAt(segment, q);
      }
    }
    offer(segment.hertzAt(p), lp);
    offer(segment.hertzAt(q), lq);
  }

  const LadderCircuit& circuit_;
  std::span<const double> values_;
  bool largest_;
  bool found_ = false;
  BandExtreme best_{0.0, 0.0};
};

BandExtreme extremeOver(const std::vector<Segment>& segments, const LadderCircuit& circuit,
                        std::span<const double> values, bool largest) {
  LossExtremes extremes(circuit, values, largest);
  for (const Segment& segment : segments) extremes.search(segment);
  return extremes.result();
}

}  // namespace

double insertionLossDb(const LadderCircuit& circuit, std::span<const double> values, double hertz) {
  const ChainMatrix m = chainMatrix(circuit, values, hertz);
  const double r = circuit.terminationOhms();
  const double real = m.a + m.d;
  const double imaginary = m.b / r + m.c * r;
  return 10.0 * std::log10((real * real + imaginary * imaginary) / 4.0);
}

SParameters sParameters(const LadderCircuit& circuit, std::span<const double> values,
                        double hertz) {
  using Complex = std::complex<double>;
  const ChainMatrix m = chainMatrix(circuit, values, hertz);
  const double r = circuit.terminationOhms();
  const Complex delta(m.a + m.d, m.b / r + m.c * r);
  const Complex s21 = 2.0 / delta;
  return {Complex(m.a - m.d, m.b / r - m.c * r) / delta, s21, 2.0 * (m.a * m.d + m.b * m.c) / delta,
          Complex(m.d - m.a, m.b / r - m.c * r) / delta};
}

BandEdges enteredEdges() {
  return {static_cast<FilterKind>(design.kind),
          design.cutoutFrequency,
          design.bottomFrequency,
          design.bottomMinusL,
          design.cutoutMinusU,
          design.cutoutPlusU,
          design.bottomPlusL};
}

BandCheck checkBands(const LadderCircuit& circuit, std::span<const double> values,
                     const BandEdges& edges) {
  return {extremeOver(passSegments(edges), circuit, values, true),
          extremeOver(stopSegments(edges), circuit, values, false)};
}

}  // namespace filtercalc
