// Predistortion measured: its cost, the precision its extraction loses,
// the correction of unequal dissipation, and what the band kinds make of
// the prototype's dissipation.
//
//   filtercalc_predistortion_bench              time per design, orders 2 to 25
//   filtercalc_predistortion_bench --quick      the same for orders 3, 11 and 25, once
//   filtercalc_predistortion_bench --precision  bits lost against a 1024-bit extraction
//   filtercalc_predistortion_bench --unequal    the correction of unequal dissipation
//   filtercalc_predistortion_bench --kinds      HPF, BPF and BRF built from the prototype
//
// Timing: designPredistorted (the approximation's function and its modes,
// the peak, the reflection zeros, the factorisation and the extraction)
// for the ripple 0.1 dB, k 0.5, at half the floor into 1 ohm (the own load
// and a matching resistor), repeated for at least 20 ms; then lossyShape
// of that design (the circuit_response verification) and
// correctedForDissipation with the inductors' dissipation twice the
// capacitors'.
//
// --precision: per order, the most bits extractionLostBits finds lost at
// 128 bits over the four all-pole approximations, ripples 0.001, 0.01,
// 0.1, 1 and 3 dB, entered loads of 0.001, 0.5, 1, 2 and 1000 ohm, and
// dissipations of 1e-9, 1e-7, 1e-6, 1e-3, 0.1, 0.5, 0.9, 0.999, 0.99999
// and 1 - 2e-6 of the floor (both ends of what the engine takes, and the
// inverse shift at 0.5 and 1 - 2e-6); the least margin at the width the
// design takes, width - 53 - lost; and the least flat loss at the floor's
// margin (1 - 2e-6 of it). Exit status 1 when a margin is below 20 bits.
//
// --unequal: for each approximation, orders 3 to 12 (ripple 0.1 dB, k 0.7)
// at 0.2 and 0.4 of the floor, the inductors' dissipation 2, 4 and 10
// times the capacitors' (their mean the design's): the flatness of the
// plain ladder, of the predistortion of the mean, and of the corrected
// ladder, and whether the correction converged.
//
// --kinds: 0.1 dB Chebyshev designs built as the HPF, BPF and BRF that
// filtercalc-design lays out, with parts of one Q at the pass edge (HPF)
// or the centre (BPF, BRF), predistorted with each kind's prototype
// dissipation (predistortion.h, the mapping), against the plain design:
// the flatness over the pass band and the extra loss at the reference
// point (HPF 1000 times the pass edge, BPF the centre, BRF a thousandth of
// the lower pass edge); then the kind's own circuit corrected by
// correctedValues (dissipation_correction.h), its load free, at the
// prototype's nodes mapped onto the kind (both sides of the centre for the
// band kinds; the BRF's DC but not its infinity), starting for the band
// kinds from the predistortion into a load a tenth farther from 1 ohm than
// the own one (the own load is the edge of the family of exact ladders,
// where the iteration cannot start). * marks a correction that did not
// converge.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "circuit/band_pass_variable.h"
#include "circuit/circuit_response.h"
#include "circuit/ladder_layout.h"
#include "design/making/dissipation_correction.h"
#include "engine/ladder_extraction.h"
#include "design/making/lossy_prototype.h"
#include "engine/predistortion.h"
#include "engine/prototype_design.h"

namespace {

using namespace filtercalc;
using Clock = std::chrono::steady_clock;

constexpr Approximation kAllPole[] = {Approximation::kButterworth, Approximation::kChebyshev,
                                      Approximation::kBessel, Approximation::kLegendre};

std::string text(const char* format, double a, double b = 0.0, double c = 0.0, double d = 0.0,
                 double e = 0.0, double f = 0.0) {
  char line[300];
  std::snprintf(line, sizeof line, format, a, b, c, d, e, f);
  return line;
}

// work(order) for every order on threads of their own, the lines in the
// order of the orders.
std::vector<std::string> perOrder(const std::vector<int>& orders,
                                  const std::function<std::string(int)>& work) {
  std::vector<std::string> lines(orders.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < orders.size(); ++i)
    threads.emplace_back([&, i] { lines[i] = work(orders[i]); });
  for (std::thread& t : threads) t.join();
  return lines;
}

PredistortionSpec specAt(Approximation a, int order, double rippleDb, double k, double load,
                         double floorFraction, DissipationForm form) {
  PredistortionSpec s;
  s.prototype.approximation = a;
  s.prototype.order = order;
  s.prototype.rippleDb = rippleDb;
  s.prototype.k = k;
  s.prototype.loadOhms = load;
  s.form = form;
  s.dissipation = dissipationFloor(s.prototype, form) * floorFraction;
  return s;
}

template <class Work>
double microseconds(Clock::duration minimum, Work&& work) {
  int calls = 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  do {
    work();
    ++calls;
    now = Clock::now();
  } while (now - start < minimum);
  return std::chrono::duration<double, std::micro>(now - start).count() / calls;
}

int timing(const std::vector<int>& orders, Clock::duration minimum) {
  for (Approximation a : kAllPole) {
    std::printf("%s\norder  design us  check us  correction us\n",
                std::string(approximationName(a)).c_str());
    for (int order : orders) {
      const PredistortionSpec spec = specAt(a, order, 0.1, 0.5, 1.0, 0.5, DissipationForm::kShift);
      const double design = microseconds(minimum, [&] { designPredistorted(spec); });
      const PredistortedDesign d = designPredistorted(spec);
      const PrototypeDissipation equal{spec.dissipation, spec.dissipation};
      const double check =
          microseconds(minimum, [&] { lossyShape(d.target, d.ladder, spec.form, equal); });
      const PrototypeDissipation unequal{spec.dissipation * 4.0 / 3.0,
                                         spec.dissipation * 2.0 / 3.0};
      const double correction = microseconds(minimum, [&] { correctedForDissipation(d, unequal); });
      std::printf("%s\n",
                  text("%5.0f  %9.0f  %8.0f  %13.0f", order, design, check, correction).c_str());
    }
  }
  return 0;
}

int precision() {
  const double ripples[] = {0.001, 0.01, 0.1, 1.0, 3.0};
  const double loads[] = {0.001, 0.5, 1.0, 2.0, 1000.0};
  const double fractions[] = {1e-9, 1e-7, 1e-6, 1e-3, 0.1, 0.5, 0.9, 0.999, 0.99999, 1.0 - 2e-6};
  int status = 0;
  std::vector<int> orders;
  for (int n = kLowestPrototypeOrder; n <= kHighestPrototypeOrder; ++n) orders.push_back(n);
  std::printf("order  lost  width  margin  least flat loss at the margin (dB)\n");
  for (const std::string& line : perOrder(orders, [&](int order) {
         double worst = 0.0, leastMargin = 1e9, leastFlat = 1e9;
         for (Approximation a : kAllPole)
           for (double ripple : ripples)
             for (double load : loads)
               for (double fraction : fractions)
                 for (DissipationForm form :
                      {DissipationForm::kShift, DissipationForm::kInverseShift}) {
                   if (form == DissipationForm::kInverseShift && fraction != 0.5 &&
                       fraction != 1.0 - 2e-6)
                     continue;
                   const PredistortionSpec spec =
                       specAt(a, order, ripple, 0.5, load, fraction, form);
                   PredistortedDesign d;
                   try {
                     d = designPredistorted(spec);
                   } catch (const DesignError& e) {
                     std::fprintf(stderr, "%s\n", e.what());
                     status = 1;
                     continue;
                   }
                   const LadderTermination t{d.ladder.loadOhms, false};
                   const double lost = extractionLostBits(d.function, {}, 128, t);
                   worst = std::max(worst, lost);
                   const int width = predistortionExtractionBits(order);
                   const double lostAtWidth =
                       width == 128 ? lost : extractionLostBits(d.function, {}, width, t);
                   leastMargin = std::min(leastMargin, width - 53 - lostAtWidth);
                   if (fraction == 1.0 - 2e-6) leastFlat = std::min(leastFlat, d.shapeLossDb);
                 }
         if (leastMargin < 20.0) status = 1;
         return text("%5.0f  %4.0f  %5.0f  %6.1f  %6.1f", order, worst,
                     predistortionExtractionBits(order), leastMargin, leastFlat);
       }))
    std::printf("%s\n", line.c_str());
  return status;
}

int unequal() {
  for (Approximation a : kAllPole) {
    std::printf(
        "%s (0.1 dB, k 0.7): flatness plain / mean / corrected, * where the correction "
        "did not converge\norder  at   dL/dC 2                 dL/dC 4                 "
        "dL/dC 10\n",
        std::string(approximationName(a)).c_str());
    std::vector<int> orders;
    for (int n = 3; n <= 12; ++n) orders.push_back(n);
    for (const std::string& line : perOrder(orders, [&](int order) {
           std::string line;
           for (double fraction : {0.2, 0.4}) {
             line += text("%5.0f  %3.1f", order, fraction);
             for (double ratio : {2.0, 4.0, 10.0}) {
               const PredistortionSpec spec =
                   specAt(a, order, 0.1, 0.7, 1.0, fraction, DissipationForm::kShift);
               const double d = spec.dissipation;
               const PrototypeDissipation parts{2.0 * d * ratio / (1.0 + ratio),
                                                2.0 * d / (1.0 + ratio)};
               const PredistortedDesign design = designPredistorted(spec);
               PrototypeSpec plainSpec = spec.prototype;
               if (a == Approximation::kChebyshev && order % 2 == 0)
                 plainSpec.loadOhms = loadRatioOfMismatch(plainSpec.rippleDb);
               const PrototypeDesign plain = designPrototype(plainSpec);
               const CorrectedLadder corrected = correctedForDissipation(design, parts);
               const auto flatness = [&](const PrototypeLadder& l) {
                 return lossyShape(design.target, l, spec.form, parts).flatnessDb;
               };
               line += text("  %6.3f %6.3f %6.3f", flatness(plain.ladder), flatness(design.ladder),
                            flatness(corrected.ladder));
               line += corrected.converged ? " " : "*";
             }
             line += "\n";
           }
           line.pop_back();
           return line;
         }))
      std::printf("%s\n", line.c_str());
  }
  return 0;
}

// --kinds: each kind's circuit from a prototype ladder, the parts' Q at
// qHertz, and its flatness over the pass band [lowHertz, highHertz] (HPF:
// from the pass edge to 1000 times it) and its loss at the reference
// point.
struct KindFigures {
  double flatnessDb;
  double referenceDb;
};

LadderCircuit kindCircuit(FilterType kind, const PrototypeLadder& ladder, double omega0,
                          double omegaBand, double q, double qHertz) {
  LadderLayout layout;
  layout.kind = kind;
  layout.order = int(ladder.elements.size());
  for (const PrototypeElement& e : ladder.elements)
    layout.elements.push_back(e.kind == PrototypeElement::Kind::kSeriesInductor
                                  ? LowPassElement::kSeriesInductor
                                  : LowPassElement::kShuntCapacitor);
  // As filtercalc-design builds them: the HPF is the high-pass
  // transformation of the dual prototype (a series L of value l a shunt
  // inductor 1 / (w0 l)), so it ends in the inverse of the prototype's load.
  layout.sourceOhms = 1.0;
  layout.loadOhms = kind == FilterType::kHighPass ? 1.0 / ladder.loadOhms : ladder.loadOhms;
  layout.valueOf = [&](const PartOrigin& origin) {
    const PrototypeElement& e = ladder.elements[std::size_t(origin.element)];
    const double l = e.inductance, c = e.capacitance;
    const double w0 = omega0, wb = omegaBand;
    switch (kind) {
      case FilterType::kLowPass:
        return origin.fromInductance ? l / w0 : c / w0;
      case FilterType::kHighPass:
        return origin.fromInductance ? 1.0 / (w0 * l) : 1.0 / (w0 * c);
      case FilterType::kBandPass:
        if (origin.fromInductance)
          return origin.type == PartType::kInductor ? l / wb : wb / (w0 * w0 * l);
        return origin.type == PartType::kInductor ? wb / (w0 * w0 * c) : c / wb;
      case FilterType::kBandReject:
        if (origin.fromInductance)
          return origin.type == PartType::kInductor ? wb * l / (w0 * w0) : 1.0 / (wb * l);
        return origin.type == PartType::kInductor ? 1.0 / (wb * c) : wb * c / (w0 * w0);
    }
    return 0.0;
  };
  layout.centreHertz = omega0 / (2.0 * std::numbers::pi);
  LadderCircuit circuit = layOutLadder(layout);
  circuit.quality.inductorQ = q;
  circuit.quality.capacitorQ = q;
  circuit.quality.atHertz = qHertz;
  return circuit;
}

KindFigures kindFigures(const LadderCircuit& circuit, std::span<const double> values,
                        double lowHertz, double highHertz, double referenceHertz) {
  const FilterType kind = circuit.kind;
  const LadderResponse response(circuit, values);
  double largest = -1e300, smallest = 1e300;
  constexpr int kPoints = 4000;
  for (int i = 0; i <= kPoints; ++i) {
    const double f = kind == FilterType::kHighPass
                         ? lowHertz * std::pow(1000.0, double(i) / kPoints)
                         : lowHertz + (highHertz - lowHertz) * i / kPoints;
    const double a = response.lossDb(f);
    largest = std::max(largest, a);
    smallest = std::min(smallest, a);
  }
  return {largest - smallest, response.lossDb(referenceHertz)};
}

int kinds() {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  struct Case {
    FilterType kind;
    int order;
    double passLow, passHigh;  // MHz (LPF, HPF: the pass edge in passHigh / passLow)
    double stopRatio;          // LPF, HPF: stop over pass edge
  };
  const Case cases[] = {
      {FilterType::kHighPass, 12, 10.0, 10.0, 1.0 / 1.2},
      {FilterType::kHighPass, 5, 10.0, 10.0, 0.5},
      {FilterType::kBandPass, 5, 9.51249218, 10.5124922, 0.0},
      {FilterType::kBandPass, 5, 9.9, 10.1, 0.0},
      {FilterType::kBandPass, 3, 9.51249218, 10.5124922, 0.0},
      {FilterType::kBandReject, 5, 9.51249218, 10.5124922, 0.0},
      {FilterType::kBandReject, 5, 9.9, 10.1, 0.0},
  };
  std::printf(
      "kind  order  pass (MHz)           Q     d/floor  flatness plain  predistorted  "
      "extra loss (dB)\n");
  for (const Case& c : cases) {
    for (double q : {50.0, 100.0, 200.0, 1000.0}) {
      PredistortionSpec spec;
      spec.prototype.approximation = Approximation::kChebyshev;
      spec.prototype.order = c.order;
      spec.prototype.rippleDb = 0.1;
      const bool band = isBandKind(c.kind);
      double omega0, omegaBand = 0.0, qHertz, low, high, reference;
      if (!band) {
        // HPF: k = stop / pass, the prototype's 1 at sqrt(pass stop), Q at
        // the pass edge: d = (f_q / f0) / Q.
        spec.prototype.k = c.stopRatio;
        const double f0 = c.passLow * 1e6 * std::sqrt(c.stopRatio);
        omega0 = kTwoPi * f0;
        qHertz = c.passLow * 1e6;
        spec.form = DissipationForm::kInverseShift;
        spec.dissipation = qHertz / f0 / q;
        low = c.passLow * 1e6;
        high = 0.0;
        reference = 1000.0 * low;
      } else {
        // The band kinds: the pass edges at the prototype's sqrt(k) (k 0.5,
        // its value does not matter here), its 1 at the bandwidth B1 of the
        // band-pass variable, (high - low) / sqrt(k) for the BPF and
        // (high - low) sqrt(k) for the BRF (its pass edges map from
        // 1 / sqrt(k)); Q at the centre, d = 2 (f0 / B1) / Q.
        spec.prototype.k = 0.5;
        const double f0 = std::sqrt(c.passLow * c.passHigh) * 1e6;
        const double width = (c.passHigh - c.passLow) * 1e6;
        const double b1 =
            c.kind == FilterType::kBandPass ? width / std::sqrt(0.5) : width * std::sqrt(0.5);
        omega0 = kTwoPi * f0;
        omegaBand = kTwoPi * b1;
        qHertz = f0;
        low = c.passLow * 1e6;
        high = c.passHigh * 1e6;
        if (c.kind == FilterType::kBandPass) {
          spec.form = DissipationForm::kShift;
          spec.dissipation = 2.0 * f0 / b1 / q;
          reference = f0;
        } else {
          // The band-reject transformation s_n = wb s / (s^2 + w0^2) near
          // w0: 1/s_n shifts by 2 delta / wb, the inverse shift.
          spec.form = DissipationForm::kInverseShift;
          spec.dissipation = 2.0 * f0 / b1 / q;
          reference = 1e-3 * low;
        }
        // The pass band of a BRF lies outside [low, high]: its flatness is
        // judged below low and above high.
      }
      const double floor = dissipationFloor(spec.prototype, spec.form);
      PrototypeSpec plainSpec = spec.prototype;
      if (c.order % 2 == 0) plainSpec.loadOhms = loadRatioOfMismatch(0.1);
      const PrototypeDesign plain = designPrototype(plainSpec);
      const auto figuresOf = [&](const LadderCircuit& circuit, std::span<const double> values) {
        if (c.kind != FilterType::kBandReject)
          return kindFigures(circuit, values, low, high, reference);
        // Both pass bands of the BRF: from a tenth of low up to low, and
        // from high to ten times high.
        const KindFigures below = kindFigures(circuit, values, 0.1 * low, low, reference);
        const KindFigures above = kindFigures(circuit, values, high, 10.0 * high, reference);
        return KindFigures{std::max(below.flatnessDb, above.flatnessDb), below.referenceDb};
      };
      const auto figures = [&](const PrototypeLadder& l) {
        const LadderCircuit circuit = kindCircuit(c.kind, l, omega0, omegaBand, q, qHertz);
        return figuresOf(circuit, circuit.values());
      };
      const KindFigures p = figures(plain.ladder);
      const std::string row = std::string(kindName(c.kind)) +
                              text("  %5.0f  %8.4f-%8.4f  %6.0f  %7.3f  %14.4f", c.order, c.passLow,
                                   c.passHigh, q, spec.dissipation / floor, p.flatnessDb);
      if (spec.dissipation >= floor * (1.0 - kFloorMargin)) {
        std::printf("%s  below the floor (Q %.0f)\n", row.c_str(), q * spec.dissipation / floor);
        continue;
      }
      spec.load = PredistortedLoad::kOwn;
      PredistortedDesign d = designPredistorted(spec);
      const KindFigures pdOwn = figures(d.ladder);
      if (band) {
        // The correction starts from a ladder inside the family of loads,
        // a tenth farther from 1 ohm than the own load.
        spec.load = PredistortedLoad::kEntered;
        spec.prototype.loadOhms = d.ownLoadOhms * 1.1;
        d = designPredistorted(spec);
      }
      const KindFigures pd = pdOwn;
      // The kind's own circuit corrected (dissipation_correction.h): its
      // values and load moved until its loss is the target's at the
      // frequencies of the prototype's nodes, each on both sides of the
      // centre for the band kinds.
      LadderCircuit circuit = kindCircuit(c.kind, d.ladder, omega0, omegaBand, q, qHertz);
      const int n = c.order;
      std::vector<double> hertz, target;
      const double edge = d.target.passEdge;
      for (int j = 0; j <= n; ++j) {
        const double x = j == n ? 1e-9 * edge : edge * std::cos(j * std::numbers::pi / (2.0 * n));
        const double t = lossDb(d.target, x);
        if (!band) {
          hertz.push_back(omega0 / x / kTwoPi);
          target.push_back(t);
          continue;
        }
        const BandPassVariable v{std::pow(omega0 / kTwoPi, 2.0), omegaBand / kTwoPi};
        const double u = c.kind == FilterType::kBandPass ? x : 1.0 / x;
        if (j == n && c.kind == FilterType::kBandPass) {
          hertz.push_back(omega0 / kTwoPi);
          target.push_back(t);
          continue;
        }
        if (j == n) {
          // The BRF's DC, far below (with infinity as well the system has
          // no nearby solution).
          hertz.push_back(1e-3 * low);
          target.push_back(t);
          continue;
        }
        hertz.insert(hertz.end(), {v.hertzAt(-u), v.hertzAt(u)});
        target.insert(target.end(), {t, t});
      }
      std::string corrected = "     -";
      {
        const CorrectedValues cv = correctedValues(circuit, circuit.values(), hertz, target, true);
        circuit.loadOhms = cv.loadOhms;
        const KindFigures pc = figuresOf(circuit, cv.values);
        corrected = text("%6.4f   %7.3f", pc.flatnessDb, pc.referenceDb - p.referenceDb);
        corrected[6] = cv.converged ? ' ' : '*';
      }
      std::printf("%s  %12.4f  %15.3f  corrected %s\n", row.c_str(), pd.flatnessDb,
                  pd.referenceDb - p.referenceDb, corrected.c_str());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--precision") return precision();
  if (mode == "--unequal") return unequal();
  if (mode == "--kinds") return kinds();
  if (mode == "--quick") return timing({3, 11, 25}, Clock::duration::zero());
  if (mode.empty()) {
    std::vector<int> orders;
    for (int n = kLowestPrototypeOrder; n <= kHighestPrototypeOrder; ++n) orders.push_back(n);
    return timing(orders, std::chrono::milliseconds(20));
  }
  std::fprintf(stderr,
               "usage: filtercalc_predistortion_bench [--quick | --precision | --unequal | "
               "--kinds]\n");
  return 2;
}
