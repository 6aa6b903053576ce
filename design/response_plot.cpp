#include "design/response_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "control/design_state.h"

namespace filtercalc {
namespace {

constexpr double kMegahertz = 1e6;
constexpr int kFullSpanSamples = 1600;
constexpr int kZoomSamples = 800;
// The LPF and HPF spans, as factors of their edges.
constexpr double kOpenEndPerPassEdge = 10.0;
constexpr double kFarEndPerStopEdge = 3.0;
constexpr double kZoomBeyondPassEdge = 1.15;
// The band kinds: the span's half width per distance of the farthest edge
// from the centre, and the BPF zoom's margin per pass width.
constexpr double kHalfSpanPerEdgeDistance = 2.0;
constexpr double kZoomMarginPerPassWidth = 0.15;

double megahertz(double hertz) { return hertz / kMegahertz; }

ResponseKind responseKind(FilterKind kind) {
  switch (kind) {
    case HPF:
      return ResponseKind::kHighPass;
    case BPF:
      return ResponseKind::kBandPass;
    case BRF:
      return ResponseKind::kBandReject;
    default:
      return ResponseKind::kLowPass;
  }
}

struct Spans {
  FrequencySpan full, zoom;
};

Spans spansOf(FilterKind kind) {
  const double pass = megahertz(design.cutoutFrequency);
  const double stop = megahertz(design.bottomFrequency);
  switch (kind) {
    case LPF:
      return {{pass / kOpenEndPerPassEdge, stop * kFarEndPerStopEdge},
              {pass / kOpenEndPerPassEdge, pass * kZoomBeyondPassEdge}};
    case HPF:
      return {{stop / kFarEndPerStopEdge, pass * kOpenEndPerPassEdge},
              {pass / kZoomBeyondPassEdge, pass * kOpenEndPerPassEdge}};
    default:
      break;
  }
  const double centre = megahertz(static_cast<double>(design.omega0Band) / (2.0 * kPi));
  const double lowest = megahertz(std::min(design.bottomMinusL, design.cutoutMinusU));
  const double highest = megahertz(std::max(design.bottomPlusL, design.cutoutPlusU));
  const double half = kHalfSpanPerEdgeDistance * std::max(centre - lowest, highest - centre);
  const FrequencySpan full{std::max(centre - half, 0.0), centre + half};
  if (kind == BRF) return {full, full};
  const double lowerPass = megahertz(design.cutoutMinusU);
  const double upperPass = megahertz(design.cutoutPlusU);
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

ResponseCurve curveOf(const DesignReport& r, std::string label, const std::vector<double>& values,
                      const LossCheck& check, std::vector<double> megahertz, LineStyle style) {
  megahertz.push_back(check.bands.pass.hertz / kMegahertz);
  megahertz.push_back(check.bands.stop.hertz / kMegahertz);
  std::sort(megahertz.begin(), megahertz.end());
  megahertz.erase(std::unique(megahertz.begin(), megahertz.end()), megahertz.end());
  ResponseCurve curve{std::move(label), {}, "", style};
  for (double f : megahertz) {
    if (!(f > 0.0) || !std::isfinite(f)) continue;
    curve.points.push_back({f, insertionLossDb(r.circuit, values, f * kMegahertz)});
  }
  return curve;
}

std::string titleOf(const DesignReport& r) {
  char text[160];
  std::snprintf(text, sizeof text, "%s, order %d, %d ohm: ripple %.2f dB, %d dB guaranteed%s",
                kindName(r.circuit.kind), design.order, design.impedance,
                static_cast<double>(design.rippleDb), design.guaranteeAttenuation,
                r.meetEdges ? " (--meet-edges)" : "");
  return text;
}

MaskEdges maskEdges(FilterKind kind) {
  if (kind == LPF || kind == HPF) {
    return {megahertz(design.cutoutFrequency), 0.0, megahertz(design.bottomFrequency), 0.0};
  }
  return {megahertz(design.cutoutMinusU), megahertz(design.cutoutPlusU),
          megahertz(design.bottomMinusL), megahertz(design.bottomPlusL)};
}

}  // namespace

ResponsePlot responsePlotOf(const DesignReport& r) {
  const FilterKind kind = r.circuit.kind;
  ResponsePlot plot;
  plot.title = titleOf(r);
  plot.scale = kind == LPF || kind == HPF ? FrequencyScale::kLogarithmic : FrequencyScale::kLinear;
  const Spans spans = spansOf(kind);
  plot.fullSpan = spans.full;
  plot.passBandSpan = spans.zoom;
  std::vector<double> samples;
  addSamples(samples, spans.full, plot.scale, kFullSpanSamples);
  addSamples(samples, spans.zoom, plot.scale, kZoomSamples);

  plot.curves.push_back(
      curveOf(r, "Exact values", r.exactValues, r.exact, samples, LineStyle::kSolid));
  plot.curves.push_back(curveOf(r, "Values as printed on the sheet", r.printedValues, r.printed,
                                samples, LineStyle::kDashed));
  if (r.standard) {
    plot.curves.push_back(curveOf(r, builtValuesText(r), r.standard->values, r.standard->check,
                                  samples, LineStyle::kSolid));
  }
  plot.mask = requirementMask(responseKind(kind), static_cast<double>(design.rippleDb),
                              static_cast<double>(design.guaranteeAttenuation), maskEdges(kind));
  return plot;
}

}  // namespace filtercalc
