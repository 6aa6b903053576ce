#include "design/report/design_entry.h"

#include <cstdio>
#include <utility>

#include "design/making/calculator_design.h"
#include "design/making/synthesised_design.h"
#include "design/making/yield_search.h"
#include "design/parts/listed_parts.h"
#include "design/parts/part_losses.h"
#include "design/parts/stray_capacitance.h"
#include "design/yield/tolerance_yield.h"
#include "design/yield/yield_settings.h"

namespace filtercalc {
namespace {

DesignOutcome failed(int status, std::string why) {
  return {std::nullopt, status, std::move(why), false};
}

DesignOutcome stopped() { return {std::nullopt, 0, {}, true}; }

std::optional<std::string> refusedEdgesOf(const DesignRequest& request) {
  if (request.method == DesignMethod::kTable) return refusedAnswers(request);
  return refusedEdges(request.requirement);
}

// The sweep is judged against the default span once the edges are known.
std::optional<std::string> refusedSweep(const DesignRequest& request) {
  const Sweep sweep = sweepOf(request, bandEdgesOf(request.requirement));
  if (sweep.fromHertz < sweep.toHertz) return std::nullopt;
  char text[128];
  std::snprintf(text, sizeof text, "--%s: the sweep must run upwards, from %.9g to %.9g MHz",
                request.output.fromHertz ? "from" : "to", sweep.fromHertz / 1e6,
                sweep.toHertz / 1e6);
  return std::string(text);
}

MadeDesign made(const DesignRequest& request, std::uint64_t seed, const DesignMonitor& monitor) {
  switch (request.method) {
    case DesignMethod::kTable:
      return designFromTable(request);
    case DesignMethod::kSynthesis:
      return synthesiseDesign(request);
    case DesignMethod::kYield:
      break;
  }
  return searchForYield(request, seed, [&monitor](const SearchProgress& p) {
    return !monitor ||
           monitor({DesignProgress::Stage::kSearch, p.candidate, p.candidates, p.order});
  });
}

}  // namespace

DesignOutcome designFilter(const DesignRequest& request, const DesignMonitor& monitor) {
  // A front end reads the list a request names into it (design/program/
  // parts_file.h); the design takes the list only.
  if (request.build.partsPath && !request.build.parts) {
    return failed(kRefusedRequest, "--parts: the parts list was not read into the request");
  }
  if (const auto refused = refusedEdgesOf(request)) return failed(kRefusedRequest, *refused);
  if (const auto refused = refusedSweep(request)) return failed(kRefusedRequest, *refused);
  const std::uint64_t seed =
      request.tolerance.seed ? *request.tolerance.seed : request.runsTrials() ? freshSeed() : 0;
  MadeDesign design = made(request, seed, monitor);
  if (design.stopped) return stopped();
  if (!design.design) return failed(design.failureStatus, std::move(design.failure));
  // Design for yield applied the strays to its candidates already.
  if (!design.design->stray) applyStrayCapacitance(request, *design.design);
  applyPartLosses(request, *design.design);
  if (request.build.parts) {
    if (const auto missing = missingType(design.design->circuit, *request.build.parts)) {
      return failed(kNoDesign, *missing);
    }
  }
  const int trials = yieldSettingsOf(request, seed).trials;
  std::optional<DesignReport> report =
      makeReport(request, std::move(*design.design), seed, [&monitor, trials](int done) {
        return !monitor || monitor({DesignProgress::Stage::kTrials, done, trials, 0});
      });
  if (!report) return stopped();
  return {std::move(report), 0, {}, false};
}

}  // namespace filtercalc
