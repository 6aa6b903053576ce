#include "design/making/coupled_correction.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <utility>

#include "circuit/band_pass_variable.h"
#include "circuit/circuit_response.h"

namespace filtercalc {
namespace {

using Complex = std::complex<double>;
using Vector = std::vector<double>;

constexpr double kDifferenceStep = 1e-7;
constexpr double kLargestLogStep = 0.3;  // a factor of 1.35 at most per step
constexpr int kMostSteps = 60;
constexpr int kMostHalvings = 30;
// Converged: the largest residual (relative to the ripple factor) below
// this, or a step that changes no capacitor by more than kSmallestStep.
constexpr double kResidualTolerance = 1e-12;
constexpr double kSmallestStep = 1e-14;
// The golden-section search of a peak: steps to a relative width of ~1e-13
// of the bracket.
constexpr int kPeakSearchSteps = 64;
// The continuation of stage 3 (the losses in the loop): its first step
// from the start's response to the shape, and its least.
constexpr double kFirstLossStep = 0.25;
// Its residuals are losses in nepers: converged within 1e-8 (9e-8 dB), or
// within 1e3 times that (9e-5 dB, a tenth of the check's margin) where
// Newton's method ends slowly (a flat Bessel pass band's exchanged centre);
// the simulation's rounding, ~1e-13 of K, lies far below.
constexpr double kLossTolerance = 1e-8;
constexpr double kSmallestLossStep = 1.0 / 256.0;

// Solves a x = b (square) by Gaussian elimination with partial pivoting;
// false where a is singular.
bool solve(std::vector<Vector> a, Vector b, Vector& x) {
  const size_t n = b.size();
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    if (!(std::fabs(a[pivot][col]) > 0.0)) return false;
    std::swap(a[pivot], a[col]);
    std::swap(b[pivot], b[col]);
    for (size_t r = col + 1; r < n; ++r) {
      const double f = a[r][col] / a[col][col];
      if (f == 0.0) continue;
      for (size_t c = col; c < n; ++c) a[r][c] -= f * a[col][c];
      b[r] -= f * b[col];
    }
  }
  x.assign(n, 0.0);
  for (size_t i = n; i-- > 0;) {
    double s = b[i];
    for (size_t c = i + 1; c < n; ++c) s -= a[i][c] * x[c];
    x[i] = s / a[i][i];
  }
  return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
}

// The least x solving a x = b for a wide a (fewer rows than columns):
// x = a^T y with a a^T y = b, the step that moves the unknowns no farther
// than the equations need (the unknowns then include a flat loss that the
// equations leave free: predistortion has one exact design for each).
bool leastNormStep(const std::vector<Vector>& a, const Vector& b, Vector& x) {
  const size_t rows = a.size(), columns = a.front().size();
  std::vector<Vector> normal(rows, Vector(rows, 0.0));
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < rows; ++j) {
      for (size_t k = 0; k < columns; ++k) normal[i][j] += a[i][k] * a[j][k];
    }
  }
  Vector y;
  if (!solve(normal, b, y)) return false;
  x.assign(columns, 0.0);
  for (size_t k = 0; k < columns; ++k) {
    for (size_t i = 0; i < rows; ++i) x[k] += a[i][k] * y[i];
  }
  return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
}

double largestOf(const Vector& r) {
  double m = 0.0;
  for (double v : r) m = std::max(m, std::fabs(v));
  return m;
}

// The line search's measure: Newton's step is a descent direction of the
// sum of squares, not of the largest residual.
double squares(const Vector& r) {
  double s = 0.0;
  for (double v : r) s += v * v;
  return s;
}

// How an unknown moves its capacitor. Most scale it by e^u. An end's
// series capacitor (top-C) or shunt capacitor (mesh) sets the resistance
// r the end resonator sees at the centre (r = R (1 + 1/(ω0 C R)²), or
// R / (1 + (ω0 C R)²)), and the response follows r, not C: near the
// inductance at which the termination loads the resonator directly, C is
// large (top-C) or small (mesh) and its logarithm moves r by almost
// nothing. There the unknown is log(r / r0) instead, r kept beyond R.
struct Unknown {
  enum class Scale { kLog, kSeriesEnd, kShuntEnd };
  int part;
  Scale scale;
  double ohms;  // the termination's R (ends)
  double r0;    // the narrow-band r (ends)
};

// The form with the varied capacitors moved by u.
class Form {
 public:
  Form(const LadderCircuit& circuit, const CoupledStructure& structure,
       const CorrectionTarget& target)
      : circuit_(circuit),
        base_(circuit.values()),
        omega_(2.0 * std::numbers::pi * target.centreHertz),
        band_{target.centreHertz * target.centreHertz, target.bandwidthHertz} {
    for (int part : correctedParts(structure)) unknowns_.push_back({part, Unknown::Scale::kLog, 0, 0});
    const auto end = [&](int part, EndMatching matching, double ohms) {
      Unknown& u = *std::find_if(unknowns_.begin(), unknowns_.end(),
                                 [part](const Unknown& x) { return x.part == part; });
      const double q = omega_ * base_[static_cast<size_t>(part)] * ohms;
      if (matching == EndMatching::kSeriesCapacitor) {
        u = {part, Unknown::Scale::kSeriesEnd, ohms, ohms * (1.0 + 1.0 / (q * q))};
      } else if (matching == EndMatching::kShuntCapacitor) {
        u = {part, Unknown::Scale::kShuntEnd, ohms, ohms / (1.0 + q * q)};
      }
    };
    end(structure.inputCoupling, structure.input, circuit.sourceOhms);
    end(structure.outputCoupling, structure.output, circuit.loadOhms);
  }

  size_t size() const { return unknowns_.size(); }
  const BandPassVariable& band() const { return band_; }

  // The values, or nullopt where an end's r would not lie beyond R.
  std::optional<Vector> values(const Vector& u) const {
    Vector v = base_;
    for (size_t i = 0; i < unknowns_.size(); ++i) {
      const Unknown& x = unknowns_[i];
      double& value = v[static_cast<size_t>(x.part)];
      switch (x.scale) {
        case Unknown::Scale::kLog:
          value *= std::exp(u[i]);
          break;
        case Unknown::Scale::kSeriesEnd: {
          const double r = x.r0 * std::exp(u[i]);
          if (!(r > x.ohms)) return std::nullopt;
          value = 1.0 / (omega_ * x.ohms * std::sqrt(r / x.ohms - 1.0));
          break;
        }
        case Unknown::Scale::kShuntEnd: {
          const double r = x.r0 * std::exp(u[i]);
          if (!(r < x.ohms)) return std::nullopt;
          value = std::sqrt(x.ohms / r - 1.0) / (omega_ * x.ohms);
          break;
        }
      }
      if (!(value > 0.0) || !std::isfinite(value)) return std::nullopt;
    }
    return v;
  }

  std::optional<LadderResponse> response(const Vector& u) const {
    const std::optional<Vector> v = values(u);
    if (!v) return std::nullopt;
    return LadderResponse(circuit_, *v);
  }

  // K = S11 / S21 at the band-pass variable x.
  Complex k(const LadderResponse& r, double x) const {
    const SParameters s = r.sParameters(band_.hertzAt(x));
    return s.s11 / s.s21;
  }

 private:
  const LadderCircuit& circuit_;
  Vector base_;
  double omega_;
  BandPassVariable band_;
  std::vector<Unknown> unknowns_;
};

// A residual of NaNs: values no circuit has.
Vector unbuildable(size_t n) { return Vector(n, std::nan("")); }

// One stage: its unknowns (the form's log factors first), the state it
// refreshes on each step (the peaks), and its residual.
struct Stage {
  std::function<void(const Vector&)> refresh;
  std::function<Vector(const Vector&)> residual;
  // The residual's Jacobian column for unknown j by forward difference.
  std::function<double(size_t)> step;
  // Converged: the largest residual below this.
  double tolerance = kResidualTolerance;
};

// Damped Newton's method on a square system; the steps taken, or -1.
int newton(Vector& v, const Stage& stage) {
  stage.refresh(v);
  Vector r = stage.residual(v);
  for (int stepCount = 0; stepCount < kMostSteps; ++stepCount) {
    if (!std::all_of(r.begin(), r.end(), [](double x) { return std::isfinite(x); })) return -1;
    if (largestOf(r) < stage.tolerance) return stepCount;
    const size_t n = v.size(), rows = r.size();
    std::vector<Vector> jacobian(rows, Vector(n, 0.0));
    for (size_t j = 0; j < n; ++j) {
      // Forward, or backward where the forward step leaves the buildable
      // values (an end at its limit).
      double h = stage.step(j);
      Vector moved = v;
      moved[j] += h;
      Vector rj = stage.residual(moved);
      if (!std::isfinite(squares(rj))) {
        h = -h;
        moved[j] = v[j] + h;
        rj = stage.residual(moved);
      }
      for (size_t i = 0; i < rows; ++i) jacobian[i][j] = (rj[i] - r[i]) / h;
    }
    Vector minus(rows);
    for (size_t i = 0; i < rows; ++i) minus[i] = -r[i];
    Vector delta;
    if (rows == n) {
      if (!solve(jacobian, minus, delta)) return -1;
    } else if (!leastNormStep(jacobian, minus, delta)) {
      return -1;
    }
    double scale = 1.0;
    const double largest = largestOf(delta);
    if (largest * scale > kLargestLogStep) scale = kLargestLogStep / largest;
    const double before = squares(r);
    bool taken = false;
    for (int halving = 0; halving < kMostHalvings; ++halving, scale /= 2.0) {
      Vector trial = v;
      for (size_t i = 0; i < n; ++i) trial[i] += scale * delta[i];
      const Vector rt = (stage.refresh(trial), stage.residual(trial));
      const double after = squares(rt);
      if (std::isfinite(after) && after < before) {
        v = std::move(trial);
        r = rt;
        taken = true;
        break;
      }
    }
    if (!taken) {
      stage.refresh(v);
      return largestOf(delta) < kSmallestStep || largestOf(r) < 1e3 * stage.tolerance
                 ? stepCount
                 : -1;
    }
    if (largestOf(delta) * scale < kSmallestStep) return stepCount + 1;
  }
  return largestOf(r) < 1e3 * stage.tolerance ? kMostSteps : -1;
}

// Stage 1: K equals e^{jθ} times the target at n + 1 points.
int interpolate(const Form& form, const CorrectionTarget& target, Vector& u) {
  const CharacteristicFunction& f = target.function;
  const int n = f.order;
  const double epsilon = std::abs(characteristicValue(f, f.passEdge));
  Vector xs;
  for (int i = 0; i <= n; ++i) xs.push_back(f.passEdge * std::cos(std::numbers::pi * i / n));

  // The orientation of x that fits the narrow-band values better, and
  // their best phase.
  std::vector<Complex> targets[2];
  for (double x : xs) {
    targets[0].push_back(characteristicValue(f, x));
    targets[1].push_back(characteristicValue(f, -x));
  }
  const std::optional<LadderResponse> start = form.response(u);
  if (!start) return -1;
  std::vector<Complex> ks;
  for (double x : xs) ks.push_back(form.k(*start, x));
  double bestMisfit = std::numeric_limits<double>::infinity(), theta = 0.0;
  int orientation = 0;
  for (int o = 0; o < 2; ++o) {
    Complex sum = 0.0;
    for (size_t i = 0; i < xs.size(); ++i) sum += ks[i] * std::conj(targets[o][i]);
    const double phase = std::arg(sum);
    double misfit = 0.0;
    for (size_t i = 0; i < xs.size(); ++i) {
      misfit += std::norm(ks[i] - std::polar(1.0, phase) * targets[o][i]);
    }
    if (misfit < bestMisfit) bestMisfit = misfit, theta = phase, orientation = o;
  }
  const std::vector<Complex>& t = targets[orientation];

  Vector v = u;
  v.push_back(theta);
  const size_t m = form.size();
  Stage stage;
  stage.refresh = [](const Vector&) {};
  stage.residual = [&](const Vector& w) {
    const std::optional<LadderResponse> r = form.response(Vector(w.begin(), w.begin() + long(m)));
    if (!r) return unbuildable(w.size());
    const Complex turn = std::polar(1.0, w[m]);
    Vector out;
    for (size_t i = 0; i < xs.size(); ++i) {
      const Complex d = (form.k(*r, xs[i]) - turn * t[i]) / epsilon;
      out.push_back(d.real());
      out.push_back(d.imag());
    }
    return out;
  };
  stage.step = [](size_t) { return kDifferenceStep; };
  const int steps = newton(v, stage);
  if (steps >= 0) u.assign(v.begin(), v.begin() + long(m));
  return steps;
}

// The reflection zeros of the Chebyshev target in x, ascending: ±z_i and,
// for an odd order, 0.
Vector targetZeros(const CharacteristicFunction& f) {
  Vector zeros;
  for (double z : f.reflectionZeros) zeros.push_back(z), zeros.push_back(-z);
  for (int i = 0; i < f.dcZeroOrder; ++i) zeros.push_back(0.0);
  std::sort(zeros.begin(), zeros.end());
  return zeros;
}

// The x of the largest |K| between a and b, by golden-section search.
double peakBetween(const Form& form, const LadderResponse& r, double a, double b) {
  const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
  double c = b - ratio * (b - a), d = a + ratio * (b - a);
  double fc = std::norm(form.k(r, c)), fd = std::norm(form.k(r, d));
  for (int i = 0; i < kPeakSearchSteps; ++i) {
    if (fc > fd) {
      b = d, d = c, fd = fc;
      c = b - ratio * (b - a);
      fc = std::norm(form.k(r, c));
    } else {
      a = c, c = d, fc = fd;
      d = a + ratio * (b - a);
      fd = std::norm(form.k(r, d));
    }
  }
  return (a + b) / 2.0;
}

// Stage 2 (Chebyshev): the exchange.
int equalise(const Form& form, const CorrectionTarget& target, Vector& u) {
  const CharacteristicFunction& f = target.function;
  const double epsilon = std::abs(characteristicValue(f, f.passEdge));
  const Vector zeros = targetZeros(f);
  const size_t m = form.size(), n = zeros.size();
  Vector v = u;
  v.insert(v.end(), zeros.begin(), zeros.end());
  Vector peaks(n - 1, 0.0);
  Stage stage;
  stage.refresh = [&](const Vector& w) {
    const std::optional<LadderResponse> r = form.response(Vector(w.begin(), w.begin() + long(m)));
    if (!r) return;
    for (size_t i = 0; i + 1 < n; ++i) peaks[i] = peakBetween(form, *r, w[m + i], w[m + i + 1]);
  };
  stage.residual = [&](const Vector& w) {
    const std::optional<LadderResponse> r = form.response(Vector(w.begin(), w.begin() + long(m)));
    if (!r) return unbuildable(w.size());
    Vector out;
    for (size_t i = 0; i < n; ++i) {
      const Complex k = form.k(*r, w[m + i]) / epsilon;
      out.push_back(k.real());
      out.push_back(k.imag());
    }
    out.push_back(std::abs(form.k(*r, -f.passEdge)) / epsilon - 1.0);
    out.push_back(std::abs(form.k(*r, f.passEdge)) / epsilon - 1.0);
    for (double x : peaks) out.push_back(std::abs(form.k(*r, x)) / epsilon - 1.0);
    return out;
  };
  // The zeros move by a relative step of the pass edge.
  stage.step = [&](size_t j) { return j < m ? kDifferenceStep : kDifferenceStep * f.passEdge; };
  const int steps = newton(v, stage);
  if (steps < 0) return steps;
  // The zeros must stay apart and inside the pass band, in their order.
  for (size_t i = 0; i < n; ++i) {
    const double x = v[m + i];
    if (!(std::fabs(x) < f.passEdge) || (i > 0 && !(x > v[m + i - 1]))) return -1;
  }
  u.assign(v.begin(), v.begin() + long(m));
  return steps;
}

// Stage 3 (a predistorted prototype): the loss of the form built with its
// parts' Q equals the shape's plus a flat loss at the 2n + 1 nodes
// x = x_p cos(pi j / (2n)), j = 0 ... 2n, from one pass edge through the
// centre to the other, and where the shape has an extreme at a node (a
// Chebyshev's peaks and reflection zeros, the centre of the monotonic
// ones) the built loss has its own extreme there instead, found by
// golden-section search between the neighbouring nodes on each step (the
// exchange: the pass band's flatness is then the shape's exactly). The
// unknowns are the form's and the flat loss (in nepers), one more than the
// equations, so the steps are the least ones (leastNormStep).
int dissipate(const Form& form, const CharacteristicFunction& shape, Vector& u,
              double& flatNepers) {
  const int n = shape.order;
  constexpr double kDbPerNeper = 20.0 / std::numbers::ln10;
  const auto shapeNepers = [&](double x) { return lossDb(shape, std::fabs(x)) / kDbPerNeper; };
  Vector nodes, targets;
  std::vector<int> extreme;  // +1 a maximum of the shape, -1 a minimum, 0 neither
  for (int j = 0; j <= 2 * n; ++j) {
    nodes.push_back(shape.passEdge * std::cos(std::numbers::pi * j / (2.0 * n)));
    targets.push_back(shapeNepers(nodes.back()));
  }
  for (int j = 0; j <= 2 * n; ++j) {
    int e = 0;
    if (j > 0 && j < 2 * n) {
      const double h = 1e-4 * (nodes[size_t(j) - 1] - nodes[size_t(j) + 1]);
      const double t = targets[size_t(j)], up = shapeNepers(nodes[size_t(j)] + h),
                   down = shapeNepers(nodes[size_t(j)] - h);
      if (t > up && t > down) e = 1;
      if (t < up && t < down) e = -1;
    }
    extreme.push_back(e);
  }
  const size_t m = form.size();
  Vector at = nodes;  // where each condition holds
  Vector goal = targets;
  bool exchange = true;
  const auto lossAt = [&](const LadderResponse& r, double x) {
    return r.lossDb(form.band().hertzAt(x)) / kDbPerNeper;
  };
  const auto losses = [&](const Vector& w) {
    const std::optional<LadderResponse> r = form.response(Vector(w.begin(), w.begin() + long(m)));
    if (!r) return unbuildable(nodes.size());
    Vector out;
    for (size_t j = 0; j < nodes.size(); ++j) out.push_back(lossAt(*r, at[j]) - goal[j]);
    return out;
  };
  Vector v = u;
  const Vector startLoss = [&] {
    Vector start = losses(v);
    for (size_t j = 0; j < start.size(); ++j) start[j] += targets[j];
    return start;
  }();
  {
    double mean = 0.0;
    for (size_t j = 0; j < nodes.size(); ++j) mean += (startLoss[j] - targets[j]) / double(nodes.size());
    v.push_back(mean);
  }
  Stage stage;
  stage.refresh = [&](const Vector& w) {
    if (!exchange) return;
    const std::optional<LadderResponse> r = form.response(Vector(w.begin(), w.begin() + long(m)));
    if (!r) return;
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    for (size_t j = 0; j < nodes.size(); ++j) {
      if (extreme[j] == 0) continue;
      // The extreme of the built loss between the neighbouring nodes.
      const auto f = [&](double x) { return double(extreme[j]) * lossAt(*r, x); };
      double a = nodes[j + 1], b = nodes[j - 1];
      double c = b - ratio * (b - a), d = a + ratio * (b - a);
      double fc = f(c), fd = f(d);
      for (int i = 0; i < kPeakSearchSteps; ++i) {
        if (fc > fd) {
          b = d, d = c, fd = fc;
          c = b - ratio * (b - a);
          fc = f(c);
        } else {
          a = c, c = d, fc = fd;
          d = a + ratio * (b - a);
          fd = f(d);
        }
      }
      at[j] = (a + b) / 2.0;
    }
  };
  stage.residual = [&](const Vector& w) {
    Vector out = losses(w);
    for (double& x : out) x -= w[m];
    return out;
  };
  stage.step = [](size_t) { return kDifferenceStep; };
  stage.tolerance = kLossTolerance;
  Vector direct = v;
  int steps = newton(direct, stage);
  if (steps < 0) {
    // The continuation: from the start's own loss (tau = 0, solved by the
    // start with no flat loss) to the shape (tau = 1), at the nodes
    // themselves, each step from the last, halved where it does not
    // converge; the exchange once the shape is reached.
    exchange = false;
    at = nodes;
    v[m] = 0.0;
    double tau = 0.0, step = kFirstLossStep;
    steps = 0;
    while (tau < 1.0 && step >= kSmallestLossStep) {
      const double next = std::min(1.0, tau + step);
      for (size_t j = 0; j < nodes.size(); ++j) {
        goal[j] = (1.0 - next) * startLoss[j] + next * targets[j];
      }
      Vector trial = v;
      const int taken = newton(trial, stage);
      if (taken < 0) {
        step /= 2.0;
        continue;
      }
      v = std::move(trial);
      steps += taken;
      tau = next;
      step *= 1.5;
    }
    if (tau < 1.0) return -1;
    exchange = true;
    const int last = newton(v, stage);
    if (last < 0) return -1;
    direct = std::move(v);
    steps += last;
  }
  u.assign(direct.begin(), direct.begin() + long(m));
  flatNepers = direct[m];
  return steps;
}

}  // namespace

std::complex<double> characteristicValue(const CharacteristicFunction& f, double x) {
  const Complex s(0.0, x);
  Complex value = f.scale;
  for (int i = 0; i < f.dcZeroOrder; ++i) value *= s;
  for (double z : f.reflectionZeros) value *= z * z - x * x;
  for (const Complex& zeta : f.offAxisZeros) {
    value *= zeta.imag() == 0.0 ? s - zeta.real() : (s - zeta) * (s - std::conj(zeta));
  }
  return value;
}

std::vector<int> correctedParts(const CoupledStructure& s) {
  std::vector<int> parts = s.resonators;
  parts.insert(parts.end(), s.couplings.begin(), s.couplings.end());
  parts.push_back(s.inputCoupling);
  parts.push_back(s.outputCoupling);
  return parts;
}

CorrectionOutcome correctCoupled(const LadderCircuit& circuit, const CoupledStructure& structure,
                                 const CorrectionTarget& target, const std::vector<double>& start) {
  const Form form(circuit, structure, target);
  Vector u = start.size() == form.size() ? start : Vector(form.size(), 0.0);
  const int first = interpolate(form, target, u);
  if (first < 0) {
    return {std::nullopt, "Newton's correction of the narrow-band values does not converge"};
  }
  int second = 0;
  if (target.dissipated) {
    // The lossless function is predistorted: no equiripple pass band to
    // hold, and the parts' losses in the loop (where they are given: a
    // continuation's narrower bands take stage 1 only).
    if (target.dissipated->quality.lossless()) {
      return {CoupledCorrectionValues{*form.values(u), u, first}, {}};
    }
    LadderCircuit lossy = circuit;
    lossy.quality = target.dissipated->quality;
    const Form built(lossy, structure, target);
    double flat = 0.0;
    second = dissipate(built, target.dissipated->shape, u, flat);
    if (second < 0) {
      return {std::nullopt,
              "Newton's correction of the form with its parts' Q to the approximation's shape "
              "does not converge",
              true};
    }
    return {CoupledCorrectionValues{*built.values(u), u, first + second,
                                    flat * 20.0 / std::numbers::ln10},
            {}};
  }
  if (target.function.approximation == Approximation::kChebyshev) {
    second = equalise(form, target, u);
    if (second < 0) {
      return {std::nullopt,
              "Newton's correction to an equiripple pass band does not converge"};
    }
  }
  return {CoupledCorrectionValues{*form.values(u), u, first + second}, {}};
}

}  // namespace filtercalc
