#include "design/response_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "circuit/circuit_response.h"

namespace filtercalc {
namespace {

constexpr double kMegahertz = 1e6;
constexpr int kFullSpanSamples = 1600;
constexpr int kZoomSamples = 800;
// The trials' curves are faint and many: fewer samples each keep the
// picture small, and a narrow peak of one trial matters little among fifty.
constexpr int kTrialFullSpanSamples = 400;
constexpr int kTrialZoomSamples = 200;
// The LPF and HPF spans, as factors of their edges.
constexpr double kOpenEndPerPassEdge = 10.0;
constexpr double kFarEndPerStopEdge = 3.0;
constexpr double kZoomBeyondPassEdge = 1.15;
// The band kinds: the span's half width per distance of the farthest edge
// from the centre, and the BPF zoom's margin per pass width.
constexpr double kHalfSpanPerEdgeDistance = 2.0;
constexpr double kZoomMarginPerPassWidth = 0.15;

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

struct Spans {
  FrequencySpan full, zoom;
};

Spans spansOf(const FilterDesign& d) {
  const BandEdges& e = d.requirement.edges;
  const double pass = megahertz(e.cutout);
  const double stop = megahertz(e.bottom);
  switch (e.kind) {
    case FilterType::kLowPass:
      return {{pass / kOpenEndPerPassEdge, stop * kFarEndPerStopEdge},
              {pass / kOpenEndPerPassEdge, pass * kZoomBeyondPassEdge}};
    case FilterType::kHighPass:
      return {{stop / kFarEndPerStopEdge, pass * kOpenEndPerPassEdge},
              {pass / kZoomBeyondPassEdge, pass * kOpenEndPerPassEdge}};
    default:
      break;
  }
  const double centre = megahertz(d.centreHertz.value_or(std::sqrt(e.cutoutMinusU * e.cutoutPlusU)));
  const double lowest = megahertz(std::min(e.bottomMinusL, e.cutoutMinusU));
  const double highest = megahertz(std::max(e.bottomPlusL, e.cutoutPlusU));
  const double half = kHalfSpanPerEdgeDistance * std::max(centre - lowest, highest - centre);
  const FrequencySpan full{std::max(centre - half, 0.0), centre + half};
  if (e.kind == FilterType::kBandReject) return {full, full};
  const double lowerPass = megahertz(e.cutoutMinusU);
  const double upperPass = megahertz(e.cutoutPlusU);
  const double margin = kZoomMarginPerPassWidth * (upperPass - lowerPass);
  return {full, {std::max(lowerPass - margin, full.lowMegahertz), upperPass + margin}};
}

// `count` + 1 frequencies evenly spread over the span on the axis.
void addSamples(std::vector<double>& megahertz, FrequencySpan span, FrequencyScale scale,
                int count) {
  for (int i = 0; i <= count; ++i) {
    const double t = static_cast<double>(i) / count;
    megahertz.push_back(scale == FrequencyScale::kLogarithmic
                            ? span.lowMegahertz *
                                  std::pow(span.highMegahertz / span.lowMegahertz, t)
                            : span.lowMegahertz + t * (span.highMegahertz - span.lowMegahertz));
  }
}

void sortUnique(std::vector<double>& megahertz) {
  std::sort(megahertz.begin(), megahertz.end());
  megahertz.erase(std::unique(megahertz.begin(), megahertz.end()), megahertz.end());
}

// The loss of the circuit with these values at each usable frequency.
std::vector<ResponsePoint> lossPoints(const DesignReport& r, const std::vector<double>& values,
                                      const std::vector<double>& megahertz) {
  const LadderResponse ladder(r.circuit(), values);
  std::vector<ResponsePoint> points;
  for (double f : megahertz) {
    if (!(f > 0.0) || !std::isfinite(f)) continue;
    points.push_back({f, ladder.lossDb(f * kMegahertz)});
  }
  return points;
}

ResponseCurve curveOf(const DesignReport& r, std::string label, const std::vector<double>& values,
                      const LossCheck& check, std::vector<double> megahertz, LineStyle style) {
  megahertz.push_back(check.bands.pass.hertz / kMegahertz);
  megahertz.push_back(check.bands.stop.hertz / kMegahertz);
  sortUnique(megahertz);
  return {std::move(label), lossPoints(r, values, megahertz), "", style};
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
CurveBundle trialBundle(const DesignReport& r, FrequencySpan full, FrequencySpan zoom,
                        FrequencyScale scale) {
  const YieldEstimate& y = *r.yield;
  std::vector<double> megahertz;
  addSamples(megahertz, full, scale, kTrialFullSpanSamples);
  addSamples(megahertz, zoom, scale, kTrialZoomSamples);
  sortUnique(megahertz);
  char label[160];
  std::snprintf(label, sizeof label, "%zu of the %d trials%s", y.keptTrials.size(), y.trials,
                y.tuned ? ", tuned" : "");
  CurveBundle bundle{label, {}, ""};
  for (const std::vector<double>& values : y.keptTrials) {
    bundle.curves.push_back(lossPoints(r, values, megahertz));
  }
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

// The group delay of a circuit over the zoom's span, inside the pass bands
// only (a NaN elsewhere breaks the line: near a stop band's loss poles the
// delay means nothing).
DelayCurve delayCurveOf(const DesignReport& r, size_t curve, const std::vector<double>& values,
                        FrequencySpan span, FrequencyScale scale, const RequirementMask& mask) {
  std::vector<double> megahertz;
  addSamples(megahertz, span, scale, kZoomSamples);
  const LadderResponse ladder(r.circuit(), values);
  DelayCurve delay{curve, {}};
  for (double f : megahertz) {
    bool inPass = false;
    for (const FrequencySpan& band : mask.passBands) {
      inPass = inPass || (f >= band.lowMegahertz && f <= band.highMegahertz);
    }
    const double seconds =
        inPass && f > 0.0 ? ladder.groupDelaySeconds(f * kMegahertz) : std::nan("");
    delay.points.push_back({f, seconds});
  }
  return delay;
}

}  // namespace

ResponsePlot responsePlotOf(const DesignReport& r) {
  const FilterType kind = r.kind();
  ResponsePlot plot;
  plot.title = titleOf(r);
  plot.scale = isBandKind(kind) ? FrequencyScale::kLinear : FrequencyScale::kLogarithmic;
  const Spans spans = spansOf(r.design);
  plot.fullSpan = spans.full;
  plot.passBandSpan = spans.zoom;
  std::vector<double> samples;
  addSamples(samples, spans.full, plot.scale, kFullSpanSamples);
  addSamples(samples, spans.zoom, plot.scale, kZoomSamples);

  plot.curves.push_back(
      curveOf(r, "Exact values", r.exactValues, r.exact, samples, LineStyle::kSolid));
  if (r.printedValues) {
    plot.curves.push_back(curveOf(r, "Values as printed on the sheet", *r.printedValues,
                                  *r.printed, samples, LineStyle::kDashed));
  }
  if (r.standard) {
    plot.curves.push_back(curveOf(r, builtValuesText(r), r.standard->values, r.standard->check,
                                  samples, LineStyle::kSolid));
  }
  const Requirement& q = r.design.requirement;
  // Between unequal terminations the limits lie the flat loss higher.
  plot.mask = requirementMask(responseKind(kind), passLimitDb(q), stopLimitDb(q), maskEdges(q.edges));
  size_t index = 0;
  plot.delays.push_back(
      delayCurveOf(r, index++, r.exactValues, spans.zoom, plot.scale, plot.mask));
  if (r.printedValues) {
    plot.delays.push_back(
        delayCurveOf(r, index++, *r.printedValues, spans.zoom, plot.scale, plot.mask));
  }
  if (r.standard) {
    plot.delays.push_back(
        delayCurveOf(r, index++, r.standard->values, spans.zoom, plot.scale, plot.mask));
  }
  if (r.yield) {
    plot.bundle = trialBundle(r, spans.full, spans.zoom, plot.scale);
    plot.histograms = lossHistograms(r);
  }
  return plot;
}

}  // namespace filtercalc
