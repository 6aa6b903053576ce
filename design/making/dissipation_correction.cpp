#include "design/making/dissipation_correction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "circuit/circuit_response.h"

namespace filtercalc {

namespace {

constexpr double kLogStep = 1e-6;
constexpr double kConverged = 1e-6;  // dB
constexpr int kMaxIterations = 50;
constexpr int kMaxHalvings = 10;
constexpr int kContinuationSteps = 4;
// DC, as a frequency the simulation takes: this far below the pass edge.
constexpr double kDcPerEdge = 1e-9;

// x solving a x = b by Gaussian elimination with partial pivoting; false
// when a is singular.
bool solve(std::vector<std::vector<double>> a, std::vector<double> b, std::vector<double>& x) {
  const std::size_t n = b.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t row = col + 1; row < n; ++row)
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    if (!(std::fabs(a[pivot][col]) > 0.0)) return false;
    std::swap(a[pivot], a[col]);
    std::swap(b[pivot], b[col]);
    for (std::size_t row = col + 1; row < n; ++row) {
      const double f = a[row][col] / a[col][col];
      for (std::size_t k = col; k < n; ++k) a[row][k] -= f * a[col][k];
      b[row] -= f * b[col];
    }
  }
  x.assign(n, 0.0);
  for (std::size_t i = n; i-- > 0;) {
    double sum = b[i];
    for (std::size_t k = i + 1; k < n; ++k) sum -= a[i][k] * x[k];
    x[i] = sum / a[i][i];
  }
  return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
}

// The residuals A(f_j) - target_j - A_f of the values exp(logs[i]) (the
// last one the load's, when it is free).
std::vector<double> residuals(LadderCircuit circuit, const std::vector<double>& logs, bool freeLoad,
                              double flat, std::span<const double> hertz,
                              std::span<const double> targetDb) {
  const std::size_t parts = circuit.parts.size();
  std::vector<double> values(parts);
  for (std::size_t i = 0; i < parts; ++i) values[i] = std::exp(logs[i]);
  if (freeLoad) circuit.loadOhms = std::exp(logs[parts]);
  const LadderResponse response(circuit, values);
  std::vector<double> r(hertz.size());
  for (std::size_t j = 0; j < hertz.size(); ++j)
    r[j] = response.lossDb(hertz[j]) - targetDb[j] - flat;
  return r;
}

// The largest |r_j|, infinite when one is not finite.
double largest(const std::vector<double>& r) {
  double m = 0.0;
  for (double v : r) {
    if (!std::isfinite(v)) return std::numeric_limits<double>::infinity();
    m = std::max(m, std::fabs(v));
  }
  return m;
}

}  // namespace

CorrectedValues correctedValues(const LadderCircuit& circuit, std::span<const double> start,
                                std::span<const double> hertz, std::span<const double> targetDb,
                                bool freeLoad) {
  const std::size_t parts = circuit.parts.size();
  if (start.size() != parts || hertz.empty() || hertz.size() > parts + (freeLoad ? 2 : 1) ||
      targetDb.size() != hertz.size())
    throw std::invalid_argument(
        "value correction: one value per part, and at most as many frequencies as unknowns");
  // The unknowns: the logarithms of the values (and of the load), then
  // A_f in nepers, so that a step's size weighs them alike.
  const std::size_t logCount = parts + (freeLoad ? 1 : 0);
  const std::size_t unknowns = logCount + 1;
  constexpr double kDbPerNeper = 20.0 / 2.302585092994046;
  std::vector<double> logs(logCount);
  for (std::size_t i = 0; i < parts; ++i) logs[i] = std::log(start[i]);
  if (freeLoad) logs[parts] = std::log(circuit.loadOhms);
  double flat = 0.0;
  {
    // The flat loss that leaves the start's mean residual at 0.
    const std::vector<double> r = residuals(circuit, logs, freeLoad, 0.0, hertz, targetDb);
    for (double v : r) flat += v / double(r.size());
  }
  std::vector<double> r = residuals(circuit, logs, freeLoad, flat, hertz, targetDb);
  CorrectedValues result;
  while (largest(r) > kConverged) {
    if (result.iterations == kMaxIterations) break;
    ++result.iterations;
    // The Jacobian: d r_j / d log v_i by central differences, d r_j / d A_f
    // (in nepers) = -kDbPerNeper.
    const std::size_t m = r.size();
    std::vector<std::vector<double>> jacobian(m, std::vector<double>(unknowns, -kDbPerNeper));
    for (std::size_t i = 0; i < logCount; ++i) {
      std::vector<double> up = logs, down = logs;
      up[i] += kLogStep;
      down[i] -= kLogStep;
      const std::vector<double> ru = residuals(circuit, up, freeLoad, flat, hertz, targetDb);
      const std::vector<double> rd = residuals(circuit, down, freeLoad, flat, hertz, targetDb);
      for (std::size_t j = 0; j < m; ++j) jacobian[j][i] = (ru[j] - rd[j]) / (2.0 * kLogStep);
    }
    // The least step that solves the linearised system: J^T y with
    // J J^T y = -r (J square: the Newton step itself).
    std::vector<std::vector<double>> normal(m, std::vector<double>(m, 0.0));
    for (std::size_t a = 0; a < m; ++a)
      for (std::size_t b = 0; b < m; ++b)
        for (std::size_t k = 0; k < unknowns; ++k) normal[a][b] += jacobian[a][k] * jacobian[b][k];
    std::vector<double> minus(m);
    for (std::size_t j = 0; j < m; ++j) minus[j] = -r[j];
    std::vector<double> y;
    if (!solve(normal, minus, y)) break;
    std::vector<double> step(unknowns, 0.0);
    for (std::size_t k = 0; k < unknowns; ++k)
      for (std::size_t j = 0; j < m; ++j) step[k] += jacobian[j][k] * y[j];
    double scale = 1.0;
    bool improved = false;
    for (int halving = 0; halving <= kMaxHalvings; ++halving, scale /= 2.0) {
      std::vector<double> trial = logs;
      for (std::size_t i = 0; i < logCount; ++i) trial[i] += scale * step[i];
      const double trialFlat = flat + scale * step[logCount] * kDbPerNeper;
      const std::vector<double> rt =
          residuals(circuit, trial, freeLoad, trialFlat, hertz, targetDb);
      if (largest(rt) < largest(r)) {
        logs = trial;
        flat = trialFlat;
        r = rt;
        improved = true;
        break;
      }
    }
    if (!improved) break;
  }
  result.values.resize(parts);
  for (std::size_t i = 0; i < parts; ++i) result.values[i] = std::exp(logs[i]);
  result.loadOhms = freeLoad ? std::exp(logs[parts]) : circuit.loadOhms;
  result.flatLossDb = flat;
  result.residualDb = largest(r);
  result.converged = result.residualDb <= kConverged;
  return result;
}

double meanDissipation(PrototypeDissipation dissipation) {
  return (dissipation.inductors + dissipation.capacitors) / 2.0;
}

CorrectedLadder correctedForDissipation(const PredistortedDesign& design,
                                        PrototypeDissipation dissipation) {
  const DissipationForm form = design.spec.form;
  const int n = int(design.ladder.elements.size());
  const double edge = design.target.passEdge;
  std::vector<double> hertz, target;
  for (int j = 0; j <= n; ++j) {
    const double w = j == n ? edge * kDcPerEdge : edge * std::cos(j * std::numbers::pi / (2.0 * n));
    hertz.push_back(lossyPrototypeHertz(w, form));
    target.push_back(lossDb(design.target, w));
  }
  // From the design's own dissipation d to the parts', along
  // d + t (d_L - d, d_C - d), t from 0 to 1, each correction starting
  // from the last: kContinuationSteps steps, each halved where it fails,
  // down to a kContinuationSteps-th of a step.
  const double d = design.spec.dissipation;
  const auto at = [&](double t) {
    return PrototypeDissipation{d + t * (dissipation.inductors - d),
                                d + t * (dissipation.capacitors - d)};
  };
  LadderCircuit circuit = lossyPrototypeCircuit(design.ladder, form, at(0.0));
  std::vector<double> values = circuit.values();
  CorrectedValues last;
  last.values = values;
  last.loadOhms = circuit.loadOhms;
  last.converged = true;
  double t = 0.0;
  double step = 1.0 / kContinuationSteps;
  int iterations = 0;
  while (t < 1.0) {
    const double next = std::min(1.0, t + step);
    LadderCircuit trial = lossyPrototypeCircuit(design.ladder, form, at(next));
    trial.loadOhms = last.loadOhms;
    const CorrectedValues corrected = correctedValues(trial, last.values, hertz, target, true);
    iterations += corrected.iterations;
    if (corrected.converged) {
      last = corrected;
      t = next;
      step = std::min(step * 2.0, 1.0 / kContinuationSteps);
      continue;
    }
    if (step > 1.0 / (kContinuationSteps * kContinuationSteps)) {
      step /= 2.0;
      continue;
    }
    // No nearby ladder has the shape: the best the iteration reached at the
    // parts' own dissipation.
    LadderCircuit full = lossyPrototypeCircuit(design.ladder, form, at(1.0));
    full.loadOhms = last.loadOhms;
    last = correctedValues(full, last.values, hertz, target, true);
    iterations += last.iterations;
    break;
  }
  CorrectedLadder result;
  result.ladder = design.ladder;
  // lossyPrototypeCircuit keeps the elements in order, one part each; the
  // inverse shift's parts hold the reciprocals.
  const bool inverse = form == DissipationForm::kInverseShift;
  for (std::size_t i = 0; i < result.ladder.elements.size(); ++i) {
    PrototypeElement& e = result.ladder.elements[i];
    const double v = inverse ? 1.0 / last.values[i] : last.values[i];
    (e.kind == PrototypeElement::Kind::kSeriesInductor ? e.inductance : e.capacitance) = v;
  }
  result.ladder.loadOhms = last.loadOhms;
  result.flatLossDb = last.flatLossDb;
  result.residualDb = last.residualDb;
  result.converged = last.converged;
  result.iterations = iterations;
  return result;
}

}  // namespace filtercalc
