// The SPICE netlist: plain syntax that ngspice -b runs as it stands and
// other simulators read.
//
//   * title line
//   V1 src 0 DC 0 AC 2       a 2 V source ...
//   RS src in <R>            ... behind the source resistor, into node "in"
//   <the ladder>             from "in" to "out", node 0 is ground
//   RL out 0 <R>             the load resistor
//   .options noopac
//   .ac lin <N> <from> <to>
//   .control ... .endc       ngspice: prints the insertion loss over the sweep
//   .end
//
// A ladder's inductors form loops and its capacitors cut nodes off at DC,
// which leaves the operating point that an AC analysis starts from
// singular; the circuit is linear, so ngspice is told to skip it (noopac).
// The control block ends ngspice when it runs in batch mode (-b), where
// nothing else is left to do, and leaves an interactive session open.
// With a 2 V source V(out) is 1 in a lossless pass band, so the insertion
// loss is -20 log10 |V(out)|. Every element is named by its SPICE letter
// followed by the sheet's label (LLs2 is Ls2, CCp4 is Cp4, CC1 is C1), and
// every value is at full precision (or, with --series, the standard value
// of its series). The inner node of a leg of two parts in
// series is named after the first of them ("mLs2").
#include <string>

#include "design/writers/output_formats.h"

namespace filtercalc {
namespace {

std::string nodeName(const LadderCircuit& circuit, int node) {
  if (node == 0) return "0";
  if (node == 1) return "in";
  if (node == circuit.nodeCount) return "out";
  return "n" + std::to_string(node);
}

std::string element(const Part& part, const std::string& from, const std::string& to,
                    double value) {
  const char* letter = part.type == PartType::kInductor ? "L" : "C";
  return letter + part.label + " " + from + " " + to + " " + exactValue(value) + "\n";
}

// The elements of a network between two nodes. Parts in series pass
// through inner nodes named after the part before them ("mLs2"); networks
// side by side share both ends.
void network(const DesignReport& r, const Network& n, const std::string& from,
             const std::string& to, std::string& text) {
  const LadderCircuit& c = r.builtCircuit();
  switch (n.form) {
    case Network::Form::kPart: {
      const auto index = static_cast<size_t>(n.part);
      const Part& part = c.parts[index];
      const double value = r.builtValues()[index];
      // A part's loss resistance is named after it: RL2 is L2's.
      const bool inductor = part.type == PartType::kInductor;
      const double ohms = inductor ? seriesOhmsOf(c, n.part, value) : 0.0;
      const double siemens = inductor ? 0.0 : parallelSiemensOf(c, n.part, value);
      if (ohms > 0.0) {
        const std::string inner = "r" + part.label;
        text += element(part, from, inner, value);
        text += "R" + part.label + " " + inner + " " + to + " " + exactValue(ohms) + "\n";
      } else if (siemens > 0.0) {
        text += element(part, from, to, value);
        text += "R" + part.label + " " + from + " " + to + " " + exactValue(1.0 / siemens) + "\n";
      } else {
        text += element(part, from, to, value);
      }
      return;
    }
    case Network::Form::kParallel:
      for (const Network& member : n.members) network(r, member, from, to, text);
      return;
    case Network::Form::kSeries: {
      std::string start = from;
      for (size_t i = 0; i < n.members.size(); ++i) {
        const Network& member = n.members[i];
        const std::string next =
            i + 1 < n.members.size()
                ? "m" + c.parts[static_cast<size_t>(member.parts().front())].label
                : to;
        network(r, member, start, next, text);
        start = next;
      }
      return;
    }
  }
}

std::string ladder(const DesignReport& r) {
  const LadderCircuit& c = r.builtCircuit();
  std::string text;
  for (size_t b = 0; b < c.branches.size(); ++b) {
    const Branch& branch = c.branches[b];
    text += "* " + r.builtBranches[b].position + ": " + r.builtBranches[b].formula + "\n";
    network(r, branch.network, nodeName(c, branch.node), nodeName(c, branch.toNode()), text);
  }
  return text;
}

}  // namespace

std::string formatSpice(const DesignReport& r) {
  const LadderCircuit& c = r.builtCircuit();
  const std::string source = fullPrecision(c.sourceOhms);
  const std::string load = fullPrecision(c.loadOhms);
  std::string text = "* " + programAndVersion() + ": " + kindName(c.kind) +
                     " n=" + std::to_string(r.design.order) + ", " + source + " ohm" +
                     originText(r) + "\n";
  text += "* The ladder " + ladderWords(r) + ", " + builtValuesText(r) + ", between a source\n";
  text += c.sourceOhms == c.loadOhms
              ? "* and a load resistor of " + source + " ohm."
              : "* resistor of " + source + " ohm and a load resistor of " + load + " ohm.";
  text += c.sourceOhms == c.loadOhms
              ? " V(out) is 1 in a lossless pass band:\n"
                "* the insertion loss is -20 log10 |V(out)| dB.\n"
              : "\n* The transducer loss is -20 log10 (|V(out)| sqrt(" + source + "/" + load +
                    ")) dB.\n";
  if (!c.quality.lossless()) {
    text += "* Parts with a finite Q at f = " + fullPrecision(c.quality.atHertz) +
            " Hz: each inductor L has a series\n"
            "* resistor R<label> of 2 pi f L / Q, each capacitor C a parallel one of Q / (2 pi f "
            "C).\n";
  }
  if (r.partsList) {
    text += "* Listed parts from " + r.partsList->name + ", SHA-256 " + r.partsList->sha256 +
            ":\n"
            "* each with its own Q at its own f (a series resistor R<label> of 2 pi f L / Q, a\n"
            "* parallel one of Q / (2 pi f C)) and its self-resonance (Cpar_<label> across an\n"
            "* inductor, Lpar_<label> in series with a capacitor).\n";
  }
  if (r.design.stray) {
    text += "* The board's stray capacitance Cstray<node>, " + fullPrecision(r.design.stray->farads) +
            " F from every node to ground.\n";
  }
  text += "V1 src 0 DC 0 AC 2\n";
  text += "RS src in " + source + "\n";
  text += ladder(r);
  text += "RL out 0 " + load + "\n";
  text += ".options noopac\n";
  text += ".ac lin " + std::to_string(r.sweep.points) + " " + fullPrecision(r.sweep.fromHertz) +
          " " + fullPrecision(r.sweep.toHertz) + "\n";
  text +=
      ".control\n"
      "set numdgt=9\n"
      "run\n"
      "let loss = -20*log10(mag(v(out))" +
      (c.sourceOhms == c.loadOhms ? std::string() : "*sqrt(" + source + "/" + load + ")") +
      ")\n"
      "print loss\n"
      "if $?batchmode\n"
      "quit\n"
      "end\n"
      ".endc\n"
      ".end\n";
  return text;
}

}  // namespace filtercalc
