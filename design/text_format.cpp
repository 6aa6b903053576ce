// The text format, for a person: the design, the ladder branch by branch,
// every component with its full-precision and printed value, the
// resonators with their target frequencies, and the check.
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

std::string componentSection(const DesignReport& r) {
  const LadderCircuit& c = r.circuit;
  std::string t = line("Components, in the sheet's order");
  t += line("  %-6s %-11s %-15s %s", "Part", "Position", "Value", "On the sheet");
  for (size_t i = 0; i < c.parts.size(); ++i) {
    const LabelledPart& part = c.parts[i];
    const Branch& branch = c.branches[static_cast<size_t>(part.branch)];
    const char* unit = part.type == PartType::kInductor ? "H" : "F";
    t += line("  %-6s %-11s %-15s %s", part.label.c_str(), placementText(c, branch).c_str(),
              siQuantity(r.exactValues[i], unit).c_str(), part.sheetField().c_str());
  }
  return t + "\n";
}

std::string resonatorSection(const DesignReport& r) {
  const LadderCircuit& c = r.circuit;
  const bool band = c.kind == BPF || c.kind == BRF;
  std::string t = band ? line("Resonators: tune each pair to its target, the centre frequency")
                       : line("Traps: each pair resonates at its trap frequency");
  t += line("  %-10s %-9s %-15s %-15s %s", "Pair", "", "Target", "Full precision", "As printed");
  for (const ResonantPair& pair : c.resonators) {
    const auto l = static_cast<size_t>(pair.inductor), cap = static_cast<size_t>(pair.capacitor);
    t += line("  %-10s %-9s %-15s %-15s %s", pairName(c, pair).c_str(),
              pair.series ? "series" : "parallel", megahertz(c.targetHertz(pair)).c_str(),
              megahertz(resonantHertz(r.exactValues[l], r.exactValues[cap])).c_str(),
              megahertz(resonantHertz(r.printedValues[l], r.printedValues[cap])).c_str());
  }
  return t + "\n";
}

std::string verdict(double db, bool met) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f dB %s", db, met ? "met" : "missed");
  return text;
}

std::string checkSection(const DesignReport& r) {
  std::string t =
      line("Check: the ladder between two %d ohm resistors, simulated", design.impedance);
  t += line("  %-44s %-22s %s", "", "Full precision", "As printed");
  t += line("  %-44s %-22s %s", "Largest loss in the pass band (ripple):",
            verdict(r.exact.bands.pass.lossDb, r.exact.passMet).c_str(),
            verdict(r.printed.bands.pass.lossDb, r.printed.passMet).c_str());
  t += line("  %-44s %-22s %s", "Smallest loss in the stop band (guarantee):",
            verdict(r.exact.bands.stop.lossDb, r.exact.stopMet).c_str(),
            verdict(r.printed.bands.stop.lossDb, r.printed.stopMet).c_str());
  t += line(
      "  (ripple %.2f dB up to the entered pass-band edges, %d dB from the entered "
      "stop-band edges on)",
      static_cast<double>(design.rippleDb), design.guaranteeAttenuation);
  for (const EdgeLoss& edge : r.edges) {
    char label[96];
    std::snprintf(label, sizeof label, "Loss at the %s edge %s:", edge.pass ? "pass" : "stop",
                  megahertz(edge.hertz).c_str());
    char exact[32], printed[32];
    std::snprintf(exact, sizeof exact, "%.4f dB", edge.exactDb);
    std::snprintf(printed, sizeof printed, "%.4f dB", edge.printedDb);
    t += line("  %-44s %-22s %s", label, exact, printed);
  }
  for (const std::string& finding : r.findings) t += "\n" + line("%s", finding.c_str());
  if (r.suggestMeetEdges) {
    t += "\n" + line("For a design that meets every entered edge, run again with --meet-edges.");
  }
  return t;
}

}  // namespace

std::string formatText(const DesignReport& report) {
  return designSection(report) + ladderSection(report) + componentSection(report) +
         resonatorSection(report) + checkSection(report);
}

}  // namespace filtercalc
