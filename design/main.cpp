// filtercalc-design: the calculator's design, taken off its sheet.
//
// Runs the calculator's own search and synthesis on answers given as
// options, and writes the design with every value at full precision, as a
// table for a person, CSV or JSON for scripts, a SPICE netlist or a
// Touchstone file; with standard parts (--series), their tolerance yield
// (--tolerance) and a picture of the response (--plot). Exit status 0 on
// success, 1 when no design fits or a file cannot be read or written, 2 for
// a bad command line (with nothing written).
//
// SIGINT, SIGTERM and SIGHUP are taken in hand (platform/stop_signals.h):
// one that arrives stops the tolerance trials at once, and whenever it
// arrives, nothing more is written and the program ends by it. With
// --tolerance and a terminal on standard error, the trials show their
// progress there; on anything else standard error stays silent.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "design/calculator_design.h"
#include "design/command_line.h"
#include "design/design_report.h"
#include "design/output_formats.h"
#include "design/part_losses.h"
#include "design/synthesised_design.h"
#include "design/yield_search.h"
#include "design/response_plot.h"
#include "design/svg_plot.h"
#include "design/yield_progress.h"
#include "platform/atomic_file.h"
#include "platform/printable_text.h"
#include "platform/stop_signals.h"

namespace {

using namespace filtercalc;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "filtercalc-design: error: %s\n", message.c_str());
  return status;
}

std::string formatted(const DesignReport& report, OutputFormat format) {
  switch (format) {
    case OutputFormat::kCsv:
      return formatCsv(report);
    case OutputFormat::kJson:
      return formatJson(report);
    case OutputFormat::kSpice:
      return formatSpice(report);
    case OutputFormat::kTouchstone:
      return formatTouchstone(report);
    case OutputFormat::kText:
      break;
  }
  return formatText(report);
}

// The sweep is judged against the default span once the edges are known.
std::optional<std::string> sweepProblem(const DesignRequest& request,
                                        const Requirement& requirement) {
  const Sweep sweep = sweepOf(request, requirement);
  if (sweep.fromHertz < sweep.toHertz) return std::nullopt;
  char text[128];
  std::snprintf(text, sizeof text, "--%s: the sweep must run upwards, from %.9g to %.9g MHz",
                request.fromMhz ? "from" : "to", sweep.fromHertz / 1e6, sweep.toHertz / 1e6);
  return std::string(text);
}

// Writes the response picture atomically; the message when it fails.
std::optional<std::string> writePlot(const DesignReport& report, const std::string& path) {
  std::string error;
  const std::optional<std::string> svg = responsePlotSvg(responsePlotOf(report), error);
  if (!svg) return "--plot " + printable(path) + ": cannot draw the response: " + error;
  if (!writeFileAtomically(path, *svg, error)) return "--plot " + printable(path) + ": " + error;
  return std::nullopt;
}

// The report, with the trials' progress on a terminal; nullopt when a
// signal stopped the trials.
std::optional<DesignReport> reportWatched(const DesignRequest& request, FilterDesign design,
                                          const StopSignals& signals) {
  std::optional<ProgressLine> progress;
  if (request.tolerancePercent && isatty(STDERR_FILENO)) {
    progress.emplace(stderr, yieldSettingsOf(request, 0).trials);
  }
  std::optional<DesignReport> report =
      makeReport(request, std::move(design), [&](int trialsDone) {
        if (signals.requested()) return false;
        if (progress) progress->show(trialsDone);
        return true;
      });
  if (progress) progress->clear();
  return report;
}

int run(int argc, char** argv, const StopSignals& signals) {
  const ParsedCommandLine parsed = parseCommandLine(argc, argv);
  switch (parsed.action) {
    case ParsedCommandLine::Action::kHelp:
      std::fputs(usageText().c_str(), stdout);
      return 0;
    case ParsedCommandLine::Action::kVersion:
      std::printf("%s\n", programAndVersion().c_str());
      return 0;
    case ParsedCommandLine::Action::kError:
      return fail(kExitUsage, parsed.error);
    case ParsedCommandLine::Action::kDesign:
      break;
  }
  DesignRequest request = parsed.request;
  std::optional<FilterDesign> design;
  if (request.yieldPercent) {
    // One seed for the search and the final estimate.
    if (!request.seed) {
      request.seed = freshSeed();
      request.seedChosen = true;
    }
    std::optional<ProgressLine> progress;
    if (isatty(STDERR_FILENO)) progress.emplace(stderr, 1);
    YieldSearchOutcome searched = searchForYield(request, [&](const std::string& doing) {
      if (signals.requested()) return false;
      if (progress && !doing.empty()) progress->showText(doing);
      return true;
    });
    if (progress) progress->clear();
    if (searched.stopped || signals.requested()) signals.endBySignal();
    if (!searched.design) return fail(searched.failureStatus, searched.failure);
    if (const auto refused = sweepProblem(request, searched.design->requirement)) {
      return fail(kExitUsage, *refused);
    }
    design = std::move(searched.design);
  } else if (request.synthesise) {
    SynthesisOutcome synthesised = synthesiseDesign(request);
    if (!synthesised.design) return fail(synthesised.failureStatus, synthesised.failure);
    if (const auto refused = sweepProblem(request, synthesised.design->requirement)) {
      return fail(kExitUsage, *refused);
    }
    design = std::move(synthesised.design);
  } else {
    if (const auto refused = enterAnswers(request)) return fail(kExitUsage, *refused);
    if (const auto refused = sweepProblem(request, enteredRequirement(request))) {
      return fail(kExitUsage, *refused);
    }
    TableDesignOutcome found = designFromTable(request);
    if (!found.design) return fail(kExitFailure, found.failure);
    design = std::move(found.design);
  }
  applyPartLosses(request, *design);
  const std::optional<DesignReport> watched = reportWatched(request, std::move(*design), signals);
  if (!watched || signals.requested()) signals.endBySignal();
  const DesignReport& report = *watched;
  const std::string output = formatted(report, request.format);
  // The plot first: when it cannot be written, nothing else is.
  if (request.plotPath) {
    if (const auto failed = writePlot(report, *request.plotPath)) {
      return fail(kExitFailure, *failed);
    }
  }
  if (signals.requested()) signals.endBySignal();

  if (!request.outputPath || *request.outputPath == "-") {
    if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() ||
        std::fflush(stdout) != 0) {
      return fail(kExitFailure, "cannot write to standard output");
    }
    return 0;
  }
  std::string error;
  if (!writeFileAtomically(*request.outputPath, output, error)) {
    return fail(kExitFailure, "--output " + printable(*request.outputPath) + ": " + error);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const StopSignals signals;
  const int status = run(argc, argv, signals);
  // A signal during the last write: the file is whole, and the program
  // still ends as the signal asked.
  if (signals.requested()) signals.endBySignal();
  return status;
}
