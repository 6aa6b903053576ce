#include "tablegen/record_verification.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <vector>

#include "circuit/band_check.h"
#include "circuit/circuit_response.h"

namespace filtercalc {

namespace {

std::string describe(const char* format, double a, double b = 0.0, double c = 0.0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

const TableRipple* rippleOf(const std::string& text) {
  const float value = std::strtof(text.c_str(), nullptr);
  for (const TableRipple& r : kTableRipples)
    if (value == static_cast<float>(r.db)) return &r;
  return nullptr;
}

// Leading positions of the layout that an order fills: L1, n/2 shunt C and
// n/2 - 1 traps of three numbers for the even layout; (n + 1)/2 shunt C and
// (n - 1)/2 traps otherwise. The rest must be 0.
int usedValueCount(int order) { return order % 2 == 0 ? 2 * order - 2 : 2 * order - 1; }

// The first number of the record that is NaN or infinite, named; empty when
// all are finite. No comparison of the checks below may be trusted with it.
std::string nonFiniteNumber(const TableRecord& record) {
  if (!std::isfinite(record.attenuationDb))
    return describe("attenuation %g is not a finite number", record.attenuationDb);
  if (!std::isfinite(record.k)) return describe("k %g is not a finite number", record.k);
  for (std::size_t i = 0; i < record.values.size(); ++i)
    if (!std::isfinite(record.values[i]))
      return describe("value %g (position %g) is not a finite number", record.values[i],
                      double(i + 5));
  return {};
}

// The smaller of two numbers, NaN if either is: a NaN must not be dropped.
double lowerOf(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  return a < b ? a : b;
}

}  // namespace

RecordVerification verifyRecord(const TableRecord& record) {
  RecordVerification v;
  const TableRipple* ripple = rippleOf(record.rippleText);
  if (ripple == nullptr) {
    v.failure = "ripple " + record.rippleText + " is none of 0.05, 0.1, 0.5, 1.0";
    return v;
  }
  v.failure = nonFiniteNumber(record);
  if (!v.passed()) return v;
  if (record.order < 3 || record.order > 7) {
    v.failure = describe("order %g outside 3 to 7", record.order);
    return v;
  }
  if (collidesWithRipple(record.attenuationDb) || collidesWithRipple(record.k)) {
    v.failure = "attenuation or k reads as a ripple value";
    return v;
  }
  const int used = usedValueCount(record.order);
  for (std::size_t i = 0; i < record.values.size(); ++i) {
    const float value = record.values[i];
    if (collidesWithRipple(value)) {
      v.failure = describe("value %g (position %g) reads as a ripple value", value, double(i + 5));
      return v;
    }
    const bool wanted = int(i) < used;
    if (wanted && !(std::isfinite(value) && value > 0.0f)) {
      v.failure = describe("element value %g (position %g) is not positive and finite", value,
                           double(i + 5));
      return v;
    }
    if (!wanted && value != 0.0f) {
      v.failure =
          describe("position %g beyond the order holds %g instead of 0", double(i + 5), value);
      return v;
    }
  }
  if (!(record.k > 0.0f && record.k < 1.0f)) {
    v.failure = describe("k %g outside (0, 1)", record.k);
    return v;
  }

  const LadderCircuit circuit = circuitOfRecord(record);
  const std::vector<double> values = circuit.values();
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  v.poleHeightDb = std::numeric_limits<double>::infinity();
  for (int trap = 1; trap <= (record.order - 1) / 2; ++trap) {
    const double w = *recordValue(record, 'w', trap);
    const double l = *recordValue(record, 'L', 2 * trap);
    const double c = *recordValue(record, 'C', 2 * trap);
    const double tuning = w * std::sqrt(l * c) - 1.0;
    if (!(std::fabs(tuning) <= kTrapTuningTolerance)) {
      v.failure = describe("trap at %.9g rad/s resonates at %.9g rad/s", w, 1.0 / std::sqrt(l * c));
      return v;
    }
    v.poleHeightDb = lowerOf(v.poleHeightDb,
                             insertionLossDb(circuit, values, w / kTwoPi) - record.attenuationDb);
  }
  // Every test below is written so that a NaN fails it.
  if (!(v.poleHeightDb >= kPoleHeightDb)) {
    v.failure =
        describe("loss at a trap frequency only %.3f dB above the attenuation", v.poleHeightDb);
    return v;
  }

  // The one band check of every design: the pass band up to sqrt(k), the
  // stop band from 1/sqrt(k) on (rad/s, so Hz over 2π).
  const double k = record.k;
  BandEdges edges{};
  edges.kind = FilterType::kLowPass;
  edges.cutout = std::sqrt(k) / kTwoPi;
  edges.bottom = 1.0 / std::sqrt(k) / kTwoPi;
  const BandCheck bands = checkBands(circuit, values, edges);
  v.rippleExcessDb = bands.pass.lossDb - ripple->db;
  v.attenuationMarginDb = bands.stop.lossDb - double(record.attenuationDb);
  if (!(v.rippleExcessDb <= kLossToleranceDb)) {
    v.failure = describe("pass-band loss %.6f dB at %.6f rad/s exceeds the ripple %.2f dB",
                         bands.pass.lossDb, bands.pass.hertz * kTwoPi, ripple->db);
  } else if (!(v.attenuationMarginDb >= -kLossToleranceDb)) {
    v.failure = describe("stop-band loss %.6f dB at %.6f rad/s below the attenuation %.2f dB",
                         bands.stop.lossDb, bands.stop.hertz * kTwoPi, record.attenuationDb);
  }
  return v;
}

}  // namespace filtercalc
