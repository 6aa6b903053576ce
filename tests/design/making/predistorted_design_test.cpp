// filtercalc-design --predistort, with the real program: its ladders, read
// from the JSON and simulated with their parts' losses by this test's own
// chain-matrix code, keep the approximation's shape where the plain design
// of the same order with the same parts loses it; the floor against the
// closed forms of the Butterworth and Chebyshev poles; a published
// predistorted design; ngspice on a lossy netlist; the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/json_reader.h"
#include "tests/support/ngspice.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::exactText;
using testing_support::joined;
using testing_support::JsonValue;
using testing_support::megahertz;
using testing_support::RunResult;
using Complex = std::complex<double>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The ladder of a JSON design with its parts' losses, as the README states
// the law: an inductor L in series with 2 pi f_q L / Q_L, a capacitor C in
// parallel with Q_C / (2 pi f_q C), a resistor as it is; the legs of a
// branch side by side, the entries of a leg in series (an entry that is a
// list: legs side by side); the chain matrix between the terminations.
class LossyLadder {
 public:
  explicit LossyLadder(const JsonValue& json)
      : source_(json["terminations"]["source"]["ohms"].number()),
        load_(json["terminations"]["load"]["ohms"].number()) {
    const double qHertz = json.has("qAtHz") ? json["qAtHz"].number() : 0.0;
    if (json.has("qInductor")) inductorOhmsPerHenry_ = kTwoPi * qHertz / json["qInductor"].number();
    if (json.has("qCapacitor"))
      capacitorSiemensPerFarad_ = kTwoPi * qHertz / json["qCapacitor"].number();
    for (const JsonValue& part : json["components"].elements) {
      parts_[part["name"].text] = {part["type"].text, std::stod(part["value"].text)};
    }
    for (const JsonValue& branch : json["branches"].elements) {
      branches_.push_back({branch["placement"].text == "series", &branch["legs"]});
    }
  }

  // Without the part `name` (a resistor in series with the load or across
  // it) and into `loadOhms`: the ladder before its matching resistor.
  LossyLadder without(const std::string& name, double loadOhms) const {
    LossyLadder l = *this;
    l.load_ = loadOhms;
    l.branches_.erase(std::remove_if(l.branches_.begin(), l.branches_.end(),
                                     [&](const Branch& b) {
                                       return b.legs->elements.size() == 1 &&
                                              b.legs->elements[0].elements.size() == 1 &&
                                              b.legs->elements[0].elements[0].text == name;
                                     }),
                      l.branches_.end());
    return l;
  }

  double lossDb(double hertz) const {
    const double w = kTwoPi * hertz;
    Complex a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    for (const Branch& branch : branches_) {
      const Complex y = sideBySide(*branch.legs, w);
      if (branch.series) {
        const Complex z = 1.0 / y;
        b += a * z, d += c * z;
      } else {
        a += b * y, c += d * y;
      }
    }
    const Complex delta = a * load_ + b + c * source_ * load_ + d * source_;
    return 20.0 * std::log10(std::abs(delta) / (2.0 * std::sqrt(source_ * load_)));
  }

 private:
  struct Part {
    std::string type;
    double value;
  };
  struct Branch {
    bool series;
    const JsonValue* legs;
  };

  Complex impedance(const std::string& name, double w) const {
    const Part& p = parts_.at(name);
    if (p.type == "inductor") return Complex(inductorOhmsPerHenry_ * p.value, w * p.value);
    if (p.type == "capacitor")
      return 1.0 / Complex(capacitorSiemensPerFarad_ * p.value, w * p.value);
    return p.value;
  }
  Complex sideBySide(const JsonValue& legs, double w) const {
    Complex y = 0.0;
    for (const JsonValue& leg : legs.elements) {
      Complex z = 0.0;
      for (const JsonValue& entry : leg.elements) {
        z += entry.type == JsonValue::Type::kArray ? 1.0 / sideBySide(entry, w)
                                                   : impedance(entry.text, w);
      }
      y += 1.0 / z;
    }
    return y;
  }

  double source_, load_;
  double inductorOhmsPerHenry_ = 0.0, capacitorSiemensPerFarad_ = 0.0;
  std::map<std::string, Part> parts_;
  std::vector<Branch> branches_;
};

// The approximations' losses in closed form, of u, the frequency over the
// pass edge in the low-pass variable (for which the loss is the ripple at
// u = 1), where there is one: Butterworth 1 + eps^2 u^2n, Chebyshev
// 1 + eps^2 T_n(u)^2, Bessel |theta_n(j u w_p)|^2 / theta_n(0)^2 with the
// Bessel polynomial theta_n (theta_0 = 1, theta_1 = s + 1,
// theta_n = (2n - 1) theta_(n-1) + s^2 theta_(n-2)) and w_p where it loses
// the ripple. Legendre has none here (std::nullopt).
class ClosedForm {
 public:
  ClosedForm(const std::string& approximation, int order, double rippleDb)
      : approximation_(approximation), n_(order), eps2_(std::pow(10.0, rippleDb / 10.0) - 1.0) {
    if (approximation_ != "bessel") return;
    double low = 1e-6, high = 1e3;
    for (int i = 0; i < 200; ++i) {
      const double middle = std::sqrt(low * high);
      (10.0 * std::log10(bessel(middle)) < rippleDb ? low : high) = middle;
    }
    besselEdge_ = std::sqrt(low * high);
  }

  std::optional<double> lossDb(double u) const {
    const double x = std::fabs(u);
    if (approximation_ == "butterworth")
      return 10.0 * std::log10(1.0 + eps2_ * std::pow(x, 2 * n_));
    if (approximation_ == "chebyshev") {
      const double t = x <= 1.0 ? std::cos(n_ * std::acos(x)) : std::cosh(n_ * std::acosh(x));
      return 10.0 * std::log10(1.0 + eps2_ * t * t);
    }
    if (approximation_ == "bessel") return 10.0 * std::log10(bessel(x * besselEdge_));
    return std::nullopt;
  }

 private:
  // |theta_n(j w)|^2 / theta_n(0)^2.
  double bessel(double w) const {
    const Complex s(0.0, w);
    Complex previous = 1.0, current = s + 1.0;
    double atZero = 1.0;  // theta_n(0) = (2n - 1) theta_(n-1)(0)
    for (int k = 2; k <= n_; ++k) {
      const Complex next = double(2 * k - 1) * current + s * s * previous;
      previous = current, current = next;
      atZero *= 2 * k - 1;
    }
    return std::norm(current) / (atZero * atZero);
  }

  std::string approximation_;
  int n_;
  double eps2_;
  double besselEdge_ = 1.0;
};

// The shape as this test measures it, over the entered bands (Hz).
struct Shape {
  double flatnessDb;   // largest less smallest loss up to the pass edges
  double referenceDb;  // at DC, the top of an HPF's band or a BPF's centre
  double stopAboveReferenceDb;
  // The largest |A(f) - A(reference) - (closed(u) - closed(u_ref))| over
  // the pass band, where there is a closed form.
  std::optional<double> deviationDb;
};

struct Bands {
  std::string kind;
  double passLow, passHigh, stopLow, stopHigh;  // LPF, HPF: passHigh and stopLow alone

  // The low-pass variable over the pass edge: the edges at 1 (a BPF's are
  // geometrically symmetric here).
  double u(double hertz) const {
    if (kind == "lpf") return hertz / passHigh;
    if (kind == "hpf") return passHigh / hertz;
    return (hertz * hertz - passLow * passHigh) / (hertz * (passHigh - passLow));
  }
};

Shape shapeOf(const LossyLadder& ladder, const Bands& b,
              const std::optional<ClosedForm>& closed = std::nullopt) {
  constexpr int kPoints = 3000;
  double largest = -1e300, smallest = 1e300, stop = 1e300, reference = 0.0;
  const auto pass = [&](double f) {
    const double a = ladder.lossDb(f);
    largest = std::max(largest, a), smallest = std::min(smallest, a);
  };
  const auto stopAt = [&](double f) { stop = std::min(stop, ladder.lossDb(f)); };
  for (int i = 0; i <= kPoints; ++i) {
    const double t = double(i) / kPoints;
    if (b.kind == "lpf") {
      pass(b.passHigh * std::max(t, 1e-4));
      stopAt(b.stopLow * std::pow(100.0, t));
    } else if (b.kind == "hpf") {
      pass(b.passHigh * std::pow(1000.0, t));
      stopAt(b.stopLow / std::pow(100.0, t));
    } else {
      pass(b.passLow + (b.passHigh - b.passLow) * t);
      stopAt(b.stopLow / std::pow(10.0, t));
      stopAt(b.stopHigh * std::pow(10.0, t));
    }
  }
  double referenceHertz = std::sqrt(b.passLow * b.passHigh);
  if (b.kind == "lpf") referenceHertz = 1e-6 * b.passHigh;
  if (b.kind == "hpf") referenceHertz = 1e3 * b.passHigh;
  reference = ladder.lossDb(referenceHertz);
  Shape shape{largest - smallest, reference, stop - reference, std::nullopt};
  if (!closed || !closed->lossDb(0.0)) return shape;
  const double atReference = *closed->lossDb(b.u(referenceHertz));
  double deviation = 0.0;
  const auto compare = [&](double f) {
    deviation = std::max(deviation, std::fabs(ladder.lossDb(f) - reference -
                                              (*closed->lossDb(b.u(f)) - atReference)));
  };
  for (int i = 0; i <= kPoints; ++i) {
    const double t = double(i) / kPoints;
    if (b.kind == "lpf") compare(b.passHigh * std::max(t, 1e-4));
    if (b.kind == "hpf") compare(b.passHigh * std::pow(1000.0, t));
    if (b.kind == "bpf") compare(b.passLow + (b.passHigh - b.passLow) * t);
  }
  shape.deviationDb = deviation;
  return shape;
}

class PredistortedDesign : public testing::Test {
 protected:
  RunResult run(const std::vector<std::string>& arguments) {
    return testing_support::runDesign(arguments, dir_.path(), 120);
  }
  JsonValue json(const std::vector<std::string>& arguments) {
    const RunResult result = run(joined(arguments, {"--format", "json"}));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    if (result.exitStatus != 0) return JsonValue{};
    return testing_support::parseJson(result.out);
  }
  // The design's netlist run by ngspice at 801 points from `from` to `to`
  // MHz: its flatness the ripple (to within `gridSlack` below, the sweep's
  // grid near the equiripple peaks), and this test's simulation of the
  // JSON's circuit at every point. The netlist, for more checks.
  std::string expectNgspiceFlatness(const std::vector<std::string>& arguments, const JsonValue& d,
                                    const char* from, const char* to, double rippleDb,
                                    double gridSlack);
  testing_support::TemporaryDirectory dir_;
};

struct Requirement {
  Bands bands;
  double rippleDb, attenuationDb;

  std::vector<std::string> arguments(const std::string& approximation) const {
    const bool band = bands.kind == "bpf";
    return {bands.kind,
            "--synthesise",
            "--approximation",
            approximation,
            "--impedance",
            "50",
            "--ripple",
            exactText(rippleDb),
            "--attenuation",
            exactText(attenuationDb),
            "--pass",
            band ? megahertz(bands.passLow) + "," + megahertz(bands.passHigh) : megahertz(bands.passHigh),
            "--stop",
            band ? megahertz(bands.stopLow) + "," + megahertz(bands.stopHigh) : megahertz(bands.stopLow)};
  }
};

std::vector<std::string> quality(double inductorQ, double capacitorQ) {
  return {"--q-inductor", exactText(inductorQ), "--q-capacitor", exactText(capacitorQ)};
}

// The load ratio of an even Chebyshev order, the only one its plain ladder
// has: (sqrt(1 + eps^2) + eps)^2.
double ownChebyshevRatio(double rippleDb) {
  const double eps = std::sqrt(std::pow(10.0, rippleDb / 10.0) - 1.0);
  return std::pow(std::sqrt(1.0 + eps * eps) + eps, 2.0);
}

std::string PredistortedDesign::expectNgspiceFlatness(const std::vector<std::string>& arguments,
                                                      const JsonValue& d, const char* from,
                                                      const char* to, double rippleDb,
                                                      double gridSlack) {
  const RunResult netlist =
      run(joined(arguments, {"--format", "spice", "--from", from, "--to", to, "--points", "801"}));
  EXPECT_EQ(netlist.exitStatus, 0) << netlist.err;
  const std::vector<testing_support::SpiceRow> rows = testing_support::runNgspice(netlist.out);
  EXPECT_EQ(rows.size(), 801u);
  double largest = -1e300, smallest = 1e300;
  for (const testing_support::SpiceRow& row : rows) {
    largest = std::max(largest, row.lossDb), smallest = std::min(smallest, row.lossDb);
  }
  EXPECT_LE(largest - smallest, rippleDb + 1e-3);
  EXPECT_GE(largest - smallest, rippleDb - gridSlack);
  const LossyLadder ladder(d);
  for (const testing_support::SpiceRow& row : rows) {
    EXPECT_NEAR(row.lossDb, ladder.lossDb(row.hertz), 1e-4) << row.hertz;
  }
  return netlist.out;
}

TEST_F(PredistortedDesign, KeepsTheShapeThePlainDesignLosesFromNearTheFloorToHighQ) {
  // Each all-pole approximation, an LPF and a BPF, Q from just above the
  // floor (the program's least Q, at 1000 first) through the geometric
  // middle to 1000: this test's simulation of the predistorted ladder finds
  // the ripple's flatness and the attenuation above the reference loss,
  // and its figures the program's; the plain design of the same order with
  // the same parts misses the flatness. Near the floor the band kinds'
  // tilt, about (f0 / f_low)^2 across the band, takes the correction out of
  // reach, so the BPF starts at 1.3 times the least Q. One case of unequal
  // Q of each kind, and an HPF.
  const Requirement lpf{{"lpf", 0.0, 10e6, 15e6, 0.0}, 0.5, 30.0};
  const Requirement lpfWide{{"lpf", 0.0, 10e6, 30e6, 0.0}, 3.0, 20.0};
  const Requirement bpf{{"bpf", 9e6, 11e6, 7.5e6, 13e6}, 0.5, 30.0};
  const Requirement bpfWide{{"bpf", 9e6, 11e6, 5e6, 20e6}, 3.0, 20.0};
  const Requirement hpf{{"hpf", 0.0, 15e6, 10e6, 0.0}, 0.5, 30.0};
  struct Case {
    Requirement requirement;
    const char* approximation;
    double nearFloor;              // times the least Q
    double capacitorPerInductorQ;  // 1: equal Q
    double topQ = 1000.0;
  };
  const Case cases[] = {
      {lpf, "chebyshev", 1.02, 1.0},
      {lpf, "butterworth", 1.02, 1.0},
      // The plain Bessel LPF of order 3 keeps its shape to 0.001 dB at
      // Q 1000, to 0.003 dB at Q 300: little to predistort there.
      {lpf, "legendre", 1.02, 1.0},
      {lpfWide, "bessel", 1.02, 1.0, 300.0},
      {bpf, "chebyshev", 1.3, 1.0},
      {bpf, "butterworth", 1.3, 1.0},
      {bpf, "legendre", 1.3, 1.0},
      {bpfWide, "bessel", 1.3, 1.0},
      {lpf, "chebyshev", 1.3, 4.0},
      {bpf, "legendre", 1.5, 4.0},
      {hpf, "chebyshev", 1.02, 1.0},
      {hpf, "legendre", 1.3, 3.0},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> base = c.requirement.arguments(c.approximation);
    const double ratio = c.capacitorPerInductorQ;
    const JsonValue atThousand =
        json(joined(joined(base, {"--predistort"}), quality(1000.0, 1000.0 * ratio)));
    ASSERT_TRUE(atThousand.has("predistortion")) << base[0] << " " << c.approximation;
    const double leastQ = atThousand["predistortion"]["floorQ"]["inductor"].number();
    for (const double q :
         {c.nearFloor * leastQ, std::sqrt(c.nearFloor * leastQ * c.topQ), c.topQ}) {
      SCOPED_TRACE(base[0] + " " + c.approximation + " Q " + exactText(q) + " ratio " +
                   exactText(ratio));
      const std::vector<std::string> parts = quality(q, q * ratio);
      const JsonValue d = json(joined(joined(base, {"--predistort"}), parts));
      ASSERT_TRUE(d.has("predistortion"));
      const int order = static_cast<int>(d["order"].number());
      const ClosedForm closed(c.approximation, order, c.requirement.rippleDb);
      const Shape shape = shapeOf(LossyLadder(d), c.requirement.bands, closed);
      const JsonValue& p = d["predistortion"];
      EXPECT_NEAR(shape.flatnessDb, c.requirement.rippleDb, 1e-3);
      // Exact where the prototype alone is predistorted (an LPF of equal
      // Q); the corrected circuits hold the shape at the prototype's
      // nodes, and between them to a few thousandths of a dB.
      const bool exact = c.requirement.bands.kind == "lpf" && ratio == 1.0;
      if (shape.deviationDb) {
        EXPECT_LT(*shape.deviationDb, exact ? 1e-6 : 5e-3);
      }
      EXPECT_GE(shape.stopAboveReferenceDb, c.requirement.attenuationDb - 1e-3);
      EXPECT_NEAR(shape.referenceDb, p["referenceLossDb"].number(), 1e-6);
      EXPECT_NEAR(shape.flatnessDb, p["flatnessDb"].number(), 1e-3);
      EXPECT_TRUE(d["check"]["exact"]["passMet"].boolean);
      EXPECT_TRUE(d["check"]["exact"]["stopMet"].boolean);

      // The plain design of the same order with the same parts (an even
      // Chebyshev order into its own load ratio).
      std::vector<std::string> plainArguments =
          joined(joined(base, parts), {"--order", std::to_string(order)});
      if (std::string(c.approximation) == "chebyshev" && order % 2 == 0) {
        plainArguments =
            joined(plainArguments,
                   {"--load", exactText(50.0 * ownChebyshevRatio(c.requirement.rippleDb))});
      }
      const JsonValue plain = json(plainArguments);
      const Shape plainShape = shapeOf(LossyLadder(plain), c.requirement.bands, closed);
      // A plain Bessel design keeps its flatness (its dissipation loss
      // follows its flat group delay and falls off at the edge), not its
      // shape: off by more than twice the check's margin.
      if (std::string(c.approximation) == "bessel") {
        EXPECT_GT(*plainShape.deviationDb, 2e-3);
      } else {
        EXPECT_GT(plainShape.flatnessDb, c.requirement.rippleDb + 0.01);
      }
      EXPECT_NEAR(plainShape.referenceDb, p["plain"]["referenceLossDb"].number(), 1e-6);
      EXPECT_NEAR(p["extraLossDb"].number(), shape.referenceDb - plainShape.referenceDb, 1e-6);
    }
  }
}

TEST_F(PredistortedDesign, ReproducesZverevsButterworthOfOrderThreeAtQ20) {
  // A. I. Zverev, Handbook of Filter Synthesis, Wiley 1967, the
  // predistorted Butterworth design of order 3 for the normalised unloaded
  // Q qo = 20: q1 = 0.8041, q3 = 1.4156, k12 = 0.7687, k23 = 0.6582,
  // insertion loss 0.958 dB. Its q and k are those of the low-pass ladder
  // normalised to the 3 dB frequency w3 with the dissipation 1/qo (the end
  // q include it: 1/q1 = 1/g1 + 1/qo, 1/q3 = 1/(g3 r) + 1/qo, r the
  // ladder's own load; k12 = 1/sqrt(g1 g2), k23 = 1/sqrt(g2 g3)). Built as
  // an LPF whose parts have Q 20 at the 3 dB frequency, d = 2 pi f3 / (20
  // w3) = 1/qo; the insertion loss is that of the ladder into its own
  // load, the program's loss at DC less its matching resistor's.
  const double eps = std::sqrt(std::pow(10.0, 0.3) - 1.0);
  const double f3 = 1e6 * std::pow(eps, -1.0 / 3.0);
  const JsonValue d = json({"lpf",
                            "--synthesise",
                            "--predistort",
                            "--approximation",
                            "butterworth",
                            "--order",
                            "3",
                            "--impedance",
                            "50",
                            "--ripple",
                            "3",
                            "--attenuation",
                            "20",
                            "--pass",
                            "1",
                            "--stop",
                            "3",
                            "--q-inductor",
                            "20",
                            "--q-capacitor",
                            "20",
                            "--q-at",
                            megahertz(f3)});
  ASSERT_TRUE(d.has("predistortion"));
  std::map<std::string, double> value;
  for (const JsonValue& part : d["components"].elements)
    value[part["name"].text] = std::stod(part["value"].text);
  ASSERT_EQ(value.size(), 4u);  // C1, L2, C3 and the resistor
  const double w3 = kTwoPi * f3, r = 50.0;
  const double g1 = value.at("C1") * r * w3, g2 = value.at("L2") * w3 / r,
               g3 = value.at("C3") * r * w3;
  const JsonValue& terminations = d["predistortion"]["terminations"];
  const double own = terminations["ladderLoadOhms"].number() / r;
  const double qo = 20.0;
  EXPECT_NEAR(1.0 / (1.0 / g1 + 1.0 / qo), 0.8041, 5e-5);
  EXPECT_NEAR(1.0 / (1.0 / (g3 * own) + 1.0 / qo), 1.4156, 5e-5);
  EXPECT_NEAR(1.0 / std::sqrt(g1 * g2), 0.7687, 5e-5);
  EXPECT_NEAR(1.0 / std::sqrt(g2 * g3), 0.6582, 5e-5);
  // Between equal terminations, own - 1 (times R) in series with the load.
  EXPECT_EQ(terminations["resistor"]["placement"].text, "series");
  EXPECT_NEAR(terminations["resistor"]["ohms"].number(), (own - 1.0) * r, 1e-6);
  const LossyLadder ladder(d);
  const double loss = ladder.without(terminations["resistor"]["name"].text, own * r).lossDb(1.0);
  EXPECT_NEAR(loss, 0.958, 5e-4);
  EXPECT_NEAR(
      d["predistortion"]["referenceLossDb"].number() - terminations["resistor"]["lossDb"].number(),
      0.958, 5e-4);
}

TEST_F(PredistortedDesign, RefusesAQAtTheFloorNamingTheLeastQAndTheLowestOrder) {
  // The floor is the least |Re p| of the poles in the prototype whose pass
  // edge, sqrt(k), is where the loss reaches the ripple; an LPF's parts of
  // Q at the pass edge have d = sqrt(k) / Q, so the least Q is sqrt(k) over
  // the floor, in closed form (for the ripple's eps):
  //   Butterworth, poles on sqrt(k) eps^(-1/n): Q = eps^(1/n) / sin(pi / 2n);
  //   Chebyshev, a = asinh(1/eps) / n: Q = 1 / (sinh(a) sin(pi / 2n)).
  const Requirement typical{{"lpf", 0.0, 10e6, 12e6, 0.0}, 0.1, 40.0};
  const double eps = std::sqrt(std::pow(10.0, 0.01) - 1.0);
  const auto chebyshevQ = [eps](int n) {
    return 1.0 / (std::sinh(std::asinh(1.0 / eps) / n) * std::sin(std::numbers::pi / (2 * n)));
  };
  const auto butterworthQ = [eps](int n) {
    return std::pow(eps, 1.0 / n) / std::sin(std::numbers::pi / (2 * n));
  };
  struct Case {
    const char* approximation;
    std::optional<int> order;  // forced
    double leastQ;
    std::string lowestThatWorks;  // at 0.99 of the least Q
  };
  const Case cases[] = {
      // The lowest order that reaches 40 dB is 12.
      {"chebyshev", std::nullopt, chebyshevQ(12), "no order from 12 to 25 works"},
      {"chebyshev", 14, chebyshevQ(14), "the lowest order that works is 12"},
      {"butterworth", 9, butterworthQ(9), "no order up to 25 works"},
  };
  char text[32];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.approximation);
    std::vector<std::string> base = joined(typical.arguments(c.approximation), {"--predistort"});
    if (c.order) base = joined(base, {"--order", std::to_string(*c.order)});
    const RunResult below = run(joined(base, quality(0.99 * c.leastQ, 0.99 * c.leastQ)));
    EXPECT_EQ(below.exitStatus, 1);
    EXPECT_EQ(below.out, "");
    EXPECT_EQ(std::count(below.err.begin(), below.err.end(), '\n'), 1) << below.err;
    std::snprintf(text, sizeof text, "a Q above %.1f", c.leastQ);
    EXPECT_NE(below.err.find(text), std::string::npos) << below.err;
    EXPECT_NE(below.err.find(c.lowestThatWorks), std::string::npos) << below.err;
    const JsonValue above = json(joined(base, quality(1.01 * c.leastQ, 1.01 * c.leastQ)));
    ASSERT_TRUE(above.has("predistortion"));
    EXPECT_NEAR(above["predistortion"]["floorQ"]["inductor"].number(), c.leastQ, 1e-6 * c.leastQ);
    EXPECT_NEAR(shapeOf(LossyLadder(above), typical.bands).flatnessDb, 0.1, 1e-3);
  }
}

TEST_F(PredistortedDesign, NamesTheFlatnessItReachesWhereTheCorrectionFallsShort) {
  // Inductors of Q 20 among capacitors of Q 400: the correction of a
  // Butterworth ladder of order 12 for such unequal Q finds no nearby
  // ladder of the shape (order 11 it does). One line, status 1, the
  // flatness reached; nothing on standard output.
  const Requirement r{{"lpf", 0.0, 10e6, 15e6, 0.0}, 0.1, 20.0};
  const std::vector<std::string> base =
      joined(joined(r.arguments("butterworth"), {"--predistort"}), quality(20.0, 400.0));
  const RunResult failed = run(joined(base, {"--order", "12"}));
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
  const size_t at = failed.err.find("reaches a flatness of ");
  ASSERT_NE(at, std::string::npos) << failed.err;
  EXPECT_GT(std::stod(failed.err.substr(at + 22)), 0.1 + 1e-3);
  EXPECT_NE(failed.err.find("not the ripple 0.1 dB"), std::string::npos) << failed.err;
  const JsonValue works = json(joined(base, {"--order", "11"}));
  ASSERT_TRUE(works.has("predistortion"));
  EXPECT_NEAR(shapeOf(LossyLadder(works), r.bands).flatnessDb, 0.1, 1e-3);
}

TEST_F(PredistortedDesign, NgspiceFindsTheFlatnessOfALossyNetlist) {
  // The BPF with unequal Q, its netlist's loss resistors and matching
  // resistor run by ngspice over the pass band: the ripple's flatness, and
  // the program's loss at the centre.
  if (!testing_support::ngspiceInstalled()) GTEST_SKIP() << testing_support::kNgspiceMissing;
  const Requirement bpf{{"bpf", 9e6, 11e6, 7.5e6, 13e6}, 0.5, 30.0};
  const std::vector<std::string> arguments =
      joined(joined(bpf.arguments("chebyshev"), {"--predistort"}), quality(200.0, 600.0));
  const JsonValue d = json(arguments);
  ASSERT_TRUE(d.has("predistortion"));
  const std::string netlist = expectNgspiceFlatness(arguments, d, "9", "11", 0.5, 0.02);
  EXPECT_NE(netlist.find("\nRRm "), std::string::npos);
}

TEST_F(PredistortedDesign, RefusesWhatItCannotPredistort) {
  const Requirement typical{{"lpf", 0.0, 10e6, 12e6, 0.0}, 0.1, 40.0};
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  const std::vector<std::string> q = quality(100.0, 100.0);
  const Case cases[] = {
      {joined(joined(typical.arguments("elliptic"), {"--predistort"}), q),
       "--predistort: only with an all-pole approximation"},
      {joined(joined(typical.arguments("inverse-chebyshev"), {"--predistort"}), q),
       "--predistort: only with an all-pole approximation"},
      {joined(typical.arguments("chebyshev"), {"--predistort"}),
       "--predistort: needs --q-inductor"},
      {{"lpf", "--predistort", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40",
        "--pass", "10", "--stop", "12", "--q-inductor", "100"},
       "--predistort: only with --synthesise or --yield"},
      {{"lpf", "--yield", "90", "--tolerance", "1", "--predistort", "--impedance", "50", "--ripple",
        "0.1", "--attenuation", "40", "--pass", "10", "--stop", "12", "--q-inductor", "100"},
       "--predistort: only with an all-pole approximation"},
      {{"bpf", "--synthesise", "--predistort", "--topology", "top-c", "--approximation",
        "elliptic", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40", "--pass",
        "144,146", "--stop", "136,154", "--q-inductor", "1000", "--q-capacitor", "1000"},
       "--topology top-c: not with the elliptic approximation"},
  };
  for (const Case& c : cases) {
    const RunResult result = run(c.arguments);
    EXPECT_EQ(result.exitStatus, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(std::string("filtercalc-design: error: ") + c.says, 0), 0u)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  }
}

// The arguments of a coupled form.
std::vector<std::string> coupled(const Requirement& r, const char* approximation,
                                 const char* topology) {
  return joined(r.arguments(approximation), {"--topology", topology});
}

// Every inductor of a JSON design's components, in henries.
std::vector<double> inductorsOf(const JsonValue& d) {
  std::vector<double> henries;
  for (const JsonValue& part : d["components"].elements) {
    if (part["type"].text == "inductor") henries.push_back(std::stod(part["value"].text));
  }
  return henries;
}

TEST_F(PredistortedDesign, ReproducesZverevsButterworthThroughTheCoupledForms) {
  // A. I. Zverev, Handbook of Filter Synthesis, Wiley 1967, the
  // predistorted Butterworth design of order 3 for the normalised unloaded
  // Q qo = 20: q1 = 0.8041, q3 = 1.4156, k12 = 0.7687, k23 = 0.6582,
  // insertion loss 0.958 dB. Normalised to the 3 dB bandwidth B3, its q
  // are the end resonators' external Q times B3 / f0 with their own
  // dissipation, 1/q = 1/(Q_e B3 / f0) + 1/qo, and its k the coupling
  // coefficients times f0 / B3: the program's uncorrected narrow-band
  // design (its JSON's external Q and coupling coefficients) from the
  // prototype predistorted into its own load. Built at 10 MHz with
  // B3 = 200 kHz, inductors of Q qo f0 / B3 = 1000 at the centre and
  // lossless capacitors: the resonators' dissipation is the inductors'.
  // The pass edges at 3 dB: B3 eps^(1/3) apart, geometric about f0. Its
  // correction with the parts' Q in the loop moves the flat loss by a few
  // hundredths of a dB from the narrow-band design's (at 2 % bandwidth).
  const double f0 = 10e6, b3 = 200e3, qo = 20.0;
  const double eps = std::sqrt(std::pow(10.0, 0.3) - 1.0);
  const double width = b3 * std::cbrt(eps);
  const double low = -width / 2.0 + std::sqrt(width * width / 4.0 + f0 * f0), high = low + width;
  const Requirement r{{"bpf", low, high, 9.5e6, 10.5e6}, 3.0, 20.0};
  for (const char* topology : {"top-c", "mesh"}) {
    SCOPED_TRACE(topology);
    const JsonValue d = json(joined(coupled(r, "butterworth", topology),
                                    {"--predistort", "--order", "3", "--q-inductor",
                                     exactText(qo * f0 / b3), "--q-at", "10"}));
    ASSERT_TRUE(d.has("predistortion") && d.has("coupled"));
    const JsonValue& c = d["coupled"];
    const double toB3 = b3 / f0;
    EXPECT_NEAR(1.0 / (1.0 / (c["inputQ"].number() * toB3) + 1.0 / qo), 0.8041, 5e-5);
    EXPECT_NEAR(1.0 / (1.0 / (c["outputQ"].number() * toB3) + 1.0 / qo), 1.4156, 5e-5);
    const std::vector<JsonValue>& k = c["couplingCoefficients"].elements;
    ASSERT_EQ(k.size(), 2u);
    EXPECT_NEAR(k[0].number() / toB3, 0.7687, 5e-5);
    EXPECT_NEAR(k[1].number() / toB3, 0.6582, 5e-5);
    const JsonValue& p = d["predistortion"];
    EXPECT_NEAR(p["referenceLossDb"].number(), 0.958, 0.04);
    // No resistor: the ends transform the prototype's own load.
    EXPECT_EQ(p["terminations"]["resistor"].type, JsonValue::Type::kNull);
    EXPECT_TRUE(p["terminations"].has("endsTransform"));
    const Shape shape = shapeOf(LossyLadder(d), r.bands);
    EXPECT_LE(shape.flatnessDb, 3.0 + 1e-3);
    EXPECT_NEAR(shape.referenceDb, p["referenceLossDb"].number(), 1e-6);
  }
}

TEST_F(PredistortedDesign, CoupledFormsKeepTheShapeThePlainFormLoses) {
  // Top-C and mesh, the approximations the forms take, 1 % to 5 %
  // bandwidth, Q from just above the floor (the least Q the program names,
  // from a first design at Q 2000) through the geometric middle to 2000:
  // this test's simulation of the predistorted form finds the ripple's
  // flatness and the attenuation above the loss at the centre, every
  // inductor of one value and no resistor; the plain form of the same
  // order with the same parts misses the flatness.
  const Requirement onePercent{{"bpf", 9.95e6, 10.05e6, 9.8e6, 10.2e6}, 0.1, 30.0};
  const Requirement twoPercent{{"bpf", 9.9e6, 10.1e6, 9.6e6, 10.4e6}, 0.5, 30.0};
  const Requirement fivePercent{{"bpf", 9.75e6, 10.25e6, 9.2e6, 10.8e6}, 0.1, 30.0};
  struct Case {
    Requirement requirement;
    const char* approximation;
    const char* topology;
    double nearFloor;  // times the least Q
  };
  const Case cases[] = {
      {onePercent, "chebyshev", "top-c", 1.1},   {fivePercent, "chebyshev", "mesh", 1.1},
      {twoPercent, "butterworth", "mesh", 1.1},  {fivePercent, "butterworth", "top-c", 1.1},
      {onePercent, "legendre", "mesh", 1.1},     {twoPercent, "legendre", "top-c", 1.1},
  };
  constexpr double kTopQ = 2000.0;
  for (const Case& c : cases) {
    const std::vector<std::string> base = coupled(c.requirement, c.approximation, c.topology);
    const JsonValue first = json(joined(joined(base, {"--predistort"}), quality(kTopQ, kTopQ)));
    ASSERT_TRUE(first.has("predistortion")) << c.approximation << " " << c.topology;
    const double leastQ = first["predistortion"]["floorQ"]["inductor"].number();
    for (const double q : {c.nearFloor * leastQ, std::sqrt(c.nearFloor * leastQ * kTopQ), kTopQ}) {
      SCOPED_TRACE(std::string(c.topology) + " " + c.approximation + " Q " + exactText(q));
      const std::vector<std::string> parts = quality(q, q);
      const JsonValue d = json(joined(joined(base, {"--predistort"}), parts));
      ASSERT_TRUE(d.has("predistortion") && d.has("coupled"));
      EXPECT_EQ(d["coupled"]["topology"].text, c.topology);
      const int order = static_cast<int>(d["order"].number());
      const Shape shape = shapeOf(LossyLadder(d), c.requirement.bands);
      EXPECT_LE(shape.flatnessDb, c.requirement.rippleDb + 1e-3);
      EXPECT_GE(shape.stopAboveReferenceDb, c.requirement.attenuationDb - 1e-3);
      EXPECT_NEAR(shape.referenceDb, d["predistortion"]["referenceLossDb"].number(), 1e-6);
      EXPECT_EQ(d["predistortion"]["terminations"]["resistor"].type, JsonValue::Type::kNull);
      const std::vector<double> inductors = inductorsOf(d);
      ASSERT_EQ(static_cast<int>(inductors.size()), order);
      for (double henries : inductors) EXPECT_EQ(henries, inductors.front());

      const JsonValue plain = json(joined(joined(base, parts), {"--order", std::to_string(order)}));
      ASSERT_TRUE(plain.has("coupled"));
      const Shape plainShape = shapeOf(LossyLadder(plain), c.requirement.bands);
      EXPECT_GT(plainShape.flatnessDb, c.requirement.rippleDb + 1e-2);
      EXPECT_NEAR(plainShape.referenceDb,
                  d["predistortion"]["plain"]["referenceLossDb"].number(), 1e-6);
      EXPECT_NEAR(plainShape.flatnessDb, d["predistortion"]["plain"]["flatnessDb"].number(), 1e-3);
    }
  }
}

TEST_F(PredistortedDesign, NgspiceFindsTheFlatnessOfAPredistortedCoupledNetlist) {
  // The 2 m top-C Chebyshev with parts of Q 1000, its netlist's loss
  // resistors run by ngspice over the pass band: the ripple's flatness,
  // and this test's simulation of the JSON's circuit at every point.
  if (!testing_support::ngspiceInstalled()) GTEST_SKIP() << testing_support::kNgspiceMissing;
  const Requirement twoMetre{{"bpf", 144e6, 146e6, 136e6, 154e6}, 0.1, 40.0};
  const std::vector<std::string> arguments = joined(
      joined(coupled(twoMetre, "chebyshev", "top-c"), {"--predistort"}), quality(1000.0, 1000.0));
  const JsonValue d = json(arguments);
  ASSERT_TRUE(d.has("predistortion") && d.has("coupled"));
  expectNgspiceFlatness(arguments, d, "144", "146", 0.1, 0.01);
}

TEST_F(PredistortedDesign, DesignsForAYieldAmongPredistortedDesigns) {
  // --yield --predistort: the chosen design is predistorted, with margins,
  // and its fresh Monte Carlo judges each build's stop band above its own
  // loss at DC.
  const JsonValue d = json({"lpf",
                            "--yield",
                            "50",
                            "--tolerance",
                            "0.5",
                            "--seed",
                            "3",
                            "--trials",
                            "300",
                            "--predistort",
                            "--approximation",
                            "chebyshev",
                            "--impedance",
                            "50",
                            "--ripple",
                            "0.5",
                            "--attenuation",
                            "30",
                            "--pass",
                            "10",
                            "--stop",
                            "15",
                            "--q-inductor",
                            "100",
                            "--q-capacitor",
                            "100"});
  ASSERT_TRUE(d.has("predistortion"));
  ASSERT_TRUE(d.has("yieldSearch"));
  EXPECT_EQ(d["check"]["stopJudgedBy"].text, "aboveReference");
  EXPECT_LE(d["predistortion"]["designRippleDb"].number(), 0.5);
  EXPECT_NEAR(d["predistortion"]["flatnessDb"].number(),
              d["predistortion"]["designRippleDb"].number(), 1e-3);
  EXPECT_GE(d["yieldSearch"]["orders"].elements.back()["yieldPercent"].number(), 50.0);
}

}  // namespace
