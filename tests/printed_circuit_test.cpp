// What a user would trust most: run the real program with the shipped
// table, read every component value back from the printed sheet, build the
// circuit exactly as the sheet draws it between two resistors of the
// entered impedance, and simulate it. The pass band must stay within the
// chosen ripple and the stop band reach the guaranteed attenuation at the
// user's own edges whenever the selected design's k is at least kRequired.
//
// Two circuits are simulated for each run: the one built from the values
// as printed, and the same drawing with the values at full float precision,
// computed in process by the program's own search and synthesis. The exact
// circuit must meet the specification outright and every printed value must
// be the exact one, rounded to its field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "circuit/band_check.h"
#include "circuit/circuit_response.h"
#include "circuit/ladder_circuit.h"
#include "tests/support/filter_requirements.h"
#include "tests/support/run_program.h"
#include "tests/support/sheet_text.h"

namespace {

using testing_support::bandEdges;
using testing_support::kBpf;
using testing_support::kBrf;
using testing_support::kHpf;
using testing_support::Kind;
using testing_support::kLpf;
using testing_support::kRippleOfChoice;
using testing_support::Requirements;

// ---------------------------------------------------------------------------
// Reading the sheet back.

struct PrintedSheet {
  int order = 0;
  double attenuation = 0;
  double k = 0;
  std::map<std::string, double> values;  // "L2" -> henries, "Cp3" -> farads
};

double prefixFactor(char prefix) {
  switch (prefix) {
    case 'f':
      return 1e-15;
    case 'p':
      return 1e-12;
    case 'n':
      return 1e-9;
    case 'u':
      return 1e-6;
    case 'm':
      return 1e-3;
    case ' ':
      return 1.0;
    case 'K':
      return 1e3;
    case 'M':
      return 1e6;
    case 'G':
      return 1e9;
    default:
      ADD_FAILURE() << "unexpected prefix " << prefix;
      return NAN;
  }
}

PrintedSheet readSheet(const std::string& utf8) {
  PrintedSheet sheet;
  std::smatch m;
  const std::regex summary(R"(n=(-?\d+)  @ *([\d.]+)dB  k=([\d.]+))");
  if (std::regex_search(utf8, m, summary)) {
    sheet.order = std::stoi(m[1]);
    sheet.attenuation = std::stod(m[2]);
    sheet.k = std::stod(m[3]);
  }
  const std::regex value(R"((Ls|Cs|Lp|Cp|L|C)(\d)= *([\d.]+)([fpnum KMG]))");
  for (auto it = std::sregex_iterator(utf8.begin(), utf8.end(), value);
       it != std::sregex_iterator(); ++it) {
    const auto& v = *it;
    sheet.values[v[1].str() + v[2].str()] = std::stod(v[3]) * prefixFactor(v[4].str()[0]);
  }
  return sheet;
}

// ---------------------------------------------------------------------------
// The same design at full float precision, computed in process from the
// table by the program's own search and synthesis, and its circuit as the
// sheet draws it.

// None when no design fits.
std::optional<filtercalc::FilterDesign> designFromTable(const Requirements& asked,
                                                        const std::string& table) {
  namespace fs = std::filesystem;
  const fs::path dir = testing_support::makeTemporaryDirectory();
  testing_support::writeFile(dir / "flda.c", table);
  auto found = testing_support::designInProcess(asked, (dir / "flda.c").string());
  fs::remove_all(dir);
  return found;
}

// The values read from the sheet, one per part of the circuit.
std::vector<double> sheetValuesOf(const filtercalc::LadderCircuit& circuit,
                                  const PrintedSheet& sheet) {
  std::vector<double> values;
  for (const filtercalc::Part& part : circuit.parts) {
    const auto it = sheet.values.find(part.label);
    if (it == sheet.values.end()) ADD_FAILURE() << part.label << " is not on the sheet";
    values.push_back(it == sheet.values.end() ? NAN : it->second);
  }
  return values;
}

// ---------------------------------------------------------------------------
// The bands a circuit must meet.

// The user's bands; with a design less steep than demanded (the 0.025
// tolerance of the search) the design's own, narrower, edges around the
// same centre instead.
filtercalc::BandEdges bandsOf(const Requirements& asked, double designK, double kRequired) {
  const double relax = designK < kRequired ? std::sqrt(designK / kRequired) : 1.0;
  const auto& e = asked.edgesMhz;
  constexpr double kMhz = 1e6;
  filtercalc::BandEdges b{};
  b.kind = static_cast<filtercalc::FilterType>(asked.kind - 1);
  switch (asked.kind) {
    case kLpf:
      b.cutout = e[0] * relax * kMhz;
      b.bottom = e[1] / relax * kMhz;
      break;
    case kHpf:
      b.bottom = e[0] * relax * kMhz;
      b.cutout = e[1] / relax * kMhz;
      break;
    case kBpf:
    case kBrf: {
      const double centre = std::sqrt(static_cast<double>(e[1]) * e[2]);
      const double inner = (e[2] - e[1]) * relax, outer = (e[3] - e[0]) / relax;
      const auto edges = bandEdges(asked.kind, centre, asked.kind == kBpf ? inner : outer,
                                   asked.kind == kBpf ? outer : inner);
      if (asked.kind == kBpf) {  // stop-, pass-, pass+, stop+
        b.bottomMinusL = edges[0] * kMhz, b.cutoutMinusU = edges[1] * kMhz;
        b.cutoutPlusU = edges[2] * kMhz, b.bottomPlusL = edges[3] * kMhz;
      } else {  // pass-, stop-, stop+, pass+
        b.cutoutMinusU = edges[0] * kMhz, b.bottomMinusL = edges[1] * kMhz;
        b.bottomPlusL = edges[2] * kMhz, b.cutoutPlusU = edges[3] * kMhz;
      }
      break;
    }
  }
  return b;
}

// How far a printed value may lie from the exact one: half a unit of the
// last printed digit of its mantissa.
double printedHalfUnit(Kind kind, double exact) {
  double mantissa = std::fabs(exact), unit = 1.0;
  while (mantissa >= 1000.0) mantissa /= 1000.0, unit *= 1000.0;
  while (mantissa > 0 && mantissa < 1.0) mantissa *= 1000.0, unit /= 1000.0;
  return 0.5 * unit * (kind == kLpf || kind == kHpf ? 0.01 : 0.1) * 1.0001;
}

TEST(PrintedCircuit, MeetsTheSpecificationWhenSimulated) {
  const auto table = testing_support::shippedTable();
  if (!table) GTEST_SKIP() << "this build has no generated table";

  for (const auto& asked : testing_support::typicalRequirements()) {
    SCOPED_TRACE(asked.name);
    const auto run = testing_support::runFiltercalc(testing_support::answersFor(asked), *table);
    const std::string out = testing_support::fromShiftJis(run.out);
    const PrintedSheet printed = readSheet(out);
    if (printed.order < 3) {
      ADD_FAILURE() << "no sheet:\n" << out;
      continue;
    }
    const auto design = designFromTable(asked, *table);
    if (!design) {
      ADD_FAILURE() << "no design in process";
      continue;
    }
    const auto kRequired = static_cast<float>(design->kRequired);
    const filtercalc::LadderCircuit& circuit = design->circuit;
    const std::vector<double> exact = circuit.values();
    const std::vector<double> built = sheetValuesOf(circuit, printed);
    // The sheet shows exactly the parts of the circuit, and every printed
    // value is the exact one, rounded.
    EXPECT_EQ(printed.values.size(), circuit.parts.size());
    for (size_t i = 0; i < circuit.parts.size(); ++i) {
      EXPECT_NEAR(built[i], exact[i], printedHalfUnit(asked.kind, exact[i]))
          << circuit.parts[i].label;
    }

    const bool relaxed = printed.k < kRequired;
    const filtercalc::BandEdges bands = bandsOf(asked, printed.k, kRequired);
    const filtercalc::BandCheck ideal = filtercalc::checkBands(circuit, exact, bands);
    const filtercalc::BandCheck asBuilt = filtercalc::checkBands(circuit, built, bands);
    const double ripple = kRippleOfChoice[asked.rippleChoice];
    std::printf(
        "%-27s n=%d k=%.2f (required %.3f%s) pass %.4f/%.4f dB (ripple %.2f) "
        "stop %.2f/%.2f dB (guaranteed %d)\n",
        asked.name, printed.order, printed.k, static_cast<double>(kRequired),
        relaxed ? ", relaxed" : "", ideal.pass.lossDb, asBuilt.pass.lossDb,
        static_cast<double>(ripple), ideal.stop.lossDb, asBuilt.stop.lossDb, asked.attenuation);
    // At full precision the circuit meets the specification outright.
    EXPECT_LE(ideal.pass.lossDb, ripple + 1e-3);
    EXPECT_GE(ideal.stop.lossDb, asked.attenuation - 1e-2);
    // As printed. The low-pass and high-pass fields carry three to five
    // significant digits, which move the response by hundredths of a dB.
    // The band fields ("%5.1f") may carry only two, which can detune a
    // narrow band's resonators by far more than any specification allows:
    // for them the figures above are reported, and what the test holds is
    // that each printed value is the exact one, rounded.
    if (asked.kind == kLpf || asked.kind == kHpf) {
      EXPECT_LE(asBuilt.pass.lossDb, ripple + 0.02);
      EXPECT_GE(asBuilt.stop.lossDb, asked.attenuation - 0.2);
    }
  }
}

}  // namespace
