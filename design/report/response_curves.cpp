#include "design/report/response_curves.h"

#include <algorithm>
#include <cmath>

#include "circuit/circuit_response.h"
#include "design/report/design_report.h"

namespace filtercalc {
namespace {

constexpr double kMegahertz = 1e6;
constexpr double kInfinity = HUGE_VAL;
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

struct Spans {
  FrequencyRange full, zoom;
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
  const FrequencyRange full{std::max(centre - half, 0.0), centre + half};
  if (e.kind == FilterType::kBandReject) return {full, full};
  const double lowerPass = megahertz(e.cutoutMinusU);
  const double upperPass = megahertz(e.cutoutPlusU);
  const double margin = kZoomMarginPerPassWidth * (upperPass - lowerPass);
  return {full, {std::max(lowerPass - margin, full.lowMegahertz), upperPass + margin}};
}

// The pass bands in MHz, their open ends at 0 and infinity.
std::vector<FrequencyRange> passBandsOf(const BandEdges& e) {
  switch (e.kind) {
    case FilterType::kHighPass:
      return {{megahertz(e.cutout), kInfinity}};
    case FilterType::kBandPass:
      return {{megahertz(e.cutoutMinusU), megahertz(e.cutoutPlusU)}};
    case FilterType::kBandReject:
      return {{0, megahertz(e.cutoutMinusU)}, {megahertz(e.cutoutPlusU), kInfinity}};
    case FilterType::kLowPass:
      break;
  }
  return {{0, megahertz(e.cutout)}};
}

// `count` + 1 frequencies evenly spread over the span on the axis.
void addSamples(std::vector<double>& megahertz, FrequencyRange span, bool logarithmic,
                int count) {
  for (int i = 0; i <= count; ++i) {
    const double t = static_cast<double>(i) / count;
    megahertz.push_back(logarithmic ? span.lowMegahertz *
                                          std::pow(span.highMegahertz / span.lowMegahertz, t)
                                    : span.lowMegahertz +
                                          t * (span.highMegahertz - span.lowMegahertz));
  }
}

void sortUnique(std::vector<double>& megahertz) {
  std::sort(megahertz.begin(), megahertz.end());
  megahertz.erase(std::unique(megahertz.begin(), megahertz.end()), megahertz.end());
}

// The loss of the circuit with these values at each usable frequency.
std::vector<CurvePoint> lossPoints(const LadderResponse& ladder,
                                   const std::vector<double>& megahertz) {
  std::vector<CurvePoint> points;
  for (double f : megahertz) {
    if (!(f > 0.0) || !std::isfinite(f)) continue;
    points.push_back({f, ladder.lossDb(f * kMegahertz)});
  }
  return points;
}

class Sampler {
 public:
  Sampler(const DesignReport& r, const Spans& spans, bool logarithmic)
      : r_(r), spans_(spans), logarithmic_(logarithmic),
        passBands_(passBandsOf(r.design.requirement.edges)) {
    addSamples(samples_, spans.full, logarithmic, kFullSpanSamples);
    addSamples(samples_, spans.zoom, logarithmic, kZoomSamples);
  }

  CircuitCurves curvesOf(const std::vector<double>& values, const LossCheck& check) const {
    return curvesOf(r_.circuit(), values, check);
  }

  CircuitCurves curvesOf(const LadderCircuit& circuit, const std::vector<double>& values,
                         const LossCheck& check) const {
    const LadderResponse ladder(circuit, values);
    std::vector<double> megahertz = samples_;
    megahertz.push_back(check.bands.pass.hertz / kMegahertz);
    megahertz.push_back(check.bands.stop.hertz / kMegahertz);
    sortUnique(megahertz);
    return {lossPoints(ladder, megahertz), delayPoints(ladder)};
  }

  std::vector<std::vector<CurvePoint>> trialCurves(
      const std::vector<std::vector<double>>& trials) const {
    std::vector<double> megahertz;
    addSamples(megahertz, spans_.full, logarithmic_, kTrialFullSpanSamples);
    addSamples(megahertz, spans_.zoom, logarithmic_, kTrialZoomSamples);
    sortUnique(megahertz);
    std::vector<std::vector<CurvePoint>> curves;
    for (const std::vector<double>& values : trials) {
      curves.push_back(lossPoints(LadderResponse(r_.builtCircuit(), values), megahertz));
    }
    return curves;
  }

 private:
  std::vector<CurvePoint> delayPoints(const LadderResponse& ladder) const {
    std::vector<double> megahertz;
    addSamples(megahertz, spans_.zoom, logarithmic_, kZoomSamples);
    std::vector<CurvePoint> delay;
    for (double f : megahertz) {
      bool inPass = false;
      for (const FrequencyRange& band : passBands_) {
        inPass = inPass || (f >= band.lowMegahertz && f <= band.highMegahertz);
      }
      delay.push_back(
          {f, inPass && f > 0.0 ? ladder.groupDelaySeconds(f * kMegahertz) : std::nan("")});
    }
    return delay;
  }

  const DesignReport& r_;
  Spans spans_;
  bool logarithmic_;
  std::vector<FrequencyRange> passBands_;
  std::vector<double> samples_;
};

}  // namespace

ResponseCurves responseCurvesOf(const DesignReport& r) {
  ResponseCurves curves;
  curves.logarithmic = !isBandKind(r.kind());
  const Spans spans = spansOf(r.design);
  curves.full = spans.full;
  curves.zoom = spans.zoom;
  const Sampler sampler(r, spans, curves.logarithmic);
  curves.exact = sampler.curvesOf(r.exactValues, r.exact);
  if (r.printedValues) curves.printed = sampler.curvesOf(*r.printedValues, *r.printed);
  if (r.standard) curves.standard = sampler.curvesOf(r.standard->values, r.standard->check);
  if (r.listed) curves.listed = sampler.curvesOf(r.listed->circuit, r.listed->values, *r.listedCheck);
  if (r.yield) curves.trials = sampler.trialCurves(r.yield->keptTrials);
  return curves;
}

}  // namespace filtercalc
