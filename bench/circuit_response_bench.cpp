// The one simulation's cost: an evaluation of the loss and a check of the
// bands, for lossless ladders (the four-real path), for parts with a
// finite Q (the complex path) and for listed parts with their own Q and
// self-resonance and a stray capacitance at every node.
//
//   filtercalc_circuit_response_bench [--rounds N] [--evaluations N] [--checks N]
//
// Each circuit is designed by the program's own synthesis; the loss is
// evaluated at --evaluations frequencies across its sweep, the check run
// --checks times, in --rounds rounds (default 7), and the median round is
// shown, in nanoseconds per evaluation and microseconds per check. Judge
// it on a quiet machine, in a release build, and compare two builds by
// running them one after the other, several times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "circuit/circuit_response.h"
#include "design/making/synthesised_design.h"
#include "design/parts/listed_parts.h"
#include "design/parts/part_losses.h"
#include "design/parts/parts_list_reader.h"
#include "design/parts/stray_capacitance.h"
#include "design/program/command_line.h"
#include "design/values/requirement_check.h"

namespace {

using namespace filtercalc;

struct Options {
  int rounds = 7;
  int evaluations = 200000;
  int checks = 300;
};

[[noreturn]] void usage(const char* problem) {
  std::fprintf(stderr, "filtercalc_circuit_response_bench: %s\n", problem);
  std::fprintf(stderr,
               "usage: filtercalc_circuit_response_bench [--rounds N] [--evaluations N] "
               "[--checks N]\n");
  std::exit(2);
}

int wholeNumber(const char* text, const char* name) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 1 || value > 100000000) {
    usage((std::string(name) + ": not a whole number from 1 to 100000000").c_str());
  }
  return static_cast<int>(value);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage((name + ": needs a value").c_str());
      return argv[++i];
    };
    if (name == "--rounds") {
      o.rounds = wholeNumber(value(), "--rounds");
    } else if (name == "--evaluations") {
      o.evaluations = wholeNumber(value(), "--evaluations");
    } else if (name == "--checks") {
      o.checks = wholeNumber(value(), "--checks");
    } else if (name == "--help") {
      std::printf(
          "usage: filtercalc_circuit_response_bench [--rounds N] [--evaluations N] "
          "[--checks N]\n");
      std::exit(0);
    } else {
      usage(("unknown argument " + name).c_str());
    }
  }
  return o;
}

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  bool listed = false;  // built of kList's parts, with a 2 pF stray at every node
};

// Inductors with a Q of 80 and a self-resonance, capacitors with a Q of 600.
constexpr char kList[] =
    "type,value,tolerance,q,q_at_mhz,srf_mhz,min,max\n"
    "L,E24,2,80,10,400,10n,100u\n"
    "C,E24,2,600,10,2000,1p,100n\n";

const Case kCases[] = {
    {"LPF order 7, lossless",
     {"lpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "60",
      "--pass", "10", "--stop", "12"}},
    {"BPF order 5, lossless",
     {"bpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40",
      "--pass", "9.51249218,10.5124922", "--stop", "9.23194885,10.8319492"}},
    {"BPF order 5, Q 150 / 800",
     {"bpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40",
      "--pass", "9.51249218,10.5124922", "--stop", "9.23194885,10.8319492", "--q-inductor", "150",
      "--q-capacitor", "800"}},
    {"BPF order 5, listed parts",
     {"bpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40",
      "--pass", "9.51249218,10.5124922", "--stop", "9.23194885,10.8319492", "--stray-capacitance",
      "2"},
     true},
};

volatile double gSink = 0;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  std::printf("%-28s %16s %14s\n", "circuit", "ns/evaluation", "us/check");
  for (const Case& c : kCases) {
    const ParsedCommandLine parsed = parseArguments(c.arguments);
    if (parsed.action != ParsedCommandLine::Action::kDesign) {
      std::fprintf(stderr, "filtercalc_circuit_response_bench: %s\n", parsed.error.c_str());
      return 1;
    }
    MadeDesign made = synthesiseDesign(parsed.request);
    if (!made.design) {
      std::fprintf(stderr, "filtercalc_circuit_response_bench: %s\n", made.failure.c_str());
      return 1;
    }
    applyStrayCapacitance(parsed.request, *made.design);
    applyPartLosses(parsed.request, *made.design);
    FilterDesign& d = *made.design;
    if (c.listed) {
      const PartsList list = *readPartsList(kList, "bench").list;
      ListedBuild built = *buildFromList(d.circuit, d.circuit.values(), list, false).build;
      d.circuit = std::move(built.circuit);
      d.requirement.judgeFlatness = true;
    }
    const std::vector<double> values = d.circuit.values();
    const LadderResponse ladder(d.circuit, values);
    const BandEdges& e = d.requirement.edges;
    const double low = isBandKind(e.kind) ? e.bottomMinusL / 2 : e.cutout / 100;
    const double high = isBandKind(e.kind) ? e.bottomPlusL * 2 : e.bottom * 2;
    std::vector<double> evaluation, check;
    for (int round = 0; round < options.rounds; ++round) {
      auto start = std::chrono::steady_clock::now();
      double sum = 0;
      for (int i = 0; i < options.evaluations; ++i) {
        sum += ladder.lossRatio(low + (high - low) * i / options.evaluations);
      }
      gSink = sum;
      evaluation.push_back(
          std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
              .count() /
          options.evaluations);
      start = std::chrono::steady_clock::now();
      for (int i = 0; i < options.checks; ++i) {
        gSink = checkRequirement(d.circuit, values, d.requirement).bands.stop.lossDb;
      }
      check.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count() /
          options.checks);
    }
    std::printf("%-28s %16.1f %14.1f\n", c.name, median(evaluation), median(check));
  }
  return 0;
}
