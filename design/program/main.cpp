// filtercalc-design: the calculator's design taken off its sheet, any design
// the engine synthesises, and the design for a yield.
//
// Parses the command line into a request (command_line.h), hands it to the
// one entry (design/report/design_entry.h) and writes what comes back: the
// report in its format on standard output or to --output, the plot to
// --plot and the schematic to --schematic, each file atomically. Exit status 0 on success, 1 when there is no
// design or a file cannot be read or written, 2 for a bad command line
// (with nothing written).
//
// SIGINT, SIGTERM and SIGHUP are taken in hand (platform/stop_signals.h):
// one that arrives stops the search and the trials at once, and whenever it
// arrives, nothing more is written and the program ends by it. With a
// terminal on standard error, the search of --yield and the trials of
// --tolerance show their progress there (progress_line.h); on anything else
// standard error stays silent.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "design/program/command_line.h"
#include "design/program/parts_file.h"
#include "design/program/progress_line.h"
#include "design/report/design_entry.h"
#include "design/writers/output_formats.h"
#include "design/writers/report_schematic.h"
#include "design/writers/response_plot.h"
#include "design/writers/svg_plot.h"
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

// Writes the response picture atomically; the message when it fails.
std::optional<std::string> writePlot(const DesignReport& report, const std::string& path) {
  std::string error;
  const std::optional<std::string> svg = responsePlotSvg(responsePlotOf(report), error);
  if (!svg) return "--plot " + printable(path) + ": cannot draw the response: " + error;
  if (!writeFileAtomically(path, *svg, error)) return "--plot " + printable(path) + ": " + error;
  return std::nullopt;
}

// Writes the schematic atomically; the message when it fails.
std::optional<std::string> writeSchematic(const DesignReport& report, const std::string& path) {
  std::string error;
  if (!writeFileAtomically(path, reportSchematicSvg(report), error)) {
    return "--schematic " + printable(path) + ": " + error;
  }
  return std::nullopt;
}

// The design's progress on a terminal: the search's candidates, then the
// trials, each stage on a line of its own timing.
class TerminalProgress {
 public:
  explicit TerminalProgress(const StopSignals& signals)
      : signals_(signals), onTerminal_(isatty(STDERR_FILENO) != 0) {}

  bool operator()(const DesignProgress& progress) {
    if (signals_.requested()) return false;
    if (!onTerminal_) return true;
    if (!line_ || stage_ != progress.stage) {
      line_.reset();
      line_.emplace(stderr, progress.total);
      stage_ = progress.stage;
    }
    if (progress.stage == DesignProgress::Stage::kSearch) {
      char text[160];
      std::snprintf(text, sizeof text, "filtercalc-design: searching order %d, margins %d of %d",
                    progress.order, progress.done, progress.total);
      line_->showText(text);
    } else {
      line_->show(progress.done);
    }
    return true;
  }

  void clear() { line_.reset(); }

 private:
  const StopSignals& signals_;
  bool onTerminal_;
  std::optional<ProgressLine> line_;
  DesignProgress::Stage stage_ = DesignProgress::Stage::kTrials;
};

int run(int argc, char** argv, const StopSignals& signals) {
  const ParsedCommandLine parsed = parseCommandLine(argc, argv);
  switch (parsed.action) {
    case ParsedCommandLine::Action::kHelp:
      std::fputs(usageText().c_str(), stdout);
      return 0;
    case ParsedCommandLine::Action::kVersion:
      std::printf("%s\n", programAndVersion().c_str());
      return 0;
    case ParsedCommandLine::Action::kOptions:
      std::fputs(optionsJson().c_str(), stdout);
      return 0;
    case ParsedCommandLine::Action::kError:
      return fail(kExitUsage, parsed.error);
    case ParsedCommandLine::Action::kDesign:
      break;
  }
  DesignRequest request = parsed.request;
  if (const auto failed = loadPartsList(request)) return fail(kExitFailure, *failed);
  TerminalProgress progress(signals);
  const DesignOutcome outcome =
      designFilter(request, [&progress](const DesignProgress& p) { return progress(p); });
  progress.clear();
  if (outcome.stopped || signals.requested()) signals.endBySignal();
  if (!outcome.report) return fail(outcome.failureStatus, outcome.failure);
  const DesignReport& report = *outcome.report;
  const std::string output = formatReport(report, request.output.format);
  // The pictures first, the plot, then the schematic: when one cannot be
  // written, nothing after it is.
  if (request.output.plotPath) {
    if (const auto failed = writePlot(report, *request.output.plotPath)) {
      return fail(kExitFailure, *failed);
    }
  }
  if (request.output.schematicPath) {
    if (const auto failed = writeSchematic(report, *request.output.schematicPath)) {
      return fail(kExitFailure, *failed);
    }
  }
  if (signals.requested()) signals.endBySignal();

  const std::optional<std::string>& path = request.output.outputPath;
  if (!path || *path == "-") {
    if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() ||
        std::fflush(stdout) != 0) {
      return fail(kExitFailure, "cannot write to standard output");
    }
    return 0;
  }
  std::string error;
  if (!writeFileAtomically(*path, output, error)) {
    return fail(kExitFailure, "--output " + printable(*path) + ": " + error);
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
