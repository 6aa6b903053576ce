// The text format, for a person: the design, the ladder branch by branch,
// every component with its full-precision and printed value (and standard
// value), the resonators with their target frequencies, the check, what to
// tune once the parts are standard, and the tolerance yield.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "control/design_state.h"
#include "design/command_line.h"
#include "design/output_formats.h"

namespace filtercalc {
namespace {

std::string line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string line(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.pop_back();
  return text + "\n";
}

std::string megahertz(double hertz) { return siQuantity(hertz, "Hz"); }

// A line without the spaces that padding left before its end.
std::string trimmed(std::string text) {
  const size_t end = text.find_last_not_of(" \n");
  return text.substr(0, end + 1) + "\n";
}

std::string decibels(double db) {
  if (std::isinf(db)) return "infinite";
  char text[32];
  std::snprintf(text, sizeof text, "%.4f dB", db);
  return text;
}

std::string enteredEdges(const DesignReport& r) {
  std::string text;
  for (const EdgeLoss& edge : r.edges) {
    if (!text.empty()) text += ", ";
    text += std::string(edge.pass ? "pass " : "stop ") + megahertz(edge.hertz);
  }
  return text;
}

std::string designSection(const DesignReport& r) {
  const FilterKind kind = r.circuit.kind;
  std::string t = line("%s: %s, %d ohm, ripple %.2f dB, guaranteed %d dB",
                       programAndVersion().c_str(), kindName(kind), design.impedance,
                       static_cast<double>(design.rippleDb), design.guaranteeAttenuation);
  t += line("Edges: %s", enteredEdges(r).c_str());
  t += line("Table: %s", printable(r.tablePath).c_str());
  t += "\n";
  t += r.meetEdges ? line("Design (--meet-edges)") : line("Design (as the calculator's sheet)");
  if (r.meetEdges) t += line("  %s", meetEdgesNotice(kind).c_str());
  t += line("  order n=%d, k=%.3f, attenuation %.2f dB (the table record)", design.order,
            static_cast<double>(design.tableK), static_cast<double>(design.tableAttenuation));
  if (r.reachesRequiredK) {
    t += line("  The record's k reaches the required k=%.4f.",
              static_cast<double>(design.kRequired));
  } else {
    t += line(
        "  The record's k is below the required k=%.4f: the search accepted it by its "
        "%.3f tolerance.",
        static_cast<double>(design.kRequired), r.kTolerance);
  }
  if (kind == BPF || kind == BRF) {
    t += line("  Centre %s, bandwidth %s.",
              megahertz(static_cast<double>(design.omega0Band) / (2.0 * kPi)).c_str(),
              megahertz(static_cast<double>(design.omegaBand) / (2.0 * kPi)).c_str());
  }
  return t + "\n";
}

std::string ladderSection(const DesignReport& r) {
  const LadderCircuit& c = r.circuit;
  std::string t = line(
      "Ladder, from node 1 (input) to node %d (output); 0 is ground. A %d ohm "
      "source resistor feeds node 1 and a %d ohm load ends node %d.",
      c.nodeCount, design.impedance, design.impedance, c.nodeCount);
  for (const Branch& branch : c.branches) {
    t += line("  %-11s %s", placementText(c, branch).c_str(), branchFormula(c, branch).c_str());
  }
  return t + "\n";
}

std::string seriesLabel(const DesignReport& r) { return seriesText(r.standard->series); }

std::string componentSection(const DesignReport& r) {
  const LadderCircuit& c = r.circuit;
  std::string t = line("Components, in the sheet's order");
  if (r.standard) {
    t += line("  %-6s %-11s %-15s %-13s %-11s %s", "Part", "Position", "Value", "On the sheet",
              seriesLabel(r).c_str(), "Deviation");
  } else {
    t += line("  %-6s %-11s %-15s %s", "Part", "Position", "Value", "On the sheet");
  }
  for (size_t i = 0; i < c.parts.size(); ++i) {
    const LabelledPart& part = c.parts[i];
    const Branch& branch = c.branches[static_cast<size_t>(part.branch)];
    const char* unit = part.type == PartType::kInductor ? "H" : "F";
    const std::string common =
        line("  %-6s %-11s %-15s %s", part.label.c_str(), placementText(c, branch).c_str(),
             siQuantity(r.exactValues[i], unit).c_str(), part.sheetField().c_str());
    if (!r.standard) {
      t += common;
      continue;
    }
    const double standard = r.standard->values[i];
    t += line("  %-6s %-11s %-15s %-13s %-11s %+.2f %%", part.label.c_str(),
              placementText(c, branch).c_str(), siQuantity(r.exactValues[i], unit).c_str(),
              part.sheetField().c_str(), standardQuantity(standard, unit).c_str(),
              deviationPercent(r.exactValues[i], standard));
  }
  return t + "\n";
}

std::string resonatorSection(const DesignReport& r) {
  const LadderCircuit& c = r.circuit;
  const bool band = c.kind == BPF || c.kind == BRF;
  std::string t = band ? line("Resonators: tune each pair to its target, the centre frequency")
                       : line("Traps: each pair resonates at its trap frequency");
  const std::string standardHeading = r.standard ? seriesLabel(r) + " values" : "";
  t += trimmed(line("  %-10s %-9s %-15s %-15s %-15s %s", "Pair", "", "Target", "Full precision",
                    "As printed", standardHeading.c_str()));
  for (const ResonantPair& pair : c.resonators) {
    const std::string standard =
        r.standard ? megahertz(pairHertz(pair, r.standard->values)) : std::string();
    std::string row =
        line("  %-10s %-9s %-15s %-15s %-15s %s", pairName(c, pair).c_str(),
             pair.series ? "series" : "parallel", megahertz(c.targetHertz(pair)).c_str(),
             megahertz(pairHertz(pair, r.exactValues)).c_str(),
             megahertz(pairHertz(pair, r.printedValues)).c_str(), standard.c_str());
    t += trimmed(row);
  }
  return t + "\n";
}

std::string verdict(double db, bool met) { return decibels(db) + (met ? " met" : " missed"); }

// One row of the check: a label and a figure for each circuit.
std::string checkRow(const DesignReport& r, const char* label, const std::string& exact,
                     const std::string& printed, const std::string& standard) {
  if (!r.standard) return line("  %-44s %-22s %s", label, exact.c_str(), printed.c_str());
  return trimmed(
      line("  %-44s %-22s %-22s %s", label, exact.c_str(), printed.c_str(), standard.c_str()));
}

std::string checkSection(const DesignReport& r) {
  std::string t =
      line("Check: the ladder between two %d ohm resistors, simulated", design.impedance);
  const std::string standardHeading = r.standard ? seriesLabel(r) + " values" : "";
  t += trimmed(checkRow(r, "", "Full precision", "As printed", standardHeading));
  const LossCheck* standard = r.standard ? &r.standard->check : nullptr;
  t += checkRow(r, "Largest loss in the pass band (ripple):",
                verdict(r.exact.bands.pass.lossDb, r.exact.passMet),
                verdict(r.printed.bands.pass.lossDb, r.printed.passMet),
                standard ? verdict(standard->bands.pass.lossDb, standard->passMet) : "");
  t += checkRow(r, "Smallest loss in the stop band (guarantee):",
                verdict(r.exact.bands.stop.lossDb, r.exact.stopMet),
                verdict(r.printed.bands.stop.lossDb, r.printed.stopMet),
                standard ? verdict(standard->bands.stop.lossDb, standard->stopMet) : "");
  t += line(
      "  (ripple %.2f dB up to the entered pass-band edges, %d dB from the entered "
      "stop-band edges on)",
      static_cast<double>(design.rippleDb), design.guaranteeAttenuation);
  for (const EdgeLoss& edge : r.edges) {
    char label[96];
    std::snprintf(label, sizeof label, "Loss at the %s edge %s:", edge.pass ? "pass" : "stop",
                  megahertz(edge.hertz).c_str());
    t += checkRow(r, label, decibels(edge.exactDb), decibels(edge.printedDb),
                  edge.standardDb ? decibels(*edge.standardDb) : "");
  }
  for (const std::string& finding : r.findings) t += "\n" + line("%s", finding.c_str());
  if (r.suggestMeetEdges) {
    t += "\n" + line("For a design that meets every entered edge, run again with --meet-edges.");
  }
  return t;
}

// What the standard-value circuit misses: "the ripple (0.2181 dB against
// 0.10 dB)", "the guarantee (...)", or both.
std::string missedText(const LossCheck& check) {
  char ripple[96], guarantee[96];
  std::snprintf(ripple, sizeof ripple, "the ripple (%s against %.2f dB)",
                decibels(check.bands.pass.lossDb).c_str(), static_cast<double>(design.rippleDb));
  std::snprintf(guarantee, sizeof guarantee, "the guarantee (%s against %d dB)",
                decibels(check.bands.stop.lossDb).c_str(), design.guaranteeAttenuation);
  if (!check.passMet && !check.stopMet) return std::string(ripple) + " and " + guarantee;
  return check.passMet ? guarantee : ripple;
}

std::string aloneText(const LossCheck& check) {
  return verdict(check.bands.pass.lossDb, check.passMet) + " / " +
         verdict(check.bands.stop.lossDb, check.stopMet);
}

std::string culpritRow(const DesignReport& r, const RoundingCulprit& culprit) {
  const LadderCircuit& c = r.circuit;
  const std::string name = culpritName(c, culprit);
  if (!culprit.resonator) {
    return line("  %-10s %-15s %-15s %-9s %s", name.c_str(), "(no resonance)", "", "",
                aloneText(culprit.alone).c_str());
  }
  const ResonantPair& pair = c.resonators[static_cast<size_t>(*culprit.resonator)];
  const double target = c.targetHertz(pair);
  const double standard = pairHertz(pair, r.standard->values);
  char off[32];
  std::snprintf(off, sizeof off, "%+.2f %%", (standard / target - 1.0) * 100.0);
  return line("  %-10s %-15s %-15s %-9s %s", name.c_str(), megahertz(target).c_str(),
              megahertz(standard).c_str(), off, aloneText(culprit.alone).c_str());
}

std::string tuningSection(const DesignReport& r) {
  if (!r.standard) return "";
  const StandardCircuit& s = *r.standard;
  const std::string series = seriesLabel(r);
  const bool band = r.circuit.kind == BPF || r.circuit.kind == BRF;
  std::string t = "\n" + line("Tuning with %s parts", series.c_str());
  if (s.check.met()) {
    return t + line("  None needed: the %s circuit meets the ripple and the guarantee.",
                    series.c_str());
  }
  t += line("  The %s circuit misses %s.", series.c_str(), missedText(s.check).c_str());
  const bool loneCulprit = std::any_of(s.culprits.begin(), s.culprits.end(),
                                       [](const RoundingCulprit& c) { return !c.resonator; });
  if (!s.judged) {
    t += line(
        "  The full-precision circuit misses as well (see above), so no part is blamed on its "
        "own.");
  } else if (s.culprits.empty()) {
    t += line(
        "  No part misses on its own: the deviations add up. Use parts closer to the "
        "full-precision values.");
  } else {
    const char* target = band ? "the centre frequency" : "its trap frequency";
    if (s.together) {
      t += line(
          "  No resonator misses on its own, all other parts exact: the deviations add up."
          " Tune every resonator to %s, those farthest off first:",
          target);
    } else {
      t +=
          line("  Each below misses on its own, all other parts exact. Tune each resonator to %s%s",
               target,
               loneCulprit ? "; a part in no pair cannot be tuned: take one closer to its "
                             "full-precision value."
                           : ":");
    }
    t += line("  %-10s %-15s %-15s %-9s %s", loneCulprit ? "Pair/part" : "Pair", "Tune to",
              (series + " pair at").c_str(), "Off by", "Alone: pass-band loss / stop-band loss");
    for (const RoundingCulprit& culprit : s.culprits) t += culpritRow(r, culprit);
  }
  t += line(
      "  Tuned so, each pair's capacitor trimmed until the pair resonates at its target and the "
      "%s inductors as bought: %s.",
      series.c_str(), aloneText(s.tuned).c_str());
  if (!s.tuned.met()) {
    bool unpaired = false;
    for (size_t i = 0; i < r.circuit.parts.size(); ++i) {
      unpaired = unpaired || !inSomePair(r.circuit, static_cast<int>(i));
    }
    t += line(
        "  Tuning alone does not restore the requirement: what it leaves (the ratio of L to C in "
        "each pair%s) is still off. Use parts closer to the full-precision values (a finer "
        "series) and tune.",
        unpaired ? ", the parts in no pair" : "");
  }
  return t;
}

std::string yieldSection(const DesignReport& r) {
  if (!r.yield) return "";
  const YieldEstimate& y = *r.yield;
  const std::string around =
      r.standard ? "its " + seriesLabel(r) + " value" : std::string("its full-precision value");
  std::string t = "\n" + line("Tolerance yield: every part drawn uniformly within +-%g %% of %s",
                              y.tolerancePercent, around.c_str());
  t += line("  %d trials, seed %llu%s", y.trials, static_cast<unsigned long long>(y.seed),
            r.seedGiven ? "" : " (chosen at random; --seed repeats the run)");
  t += line("  Yield: %.1f %% (%d of %d trials meet the ripple and the guarantee)",
            y.yieldPercent(), y.metTrials, y.trials);
  t += line("  The ripple is met in %.1f %% of the trials, the guarantee in %.1f %%.",
            100.0 * y.passMetTrials / y.trials, 100.0 * y.stopMetTrials / y.trials);
  t += line("  %-44s %-22s %s", "", "Median", "Worst");
  t += line("  %-44s %-22s %s",
            "Largest loss in the pass band (ripple):", decibels(y.passLoss.median).c_str(),
            decibels(y.passLoss.worst).c_str());
  t += line("  %-44s %-22s %s",
            "Smallest loss in the stop band (guarantee):", decibels(y.stopLoss.median).c_str(),
            decibels(y.stopLoss.worst).c_str());
  return t;
}

}  // namespace

std::string formatText(const DesignReport& report) {
  return designSection(report) + ladderSection(report) + componentSection(report) +
         resonatorSection(report) + checkSection(report) + tuningSection(report) +
         yieldSection(report);
}

}  // namespace filtercalc
