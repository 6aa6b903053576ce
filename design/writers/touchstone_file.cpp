// Touchstone 1.1, two ports: comment lines ("!"), the option line
//
//   # MHz S DB R <impedance>
//
// and one data line per frequency, in the version 1.1 order of a two-port:
//
//   f  S11(dB) S11(deg)  S21(dB) S21(deg)  S12(dB) S12(deg)  S22(dB) S22(deg)
//
// The S-parameters are those of the ladder at full precision (or with the
// standard values of --series), both ports referred to the source's
// resistance; the frequencies are a linear sweep (--from, --to, --points,
// or the default span of both bands). Each frequency, and each resistance,
// is written in the fewest digits that read back as the very double
// (exactValue), and the S-parameters are those at the frequency so written,
// read back as a reader does (MHz times 10^6): beside a loss pole a
// frequency rounded to nine digits would move the loss in its fourth.
// The magnitudes and angles have nine significant digits.
//
// A magnitude in dB cannot be 0, and this is the format's one limit here.
// The simulation gives an exact 0 only for a reflection zero hit to the last
// bit, or for a transmission so small that the chain matrix overflows
// (beyond some 6000 dB); that 0 is written as kZeroDb, lower than the dB of
// any positive double (-6466 dB for the smallest), so that no value the
// simulation gives is cut off and a reader that takes the dB into a double
// gets 0 back. Every other magnitude is written as it is, however small:
// -783.9 dB in a steep band-reject filter's stop band is the lossless
// ladder's S21 there, not noise to be floored.
//
// A load other than the source (--load) would call for Touchstone 2.0's
// [Reference], one resistance per port. The readers in use do not all take
// it (scikit-rf 0.15, Debian 12's, reads the version 2.0 keywords but keeps
// the option line's resistance for both ports, and stops at the mandatory
// [Two-Port Data Order]), so the file stays version 1.1 with both ports
// referred to the source's resistance, and a comment line says so and names
// the load: -S21 is then not the transducer loss into the load until port 2
// is renormalised to it.
#include <cmath>
#include <complex>
#include <string>

#include <numbers>

#include "design/writers/output_formats.h"

namespace filtercalc {
namespace {

// An exact zero, which dB cannot express (see above): 10^(-7000/20)
// underflows to 0 in any reader's double.
constexpr double kZeroDb = -7000.0;

std::string magnitudeAndAngle(std::complex<double> s) {
  const double magnitude = std::abs(s);
  const double db = magnitude > 0.0 ? 20.0 * std::log10(magnitude) : kZeroDb;
  const double degrees = std::arg(s) * 180.0 / std::numbers::pi;
  return " " + fullPrecision(db) + " " + fullPrecision(degrees);
}

}  // namespace

std::string formatTouchstone(const DesignReport& r) {
  const LadderCircuit& c = r.builtCircuit();
  const double loadOhms = c.loadOhms;
  const std::string ohms = exactValue(c.sourceOhms);
  std::string text = "! " + programAndVersion() + ": " + kindName(c.kind) +
                     " n=" + std::to_string(r.design.order) + originText(r) + "\n";
  text +=
      "! The ladder " + ladderWords(r) + ", " + builtValuesText(r) + ", ports of " + ohms + " ohm\n";
  if (loadOhms != c.sourceOhms) {
    text += "! Both ports are referred to the source's " + ohms + " ohm; the load is " +
            exactValue(loadOhms) + " ohm (renormalise port 2 to it for the transducer loss)\n";
  }
  if (r.partsList) text += "! Parts list SHA-256 " + r.partsList->sha256 + "\n";
  if (r.design.stray) {
    text += "! Stray capacitance " + fullPrecision(r.design.stray->farads) +
            " F from every node to ground\n";
  }
  text += "! f(MHz) S11(dB) S11(deg) S21(dB) S21(deg) S12(dB) S12(deg) S22(dB) S22(deg)\n";
  text += "# MHz S DB R " + ohms + "\n";
  for (const SweepPoint& point : r.sweepResponse) {
    const SParameters& s = point.s;
    text += exactValue(point.megahertz) + magnitudeAndAngle(s.s11) + magnitudeAndAngle(s.s21) +
            magnitudeAndAngle(s.s12) + magnitudeAndAngle(s.s22) + "\n";
  }
  return text;
}

}  // namespace filtercalc
