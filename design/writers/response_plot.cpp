#include "design/writers/response_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "design/writers/report_text.h"

namespace filtercalc {
namespace {

constexpr double kMegahertz = 1e6;

double megahertz(double hertz) { return hertz / kMegahertz; }

ResponseKind responseKind(FilterType kind) {
  switch (kind) {
    case FilterType::kHighPass:
      return ResponseKind::kHighPass;
    case FilterType::kBandPass:
      return ResponseKind::kBandPass;
    case FilterType::kBandReject:
      return ResponseKind::kBandReject;
    case FilterType::kLowPass:
      break;
  }
  return ResponseKind::kLowPass;
}

FrequencySpan spanOf(const FrequencyRange& range) {
  return {range.lowMegahertz, range.highMegahertz};
}

std::vector<ResponsePoint> pointsOf(const std::vector<CurvePoint>& samples) {
  std::vector<ResponsePoint> points;
  points.reserve(samples.size());
  for (const CurvePoint& p : samples) points.push_back({p.megahertz, p.value});
  return points;
}

std::string titleOf(const DesignReport& r) {
  const FilterDesign& d = r.design;
  char text[256];
  std::snprintf(text, sizeof text, "%s, order %d, %s ohm: ripple %.2f dB, %s dB guaranteed%s",
                kindName(r.kind()), d.order, wholeOrFull(d.impedanceOhms).c_str(),
                d.requirement.rippleDb, wholeOrFull(d.requirement.guaranteeDb).c_str(),
                d.synthesis ? " (synthesised)" : d.table && d.table->meetEdges ? " (--meet-edges)" : "");
  return text;
}

// The kept trials of the yield, as curves.
CurveBundle trialBundle(const DesignReport& r, const ResponseCurves& curves) {
  const YieldEstimate& y = *r.yield;
  char label[160];
  std::snprintf(label, sizeof label, "%zu of the %d trials%s", y.keptTrials.size(), y.trials,
                y.tuned ? ", tuned" : "");
  CurveBundle bundle{label, {}, ""};
  for (const std::vector<CurvePoint>& trial : curves.trials) bundle.curves.push_back(pointsOf(trial));
  return bundle;
}

// The histograms of the trials' losses, as drawn and (with --tuned) tuned.
std::vector<LossHistogram> lossHistograms(const DesignReport& r) {
  const YieldEstimate& y = *r.yield;
  const Requirement& q = r.design.requirement;
  // With a finite Q the pass band is judged by its flatness: that is what
  // its histogram shows against the ripple.
  LossHistogram pass{q.judgeFlatness ? "Flatness of the pass band" : "Largest loss in the pass band",
                     {}, passLimitDb(q), true};
  LossHistogram stop{"Smallest loss in the stop band", {}, stopLimitDb(q), false};
  const auto add = [&](const char* label, const YieldFigures& figures) {
    pass.series.push_back(
        {label, q.judgeFlatness ? figures.passFlatness : figures.passLoss.sorted, ""});
    stop.series.push_back({label, figures.stopLoss.sorted, ""});
  };
  add("Trials as drawn (histograms)", y.drawn);
  if (y.tuned) add("Trials tuned (histograms)", *y.tuned);
  return {std::move(pass), std::move(stop)};
}

MaskEdges maskEdges(const BandEdges& e) {
  if (!isBandKind(e.kind)) return {megahertz(e.cutout), 0.0, megahertz(e.bottom), 0.0};
  return {megahertz(e.cutoutMinusU), megahertz(e.cutoutPlusU), megahertz(e.bottomMinusL),
          megahertz(e.bottomPlusL)};
}

}  // namespace

ResponsePlot responsePlotOf(const DesignReport& r) {
  const FilterType kind = r.kind();
  const ResponseCurves& curves = *r.curves;
  ResponsePlot plot;
  plot.title = titleOf(r);
  plot.scale = curves.logarithmic ? FrequencyScale::kLogarithmic : FrequencyScale::kLinear;
  plot.fullSpan = spanOf(curves.full);
  plot.passBandSpan = spanOf(curves.zoom);
  const auto add = [&plot](std::string label, const CircuitCurves& circuit, LineStyle style) {
    const size_t index = plot.curves.size();
    plot.curves.push_back({std::move(label), pointsOf(circuit.lossDb), "", style});
    plot.delays.push_back({index, pointsOf(circuit.delaySeconds)});
  };
  add("Exact values", curves.exact, LineStyle::kSolid);
  if (curves.printed) add("Values as printed on the sheet", *curves.printed, LineStyle::kDashed);
  if (curves.standard) add(builtValuesText(r), *curves.standard, LineStyle::kSolid);
  if (curves.listed) {
    // The legend's line holds the list's own name and the first 16 digits of
    // its digest (64 bits, enough to tell lists apart); the other outputs
    // give all of it.
    const std::string file = std::filesystem::path(r.partsList->name).filename().string();
    add("Listed parts (" + file + ", SHA-256 " + r.partsList->sha256.substr(0, 16) + "...)",
        *curves.listed, LineStyle::kSolid);
  }
  const Requirement& q = r.design.requirement;
  // Between unequal terminations the limits lie the flat loss higher.
  plot.mask = requirementMask(responseKind(kind), passLimitDb(q), stopLimitDb(q), maskEdges(q.edges));
  if (r.yield) {
    plot.bundle = trialBundle(r, curves);
    plot.histograms = lossHistograms(r);
  }
  return plot;
}

}  // namespace filtercalc
