// The text format, for a person: the design, the ladder branch by branch,
// every component with its full-precision and printed value (and standard
// value), the resonators with their target frequencies, the check, what to
// tune once the parts are standard, and the tolerance yield.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "design/making/coupled_layout.h"
#include "design/writers/output_formats.h"
#include "platform/printable_text.h"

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

// Edges in the order of the axis: "pass 10.1234 MHz, stop 11.8532 MHz".
std::string edgesText(const std::vector<EnteredEdge>& edges) {
  std::string text;
  for (const EnteredEdge& edge : edges) {
    if (!text.empty()) text += ", ";
    text += std::string(edge.pass ? "pass " : "stop ") + megahertz(edge.hertz);
  }
  return text;
}

// What the approximation's figures mean, as the help and the README state
// them.
std::string definitionText(Approximation a, const Requirement& q) {
  const std::string ripple = wholeOrFull(q.rippleDb) + " dB";
  switch (a) {
    case Approximation::kElliptic:
      return line("  Elliptic: equiripple in both bands, at most the ripple (%s) up to the pass "
                  "edge and at least the attenuation from the stop edge on.",
                  ripple.c_str());
    case Approximation::kChebyshev:
      return line("  Chebyshev: an equiripple pass band at exactly the ripple (%s), the pass edge "
                  "where the loss reaches it; a monotonic stop band.",
                  ripple.c_str());
    case Approximation::kInverseChebyshev:
      return line("  Inverse Chebyshev: a monotonic pass band, at most the ripple (%s) at the "
                  "pass edge; an equiripple stop band at exactly its attenuation from the stop "
                  "edge on.",
                  ripple.c_str());
    case Approximation::kButterworth:
      return line("  Butterworth: maximally flat, the loss exactly the ripple (%s) at the pass "
                  "edge.",
                  ripple.c_str());
    case Approximation::kBessel:
      return line("  Bessel: the classical maximally flat delay (Bessel polynomial) response, "
                  "scaled so that the loss is exactly the ripple (%s) at the pass edge.",
                  ripple.c_str());
    case Approximation::kLegendre:
      return line("  Legendre: the steepest monotonic (optimum L) response, the loss exactly the "
                  "ripple (%s) at the pass edge.",
                  ripple.c_str());
  }
  return "";
}

// Where a predistorted design's reference point lies: "DC", "the centre
// 10.0000 MHz", "the top of the pass band, 10.0000 GHz".
std::string referenceWords(const Requirement& q) {
  switch (q.kind) {
    case FilterType::kBandPass:
      return "the centre " + megahertz(q.referenceHertz);
    case FilterType::kHighPass:
      return "the top of the pass band, " + megahertz(q.referenceHertz);
    default:
      return "DC";
  }
}

// How a design was predistorted: its dissipation and floor, how it was
// found, its correction, its terminations, its verification and its price.
std::string predistortionLines(const DesignReport& r) {
  const FilterDesign& d = r.design;
  const PredistortionOrigin& p = *d.predistortion;
  const SynthesisOrigin& s = *d.synthesis;
  const std::string name(approximationName(s.approximation));
  const std::string reference = referenceWords(d.requirement);
  const auto q = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return std::string(text);
  };
  std::string floorQ;
  if (p.floorInductorQ && p.floorCapacitorQ && *p.floorInductorQ == *p.floorCapacitorQ) {
    floorQ = "parts of Q " + q(*p.floorInductorQ);
  } else {
    if (p.floorInductorQ) floorQ += "inductors of Q " + q(*p.floorInductorQ);
    if (p.floorCapacitorQ) {
      floorQ += (floorQ.empty() ? "" : " and ") + std::string("capacitors of Q ") +
                q(*p.floorCapacitorQ);
    }
  }
  std::string t = line(
      "  Predistorted for the parts' Q: the ladder of the prototype on %s with d = %.6g, below "
      "the floor %.6g of this order (%s would reach it); built from these parts it has the "
      "shape of the approximation, on top of a flat loss.",
      p.inverseShift ? "1/p - d (the inverse shift)" : "p - d", p.dissipation, p.floor,
      floorQ.c_str());
  if (p.lowestPredistorted) {
    t += line("  The lowest order that meets the requirement with these parts, predistorted.");
  } else if (s.withMargins) {
    t += line("  Designed with margins for a yield: the order and the margins the search "
              "below chose.");
  } else {
    t += line("  Order %d as --order forces it.", d.order);
  }
  if (p.corrected && !d.coupled) {
    t += line("  The values corrected after the predistortion for %s (to %.2g dB at the "
              "prototype's nodes).",
              p.correctedFor.c_str(), p.correctionResidualDb);
  }
  const LadderCircuit& c = d.circuit;
  if (d.coupled) {
    t += line("  Terminations: the coupled ends transform both terminations, the predistorted "
              "prototype's own load among them, so no resistor is needed.");
  } else if (p.resistorOhms) {
    t += line("  Terminations: the ladder ends in a load of its own, %s ohm, which %s (%s ohm %s "
              "the %s ohm load) shows it; the resistor loses %.4f dB, part of the flat loss.",
              fullPrecision(p.ladderLoadOhms).c_str(), p.resistorLabel.c_str(),
              fullPrecision(*p.resistorOhms).c_str(), p.resistorInSeries ? "in series with" : "across",
              wholeOrFull(c.loadOhms).c_str(), p.resistorLossDb);
  } else {
    t += line("  Terminations: the ladder is designed into the %s ohm load itself, with no "
              "resistor.",
              wholeOrFull(c.loadOhms).c_str());
  }
  t += line("  Verified with the parts' Q: flatness %.6f dB (the design's ripple %g dB) up to the "
            "entered pass edges; the stop band %.6f dB above the loss at %s (the design's "
            "%.6f dB) from the entered stop edges on.",
            p.flatnessDb, p.targetFlatnessDb, p.stopAboveReferenceDb, reference.c_str(),
            p.targetStopAboveReferenceDb);
  const std::string plainName =
      d.coupled ? name + " " + topologyName(d.coupled->structure.topology) : name;
  t += line("  The price: %.4f dB at %s, %.4f dB more than the plain %s design of order %d with "
            "the same parts (%.4f dB there, flatness %.4f dB%s).",
            p.referenceLossDb, reference.c_str(), p.extraLossDb, plainName.c_str(), d.order,
            p.plainReferenceLossDb, p.plainFlatnessDb,
            p.plainLoadOhms
                ? (", into its own load of " + fullPrecision(*p.plainLoadOhms) + " ohm").c_str()
                : "");
  return t;
}

// The parts list and the strays, as the model takes them.
std::string partsListLines(const DesignReport& r) {
  std::string t;
  if (r.listed) {
    const PartsList& list = *r.partsList;
    t += line("Parts list: %s, SHA-256 %s, %zu rows.", printable(list.name).c_str(),
              list.sha256.c_str(), list.rows.size());
    t += line("  Each part the nearest listed one%s, with its own tolerance and its own Q at its "
              "own f: an inductor L in series with 2 pi f L / Q, a capacitor C in parallel with "
              "Q / (2 pi f C). A part with a self-resonance SRF: an inductor with "
              "1/((2 pi SRF)^2 L) across it, a capacitor with 1/((2 pi SRF)^2 C) in series. The "
              "pass band is judged by its flatness.",
              r.combine ? " or a pair of listed ones in series or in parallel, where the pair "
                          "lands closer by more than the part's tolerance"
                        : "");
  }
  if (r.design.stray) {
    const StrayCapacitance& s = *r.design.stray;
    t += line("Stray capacitance: %g pF from every node to ground%s.", s.farads * 1e12,
              s.compensatedNodes.empty() ? ""
                                         : ", taken out of the shunt capacitor of every node "
                                           "that has one");
  }
  return t;
}

// A coupled-resonator form's own lines of the design (below).
std::string coupledDesignText(const DesignReport& r);

// Why the design has its order: the lowest that reaches the attenuation, or
// the lowest the terminations take above one that reaches it, or --order.
std::string orderText(const DesignReport& r) {
  const FilterDesign& d = r.design;
  const SynthesisOrigin& s = *d.synthesis;
  const std::string guarantee = wholeOrFull(d.requirement.guaranteeDb) + " dB";
  // Why the lowest order that reaches it is not realisable: an even
  // Chebyshev order's ripple at DC, else a part that comes out negative.
  const auto why = [&](int order) {
    char text[256];
    if (s.evenOrderLoadRatio && order % 2 == 0) {
      std::snprintf(text, sizeof text,
                    "it has its ripple at DC and needs a load over source of %.3g or %.3g",
                    *s.evenOrderLoadRatio, 1.0 / *s.evenOrderLoadRatio);
      return std::string(text);
    }
    return std::string("it has no ladder with every part positive between these terminations");
  };
  if (!s.orderForced) {
    if (s.lowestOrder && *s.lowestOrder < d.order) {
      return line(
          "  Order %d is the lowest that reaches %s at these edges, but %s; the lowest "
          "realisable order is %d.",
          *s.lowestOrder, guarantee.c_str(), why(*s.lowestOrder).c_str(), d.order);
    }
    return line("  The lowest order that reaches %s at these edges.", guarantee.c_str());
  }
  if (!s.lowestOrder) {
    return line("  Order %d as --order forces it; no order up to 25 reaches %s.", d.order,
                guarantee.c_str());
  }
  if (!s.lowestRealisableOrder || *s.lowestRealisableOrder == *s.lowestOrder) {
    return line("  Order %d as --order forces it; the lowest that reaches %s is %d.", d.order,
                guarantee.c_str(), *s.lowestOrder);
  }
  return line(
      "  Order %d as --order forces it; order %d is the lowest that reaches %s, but %s; "
      "the lowest realisable order is %d.",
      d.order, *s.lowestOrder, guarantee.c_str(), why(*s.lowestOrder).c_str(),
      *s.lowestRealisableOrder);
}

std::string designSection(const DesignReport& r) {
  const FilterDesign& d = r.design;
  const FilterType kind = r.kind();
  std::string t = line(
      "%s: %s, %s ohm, ripple %s dB, guaranteed %s dB", programAndVersion().c_str(), kindName(kind),
      wholeOrFull(d.impedanceOhms).c_str(), rippleText(d.requirement.rippleDb).c_str(),
      wholeOrFull(d.requirement.guaranteeDb).c_str());
  t += line("Edges: %s", edgesText(r.design.edges).c_str());
  const PartQuality& quality = r.circuit().quality;
  if (!quality.lossless()) {
    std::string parts;
    if (quality.inductorQ) parts += "inductors Q " + wholeOrFull(*quality.inductorQ);
    if (quality.capacitorQ) {
      parts += (parts.empty() ? "" : ", ") + std::string("capacitors Q ") +
               wholeOrFull(*quality.capacitorQ);
    }
    t += line("Parts: %s at %s; each inductor L in series with 2 pi f L / Q, each capacitor C "
              "in parallel with Q / (2 pi f C), f = %s. The pass band is judged by its flatness.",
              parts.c_str(), megahertz(quality.atHertz).c_str(), megahertz(quality.atHertz).c_str());
  }
  t += partsListLines(r);
  if (d.table) {
    const TableOrigin& table = *d.table;
    t += line("Table: %s", printable(table.path).c_str());
    t += "\n";
    t += table.meetEdges ? line("Design (--meet-edges)") : line("Design (as the calculator's sheet)");
    if (table.meetEdges) t += line("  %s", meetEdgesNotice(kind).c_str());
    t += line("  order n=%d, k=%.3f, attenuation %.2f dB (the table record)", d.order, table.tableK,
              table.tableAttenuationDb);
    if (table.reachesRequiredK) {
      t += line("  The record's k reaches the required k=%.4f.", d.kRequired);
    } else {
      t += line(
          "  The record's k is below the required k=%.4f: the search accepted it by its "
          "%.3f tolerance.",
          d.kRequired, table.kTolerance);
    }
  }
  if (d.synthesis && d.coupled) {
    t += "\n" + coupledDesignText(r);
  } else if (d.synthesis) {
    const SynthesisOrigin& s = *d.synthesis;
    t += "\n";
    const std::string name(approximationName(s.approximation));
    t += line("Design (synthesised, %s): computed by filtercalc-design for these edges, not the "
              "calculator's sheet",
              name.c_str());
    t += line("  order n=%d, k=%.6g, attenuation %.4f dB from the stop edge on", d.order, s.k,
              s.attenuationDb);
    t += definitionText(s.approximation, d.requirement);
    if (d.predistortion) {
      t += predistortionLines(r);
    } else if (s.withMargins) {
      t += line(
          "  Designed with margins for a yield: the order and the margins the search "
          "below chose.");
    } else {
      t += orderText(r);
    }
    if (s.dual) {
      t += line("  The dual ladder: every series branch of the sheets' pattern a shunt one and "
                "back, L for C, the traps shunt series-LC legs.");
    }
    const LadderCircuit& c = d.circuit;
    if (c.loadOhms != c.sourceOhms && !d.predistortion) {
      if (d.requirement.flatLossDb > 0.0) {
        t += line("  Between a %s ohm source and a %s ohm load: the flat mismatch loss "
                  "10 log10((Rs + RL)^2 / (4 Rs RL)) = %.4f dB on top of the response at every "
                  "frequency; the ripple and the attenuation are judged on top of it.",
                  wholeOrFull(c.sourceOhms).c_str(), wholeOrFull(c.loadOhms).c_str(),
                  d.requirement.flatLossDb);
      } else {
        t += line("  Between a %s ohm source and a %s ohm load, the even order's own load: its "
                  "loss at DC, the ripple, is the mismatch of the terminations, and nothing is "
                  "added on top.",
                  wholeOrFull(c.sourceOhms).c_str(), wholeOrFull(c.loadOhms).c_str());
      }
    }
    if (!d.predistortion) {
      t += line("  Verified: the simulated ladder has its function's ripple, %.6f dB, and "
                "attenuation, %.6f dB.",
                s.functionRippleDb, s.functionAttenuationDb);
    }
  }
  if (d.centreHertz && d.bandwidthHertz && r.passWidthHertz && r.stopWidthHertz) {
    const std::string widths = kind == FilterType::kBandPass
                                   ? "pass bandwidth " + megahertz(*r.passWidthHertz)
                                   : "stop bandwidth " + megahertz(*r.stopWidthHertz) +
                                         ", pass edges " + megahertz(*r.passWidthHertz) + " apart";
    t += line("  Centre %s, %s; normalisation bandwidth %s (the band transformation's).",
              megahertz(*d.centreHertz).c_str(), widths.c_str(),
              megahertz(*d.bandwidthHertz).c_str());
  }
  return t + "\n";
}

std::string ladderSection(const DesignReport& r) {
  const LadderCircuit& c = r.circuit();
  std::string t = line(
      "Ladder, from node 1 (input) to node %d (output); 0 is ground. A %s ohm "
      "source resistor feeds node 1 and a %s ohm load ends node %d.",
      c.nodeCount, wholeOrFull(c.sourceOhms).c_str(), wholeOrFull(c.loadOhms).c_str(),
      c.nodeCount);
  for (const Branch& branch : c.branches) {
    const ComponentRow& first =
        r.components[static_cast<size_t>(branch.network.parts().front())];
    t += line("  %-11s %s", first.position.c_str(), first.formula.c_str());
  }
  return t + "\n";
}

std::string seriesLabel(const DesignReport& r) { return seriesText(r.standard->series); }

// The label of the third column of the check: the standard series' or the
// listed parts'.
std::string thirdLabel(const DesignReport& r) {
  return r.standard ? seriesText(r.standard->series) + " values" : "Listed parts";
}

// With --parts, the circuit of the listed parts; with strays alone, the
// strays.
std::string builtSection(const DesignReport& r) {
  if (r.builtParts.empty()) return "";
  std::string t;
  if (r.listed) {
    t += line("Built of the listed parts, each with its own parasitic elements:");
    for (const BranchRow& branch : r.builtBranches) {
      t += line("  %-11s %s", branch.position.c_str(), branch.formula.c_str());
    }
    t += line("  %-10s %-11s %-15s %-10s %-20s %-12s %s", "Part", "Position", "Value", "Tolerance",
              "Q", "SRF", "Listed as");
  } else {
    t += line("The board's strays, from every node to ground:");
  }
  for (const BuiltPartRow& part : r.builtParts) {
    const std::string value = siQuantity(part.value, part.unit);
    if (!part.line) {
      const std::string what = std::string(part.role) == "stray"
                                   ? "stray capacitance"
                                   : "self-resonance of " + part.belongsTo;
      t += trimmed(line("  %-10s %-11s %-15s %s", part.label.c_str(), part.position.c_str(),
                        value.c_str(), what.c_str()));
      continue;
    }
    char tolerance[32], q[48], srf[32];
    std::snprintf(tolerance, sizeof tolerance, "%g %%", *part.tolerancePercent);
    std::snprintf(q, sizeof q, "%g at %s", *part.q, megahertz(*part.qAtHertz).c_str());
    std::snprintf(srf, sizeof srf, "%s", part.srfHertz ? megahertz(*part.srfHertz).c_str() : "-");
    const std::string listed =
        "line " + std::to_string(*part.line) + (part.name.empty() ? "" : ": " + printable(part.name));
    t += trimmed(line("  %-10s %-11s %-15s %-10s %-20s %-12s %s", part.label.c_str(),
                      part.position.c_str(), value.c_str(), tolerance, q, srf, listed.c_str()));
  }
  return t + "\n";
}

// The sheet's column is there for a table design only.
std::string componentSection(const DesignReport& r) {
  const bool sheet = r.design.sheet.has_value();
  const SynthesisOrigin* synthesis = r.design.synthesis ? &*r.design.synthesis : nullptr;
  std::string t = line("Components, %s",
                       !synthesis                          ? "in the sheet's order"
                       : synthesis->dual || r.design.coupled ? "in signal order"
                                                             : "in the order of the sheets' pattern");
  if (r.listed) {
    t += sheet ? line("  %-6s %-11s %-15s %-13s %-19s %-9s %s", "Part", "Position", "Value",
                      "On the sheet", "Listed", "Deviation", "From the list")
               : line("  %-6s %-11s %-15s %-19s %-9s %s", "Part", "Position", "Value", "Listed",
                      "Deviation", "From the list");
    for (const ComponentRow& row : r.components) {
      if (row.parasitic) continue;
      const PartBuild& b = *row.build;
      std::string listed = standardQuantity(b.first.value, row.unit);
      if (b.second) {
        listed += (b.parallel ? " || " : " + ") + standardQuantity(b.second->value, row.unit);
      }
      char deviation[32];
      std::snprintf(deviation, sizeof deviation, "%+.2f %%", *row.listedDeviationPercent);
      const std::string value = siQuantity(row.exact, row.unit);
      t += sheet ? trimmed(line("  %-6s %-11s %-15s %-13s %-19s %-9s %s", row.label.c_str(),
                                row.position.c_str(), value.c_str(), row.sheetField->c_str(),
                                listed.c_str(), deviation, row.listedNames.c_str()))
                 : trimmed(line("  %-6s %-11s %-15s %-19s %-9s %s", row.label.c_str(),
                                row.position.c_str(), value.c_str(), listed.c_str(), deviation,
                                row.listedNames.c_str()));
    }
    return t + "\n";
  }
  if (r.standard) {
    const std::string series = seriesLabel(r);
    t += sheet ? line("  %-6s %-11s %-15s %-13s %-11s %s", "Part", "Position", "Value",
                      "On the sheet", series.c_str(), "Deviation")
               : line("  %-6s %-11s %-15s %-11s %s", "Part", "Position", "Value", series.c_str(),
                      "Deviation");
  } else {
    t += sheet ? line("  %-6s %-11s %-15s %s", "Part", "Position", "Value", "On the sheet")
               : line("  %-6s %-11s %s", "Part", "Position", "Value");
  }
  for (const ComponentRow& row : r.components) {
    if (row.parasitic) continue;
    const std::string value = siQuantity(row.exact, row.unit);
    const char* label = row.label.c_str();
    const char* position = row.position.c_str();
    if (!r.standard) {
      t += sheet ? line("  %-6s %-11s %-15s %s", label, position, value.c_str(),
                        row.sheetField->c_str())
                 : line("  %-6s %-11s %s", label, position, value.c_str());
      continue;
    }
    const std::string standard = standardQuantity(*row.standard, row.unit);
    t += sheet ? line("  %-6s %-11s %-15s %-13s %-11s %+.2f %%", label, position, value.c_str(),
                      row.sheetField->c_str(), standard.c_str(), *row.deviationPercent)
               : line("  %-6s %-11s %-15s %-11s %+.2f %%", label, position, value.c_str(),
                      standard.c_str(), *row.deviationPercent);
  }
  return t + "\n";
}

// A row of a table: "  " and the cells, each padded to its width and one
// space apart, the last one as it is, with the spaces that padding left
// before the end taken off.
struct Cell {
  int width;
  std::string text;
};
std::string tableRow(const std::vector<Cell>& cells) {
  std::string text = "  ";
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) text += ' ';
    text += cells[i].text;
    if (i + 1 < cells.size() && cells[i].text.size() < static_cast<size_t>(cells[i].width)) {
      text.append(static_cast<size_t>(cells[i].width) - cells[i].text.size(), ' ');
    }
  }
  return trimmed(text);
}

// ---------------------------------------------------------------------------
// A coupled-resonator form: how it was made, beside the ladder's block.

std::string sideOf(double hertz, const FilterDesign& d) {
  return hertz < *d.centreHertz ? "below the pass band" : "above the pass band";
}

// Its order beside the band-pass ladder's, and why they differ.
std::string coupledOrderText(const DesignReport& r) {
  const FilterDesign& d = r.design;
  const SynthesisOrigin& s = *d.synthesis;
  const CoupledOrigin& c = *d.coupled;
  const std::string form = topologyName(c.structure.topology);
  if (s.withMargins) {
    return line("  Designed with margins for a yield: the order and the margins the search below "
                "chose.");
  }
  if (s.orderForced) {
    return c.lowestMeetingOrder
               ? line("  Order %d as --order forces it; the lowest that meets the requirement in "
                      "the %s form is %d.",
                      d.order, form.c_str(), *c.lowestMeetingOrder)
               : line("  Order %d as --order forces it; no order up to 25 meets the requirement "
                      "in the %s form.",
                      d.order, form.c_str());
  }
  std::string t = line("  The lowest order that meets the requirement in the %s form.", form.c_str());
  if (!c.ladderOrder) {
    return t + line("  The band-pass ladder has no design for this request.");
  }
  const int ladder = *c.ladderOrder;
  if (ladder == d.order) return t + line("  The band-pass ladder needs the same order.");
  if (d.order > ladder) {
    t += line("  One more than the band-pass ladder's %d: the form is not symmetric about the "
              "centre (top-C falls faster below it, mesh above), and its slower side misses at "
              "order %d%s.",
              ladder, ladder,
              c.orderBelowStop
                  ? (", which reaches only " + decibels(c.orderBelowStop->lossDb) + " at " +
                     megahertz(c.orderBelowStop->hertz) + ", " +
                     sideOf(c.orderBelowStop->hertz, d))
                        .c_str()
                  : "");
    return t;
  }
  if (s.approximation == Approximation::kChebyshev && d.order % 2 == 0) {
    return t + line("  One fewer than the band-pass ladder's %d: an even Chebyshev order, which "
                    "a ladder between these terminations cannot have; the form's ends take up "
                    "its own load ratio.",
                    ladder);
  }
  return t + line("  %d fewer than the band-pass ladder's %d: at these edges the form's stop "
                  "band, not symmetric about the centre, reaches the attenuation at the lower "
                  "order.",
                  ladder - d.order, ladder);
}

std::string coupledFiguresRow(const char* label, const std::string& narrow,
                              const std::string& corrected) {
  return tableRow({{44, label}, {22, narrow}, {0, corrected}});
}

std::string coupledDesignText(const DesignReport& r) {
  const FilterDesign& d = r.design;
  const SynthesisOrigin& s = *d.synthesis;
  const CoupledOrigin& c = *d.coupled;
  const CoupledStructure& st = c.structure;
  const bool topC = st.topology == CoupledTopology::kTopC;
  const std::string name(approximationName(s.approximation));
  std::string t = line("Design (synthesised, %s, %s): computed by filtercalc-design for these "
                       "edges, not the calculator's sheet",
                       name.c_str(), coupledFormName(st).c_str());
  t += line("  order n=%d, k=%.6g, attenuation %.4f dB from the stop edge on (the prototype's)",
            d.order, s.k, s.attenuationDb);
  t += definitionText(s.approximation, d.requirement);
  if (!d.predistortion) t += coupledOrderText(r);
  t += line("  %s: %s; every inductor %s, %s; the end couplings reach inductances from %s to "
            "%s.",
            topC ? "Top-C" : "Mesh",
            topC ? "parallel resonators L || C to ground, joined by series capacitors"
                 : "series resonators L + C in the signal path, joined by shunt capacitors",
            siQuantity(c.inductanceHenries, "H").c_str(), c.inductanceReason.c_str(),
            siQuantity(c.lowestInductanceHenries, "H").c_str(),
            siQuantity(c.highestInductanceHenries, "H").c_str());
  const auto end = [&](const char* which, EndMatching m) {
    return line("  The %s end: a %s, since %s.", which, matchingName(m), matchingReason(m));
  };
  if (st.input == st.output) {
    t += line("  Both ends: a %s, since %s.", matchingName(st.input), matchingReason(st.input));
  } else {
    t += end("input", st.input) + end("output", st.output);
  }
  std::string k;
  for (size_t i = 0; i < c.coupling.k.size(); ++i) {
    char text[48];
    std::snprintf(text, sizeof text, "%sk%s = %.6g", i ? ", " : "",
                  couplingLabel(static_cast<int>(i) + 1, static_cast<int>(i) + 2).substr(1).c_str(),
                  c.coupling.k[i]);
    k += text;
  }
  t += line("  The narrow-band design (Matthaei, Young and Jones 1964, ch. 8; Cohn 1957): "
            "fractional bandwidth w = %.6g, external Q %.6g (input) and %.6g (output), %s.",
            c.coupling.fractionalBandwidth, c.coupling.inputQ, c.coupling.outputQ, k.c_str());
  if (d.predistortion) {
    t += line("  Corrected by Newton's method on the capacitors: until the form as built has the "
              "predistorted prototype's lossless response at %d frequencies, both pass edges "
              "among them, then, built with the parts' Q, until its loss is the approximation's "
              "plus a flat loss at %d frequencies across the pass band, each extreme of the "
              "shape held at the form's own (%d steps%s). With the parts' Q:",
              d.order + 1, 2 * d.order + 1, c.correctionSteps,
              c.continued ? ", by continuation from a narrower band" : "");
  } else {
    t += line("  Corrected by Newton's method on the capacitors until the form as built has the "
              "prototype's response at %d frequencies, both pass edges among them (%d steps%s):",
              d.order + 1, c.correctionSteps,
              c.continued ? ", by continuation from a narrower band" : "");
  }
  t += coupledFiguresRow("", "Uncorrected", "Corrected");
  t += coupledFiguresRow("  Largest loss in the pass band:", decibels(c.narrowBand.pass.lossDb),
                         decibels(c.corrected.pass.lossDb));
  t += coupledFiguresRow("  Smallest loss in the stop band:", decibels(c.narrowBand.stop.lossDb),
                         decibels(c.corrected.stop.lossDb));
  const std::vector<EnteredEdge> edges = enteredEdgesOf(d.requirement.edges);
  for (size_t i = 0; i < edges.size() && i < c.corrected.edgeLossDb.size(); ++i) {
    char label[96];
    std::snprintf(label, sizeof label, "  Loss at the %s edge %s:", edges[i].pass ? "pass" : "stop",
                  megahertz(edges[i].hertz).c_str());
    t += coupledFiguresRow(label, decibels(c.narrowBand.edgeLossDb[i]),
                           decibels(c.corrected.edgeLossDb[i]));
  }
  const LadderCircuit& circuit = d.circuit;
  if (circuit.loadOhms != circuit.sourceOhms) {
    t += line("  Between a %s ohm source and a %s ohm load: each end's coupling transforms its "
              "own termination, so the filter matches both without loss; no mismatch loss, and "
              "the ripple and the attenuation are judged as between equal terminations.",
              wholeOrFull(circuit.sourceOhms).c_str(), wholeOrFull(circuit.loadOhms).c_str());
  }
  if (d.predistortion) return t + predistortionLines(r);
  t += line("  Verified: the simulated circuit %s (the check below).",
            s.withMargins ? "holds its design ripple up to its own pass edges"
            : s.orderForced ? "holds the ripple up to the entered pass edges"
                            : "meets the entered requirement");
  return t;
}

std::string resonatorSection(const DesignReport& r) {
  // An all-pole LPF or HPF has no resonant pair.
  if (r.resonators.empty()) return "";
  const bool band = isBandKind(r.kind());
  const auto coupledHeading = [](const CoupledStructure& s) {
    return s.topology == CoupledTopology::kTopC
               ? line("Resonators: align each at its target (Dishal's alignment), its own "
                      "capacitor trimmed while its neighbours' nodes are shorted to ground")
               : line("Resonators: align each at its target (Dishal's alignment), its own "
                      "capacitor trimmed while its neighbours' series resonators are opened");
  };
  std::string t = r.design.coupled ? coupledHeading(r.design.coupled->structure)
                  : band ? line("Resonators: tune each pair to its target, the centre frequency")
                         : line("Traps: each pair resonates at its trap frequency");
  const auto row = [&r](std::string name, std::string connection, std::string target,
                        std::string exact, std::string printed, std::string standard) {
    std::vector<Cell> cells = {{10, std::move(name)},
                               {9, std::move(connection)},
                               {15, std::move(target)},
                               {15, std::move(exact)}};
    if (r.printedValues) cells.push_back({15, std::move(printed)});
    cells.push_back({0, std::move(standard)});
    return tableRow(cells);
  };
  t += row("Pair", "", "Target", "Full precision", "As printed",
           r.standard || r.listed ? thirdLabel(r) : "");
  for (const ResonatorRow& pair : r.resonators) {
    const std::optional<double>& third = r.listed ? pair.listedHertz : pair.standardHertz;
    t += row(pair.name, pair.connection, megahertz(pair.targetHertz), megahertz(pair.exactHertz),
             pair.printedHertz ? megahertz(*pair.printedHertz) : "",
             third ? megahertz(*third) : "");
  }
  return t + "\n";
}

std::string verdict(double db, bool met) { return decibels(db) + (met ? " met" : " missed"); }

// One row of the check: a label and a figure for each circuit shown.
std::string checkRow(const DesignReport& r, const std::string& label, const std::string& exact,
                     const std::string& printed, const std::string& standard) {
  std::vector<Cell> cells = {{44, label}, {22, exact}};
  if (r.printed) cells.push_back({22, printed});
  if (r.standard || r.listed) cells.push_back({22, standard});
  return tableRow(cells);
}

std::string terminationsText(const LadderCircuit& c) {
  if (c.sourceOhms == c.loadOhms) return "two " + wholeOrFull(c.sourceOhms) + " ohm resistors";
  return "a " + wholeOrFull(c.sourceOhms) + " ohm source and a " + wholeOrFull(c.loadOhms) +
         " ohm load";
}

std::string referenceLabel(const DesignReport& r) {
  const Requirement& q = r.design.requirement;
  switch (q.kind) {
    case FilterType::kBandPass:
      return "Loss at the centre " + megahertz(q.referenceHertz) + ":";
    case FilterType::kHighPass:
      return "Loss at " + megahertz(q.referenceHertz) + ", far above the band:";
    default:
      return "Loss at DC:";
  }
}

std::string narrowText(const NarrowFeature& n) {
  char text[192];
  std::snprintf(text, sizeof text, "%s band, %s at %s Hz, judged by %s beside it",
                n.passBand ? "pass" : "stop", decibels(n.lossDb).c_str(),
                fullPrecision(n.hertz).c_str(), decibels(n.judgedDb).c_str());
  return text;
}

// Where the figures of an open pass band end (HPF, BRF): the smallest
// delay, and with a finite Q the smallest loss, lie at that end.
std::string openEndsNote(const DesignReport& r) {
  const BandEdges& e = r.design.requirement.edges;
  if (e.kind == FilterType::kHighPass) {
    return line(
        "  (The pass band is taken from its edge up to %s, %g times the edge, for every "
        "figure of it: the delay, and the loss of lossy parts, keep falling beyond.)",
        megahertz(r.passBands.back().toHertz).c_str(), kOpenPassBandEnd);
  }
  if (e.kind == FilterType::kBandReject) {
    return line(
        "  (The pass bands are taken from %s up to the lower edge and from the upper edge "
        "up to %s, %g times it, for every figure of them: the delay, and the loss of "
        "lossy parts, keep falling beyond.)",
        megahertz(r.passBands.front().fromHertz).c_str(),
        megahertz(r.passBands.back().toHertz).c_str(), kOpenPassBandEnd);
  }
  return "";
}

std::string checkSection(const DesignReport& r) {
  const Requirement& q = r.design.requirement;
  std::string t = line("Check: the ladder between %s, simulated", terminationsText(r.circuit()).c_str());
  const LossCheck* printed = r.printed ? &*r.printed : nullptr;
  const LossCheck* standard = r.standard ? &r.standard->check : r.listedCheck ? &*r.listedCheck : nullptr;
  const auto row = [&](const std::string& label, const auto& figure) {
    return checkRow(r, label, figure(r.exact), printed ? figure(*printed) : "",
                    standard ? figure(*standard) : "");
  };
  t += checkRow(r, "", "Full precision", "As printed", standard ? thirdLabel(r) : "");
  if (q.judgeFlatness) {
    t += row("Pass-band flatness (ripple):", [&q](const LossCheck& c) {
      return verdict(passFigureDb(c, q), c.passMet);
    });
    t += row(q.maxLossDb ? "Largest loss in the pass band (max. loss):"
                         : "Largest loss in the pass band:",
             [](const LossCheck& c) {
               return c.maxLossMet ? verdict(c.bands.pass.lossDb, *c.maxLossMet)
                                   : decibels(c.bands.pass.lossDb);
             });
    t += row("Smallest loss in the pass band:",
             [](const LossCheck& c) { return decibels(c.bands.passMinimum->lossDb); });
    t += row(referenceLabel(r), [](const LossCheck& c) { return decibels(*c.referenceLossDb); });
    if (r.classicalCentreLoss) {
      t += line("  (Cohn's classical estimate from the resonators' unloaded Q %.4g at the centre: "
                "%s)",
                r.classicalCentreLoss->unloadedQ, decibels(r.classicalCentreLoss->lossDb).c_str());
    }
  } else {
    t += row("Largest loss in the pass band (ripple):",
             [](const LossCheck& c) { return verdict(c.bands.pass.lossDb, c.passMet); });
  }
  if (q.stopAboveReference) {
    t += row("Smallest loss in the stop band:",
             [](const LossCheck& c) { return decibels(c.bands.stop.lossDb); });
    t += row("Stop band above the reference (guarantee):",
             [&q](const LossCheck& c) { return verdict(stopFigureDb(c, q), c.stopMet); });
  } else {
    t += row("Smallest loss in the stop band (guarantee):",
             [](const LossCheck& c) { return verdict(c.bands.stop.lossDb, c.stopMet); });
  }
  if (q.stopAboveReference) {
    t += line(
        "  (flatness within the ripple %.2f dB up to the entered pass-band edges, at least %s dB "
        "above the loss at %s from the entered stop-band edges on%s)",
        q.rippleDb, wholeOrFull(q.guaranteeDb).c_str(), referenceWords(q).c_str(),
        q.maxLossDb ? (", at most " + wholeOrFull(*q.maxLossDb) + " dB of loss").c_str() : "");
  } else if (q.judgeFlatness) {
    t += line(
        "  (flatness within the ripple %s dB up to the entered pass-band edges, %s dB from the "
        "entered stop-band edges on%s)",
        rippleText(q.rippleDb).c_str(), wholeOrFull(q.guaranteeDb).c_str(),
        q.maxLossDb ? (", at most " + wholeOrFull(*q.maxLossDb) + " dB of loss").c_str() : "");
  } else if (q.flatLossDb > 0.0) {
    t += line(
        "  (ripple %s dB up to the entered pass-band edges, %s dB from the entered "
        "stop-band edges on, both on top of the flat mismatch loss %.4f dB)",
        rippleText(q.rippleDb).c_str(), wholeOrFull(q.guaranteeDb).c_str(), q.flatLossDb);
  } else {
    t += line(
        "  (ripple %s dB up to the entered pass-band edges, %s dB from the entered "
        "stop-band edges on)",
        rippleText(q.rippleDb).c_str(), wholeOrFull(q.guaranteeDb).c_str());
  }
  const auto delayRow = [&](const char* label, const auto& figure) {
    const GroupDelaySpread* third =
        r.standardDelay ? &*r.standardDelay : r.listedDelay ? &*r.listedDelay : nullptr;
    return checkRow(r, label, figure(r.exactDelay),
                    r.printedDelay ? figure(*r.printedDelay) : "", third ? figure(*third) : "");
  };
  t += delayRow("Group delay in the pass band, smallest:",
                [](const GroupDelaySpread& d) { return siQuantity(d.minSeconds, "s"); });
  t += delayRow("Group delay in the pass band, largest:",
                [](const GroupDelaySpread& d) { return siQuantity(d.maxSeconds, "s"); });
  t += delayRow("Group delay variation in the pass band:", [](const GroupDelaySpread& d) {
    const double variation = delayVariationSeconds(d);
    return variation == 0.0 ? std::string("0 s") : siQuantity(variation, "s");
  });
  const auto returnRow = [&](const char* label, const auto& figure) {
    return checkRow(r, label, figure(r.exactReturn),
                    r.printedReturn ? figure(*r.printedReturn) : "",
                    r.standardReturn ? figure(*r.standardReturn) : "");
  };
  t += returnRow("Return loss in the pass band, worst:",
                 [](const ReturnLoss& l) { return decibels(l.db); });
  t += returnRow("VSWR in the pass band, worst:", [](const ReturnLoss& l) {
    if (std::isinf(l.vswr)) return std::string("infinite");
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", l.vswr);
    return std::string(text);
  });
  t += openEndsNote(r);
  for (const EdgeLoss& edge : r.edges) {
    char label[96];
    std::snprintf(label, sizeof label, "Loss at the %s edge %s:", edge.pass ? "pass" : "stop",
                  megahertz(edge.hertz).c_str());
    t += checkRow(r, label, decibels(edge.exactDb),
                  edge.printedDb ? decibels(*edge.printedDb) : "",
                  edge.standardDb   ? decibels(*edge.standardDb)
                  : edge.listedDb ? decibels(*edge.listedDb)
                                  : "");
  }
  const std::string standardName = r.standard ? seriesLabel(r) + " values" : "listed parts";
  const std::pair<const char*, const LossCheck*> columns[] = {
      {"full precision", &r.exact}, {"as printed", printed}, {standardName.c_str(), standard}};
  bool heading = false;
  for (const auto& [name, check] : columns) {
    if (check == nullptr) continue;
    for (const NarrowFeature& n : check->bands.narrow) {
      if (!heading) {
        t += line(
            "  Outside the check, features narrower than a millionth of their frequency (natural "
            "modes with a Q above 10^6, which no real part has):");
        heading = true;
      }
      t += line("    %s: %s", name, narrowText(n).c_str());
    }
  }
  for (const std::string& finding : r.findings) t += "\n" + line("%s", finding.c_str());
  if (r.suggestMeetEdges) {
    t += "\n" + line("For a design that meets every entered edge, run again with --meet-edges.");
  }
  return t;
}

// What the standard-value circuit misses: "the ripple (0.2181 dB against
// 0.10 dB)", "the guarantee (...)", or both.
std::string missedText(const LossCheck& check, const Requirement& q) {
  char ripple[128], guarantee[128];
  // Between unequal terminations the limits lie the flat loss higher.
  const double passFlat = passFlatLossDb(q);
  if (passFlat > 0.0) {
    std::snprintf(ripple, sizeof ripple, "the ripple (%s against %s + %.4f dB)",
                  decibels(passFigureDb(check, q)).c_str(), rippleText(q.rippleDb).c_str(),
                  passFlat);
  } else {
    std::snprintf(ripple, sizeof ripple, "the ripple (%s against %s dB)",
                  decibels(passFigureDb(check, q)).c_str(), rippleText(q.rippleDb).c_str());
  }
  if (q.stopAboveReference) {
    std::snprintf(guarantee, sizeof guarantee, "the guarantee (%s above the loss at %s against %s dB)",
                  decibels(stopFigureDb(check, q)).c_str(), referenceWords(q).c_str(),
                  wholeOrFull(q.guaranteeDb).c_str());
  } else if (q.flatLossDb > 0.0) {
    std::snprintf(guarantee, sizeof guarantee, "the guarantee (%s against %s + %.4f dB)",
                  decibels(check.bands.stop.lossDb).c_str(), wholeOrFull(q.guaranteeDb).c_str(),
                  q.flatLossDb);
  } else {
    std::snprintf(guarantee, sizeof guarantee, "the guarantee (%s against %s dB)",
                  decibels(check.bands.stop.lossDb).c_str(), wholeOrFull(q.guaranteeDb).c_str());
  }
  if (!check.passMet && !check.stopMet) return std::string(ripple) + " and " + guarantee;
  return check.passMet ? guarantee : ripple;
}

std::string aloneText(const LossCheck& check, const Requirement& q) {
  return verdict(passFigureDb(check, q), check.passMet) + " / " +
         verdict(stopFigureDb(check, q), check.stopMet);
}

std::string culpritRow(const CulpritRow& culprit, const Requirement& q) {
  if (!culprit.pair) {
    return line("  %-10s %-15s %-15s %-9s %s", culprit.name.c_str(), "(no resonance)", "", "",
                aloneText(culprit.alone, q).c_str());
  }
  char off[32];
  std::snprintf(off, sizeof off, "%+.2f %%", culprit.offTargetPercent);
  return line("  %-10s %-15s %-15s %-9s %s", culprit.name.c_str(),
              megahertz(culprit.targetHertz).c_str(), megahertz(culprit.standardHertz).c_str(), off,
              aloneText(culprit.alone, q).c_str());
}

std::string tuningSection(const DesignReport& r) {
  if (!r.standard) return "";
  const StandardCircuit& s = *r.standard;
  const std::string series = seriesLabel(r);
  const bool band = isBandKind(r.kind());
  // An all-pole ladder has no resonant pair: nothing in it can be tuned.
  const bool pairs = !r.circuit().resonators.empty();
  std::string t = "\n" + line(pairs ? "Tuning with %s parts" : "With %s parts", series.c_str());
  if (s.check.met()) {
    return t + line("  None needed: the %s circuit meets the ripple and the guarantee.",
                    series.c_str());
  }
  t += line("  The %s circuit misses %s.", series.c_str(), missedText(s.check, r.design.requirement).c_str());
  const bool loneCulprit = std::any_of(r.culprits.begin(), r.culprits.end(),
                                       [](const CulpritRow& c) { return !c.pair; });
  if (!s.judged) {
    t += line(
        "  The full-precision circuit misses as well (see above), so no part is blamed on its "
        "own.");
  } else if (r.culprits.empty()) {
    t += line(
        "  No part misses on its own: the deviations add up. Use parts closer to the "
        "full-precision values.");
  } else {
    const char* target = r.design.coupled ? "its alignment target"
                         : band               ? "the centre frequency"
                                              : "its trap frequency";
    if (!pairs) {
      t += line(
          "  Each below misses on its own, all other parts exact. None lies in a resonant pair "
          "that could be tuned: take parts closer to their full-precision values (a finer "
          "series).");
    } else if (s.together) {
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
    const char* alone = r.design.requirement.stopAboveReference
                            ? "Alone: pass-band flatness / stop band above its reference"
                        : r.design.requirement.judgeFlatness
                            ? "Alone: pass-band flatness / stop-band loss"
                            : "Alone: pass-band loss / stop-band loss";
    if (!pairs) {
      // No pair, nothing to tune to: each part and what it does alone.
      t += line("  %-10s %s", "Part", alone);
      for (const CulpritRow& culprit : r.culprits) {
        t += line("  %-10s %s", culprit.name.c_str(),
                  aloneText(culprit.alone, r.design.requirement).c_str());
      }
      return t;
    }
    t += line("  %-10s %-15s %-15s %-9s %s", loneCulprit ? "Pair/part" : "Pair", "Tune to",
              (series + " pair at").c_str(), "Off by", alone);
    for (const CulpritRow& culprit : r.culprits) t += culpritRow(culprit, r.design.requirement);
  }
  if (!pairs) return t;
  if (r.design.coupled) {
    t += line("  Tuned so, %s, the %s inductors and couplings as bought: %s.",
              tuningRuleText(r).c_str(), series.c_str(),
              aloneText(s.tuned, r.design.requirement).c_str());
  } else {
    t += line(
        "  Tuned so, each pair's capacitor trimmed until the pair resonates at its target and the "
        "%s inductors as bought: %s.",
        series.c_str(), aloneText(s.tuned, r.design.requirement).c_str());
  }
  if (!s.tuned.met()) {
    bool unpaired = false;
    for (size_t i = 0; i < r.circuit().parts.size(); ++i) {
      unpaired = unpaired || (!inSomePair(r.circuit(), static_cast<int>(i)) &&
                              !r.circuit().parts[i].parasitic());
    }
    t += line(
        "  Tuning alone does not restore the requirement: what it leaves (the ratio of L to C in "
        "each pair%s) is still off. Use parts closer to the full-precision values (a finer "
        "series) and tune.",
        unpaired ? ", the parts in no pair" : "");
  }
  return t;
}

// How the parts were drawn: "uniformly within +-1 %", "from a normal
// distribution (sigma 0.333333 %) truncated at +-1 %".
std::string drawnText(const YieldEstimate& y) {
  char text[128];
  if (y.distribution == ToleranceDistribution::kNormal) {
    std::snprintf(text, sizeof text,
                  "from a normal distribution (sigma %g %%) truncated at +-%g %%",
                  y.tolerancePercent / 3.0, y.tolerancePercent);
  } else {
    std::snprintf(text, sizeof text, "uniformly within +-%g %%", y.tolerancePercent);
  }
  return text;
}

// The yield and the losses of one way of building.
std::string yieldFigures(const YieldEstimate& y, const YieldFigures& f) {
  std::string t = line("  Yield: %.1f %% (%d of %d trials meet the ripple and the guarantee)",
                       y.yieldPercent(f), f.metTrials, y.trials);
  t += line("  95 %% interval of the yield (Wilson): %.2f to %.2f %%", 100.0 * f.interval95.low,
            100.0 * f.interval95.high);
  t += line("  The ripple is met in %.1f %% of the trials, the guarantee in %.1f %%.",
            100.0 * f.passMetTrials / y.trials, 100.0 * f.stopMetTrials / y.trials);
  const auto row = [](const char* label, const LossSpread& s) {
    return tableRow({{44, label},
                     {13, decibels(s.p05)},
                     {13, decibels(s.median())},
                     {13, decibels(s.p95)},
                     {0, decibels(s.worst)}});
  };
  t += tableRow({{44, ""}, {13, "5th pct"}, {13, "Median"}, {13, "95th pct"}, {0, "Worst"}});
  // With a finite Q the ripple bounds the flatness; the largest loss is
  // shown beside it, as the check shows it.
  if (f.passFlatness) {
    t += row("Pass-band flatness (ripple):", *f.passFlatness);
    t += row("Largest loss in the pass band:", f.passLoss);
  } else {
    t += row("Largest loss in the pass band (ripple):", f.passLoss);
  }
  t += row("Smallest loss in the stop band (guarantee):", f.stopLoss);
  return t;
}

std::string yieldSearchSection(const DesignReport& r) {
  if (!r.design.yieldSearch || !r.design.synthesis) return "";
  const YieldSearch& search = *r.design.yieldSearch;
  const SynthesisOrigin& s = *r.design.synthesis;
  const Requirement& q = r.design.requirement;
  std::string t = line("Design for yield: at least %g %% of builds meeting the entered requirement",
                       search.targetPercent);
  t += line("  Entered:  ripple %.4f dB, %.4f dB guaranteed, k %.6g; %s", q.rippleDb,
            q.guaranteeDb, search.enteredK, edgesText(r.design.edges).c_str());
  t += line("  Designed: ripple %.4f dB, %.4f dB reached, k %.6g; %s", s.designRippleDb,
            s.attenuationDb, s.k, edgesText(enteredEdgesOf(s.designEdges)).c_str());
  t += line("  The search, order by order (%d trials a candidate on the grid, %d about the best, "
            "the same draws for all):",
            search.gridTrials, search.refinementTrials);
  t += line("    %-6s %-8s %-15s %-10s %-15s %s", "Order", "Tried", "Design ripple", "Design k",
            "Attenuation", "Yield (search)");
  for (const YieldSearchRow& row : search.rows) {
    if (!row.found) {
      t += line("    %-6d %-8d no design could be built", row.order, row.candidates);
      continue;
    }
    char ripple[32], k[32], attenuation[32], yield[32];
    std::snprintf(ripple, sizeof ripple, "%.4f dB", row.rippleDb);
    std::snprintf(k, sizeof k, "%.6f", row.k);
    std::snprintf(attenuation, sizeof attenuation, "%.2f dB", row.attenuationDb);
    std::snprintf(yield, sizeof yield, "%.1f %%", row.yieldPercent);
    t += line("    %-6d %-8d %-15s %-10s %-15s %s", row.order, row.candidates, ripple, k,
              attenuation, yield);
  }
  t += line("  Chosen: order %d, the lowest whose search estimate reaches %g %%; the yield below "
            "comes from a fresh Monte Carlo with draws of its own.",
            r.design.order, search.targetPercent);
  if (r.yieldLimitedBy) t += line("  What limits it: %s.", r.yieldLimitedBy->c_str());
  return t + "\n";
}

// A fresh estimate can fall short of the search's, which was the best of the
// candidates compared on the same draws: say so where it ends below the
// yield asked for.
std::string shortOfTargetNote(const DesignReport& r) {
  if (!r.yield || !r.design.yieldSearch) return "";
  const YieldSearch& search = *r.design.yieldSearch;
  const YieldEstimate& y = *r.yield;
  const double fresh = y.yieldPercent(y.judged());
  if (fresh >= search.targetPercent) return "";
  double searched = 0.0;
  for (const YieldSearchRow& row : search.rows)
    if (row.order == r.design.order) searched = row.yieldPercent;
  return line("  Short of the %g %% asked for: the search's %.1f %% came from the draws it chose "
              "this design on. Ask for a little more to keep a margin.",
              search.targetPercent, searched);
}

std::string yieldSection(const DesignReport& r) {
  if (!r.yield) return "";
  const YieldEstimate& y = *r.yield;
  const std::string around =
      r.standard ? "its " + seriesLabel(r) + " value" : std::string("its full-precision value");
  std::string t =
      y.ownTolerances
          ? "\n" + line("Tolerance yield: every listed part drawn %s of its listed value",
                        y.distribution == ToleranceDistribution::kNormal
                            ? "from a normal distribution (sigma a third of its tolerance) "
                              "truncated at its own tolerance"
                            : "uniformly within its own tolerance")
          : "\n" + line("Tolerance yield: every part drawn %s of %s", drawnText(y).c_str(),
                        around.c_str());
  t += line("  %d trials, seed %llu%s", y.trials, static_cast<unsigned long long>(y.seed),
            r.seedGiven ? "" : " (chosen at random; --seed repeats the run)");
  t += yieldFigures(y, y.drawn);
  if (y.tuned) {
    t += "\n" + (r.design.coupled
                     ? line("Tuned: after each draw, %s", tuningRuleText(r).c_str())
                 : r.circuit().resonators.empty()
                     ? line("Tuned: the ladder has no resonant pair to trim, so the tuned "
                            "builds are the builds as drawn")
                     : line("Tuned: after each draw, every resonant pair's capacitor trimmed "
                            "until the pair resonates at its target"));
    t += yieldFigures(y, *y.tuned);
  }
  t += shortOfTargetNote(r);
  return t;
}

}  // namespace

std::string formatText(const DesignReport& report) {
  return designSection(report) + yieldSearchSection(report) + ladderSection(report) +
         componentSection(report) + builtSection(report) +
         resonatorSection(report) + checkSection(report) + tuningSection(report) +
         yieldSection(report);
}

}  // namespace filtercalc
