// A filter's ladder as a value: the one description of the circuit that
// filtercalc-design's table, netlist and Touchstone writers, its plots, its
// checks and the simulation (circuit_response.h) all read. It owns what it
// describes (labels, kinds and values of the parts, nodes, branches,
// resonant pairs and terminations) for a ladder of any order, whether it
// was laid out from the calculator's design or from a synthesised one
// (ladder_layout.h).
//
// A circuit is a row of nodes, 1 (the input) to nodeCount (the output), with
// 0 for ground. A source resistor feeds node 1 and a load resistor ends at
// the last node. In between, in signal order, stand the branches: a series
// branch joins node i to i+1, a shunt branch joins node i to ground. A
// branch is a two-terminal network of parts, built by connecting parts or
// smaller networks in series or in parallel. The branches of the sheets'
// ladders are one or more legs side by side, each a part or parts in
// series, such as (Ls2 + Cs2) || Cp2 || Lp2; the dual band-pass and
// band-reject ladders nest one level more, Ls2 + Cs2 + (Lp2 || Cp2).
//
// The resonant pairs are an inductor and a capacitor tuned together, in
// series within a leg or in parallel as two legs, each with the frequency
// it is tuned to: a low-pass or high-pass trap's loss pole, or the band
// kinds' centre.
//
// Parts are lossless unless the circuit gives them a quality factor. The
// law: Q holds at one frequency f_q. Each inductor L then has a fixed series
// resistance 2π f_q L / Q, and each capacitor C a fixed parallel resistance
// Q / (2π f_q C), so that a netlist of plain resistors is the same circuit.
// The resistances follow each part's own value, so a part drawn or rounded
// to another value keeps its Q. A part may have a Q of its own, at a
// frequency of its own (a listed part's), by the same law.
//
// Besides its components a circuit may hold parasitic elements, which are
// parts of the circuit like any other but belong to no design: the
// self-resonance of a real part (an inductor's parallel capacitance, a
// capacitor's series inductance) and the stray capacitance of the board
// from a node to ground. Their values are fixed where they are made
// (part_parasitics.h); nothing that varies, rounds or tunes the
// components (the trials, the standard series, the tuning) touches them,
// and they are lossless. A component may also be built of two parts in
// series or in parallel: the second is a part of its own, `of` the first.
#ifndef FILTERCALC_CIRCUIT_LADDER_CIRCUIT_H_
#define FILTERCALC_CIRCUIT_LADDER_CIRCUIT_H_

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "circuit/filter_type.h"

namespace filtercalc {

enum class PartType { kInductor, kCapacitor };

// What a part is in its circuit: a component (a part of the design, or of
// its build), or a parasitic element.
enum class PartRole {
  kComponent,
  kSelfResonance,  // a real part's self-resonance: Cpar across an inductor, Lpar in series with a capacitor
  kStray,          // a node's stray capacitance to ground
};

// A quality factor that holds at a frequency (Hz).
struct OwnQuality {
  double q;
  double atHertz;
};

struct Part {
  std::string label;  // "C1", "L2", "Ls3", "Cp4"; "Cpar_L2", "Cstray3"
  PartType type;
  double value;  // henries or farads
  int branch;    // index into LadderCircuit::branches
  PartRole role = PartRole::kComponent;
  // The part this one belongs to: the host of a self-resonance, the first
  // part of a component built of two; -1 for none.
  int of = -1;
  std::optional<OwnQuality> quality = std::nullopt;  // its own Q, instead of the circuit's

  bool parasitic() const { return role != PartRole::kComponent; }
};

// "H" or "F".
const char* unitOf(PartType type);

// A two-terminal network of parts.
struct Network {
  enum class Form { kPart, kSeries, kParallel };
  Form form = Form::kPart;
  int part = -1;                 // kPart: index into LadderCircuit::parts
  std::vector<Network> members;  // kSeries, kParallel: two or more

  static Network ofPart(int part) { return {Form::kPart, part, {}}; }
  // Several members in series or in parallel; a single member stands alone.
  static Network inSeries(std::vector<Network> members);
  static Network inParallel(std::vector<Network> members);

  // The networks side by side at the top: a parallel network's members, or
  // the network itself.
  std::vector<const Network*> legs() const;
  // Every part of the network, in the order it is written.
  std::vector<int> parts() const;
};

// The quality factors of the parts (none: lossless) and the frequency at
// which they hold.
struct PartQuality {
  std::optional<double> inductorQ;
  std::optional<double> capacitorQ;
  double atHertz = 0.0;

  bool lossless() const { return !inductorQ && !capacitorQ; }
  // An inductor's series resistance, 0 when lossless.
  double seriesOhms(double henries) const;
  // A capacitor's parallel conductance, 0 when lossless.
  double parallelSiemens(double farads) const;
};

enum class Placement { kSeries, kShunt };

struct Branch {
  Placement placement;
  int node;  // series: from `node` to `node + 1`; shunt: from `node` to ground
  Network network;
  int toNode() const { return placement == Placement::kSeries ? node + 1 : 0; }
};

// An inductor and a capacitor tuned together.
struct ResonantPair {
  int inductor;   // index into LadderCircuit::parts
  int capacitor;  // index into LadderCircuit::parts
  bool series;    // in series within one leg, else in parallel
  double targetHertz;
};

struct LadderCircuit {
  FilterType kind = FilterType::kLowPass;
  int order = 0;
  int nodeCount = 1;  // nodes 1 (input) to nodeCount (output); 0 is ground
  double sourceOhms = 0.0;
  double loadOhms = 0.0;
  PartQuality quality;
  std::vector<Part> parts;        // in the order of the sheet's pattern
  std::vector<Branch> branches;   // in signal order, from the input
  std::vector<ResonantPair> resonators;

  // One value per part, in the order of `parts`.
  std::vector<double> values() const;
  // Whether every part is lossless: no Q for the circuit and none of its own.
  bool lossless() const;
  // Whether it holds parasitic elements or components built of two parts.
  bool hasParasiticsOrPairs() const;
};

// The series resistance of inductor `part` at this value, the parallel
// conductance of capacitor `part`: by its own Q, else the circuit's, 0 for
// a lossless part (and every parasitic element).
double seriesOhmsOf(const LadderCircuit& circuit, int part, double henries);
double parallelSiemensOf(const LadderCircuit& circuit, int part, double farads);

// 1 / (2π √(L C)), in Hz.
double resonantHertz(double henries, double farads);

// A pair's own resonance with these values (one per part), in Hz.
double pairHertz(const ResonantPair& pair, std::span<const double> values);

}  // namespace filtercalc

#endif  // FILTERCALC_CIRCUIT_LADDER_CIRCUIT_H_
