// filtercalc-design's command line, run as a user runs it: every bad
// command line with its exit status and its one line of error, the
// failures of the work (no table, a damaged one, no design, an output that
// cannot be written), --help and --version, where the table is looked for,
// and the atomic writing of --output.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/expected_text.h"
#include "tests/support/filter_requirements.h"
#include "tests/support/run_program.h"
#include "tests/support/sheet_text.h"

namespace {

namespace fs = std::filesystem;
using testing_support::joined;
using testing_support::RunResult;

// A working directory with the shipped table as flda.c, removed afterwards.
class DesignCommandLine : public testing_support::ShippedTableTest {
 protected:
  void SetUp() override {
    ShippedTableTest::SetUp();
    tablePath_ = (dir_ / "flda.c").string();
  }

  RunResult run(std::vector<std::string> arguments, const fs::path& workingDirectory,
                const std::string& program = testing_support::filtercalcDesignBinary()) {
    arguments.insert(arguments.begin(), program);
    const RunResult result = testing_support::runProgram(arguments, "", workingDirectory);
    EXPECT_FALSE(result.timedOut);
    return result;
  }
  RunResult run(const std::vector<std::string>& arguments) { return run(arguments, dir_); }

  // "{dir}" in an expected text stands for the working directory.
  std::string withDirectory(std::string text) const {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) {
      text.replace(at, 5, dir_.string());
    }
    return text;
  }

  std::vector<std::string> filesInDirectory() const { return testing_support::fileNamesIn(dir_); }

  std::string tablePath_;
};

// The typical LPF: 0.1 dB up to 10 MHz, 40 dB from 12 MHz on.
const std::vector<std::string> kLowPass =
    testing_support::designArguments(testing_support::requirementsNamed("LPF typical"));

// The typical LPF synthesised, the options given replacing those of the
// same name.
std::vector<std::string> synthesised(const std::vector<std::string>& changed) {
  std::vector<std::string> arguments = kLowPass;
  arguments.insert(arguments.begin() + 1, "--synthesise");
  for (size_t i = 0; i + 1 < changed.size(); i += 2) {
    const auto it = std::find(arguments.begin(), arguments.end(), changed[i]);
    if (it != arguments.end()) {
      *(it + 1) = changed[i + 1];
    } else {
      arguments.push_back(changed[i]);
      arguments.push_back(changed[i + 1]);
    }
  }
  return arguments;
}

TEST_F(DesignCommandLine, RefusesBadCommandLines) {
  const std::string kPrefix = "filtercalc-design: error: ";
  const auto band = [](const char* kind, const char* pass, const char* stop) {
    return std::vector<std::string>{kind, "--impedance", "50", "--ripple", "0.1", "--attenuation",
                                    "40", "--pass",      pass, "--stop",   stop};
  };
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {"no arguments", {}, "no filter kind: give lpf, hpf, bpf or brf (see --help)"},
      {"unknown kind", {"xpf", "--impedance", "50"}, "kind 'xpf': must be lpf, hpf, bpf or brf"},
      {"second kind", joined(kLowPass, {"hpf"}), "unexpected argument 'hpf' (see --help)"},
      {"unknown option", joined(kLowPass, {"--impedence", "50"}),
       "unknown option --impedence (see --help)"},
      {"option without its value", joined(kLowPass, {"--format"}), "--format: needs a value"},
      {"option given twice", joined(kLowPass, {"--ripple", "0.5"}),
       "--ripple: given more than once"},
      {"flag with a value", joined(kLowPass, {"--meet-edges=yes"}), "--meet-edges: takes no value"},
      {"required option missing",
       {"lpf", "--impedance", "50", "--ripple", "0.1", "--pass", "10", "--stop", "12"},
       "--attenuation is required (see --help)"},
      {"impedance zero",
       {"lpf", "--impedance", "0"},
       "--impedance 0: must be a whole number of ohms above 0"},
      {"impedance not whole",
       {"lpf", "--impedance=50.5"},
       "--impedance 50.5: must be a whole number of ohms above 0"},
      {"impedance beyond 32 bits",
       {"lpf", "--impedance", "4294967346"},
       "--impedance 4294967346: must be a whole number of ohms above 0"},
      {"ripple not on the menu",
       {"lpf", "--ripple", "0.2"},
       "--ripple 0.2: must be 0.05, 0.1, 0.5 or 1.0"},
      {"ripple with a control character",
       {"lpf", "--ripple", "0.1\n"},
       "--ripple 0.1?: must be 0.05, 0.1, 0.5 or 1.0"},
      {"attenuation with a unit",
       {"lpf", "--attenuation", "40dB"},
       "--attenuation 40dB: must be a whole number of dB"},
      {"edge zero",
       {"lpf", "--pass", "0"},
       "--pass 0: must be one or two positive finite numbers of MHz, as MHZ or MHZ,MHZ"},
      {"edge not a number",
       {"lpf", "--stop", "nan"},
       "--stop nan: must be one or two positive finite numbers of MHz, as MHZ or MHZ,MHZ"},
      {"edge infinite in Hz",
       {"lpf", "--stop", "1e35"},
       "--stop 1e35: must be one or two positive finite numbers of MHz, as MHZ or MHZ,MHZ"},
      {"three edges",
       {"bpf", "--pass", "9,10,11"},
       "--pass 9,10,11: must be one or two positive finite numbers of MHz, as MHZ or MHZ,MHZ"},
      {"empty edge",
       {"bpf", "--pass", "9,"},
       "--pass 9,: must be one or two positive finite numbers of MHz, as MHZ or MHZ,MHZ"},
      {"two edges for a low-pass", band("lpf", "10,11", "12"),
       "--pass 10,11: must be one edge for an LPF"},
      {"one edge for a band-pass", band("bpf", "10", "9,11"),
       "--pass 10: must be two edges, MHZ,MHZ for a BPF"},
      {"low-pass edges crossed", band("lpf", "12", "10"),
       "--stop 10: the stop-band edge of an LPF must not lie below its pass-band edge (--pass 12)"},
      {"high-pass edges crossed", band("hpf", "10", "12"),
       "--stop 12: the stop-band edge of an HPF must not lie above its pass-band edge (--pass 10)"},
      {"band-pass stop band inside", band("bpf", "9,11", "9.5,12"),
       "--stop 9.5,12: the stop-band edges of a BPF must lie outside its pass band (--pass 9,11)"},
      {"band-reject stop band outside", band("brf", "9.5,10.5", "9,10"),
       "--stop 9,10: the stop band of a BRF must lie inside its pass-band edges (--pass 9.5,10.5)"},
      {"k below the lower limit", band("lpf", "10", "40"),
       "--stop 40: the edges demand k = 0.25, below the table's lower limit 0.475 (bring the "
       "stop band closer to the pass band)"},
      {"k below the lower limit through the band transformation",
       joined(band("bpf", "9.65,10.35", "8,12"), {"--meet-edges"}),
       "--stop 8,12: the edges demand k = 0.1904 (through the band transformation), below "
       "the table's lower limit 0.475 (bring the stop band closer to the pass band)"},
      {"unknown format", joined(kLowPass, {"--format", "xml"}),
       "--format xml: must be text, csv, json, spice or touchstone"},
      {"too few points", joined(kLowPass, {"--format", "spice", "--points", "1"}),
       "--points 1: must be a whole number from 2 to 1000000"},
      {"sweep downwards",
       joined(kLowPass, {"--format", "touchstone", "--from", "12", "--to", "10"}),
       "--from 12: must lie below --to 10"},
      {"sweep start above the default end", joined(kLowPass, {"--format", "spice", "--from", "30"}),
       "--from: the sweep must run upwards, from 30 to 24 MHz"},
      {"sweep for a format without one", joined(kLowPass, {"--from", "5"}),
       "--from, --to and --points: only for --format spice or touchstone"},
      // Standard parts, their tolerance and the plot; each of these would
      // also write a plot, and none may.
      {"unknown series", joined(kLowPass, {"--plot", "plot.svg", "--series", "E25"}),
       "--series E25: must be E6, E12, E24, E48, E96 or E192"},
      {"series without its letter", joined(kLowPass, {"--series", "24"}),
       "--series 24: must be E6, E12, E24, E48, E96 or E192"},
      {"negative tolerance", joined(kLowPass, {"--plot", "plot.svg", "--tolerance", "-1"}),
       "--tolerance -1: must be a number of percent from 0 to 50"},
      {"absurd tolerance", joined(kLowPass, {"--tolerance", "50.01"}),
       "--tolerance 50.01: must be a number of percent from 0 to 50"},
      {"tolerance with a percent sign", joined(kLowPass, {"--tolerance", "5%"}),
       "--tolerance 5%: must be a number of percent from 0 to 50"},
      {"tolerance not a number", joined(kLowPass, {"--tolerance", "nan"}),
       "--tolerance nan: must be a number of percent from 0 to 50"},
      {"zero trials", joined(kLowPass, {"--plot", "plot.svg", "--tolerance", "1", "--trials", "0"}),
       "--trials 0: must be a whole number from 1 to 1000000"},
      {"absurd trials", joined(kLowPass, {"--tolerance", "1", "--trials", "1000001"}),
       "--trials 1000001: must be a whole number from 1 to 1000000"},
      {"negative seed", joined(kLowPass, {"--tolerance", "1", "--seed", "-1"}),
       "--seed -1: must be a whole number from 0 to 18446744073709551615"},
      {"seed beyond 64 bits",
       joined(kLowPass, {"--tolerance", "1", "--seed", "18446744073709551616"}),
       "--seed 18446744073709551616: must be a whole number from 0 to 18446744073709551615"},
      {"seed in hexadecimal", joined(kLowPass, {"--tolerance", "1", "--seed", "0x10"}),
       "--seed 0x10: must be a whole number from 0 to 18446744073709551615"},
      {"seed with a sign", joined(kLowPass, {"--tolerance", "1", "--seed", "+7"}),
       "--seed +7: must be a whole number from 0 to 18446744073709551615"},
      {"trials without a tolerance", joined(kLowPass, {"--plot", "plot.svg", "--trials", "10"}),
       "--trials: only with --tolerance or --parts"},
      {"seed without a tolerance", joined(kLowPass, {"--seed", "1"}),
       "--seed: only with --tolerance, or --trials or --yield with --parts"},
      {"tolerance for a netlist", joined(kLowPass, {"--format", "spice", "--tolerance", "1"}),
       "--tolerance: only for --format text, csv or json"},
      {"no jobs", joined(kLowPass, {"--plot", "plot.svg", "--tolerance", "1", "--jobs", "0"}),
       "--jobs 0: must be a whole number from 1 to 1024"},
      {"jobs not a number", joined(kLowPass, {"--tolerance", "1", "--jobs", "all"}),
       "--jobs all: must be a whole number from 1 to 1024"},
      {"absurd jobs", joined(kLowPass, {"--tolerance", "1", "--jobs=1025"}),
       "--jobs 1025: must be a whole number from 1 to 1024"},
      {"unknown distribution", joined(kLowPass, {"--tolerance", "1", "--distribution", "gauss"}),
       "--distribution gauss: must be uniform or normal"},
      {"tuned without a tolerance", joined(kLowPass, {"--plot", "plot.svg", "--tuned"}),
       "--tuned: only with --tolerance, or --trials or --yield with --parts"},
      {"distribution without a tolerance", joined(kLowPass, {"--distribution", "normal"}),
       "--distribution: only with --tolerance, or --trials or --yield with --parts"},
      {"jobs without a tolerance", joined(kLowPass, {"--jobs", "4"}),
       "--jobs: only with --tolerance, or --trials or --yield with --parts"},
      {"tuned with a value", joined(kLowPass, {"--tolerance", "1", "--tuned=yes"}),
       "--tuned: takes no value"},
      {"plot without a name", joined(kLowPass, {"--plot="}), "--plot: needs a file name"},
      {"plot to standard output", joined(kLowPass, {"--plot", "-"}),
       "--plot -: must name a file (the plot does not go to standard output)"},
      {"plot over the output", joined(kLowPass, {"--plot", "out.txt", "--output", "out.txt"}),
       "--plot out.txt: the same file as --output"},
      {"zero Q", joined(kLowPass, {"--q-inductor", "0"}),
       "--q-inductor 0: must be a quality factor, a positive finite number"},
      {"negative Q", joined(kLowPass, {"--q-capacitor", "-200"}),
       "--q-capacitor -200: must be a quality factor, a positive finite number"},
      {"Q not a number", joined(kLowPass, {"--q-inductor", "inf"}),
       "--q-inductor inf: must be a quality factor, a positive finite number"},
      {"Q frequency of zero", joined(kLowPass, {"--q-inductor", "100", "--q-at", "0"}),
       "--q-at 0: must be a positive finite number of MHz"},
      {"Q frequency without a Q", joined(kLowPass, {"--q-at", "10"}),
       "--q-at: only with --q-inductor or --q-capacitor"},
      {"loss bound without a Q", joined(kLowPass, {"--max-loss", "1"}),
       "--max-loss: only with --q-inductor, --q-capacitor or --parts"},
      {"loss bound of zero", joined(kLowPass, {"--q-inductor", "100", "--max-loss", "0"}),
       "--max-loss 0: must be a positive finite number of dB"},
      {"synthesised ripple of zero", synthesised({"--ripple", "0"}),
       "--ripple 0: must be a number of dB from 0.001 to 3"},
      {"negative synthesised ripple", synthesised({"--ripple", "-0.1"}),
       "--ripple -0.1: must be a number of dB from 0.001 to 3"},
      {"synthesised ripple above 3 dB", synthesised({"--ripple", "3.01"}),
       "--ripple 3.01: must be a number of dB from 0.001 to 3"},
      {"synthesised ripple not a number", synthesised({"--ripple", "nan"}),
       "--ripple nan: must be a number of dB from 0.001 to 3"},
      {"synthesised attenuation of zero", synthesised({"--attenuation", "0"}),
       "--attenuation 0: must be a number of dB above 0, up to 200"},
      {"synthesised attenuation above 200 dB", synthesised({"--attenuation", "200.5"}),
       "--attenuation 200.5: must be a number of dB above 0, up to 200"},
      {"synthesised impedance of zero", synthesised({"--impedance", "0"}),
       "--impedance 0: must be a number of ohms above 0"},
      {"order 1", synthesised({"--order", "1"}), "--order 1: must be a whole number from 2 to 25"},
      {"order above 25", synthesised({"--order", "26"}),
       "--order 26: must be a whole number from 2 to 25"},
      {"order not a number", synthesised({"--order", "seven"}),
       "--order seven: must be a whole number from 2 to 25"},
      {"order without --synthesise", joined(kLowPass, {"--order", "7"}),
       "--order: only with --synthesise"},
      {"yield without a tolerance", synthesised({"--yield", "90"}),
       "--yield: needs --tolerance, the parts' tolerance, or --parts"},
      {"yield of zero", synthesised({"--yield", "0", "--tolerance", "1"}),
       "--yield 0: must be a yield in percent, above 0 and at most 100"},
      {"yield above 100 %", synthesised({"--yield", "100.5", "--tolerance", "1"}),
       "--yield 100.5: must be a yield in percent, above 0 and at most 100"},
      {"yield from the table", synthesised({"--yield", "90", "--tolerance", "1", "--table", "t"}),
       "--table: not with --yield, which designs without the table"},
      {"yield at a forced order",
       synthesised({"--yield", "90", "--tolerance", "1", "--order", "7"}),
       "--order: not with --yield, which searches for the order"},
      {"yield meeting edges",
       joined(synthesised({"--yield", "90", "--tolerance", "1"}), {"--meet-edges"}),
       "--meet-edges: not with --yield, whose designs meet every edge"},
      {"the dual ladder of the sheet", joined(kLowPass, {"--dual"}),
       "--dual: only with --synthesise (the sheet draws one ladder)"},
      {"an approximation of the table", joined(kLowPass, {"--approximation", "chebyshev"}),
       "--approximation: only with --synthesise (the table holds elliptic designs)"},
      {"unknown approximation", synthesised({"--approximation", "gaussian"}),
       "--approximation gaussian: must be elliptic, chebyshev, inverse-chebyshev, butterworth, "
       "bessel or legendre"},
      {"a load of the table", joined(kLowPass, {"--load", "100"}),
       "--load: only with --synthesise (the table's designs end in the source's resistance)"},
      {"a load of 0", synthesised({"--load", "0"}), "--load 0: must be a number of ohms above 0"},
      {"a load far from the source", synthesised({"--load", "60000"}),
       "--load 60000: must lie from 0.001 to 1000 times --impedance"},
      {"table with --synthesise", synthesised({"--table", "flda.c"}),
       "--table: not with --synthesise, which designs without the table"},
      {"synthesised edges that leave no transition band", synthesised({"--stop", "10"}),
       "--stop 10: the stop-band edge of an LPF must lie above its pass-band edge (--pass 10)"},
      // A parts list gives every part its value's neighbours, its tolerance
      // and its Q: what would say otherwise is refused beside it. The list
      // is read only once the command line is right, so none need exist.
      {"a tolerance beside a parts list",
       joined(kLowPass, {"--parts", "p.csv", "--tolerance", "1", "--plot", "plot.svg"}),
       "--tolerance: not with --parts, whose parts have each their own tolerance"},
      {"a series beside a parts list", joined(kLowPass, {"--parts", "p.csv", "--series", "E24"}),
       "--series: not with --parts, which names the values"},
      {"a Q beside a parts list", joined(kLowPass, {"--q-capacitor", "300", "--parts", "p.csv"}),
       "--q-capacitor: not with --parts, whose parts have each their own Q"},
      {"pairs without a list", joined(kLowPass, {"--combine"}), "--combine: only with --parts"},
      {"no stray capacitance", joined(kLowPass, {"--stray-capacitance", "0"}),
       "--stray-capacitance 0: must be a number of pF above 0, at most 1e+06"},
      {"a negative stray capacitance", joined(kLowPass, {"--stray-capacitance", "-2"}),
       "--stray-capacitance -2: must be a number of pF above 0, at most 1e+06"},
      {"the listed parts' trials in a netlist",
       joined(kLowPass, {"--parts", "p.csv", "--trials", "100", "--format", "spice"}),
       "--trials: only for --format text, csv or json"},
      {"a parts list without a name", joined(kLowPass, {"--parts="}), "--parts: needs a file name"},
      {"options in another format", {"--options", "xml"}, "--options xml: must be json"},
      {"options without a format", {"--options"}, "--options: needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A synthesised design reads no table.
    const bool synthesise =
        std::find(c.arguments.begin(), c.arguments.end(), "--synthesise") != c.arguments.end();
    const RunResult result =
        run(synthesise ? c.arguments : joined({"--table", tablePath_}, c.arguments));
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, kPrefix + c.error + "\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(filesInDirectory(), (std::vector<std::string>{"flda.c"})) << "nothing written";
}

TEST_F(DesignCommandLine, ReportsFailuresOfTheWork) {
  testing_support::writeFile(dir_ / "damaged", "0.1 40.3 5 0.83 1.1 abc\n");
  fs::create_directory(dir_ / "existing directory");
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {"no table at --table", joined(kLowPass, {"--table", "{dir}/none"}),
       "--table {dir}/none: cannot open the table"},
      {"a directory as the table", joined(kLowPass, {"--table", "{dir}"}),
       "--table {dir}: cannot open the table"},
      {"damaged table", joined(kLowPass, {"--table", "{dir}/damaged"}),
       "the table {dir}/damaged is damaged: it holds text that is not a number, or a record cut "
       "short"},
      {"no design fits",
       {"lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "200", "--pass", "10",
        "--stop", "12", "--table", "{dir}/flda.c"},
       "no design in {dir}/flda.c fits: ripple 0.10 dB, at least 200 dB, k of at least 0.8083 "
       "(the required 0.8333 less the 0.025 tolerance)"},
      {"output into a missing directory",
       joined(kLowPass, {"--table", "{dir}/flda.c", "--output", "{dir}/missing/design.txt"}),
       "--output {dir}/missing/design.txt: No such file or directory"},
      {"output over a directory",
       joined(kLowPass, {"--table", "{dir}/flda.c", "--output", "{dir}/existing directory"}),
       "--output {dir}/existing directory: Is a directory"},
      // The plot is written first: when it fails, the output is not written.
      {"plot into a missing directory",
       joined(kLowPass, {"--table", "{dir}/flda.c", "--plot", "{dir}/missing/plot.svg", "--output",
                         "{dir}/design.txt"}),
       "--plot {dir}/missing/plot.svg: No such file or directory"},
      {"plot over a directory",
       joined(kLowPass, {"--table", "{dir}/flda.c", "--plot", "{dir}/existing directory"}),
       "--plot {dir}/existing directory: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments;
    for (const auto& argument : c.arguments) arguments.push_back(withDirectory(argument));
    const RunResult result = run(arguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "filtercalc-design: error: " + withDirectory(c.error) + "\n");
    EXPECT_EQ(result.out, "");
  }
  // Nothing was left behind: no temporary file, no partial output.
  EXPECT_EQ(filesInDirectory(),
            (std::vector<std::string>{"damaged", "existing directory", "flda.c"}));
}

TEST_F(DesignCommandLine, HelpAndVersion) {
  for (const char* option : {"--help", "-h"}) {
    const RunResult help = run(joined(kLowPass, {option, "--ripple", "0.2"}));
    EXPECT_EQ(help.exitStatus, 0) << option;
    EXPECT_EQ(help.out.rfind("usage: filtercalc-design KIND --impedance OHMS", 0), 0u) << option;
    EXPECT_EQ(help.err, "");
  }
  const RunResult version = run({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("filtercalc-design \\d+\\.\\d+\n")))
      << version.out;
}

// Without --table: ./flda.c first, then the installed table of the
// program's own prefix, then the table beside it (the build tree).
TEST_F(DesignCommandLine, FindsTheTable) {
  const std::string design = testing_support::filtercalcDesignBinary();
  const fs::path work = dir_ / "work";
  fs::create_directory(work);
  const auto tableLine = [](const RunResult& result) {
    std::smatch m;
    return std::regex_search(result.out, m, std::regex("Table: ([^\n]*)\n")) ? m[1].str()
                                                                             : std::string();
  };

  // The working directory's own table wins, as for the calculator.
  testing_support::writeFile(work / "flda.c", testing_support::kTypicalRecord);
  RunResult result = run(kLowPass, work);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(tableLine(result), "./flda.c");
  EXPECT_NE(result.out.find("order n=5, k=0.830, attenuation 40.30 dB"), std::string::npos);
  fs::remove(work / "flda.c");

  // An installed program: <prefix>/bin and <prefix>/share/filtercalc.
  const fs::path prefix = dir_ / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "filtercalc");
  fs::copy_file(design, prefix / "bin" / "filtercalc-design");
  fs::copy_file(tablePath_, prefix / "share" / "filtercalc" / "flda.c");
  result = run(kLowPass, work, (prefix / "bin" / "filtercalc-design").string());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(tableLine(result), (prefix / "share" / "filtercalc" / "flda.c").string());

  // Without an installed table, the program's own directory.
  fs::remove(prefix / "share" / "filtercalc" / "flda.c");
  fs::copy_file(tablePath_, prefix / "bin" / "flda.c");
  result = run(kLowPass, work, (prefix / "bin" / "filtercalc-design").string());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(tableLine(result), (prefix / "bin" / "flda.c").string());

  // And none at all.
  fs::remove(prefix / "bin" / "flda.c");
  result = run(kLowPass, work, (prefix / "bin" / "filtercalc-design").string());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "filtercalc-design: error: no table found (tried ./flda.c, " +
                            (prefix / "share" / "filtercalc" / "flda.c").string() + ", " +
                            (prefix / "bin" / "flda.c").string() + "); give --table FILE\n");
}

TEST_F(DesignCommandLine, WritesTheOutputFileAtomically) {
  const std::vector<std::string> json =
      joined(kLowPass, {"--table", tablePath_, "--format", "json"});
  const RunResult toStandardOutput = run(json);
  ASSERT_EQ(toStandardOutput.exitStatus, 0);
  const fs::path output = dir_ / "design.json";
  testing_support::writeFile(output, "an older file\n");

  const RunResult toFile = run(joined(json, {"--output", output.string()}));
  EXPECT_EQ(toFile.exitStatus, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(testing_support::readFile(output.string()), toStandardOutput.out);
  EXPECT_EQ(filesInDirectory(), (std::vector<std::string>{"design.json", "flda.c"}));
  // A new file has the permissions of any file the user creates.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(output.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

  // "-" is standard output.
  const RunResult dash = run(joined(json, {"--output", "-"}));
  EXPECT_EQ(dash.out, toStandardOutput.out);
}

}  // namespace
