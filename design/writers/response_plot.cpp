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
  const std::string coupled =
      d.coupled ? " (synthesised, " + coupledFormName(d.coupled->structure) + ")" : "";
  std::snprintf(text, sizeof text, "%s, order %d, %s ohm: ripple %s dB, %s dB guaranteed%s",
                kindName(r.kind()), d.order, wholeOrFull(d.impedanceOhms).c_str(),
                rippleText(d.requirement.rippleDb).c_str(),
                wholeOrFull(d.requirement.guaranteeDb).c_str(),
                d.coupled                       ? coupled.c_str()
                : d.synthesis                   ? " (synthesised)"
                : d.table && d.table->meetEdges ? " (--meet-edges)"
                                                : "");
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

// The histograms of the trials' losses, as drawn and (with --tuned) tuned,
// each over its own losses: the tuned trials' lie far closer together than
// the drawn ones', and bins over both would hold them all in one.
std::vector<LossHistogram> lossHistograms(const DesignReport& r) {
  const YieldEstimate& y = *r.yield;
  const Requirement& q = r.design.requirement;
  std::vector<LossHistogram> histograms;
  const auto add = [&](const char* suffix, const YieldFigures& figures) {
    // With a finite Q the pass band is judged by its flatness: that is what
    // its histogram shows against the ripple.
    histograms.push_back(
        {std::string(q.judgeFlatness ? "Flatness of the pass band"
                                     : "Largest loss in the pass band") +
             suffix,
         {{"", q.judgeFlatness ? figures.passFlatness->sorted : figures.passLoss.sorted, ""}},
         passLimitDb(q),
         true});
    histograms.push_back({std::string("Smallest loss in the stop band") + suffix,
                          {{"", figures.stopLoss.sorted, ""}},
                          // A predistorted design's limit is the design's
                          // own, over its reference loss; each trial is
                          // judged over its own.
                          stopLimitDb(q, r.exact),
                          false});
  };
  add(y.tuned ? ", as drawn" : "", y.drawn);
  if (y.tuned) add(", tuned", *y.tuned);
  return histograms;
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
    plot.returnLosses.push_back({index, pointsOf(circuit.returnLossDb)});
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
  // A predistorted design's stop band lies the guarantee above its own
  // reference loss.
  plot.mask = requirementMask(responseKind(kind), passLimitDb(q), stopLimitDb(q, r.exact),
                              maskEdges(q.edges));
  // With a finite Q the flatness is judged, about the loss the check
  // reports: the pass band is drawn about it.
  if (q.judgeFlatness && r.exact.referenceLossDb)
    plot.mask.passReferenceDb = *r.exact.referenceLossDb;
  if (r.yield) {
    plot.bundle = trialBundle(r, curves);
    plot.histograms = lossHistograms(r);
  }
  return plot;
}

}  // namespace filtercalc
