// The coupled-resonator band-pass forms (design/making/coupled_resonators.h):
// a published narrow-band design, a table of requirements from 0.5 % to
// 20 % bandwidth checked by this test's own nodal simulation, ngspice on
// netlists written here from the circuits, the alignment rule, the
// classical loss estimate, and the refusals and findings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "circuit/circuit_response.h"
#include "design/making/coupled_resonators.h"
#include "design/making/dissipation_estimate.h"
#include "design/making/resonator_alignment.h"
#include "design/making/meet_edges.h"
#include "engine/prototype_design.h"
#include "engine/terminations.h"
#include "tests/support/ngspice.h"

namespace {

using namespace filtercalc;
using Complex = std::complex<long double>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// ---------------------------------------------------------------------------
// This test's own simulation: nodal analysis of the circuit's branches, in
// long double, where the library's is a product of chain matrices in
// double. A source of 1 V behind Rs drives node 1 (a Norton current 1/Rs),
// RL loads the last node; S21 = 2 √(Rs/RL) V(last).

Complex impedanceOf(const LadderCircuit& c, const std::vector<double>& values,
                    const Network& n, long double omega) {
  switch (n.form) {
    case Network::Form::kPart: {
      const long double v = values[static_cast<size_t>(n.part)];
      return c.parts[static_cast<size_t>(n.part)].type == PartType::kInductor
                 ? Complex(0.0L, omega * v)
                 : Complex(0.0L, -1.0L / (omega * v));
    }
    case Network::Form::kSeries: {
      Complex z = 0.0L;
      for (const Network& m : n.members) z += impedanceOf(c, values, m, omega);
      return z;
    }
    case Network::Form::kParallel: {
      Complex y = 0.0L;
      for (const Network& m : n.members) y += 1.0L / impedanceOf(c, values, m, omega);
      return 1.0L / y;
    }
  }
  return 0.0L;
}

double nodalLossDb(const LadderCircuit& c, const std::vector<double>& values, double hertz) {
  const size_t n = static_cast<size_t>(c.nodeCount);
  const long double omega = 2.0L * std::numbers::pi_v<long double> * hertz;
  std::vector<std::vector<Complex>> y(n, std::vector<Complex>(n, 0.0L));
  std::vector<Complex> current(n, 0.0L);
  y[0][0] += 1.0L / c.sourceOhms;
  y[n - 1][n - 1] += 1.0L / c.loadOhms;
  current[0] = 1.0L / c.sourceOhms;
  for (const Branch& b : c.branches) {
    const Complex a = 1.0L / impedanceOf(c, values, b.network, omega);
    const size_t i = static_cast<size_t>(b.node - 1);
    y[i][i] += a;
    if (b.placement == Placement::kSeries) {
      y[i + 1][i + 1] += a;
      y[i][i + 1] -= a;
      y[i + 1][i] -= a;
    }
  }
  // Gaussian elimination with partial pivoting.
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r) {
      if (std::abs(y[r][col]) > std::abs(y[pivot][col])) pivot = r;
    }
    std::swap(y[pivot], y[col]);
    std::swap(current[pivot], current[col]);
    for (size_t r = col + 1; r < n; ++r) {
      const Complex f = y[r][col] / y[col][col];
      for (size_t k = col; k < n; ++k) y[r][k] -= f * y[col][k];
      current[r] -= f * current[col];
    }
  }
  std::vector<Complex> v(n);
  for (size_t i = n; i-- > 0;) {
    Complex s = current[i];
    for (size_t k = i + 1; k < n; ++k) s -= y[i][k] * v[k];
    v[i] = s / y[i][i];
  }
  const long double s21 = 2.0L * std::sqrt((long double)c.sourceOhms / c.loadOhms) * std::abs(v[n - 1]);
  return static_cast<double>(-20.0L * std::log10(s21));
}

// The extremes of the nodal simulation on dense grids: the pass band
// uniformly from edge to edge (both included), the stop bands
// geometrically from each stop edge out to a thousandth and a thousand
// times the centre.
struct Sampled {
  double passMax, passMin, stopMin;
};

Sampled sampled(const LadderCircuit& c, const std::vector<double>& values, const BandEdges& e) {
  constexpr int kPoints = 1500;
  Sampled s{-INFINITY, INFINITY, INFINITY};
  for (int i = 0; i <= kPoints; ++i) {
    const double f = e.cutoutMinusU + (e.cutoutPlusU - e.cutoutMinusU) * i / kPoints;
    const double loss = nodalLossDb(c, values, f);
    s.passMax = std::max(s.passMax, loss);
    s.passMin = std::min(s.passMin, loss);
  }
  const double centre = std::sqrt(e.cutoutMinusU * e.cutoutPlusU);
  for (int i = 0; i <= kPoints; ++i) {
    const double t = static_cast<double>(i) / kPoints;
    const double below = e.bottomMinusL * std::pow(centre * 1e-3 / e.bottomMinusL, t);
    const double above = e.bottomPlusL * std::pow(centre * 1e3 / e.bottomPlusL, t);
    s.stopMin = std::min({s.stopMin, nodalLossDb(c, values, below), nodalLossDb(c, values, above)});
  }
  return s;
}

// ---------------------------------------------------------------------------
// Requirements as a user enters them: the edges, the approximation.

struct Requirement {
  Approximation approximation;
  double rippleDb, attenuationDb;
  double passLow, passHigh, stopLow, stopHigh;  // Hz
};

BandEdges edgesOf(const Requirement& q) {
  BandEdges e{};
  e.kind = FilterType::kBandPass;
  e.cutoutMinusU = q.passLow, e.cutoutPlusU = q.passHigh;
  e.bottomMinusL = q.stopLow, e.bottomPlusL = q.stopHigh;
  return e;
}

// The spec of the band-pass transformation of the entered edges, as
// --synthesise makes it (design/meet_edges.h), and the prototype's spec.
CoupledSpec specOf(const Requirement& q, CoupledTopology topology, double rs = 50.0,
                   double rl = 50.0) {
  const BandEdges e = edgesOf(q);
  const EdgeMeetingBand band = edgeMeetingBand(e);
  CoupledSpec spec;
  spec.topology = topology;
  spec.centreHertz = std::sqrt(e.cutoutMinusU * e.cutoutPlusU);
  spec.bandwidthHertz = band.widthHertz / std::sqrt(band.k);
  spec.requirement = {e, q.rippleDb, q.attenuationDb};
  spec.sourceOhms = rs;
  spec.loadOhms = rl;
  return spec;
}

PrototypeSpec prototypeOf(const Requirement& q) {
  PrototypeSpec p;
  p.approximation = q.approximation;
  p.rippleDb = q.rippleDb;
  p.k = edgeMeetingBand(edgesOf(q)).k;
  p.attenuationDb = q.attenuationDb;
  return p;
}

// The two frequencies at which the band-pass variable (f² - f0²)/(f W) is ±x.
std::pair<double, double> imagesOf(double f0, double w, double x) {
  const double root = std::sqrt(x * x * w * w + 4.0 * f0 * f0);
  return {(root - x * w) / 2.0, (root + x * w) / 2.0};
}

std::vector<double> inductorsOf(const CoupledDesign& d) {
  std::vector<double> l;
  for (const Part& p : d.circuit.parts) {
    if (p.type == PartType::kInductor) l.push_back(p.value);
  }
  return l;
}

const Part& partLabelled(const CoupledDesign& d, const std::string& label) {
  for (const Part& p : d.circuit.parts) {
    if (p.label == label) return p;
  }
  ADD_FAILURE() << "no part " << label;
  return d.circuit.parts.front();
}

// ---------------------------------------------------------------------------

// The narrow-band design with the normalised coupling coefficients and
// external Q of A. I. Zverev, Handbook of Filter Synthesis (Wiley, 1967),
// for the 0.1 dB Chebyshev of order 5 normalised to its 3 dB bandwidth
// (q = 1.3010, k12 = 0.7030, k23 = 0.5360), as published worked for a 10 MHz
// centre, a 400 kHz 3 dB bandwidth, 50 ohm and L = 24.4666 nH, the
// inductance at which the terminations load the end resonators directly:
// the shunt capacitors 10.0619, 9.8399 and 9.9091 nF and the couplings
// 291.1272 and 221.9689 pF. The table rounds to three decimals (the exact
// q is 1.30131, k23 0.53552), so the published couplings are up to 0.1 %
// off the exact ones, and at the exact q this L needs a little step-up at
// each end: a series capacitor of some 20 nF, 0.77 ohm against 50.
TEST(CoupledResonators, PublishedNarrowBandDesign) {
  constexpr double kF0 = 10e6, kBandwidth3Db = 400e3, kInductance = 24.4666e-9;
  // The 3 dB frequency of the Chebyshev, over its ripple edge:
  // cosh(acosh(1/eps) / n).
  const double eps = std::sqrt(std::pow(10.0, 0.1 / 10.0) - 1.0);
  const double x3 = std::cosh(std::acosh(1.0 / eps) / 5.0);
  const double k = 0.5;
  const double w = kBandwidth3Db / x3 / std::sqrt(k);
  const auto [passLow, passHigh] = imagesOf(kF0, w, std::sqrt(k));
  const auto [stopLow, stopHigh] = imagesOf(kF0, w, 1.0 / std::sqrt(k));
  PrototypeSpec ps;
  ps.approximation = Approximation::kChebyshev;
  ps.order = 5;
  ps.rippleDb = 0.1;
  ps.k = k;
  const PrototypeDesign prototype = designPrototype(ps);
  CoupledSpec spec;
  spec.topology = CoupledTopology::kTopC;
  spec.centreHertz = kF0;
  spec.bandwidthHertz = w;
  spec.requirement = {edgesOf({ps.approximation, 0.1, 30.0, passLow, passHigh, stopLow, stopHigh}),
                      0.1, 30.0};
  spec.inductanceHenries = kInductance;
  const CoupledOutcome outcome = designCoupledOrder(prototype, spec);
  ASSERT_TRUE(outcome.design) << outcome.error->message;
  const CoupledDesign& d = *outcome.design;
  const CoupledReport& r = d.report;

  // Normalised to the 3 dB bandwidth, to the table's three decimals.
  const double toTable = kF0 / kBandwidth3Db;
  EXPECT_NEAR(r.coupling.inputQ / toTable, 1.3010, 5e-4);
  EXPECT_NEAR(r.coupling.outputQ / toTable, 1.3010, 5e-4);
  ASSERT_EQ(r.coupling.k.size(), 4u);
  EXPECT_NEAR(r.coupling.k[0] * toTable, 0.7030, 5e-4);
  EXPECT_NEAR(r.coupling.k[1] * toTable, 0.5360, 5e-4);
  EXPECT_NEAR(r.coupling.k[2] * toTable, 0.5360, 5e-4);
  EXPECT_NEAR(r.coupling.k[3] * toTable, 0.7030, 5e-4);

  // The uncorrected capacitors, to the table's rounding (0.1 %).
  const auto narrow = [&](const std::string& label) {
    const auto& parts = d.circuit.parts;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].label == label) return r.narrowBandValues[i];
    }
    ADD_FAILURE() << label;
    return 0.0;
  };
  const struct {
    const char* label;
    double farads;
  } published[] = {{"C1", 10.0619e-9},  {"C2", 9.8399e-9},    {"C3", 9.9091e-9},
                   {"C4", 9.8399e-9},   {"C5", 10.0619e-9},   {"C12", 291.1272e-12},
                   {"C23", 221.9689e-12}, {"C34", 221.9689e-12}, {"C45", 291.1272e-12}};
  for (const auto& p : published) {
    EXPECT_NEAR(narrow(p.label), p.farads, p.farads * 1e-3) << p.label;
  }
  // The terminations all but load the end resonators directly.
  EXPECT_EQ(r.inputMatching, EndMatching::kSeriesCapacitor);
  for (const char* end : {"C01", "C56"}) {
    EXPECT_LT(1.0 / (kTwoPi * kF0 * narrow(end)), 0.02 * 50.0) << end;
  }
  for (const Part& p : d.circuit.parts) {
    if (p.type == PartType::kInductor) {
      EXPECT_EQ(p.value, kInductance) << p.label;
    }
  }

  // Corrected, it meets the edges: exactly the ripple at both pass edges,
  // by this test's own simulation.
  EXPECT_TRUE(r.corrected.meets);
  const std::vector<double> values = d.circuit.values();
  EXPECT_NEAR(nodalLossDb(d.circuit, values, passLow), 0.1, 1e-7);
  EXPECT_NEAR(nodalLossDb(d.circuit, values, passHigh), 0.1, 1e-7);
  const Sampled s = sampled(d.circuit, values, spec.requirement.edges);
  EXPECT_LE(s.passMax, 0.1 + 1e-7);
  EXPECT_GE(s.stopMin, spec.requirement.attenuationDb);
  // Uncorrected, it does not: its pass band tilts past the ripple.
  EXPECT_FALSE(r.narrowBand.meets);
  EXPECT_GT(sampled(d.circuit, r.narrowBandValues, spec.requirement.edges).passMax, 0.2);
}

// The narrow-band form skews (Butterworth n = 5 at 10 MHz, 400 kHz between
// the 3 dB edges, 100 nH): top-C falls faster below the centre, mesh above;
// the correction puts both pass edges back at exactly 3 dB.
TEST(CoupledResonators, TheNarrowBandFormSkewsAndTheCorrectionRestoresThePassEdges) {
  constexpr double kF0 = 10e6;
  PrototypeSpec ps;
  ps.approximation = Approximation::kButterworth;
  ps.order = 5;
  ps.rippleDb = 3.0;
  ps.k = 0.5;
  const PrototypeDesign prototype = designPrototype(ps);
  const double w = 400e3 / std::sqrt(ps.k);
  const auto [passLow, passHigh] = imagesOf(kF0, w, std::sqrt(ps.k));
  for (CoupledTopology topology : {CoupledTopology::kTopC, CoupledTopology::kMesh}) {
    SCOPED_TRACE(topologyName(topology));
    CoupledSpec spec;
    spec.topology = topology;
    spec.centreHertz = kF0;
    spec.bandwidthHertz = w;
    spec.requirement = {edgesOf({ps.approximation, 3.0, 20.0, passLow, passHigh, kF0 - 400e3,
                                 kF0 + 400e3}),
                        3.0, 20.0};
    spec.inductanceHenries = 100e-9;
    const CoupledOutcome outcome = designCoupledOrder(prototype, spec);
    ASSERT_TRUE(outcome.design) << outcome.error->message;
    const CoupledDesign& d = *outcome.design;
    const std::vector<double>& narrow = d.report.narrowBandValues;
    const double below = nodalLossDb(d.circuit, narrow, kF0 - 400e3);
    const double above = nodalLossDb(d.circuit, narrow, kF0 + 400e3);
    if (topology == CoupledTopology::kTopC) {
      EXPECT_NEAR(below, 32.4, 0.05);
      EXPECT_NEAR(above, 27.2, 0.05);
    } else {
      EXPECT_LT(below, above - 1.0);
    }
    const std::vector<double> values = d.circuit.values();
    EXPECT_GT(std::fabs(nodalLossDb(d.circuit, narrow, passLow) - 3.0), 0.1);
    EXPECT_NEAR(nodalLossDb(d.circuit, values, passLow), 3.0, 1e-7);
    EXPECT_NEAR(nodalLossDb(d.circuit, values, passHigh), 3.0, 1e-7);
  }
}

// A table of requirements from 0.5 % to 20 % bandwidth at 10 MHz, each
// all-pole approximation, both forms, some between unequal terminations:
// the lowest order that meets in the form (the one below does not), of
// either parity, every inductor the given one,
// every part positive, and this test's simulation finds the entered
// ripple up to both pass edges (reached at them), no loss at the best
// point of the pass band (no mismatch loss between unequal terminations),
// and the entered attenuation from both stop edges on.
TEST(CoupledResonators, TableOfRequirementsMeetsInAnIndependentSimulation) {
  struct Row {
    double percent;  // the pass band's width over the centre
    double loadOhms;
    double inductance;
  };
  const Row rows[] = {{0.5, 50.0, 820e-9}, {2.0, 150.0, 1.5e-6}, {5.0, 50.0, 820e-9},
                      {10.0, 150.0, 1.2e-6}, {20.0, 50.0, 680e-9}};
  struct Approximate {
    Approximation approximation;
    double rippleDb, attenuationDb;
  };
  const Approximate approximations[] = {{Approximation::kChebyshev, 0.1, 40.0},
                                        {Approximation::kButterworth, 1.0, 30.0},
                                        {Approximation::kBessel, 3.0, 8.0},
                                        {Approximation::kLegendre, 0.5, 30.0}};
  constexpr double kF0 = 10e6;
  // The orders' parities: the Chebyshev comes out of even order 6, which a
  // ladder between equal terminations cannot have (it needs 7) and the
  // coupled form's ends take up.
  std::set<int> orders;
  for (const Row& row : rows) {
    for (const Approximate& a : approximations) {
      for (CoupledTopology topology : {CoupledTopology::kTopC, CoupledTopology::kMesh}) {
        const double p = kF0 * row.percent / 100.0;
        const Requirement q{a.approximation, a.rippleDb, a.attenuationDb,
                            kF0 - p / 2.0,   kF0 + p / 2.0, kF0 - p,
                            kF0 + p};
        char name[160];
        std::snprintf(name, sizeof name, "%g %% %s %s into %g ohm", row.percent,
                      std::string(approximationName(a.approximation)).c_str(),
                      topologyName(topology), row.loadOhms);
        SCOPED_TRACE(name);
        CoupledSpec spec = specOf(q, topology, 50.0, row.loadOhms);
        spec.inductanceHenries = row.inductance;
        const CoupledOutcome outcome =
            designLowestCoupledOrder(prototypeOf(q), spec);
        ASSERT_TRUE(outcome.design) << outcome.error->message;
        const CoupledDesign& d = *outcome.design;
        EXPECT_TRUE(d.report.corrected.meets);
        orders.insert(d.report.order % 2);
        if (d.report.order > kLowestPrototypeOrder) {
          PrototypeSpec below = prototypeOf(q);
          below.order = d.report.order - 1;
          if (a.approximation == Approximation::kChebyshev && below.order % 2 == 0) {
            below.loadOhms = loadRatioOfMismatch(a.rippleDb);
          }
          const CoupledOutcome lower = designCoupledOrder(designPrototype(below), spec);
          EXPECT_FALSE(lower.design && lower.design->report.corrected.meets) << below.order;
        }
        for (double l : inductorsOf(d)) EXPECT_EQ(l, row.inductance);
        for (const Part& part : d.circuit.parts) EXPECT_GT(part.value, 0.0) << part.label;
        const std::vector<double> values = d.circuit.values();
        const Sampled s = sampled(d.circuit, values, spec.requirement.edges);
        EXPECT_LE(s.passMax, a.rippleDb + 1e-7);
        EXPECT_NEAR(s.passMax, a.rippleDb, 1e-6);
        EXPECT_LT(s.passMin, 1e-3);
        EXPECT_GE(s.stopMin, a.attenuationDb);
      }
    }
  }
  EXPECT_EQ(orders, (std::set<int>{0, 1}));
}

// ---------------------------------------------------------------------------
// ngspice on netlists of the corrected forms, written here from the
// circuit: every part between its branch's nodes, the inner node of a leg
// of parts in series named after its place.

void netlistOf(const LadderCircuit& c, const std::vector<double>& values, const Network& n,
               const std::string& from, const std::string& to, int& inner, std::string& text) {
  switch (n.form) {
    case Network::Form::kPart: {
      const Part& part = c.parts[static_cast<size_t>(n.part)];
      char line[200];
      std::snprintf(line, sizeof line, "%c%s %s %s %.17g\n",
                    part.type == PartType::kInductor ? 'L' : 'C', part.label.c_str(),
                    from.c_str(), to.c_str(), values[static_cast<size_t>(n.part)]);
      text += line;
      return;
    }
    case Network::Form::kParallel:
      for (const Network& m : n.members) netlistOf(c, values, m, from, to, inner, text);
      return;
    case Network::Form::kSeries: {
      std::string start = from;
      for (size_t i = 0; i < n.members.size(); ++i) {
        const std::string next =
            i + 1 < n.members.size() ? "x" + std::to_string(++inner) : to;
        netlistOf(c, values, n.members[i], start, next, inner, text);
        start = next;
      }
      return;
    }
  }
}

std::string netlist(const LadderCircuit& c, double from, double to) {
  const auto node = [&](int i) { return i == 0 ? std::string("0") : "n" + std::to_string(i); };
  const std::vector<double> values = c.values();
  char text[400];
  std::snprintf(text, sizeof text, "* coupled resonators\nV1 src 0 DC 0 AC 2\nRS src n1 %.17g\n",
                c.sourceOhms);
  std::string s = text;
  int inner = 0;
  for (const Branch& b : c.branches) {
    netlistOf(c, values, b.network, node(b.node), node(b.toNode()), inner, s);
  }
  std::snprintf(text, sizeof text,
                "RL %s 0 %.17g\n.options noopac\n.ac lin 3 %.17g %.17g\n.control\nset numdgt=9\n"
                "run\nlet loss = -20*log10(mag(v(%s))*sqrt(%.17g/%.17g))\nprint loss\n"
                "if $?batchmode\nquit\nend\n.endc\n.end\n",
                node(c.nodeCount).c_str(), c.loadOhms, from, to, node(c.nodeCount).c_str(),
                c.sourceOhms, c.loadOhms);
  return s + text;
}

// Each form and end coupling, one between unequal terminations: ngspice
// finds the library's losses at the four entered edges (and between them).
TEST(CoupledResonators, NgspiceAgreesAtTheEdges) {
  if (!testing_support::ngspiceInstalled()) GTEST_SKIP() << testing_support::kNgspiceMissing;
  struct Case {
    CoupledTopology topology;
    double loadOhms;
    double inductance;  // 0: the default
    EndMatching input;
  };
  const Case cases[] = {
      {CoupledTopology::kTopC, 50.0, 0.0, EndMatching::kSeriesCapacitor},
      {CoupledTopology::kMesh, 200.0, 0.0, EndMatching::kShuntCapacitor},
      {CoupledTopology::kTopC, 50.0, 8e-6, EndMatching::kTappedCapacitor},
  };
  const Requirement q{Approximation::kChebyshev, 0.1, 40.0, 9.75e6, 10.25e6, 9.2e6, 10.8e6};
  for (const Case& c : cases) {
    SCOPED_TRACE(topologyName(c.topology));
    CoupledSpec spec = specOf(q, c.topology, 50.0, c.loadOhms);
    if (c.inductance > 0.0) spec.inductanceHenries = c.inductance;
    const CoupledOutcome outcome = designLowestCoupledOrder(prototypeOf(q), spec);
    ASSERT_TRUE(outcome.design) << outcome.error->message;
    const CoupledDesign& d = *outcome.design;
    EXPECT_EQ(d.structure.input, c.input);
    const LadderResponse response(d.circuit, d.circuit.values());
    const BandEdges& e = spec.requirement.edges;
    for (const auto& [from, to] : {std::pair{e.bottomMinusL, e.cutoutMinusU},
                                   std::pair{e.cutoutPlusU, e.bottomPlusL}}) {
      const std::vector<testing_support::SpiceRow> rows =
          testing_support::runNgspice(netlist(d.circuit, from, to));
      ASSERT_EQ(rows.size(), 3u);
      for (const testing_support::SpiceRow& row : rows) {
        EXPECT_NEAR(row.lossDb, response.lossDb(row.hertz), 1e-4) << row.hertz;
      }
      EXPECT_NEAR(rows.front().hertz, from, from * 1e-9);
      EXPECT_NEAR(rows.back().hertz, to, to * 1e-9);
    }
  }
}

// ---------------------------------------------------------------------------

// The narrow-band design aligns every resonator at the centre (its own
// capacitance and its couplings, the neighbours shorted (top-C) or opened
// (mesh), resonate with L there, by this test's arithmetic); the corrected
// design's targets are its own alignment, and the tuned rule trims a
// detuned capacitor back to the design's value: an inner resonator's, and
// an end resonator's (in top-C with a large inductance the upper part of
// its divider).
TEST(CoupledResonators, AlignmentRule) {
  const Requirement q{Approximation::kChebyshev, 0.1, 40.0, 9.75e6, 10.25e6, 9.2e6, 10.8e6};
  struct Case {
    CoupledTopology topology;
    double inductance;  // 0: the default
    EndMatching ends;
  };
  const Case cases[] = {{CoupledTopology::kTopC, 0.0, EndMatching::kSeriesCapacitor},
                        {CoupledTopology::kTopC, 8e-6, EndMatching::kTappedCapacitor},
                        {CoupledTopology::kMesh, 0.0, EndMatching::kShuntCapacitor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(matchingName(c.ends));
    CoupledSpec spec = specOf(q, c.topology);
    if (c.inductance > 0.0) spec.inductanceHenries = c.inductance;
    const CoupledOutcome outcome = designLowestCoupledOrder(prototypeOf(q), spec);
    ASSERT_TRUE(outcome.design) << outcome.error->message;
    const CoupledDesign& d = *outcome.design;
    const CoupledStructure& s = d.structure;
    EXPECT_EQ(s.input, c.ends);
    EXPECT_EQ(s.output, c.ends);
    const std::vector<double>& narrow = d.report.narrowBandValues;
    const auto at = [&](int part) { return narrow[static_cast<size_t>(part)]; };
    const double l = d.report.inductanceHenries;
    for (size_t i = 1; i + 1 < s.inductors.size(); ++i) {
      const double own = at(s.resonators[i]);
      const double left = at(s.couplings[i - 1]), right = at(s.couplings[i]);
      const double total = c.topology == CoupledTopology::kTopC
                               ? own + left + right
                               : 1.0 / (1.0 / own + 1.0 / left + 1.0 / right);
      EXPECT_NEAR(1.0 / (kTwoPi * std::sqrt(l * total)), spec.centreHertz, 1e-6) << i;
    }
    for (int i = 0; i < s.order(); ++i) {
      EXPECT_NEAR(alignmentHertz(d.circuit, s, narrow, i, spec.centreHertz), spec.centreHertz,
                  1e-3)
          << i;
    }
    const std::vector<double> values = d.circuit.values();
    const std::vector<double> aligned = alignedValues(d.circuit, s, values);
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_NEAR(aligned[i], values[i], values[i] * 1e-9) << d.circuit.parts[i].label;
    }
    for (int resonator : {0, 2}) {
      std::vector<double> detuned = values;
      const size_t trimmed = static_cast<size_t>(s.resonators[static_cast<size_t>(resonator)]);
      detuned[trimmed] *= 1.03;
      EXPECT_NEAR(alignedValues(d.circuit, s, detuned)[trimmed], values[trimmed],
                  values[trimmed] * 1e-9)
          << d.circuit.parts[trimmed].label;
    }
  }
}

// Cohn's estimate of the loss at the centre from the resonators' unloaded
// Q agrees with the simulation of the parts with their Q where the loss is
// small (a 5 % Chebyshev with inductors of Q 1000, capacitors of Q 10000:
// about 0.7 dB), and falls short of it where it is not (Q 100, 1000: the
// estimate is first order in 1/Q).
TEST(CoupledResonators, ClassicalCentreLossEstimate) {
  const Requirement q{Approximation::kChebyshev, 0.1, 40.0, 9.75e6, 10.25e6, 9.2e6, 10.8e6};
  const CoupledSpec spec = specOf(q, CoupledTopology::kTopC);
  const CoupledOutcome outcome = designLowestCoupledOrder(prototypeOf(q), spec);
  ASSERT_TRUE(outcome.design) << outcome.error->message;
  const PartQuality good{1000.0, 10000.0, spec.centreHertz};
  const double estimate = classicalCentreLossDb(outcome.design->report.coupling,
                                                *resonatorUnloadedQ(good));
  const double simulated = centreLossDb(*outcome.design, good);
  EXPECT_GT(simulated, 0.5);
  EXPECT_NEAR(estimate, simulated, 0.03 * simulated);
  const PartQuality poor{100.0, 1000.0, spec.centreHertz};
  EXPECT_NEAR(*resonatorUnloadedQ(poor), 1.0 / (1.0 / 100.0 + 1.0 / 1000.0), 1e-12);
  EXPECT_GT(classicalCentreLossDb(outcome.design->report.coupling, *resonatorUnloadedQ(poor)),
            centreLossDb(*outcome.design, poor));
}

// Where Newton's method does not reach the prototype's response from the
// narrow-band values (a Bessel of order 6 at 12 %: its first coupling is
// strong and its input resonator heavily loaded), the continuation from a
// narrower band does, and the form meets its edges.
TEST(CoupledResonators, ContinuationReachesWhatNewtonAloneDoesNot) {
  constexpr double kF0 = 10e6;
  PrototypeSpec ps;
  ps.approximation = Approximation::kBessel;
  ps.order = 6;
  ps.rippleDb = 3.0;
  ps.k = 0.6;
  const PrototypeDesign prototype = designPrototype(ps);
  const double w = kF0 * 0.12 / std::sqrt(ps.k);
  const auto [passLow, passHigh] = imagesOf(kF0, w, std::sqrt(ps.k));
  const auto [stopLow, stopHigh] = imagesOf(kF0, w, 1.0 / std::sqrt(ps.k));
  for (CoupledTopology topology : {CoupledTopology::kTopC, CoupledTopology::kMesh}) {
    SCOPED_TRACE(topologyName(topology));
    CoupledSpec spec;
    spec.topology = topology;
    spec.centreHertz = kF0;
    spec.bandwidthHertz = w;
    spec.requirement = {edgesOf({ps.approximation, 3.0, 9.0, passLow, passHigh, stopLow, stopHigh}),
                        3.0, 9.0};
    const CoupledOutcome outcome = designCoupledOrder(prototype, spec);
    ASSERT_TRUE(outcome.design) << outcome.error->message;
    const CoupledDesign& d = *outcome.design;
    EXPECT_TRUE(d.report.continued);
    EXPECT_TRUE(d.report.corrected.meets);
    const std::vector<double> values = d.circuit.values();
    EXPECT_NEAR(nodalLossDb(d.circuit, values, passLow), 3.0, 1e-7);
    EXPECT_NEAR(nodalLossDb(d.circuit, values, passHigh), 3.0, 1e-7);
    EXPECT_GE(sampled(d.circuit, values, spec.requirement.edges).stopMin, 9.0);
  }
}

// ---------------------------------------------------------------------------
// Refusals and findings.

// The 2 m band in top-C with the default inductance (its reactance 50 ohm
// at the centre): the couplings come out under 1 pF, each a finding with
// the inductance at which the corrected design makes it 1 pF.
TEST(CoupledResonators, SmallCapacitorIsAFindingWithTheInductanceThatLiftsIt) {
  const Requirement q{Approximation::kChebyshev, 0.1, 40.0, 144e6, 146e6, 136e6, 154e6};
  const CoupledSpec spec = specOf(q, CoupledTopology::kTopC);
  const CoupledOutcome outcome = designLowestCoupledOrder(prototypeOf(q), spec);
  ASSERT_TRUE(outcome.design) << outcome.error->message;
  const CoupledReport& r = outcome.design->report;
  EXPECT_EQ(r.inductanceChoice, InductanceChoice::kMatchedReactance);
  EXPECT_NEAR(kTwoPi * spec.centreHertz * r.inductanceHenries, 50.0, 1e-9);
  std::vector<std::string> labels;
  for (const SmallCapacitor& s : r.smallCapacitors) labels.push_back(s.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"C12", "C23"}));
  for (const SmallCapacitor& small : r.smallCapacitors) {
    SCOPED_TRACE(small.label);
    EXPECT_LT(small.farads, 1e-12);
    ASSERT_TRUE(small.liftingHenries);
    EXPECT_LT(*small.liftingHenries, r.inductanceHenries);
    for (const auto& [henries, lifted] :
         {std::pair{*small.liftingHenries, true}, std::pair{*small.liftingHenries * 1.01, false}}) {
      CoupledSpec at = spec;
      at.inductanceHenries = henries;
      const CoupledOutcome o = designLowestCoupledOrder(prototypeOf(q), at, r.order);
      ASSERT_TRUE(o.design) << o.error->message;
      const double c = partLabelled(*o.design, small.label).value;
      if (lifted) {
        EXPECT_GE(c, 1e-12);
        EXPECT_LT(c, 1.0001e-12);
        EXPECT_TRUE(std::none_of(o.design->report.smallCapacitors.begin(),
                                 o.design->report.smallCapacitors.end(),
                                 [&](const SmallCapacitor& s) { return s.label == small.label; }));
      } else {
        EXPECT_LT(c, 1e-12);
      }
    }
  }
}

// A bandwidth too wide for the form is refused, naming the widest pass
// band it can be made for: just inside that it can, just outside not.
TEST(CoupledResonators, TooWideABandwidthIsRefusedNamingTheWidest) {
  struct Case {
    Approximation approximation;
    int order;
    double rippleDb;
    double percent;
  };
  const Case cases[] = {{Approximation::kChebyshev, 5, 0.1, 80.0},
                        {Approximation::kBessel, 8, 3.0, 5.0}};
  constexpr double kF0 = 10e6;
  for (const Case& c : cases) {
    SCOPED_TRACE(approximationName(c.approximation));
    PrototypeSpec ps;
    ps.approximation = c.approximation;
    ps.order = c.order;
    ps.rippleDb = c.rippleDb;
    ps.k = 0.6;
    const PrototypeDesign prototype = designPrototype(ps);
    const auto specAt = [&](double passWidth) {
      const double w = passWidth / std::sqrt(ps.k);
      const auto [passLow, passHigh] = imagesOf(kF0, w, std::sqrt(ps.k));
      const auto [stopLow, stopHigh] = imagesOf(kF0, w, 1.0 / std::sqrt(ps.k));
      CoupledSpec spec;
      spec.centreHertz = kF0;
      spec.bandwidthHertz = w;
      spec.requirement = {edgesOf({c.approximation, c.rippleDb, 1.0, passLow, passHigh, stopLow,
                                   stopHigh}),
                          c.rippleDb, 1.0};
      return spec;
    };
    const CoupledOutcome refused = designCoupledOrder(prototype, specAt(kF0 * c.percent / 100.0));
    ASSERT_FALSE(refused.design);
    EXPECT_EQ(refused.error->reason, CoupledError::Reason::kTooWide);
    ASSERT_TRUE(refused.error->widestPassWidthHertz);
    const double widest = *refused.error->widestPassWidthHertz;
    EXPECT_LT(widest, kF0 * c.percent / 100.0);
    char named[64];
    std::snprintf(named, sizeof named, "%.4g %%)", 100.0 * widest / kF0);
    EXPECT_NE(refused.error->message.find(named), std::string::npos) << refused.error->message;
    EXPECT_TRUE(designCoupledOrder(prototype, specAt(widest * 0.999)).design);
    EXPECT_FALSE(designCoupledOrder(prototype, specAt(widest * 1.01)).design);
  }
}

// An inductance the end couplings cannot reach is refused, naming the
// range; one just inside it makes the form.
TEST(CoupledResonators, InductanceOutsideTheRangeIsRefused) {
  const Requirement q{Approximation::kChebyshev, 0.1, 40.0, 9.75e6, 10.25e6, 9.2e6, 10.8e6};
  for (CoupledTopology topology : {CoupledTopology::kTopC, CoupledTopology::kMesh}) {
    SCOPED_TRACE(topologyName(topology));
    CoupledSpec spec = specOf(q, topology);
    for (double henries : {1e-9, 1e-3}) {
      spec.inductanceHenries = henries;
      const CoupledOutcome o = designLowestCoupledOrder(prototypeOf(q), spec);
      ASSERT_FALSE(o.design);
      EXPECT_EQ(o.error->reason, CoupledError::Reason::kInductanceOutOfRange);
      ASSERT_TRUE(o.error->inductanceRange);
      const InductanceRange range = *o.error->inductanceRange;
      EXPECT_NE(o.error->message.find("reach inductances from"), std::string::npos);
      spec.inductanceHenries = henries < range.lowest ? range.lowest * 1.01 : range.highest / 1.01;
      EXPECT_TRUE(designLowestCoupledOrder(prototypeOf(q), spec).design);
    }
  }
}

// An elliptic (or inverse Chebyshev) prototype has traps: no coupled form.
TEST(CoupledResonators, PrototypeWithTrapsIsRefused) {
  const Requirement q{Approximation::kElliptic, 0.1, 40.0, 9.75e6, 10.25e6, 9.2e6, 10.8e6};
  PrototypeSpec ps = prototypeOf(q);
  ps.order = 5;
  const CoupledOutcome o = designCoupledOrder(designPrototype(ps), specOf(q, CoupledTopology::kTopC));
  ASSERT_FALSE(o.design);
  EXPECT_EQ(o.error->reason, CoupledError::Reason::kNotAllPole);
}

}  // namespace
