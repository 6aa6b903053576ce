// The picture of a filter's response as data: its curves, mask, bundle of
// trials, histograms, delays and return losses, in MHz and dB, as
// svg_plot.h draws them (on an axis of Hz, kHz, MHz or GHz as the span
// suits).
#ifndef FILTERCALC_DESIGN_WRITERS_PLOT_MODEL_H_
#define FILTERCALC_DESIGN_WRITERS_PLOT_MODEL_H_

#include <optional>
#include <string>
#include <vector>

namespace filtercalc {

enum class FrequencyScale { kLogarithmic, kLinear };

enum class LineStyle { kSolid, kDashed, kDotted };

// A range of frequencies in MHz. In a mask, 0 and infinity stand for the
// open ends of a low-pass pass band or a high-pass stop band.
struct FrequencySpan {
  double lowMegahertz;
  double highMegahertz;
};

struct ResponsePoint {
  double megahertz;
  double lossDb;  // insertion loss, positive; +infinity at a transmission zero
};

struct ResponseCurve {
  std::string label;                  // shown in the legend
  std::vector<ResponsePoint> points;  // in order of frequency; a NaN loss breaks the line
  std::string colour;                 // an SVG colour ("#1f4e9c", "black"); empty: a default
  LineStyle style = LineStyle::kSolid;
};

// What the filter must do: at most rippleDb of loss over each pass band and
// at least guaranteeDb from each stop edge on.
struct RequirementMask {
  double rippleDb = 0;
  std::vector<FrequencySpan> passBands;
  double guaranteeDb = 0;
  std::vector<FrequencySpan> stopBands;
  // Parts of a finite Q: the pass band is judged by its flatness, and the
  // ripple is drawn above this loss (the loss at the centre or DC, where
  // the check reports it) instead of above 0 dB; the pass-band panel is
  // drawn about it.
  std::optional<double> passReferenceDb;
};

// Many curves of one kind, drawn thin and faint behind the others.
struct CurveBundle {
  std::string label;  // shown once in the legend
  std::vector<std::vector<ResponsePoint>> curves;
  std::string colour;  // empty: a default grey
};

// One set of losses in a histogram.
struct HistogramSeries {
  std::string label;             // shown in the legend when a histogram has several
  std::vector<double> lossesDb;  // one per trial, in any order
  std::string colour;            // empty: a default
};

struct LossHistogram {
  std::string title;  // "Largest loss in the pass band"
  std::vector<HistogramSeries> series;
  double limitDb = 0;          // the requirement's limit on this loss
  bool missesAbove = true;     // a loss above the limit misses (else one below it)
};

// The group delay of one of the plot's curves over the pass band: points
// of (MHz, seconds), a NaN breaking the line (outside the pass bands).
struct DelayCurve {
  size_t curve;  // the index of the loss curve it belongs to: its colour and style
  std::vector<ResponsePoint> points;  // lossDb holds the delay in seconds
};

// The return loss of one of the plot's curves over the pass band: points
// of (MHz, dB), a NaN breaking the line (outside the pass bands).
struct ReturnLossCurve {
  size_t curve;  // the index of the loss curve it belongs to: its colour and style
  std::vector<ResponsePoint> points;  // lossDb holds the return loss
};

struct ResponsePlot {
  std::string title;
  FrequencyScale scale = FrequencyScale::kLinear;  // of both panels
  FrequencySpan fullSpan{};                        // upper panel
  FrequencySpan passBandSpan{};                    // lower panel, the zoom
  std::vector<ResponseCurve> curves;
  RequirementMask mask;
  std::optional<CurveBundle> bundle;       // behind the curves in both panels
  std::vector<LossHistogram> histograms;  // side by side in a row below the panels
  // A third panel below the two, over the pass band's span: the group
  // delay, on a linear axis from a little below the smallest to a little
  // above the largest value shown.
  std::vector<DelayCurve> delays;
  // A fourth panel below those, over the same span: the return loss, from
  // 0 dB at the top down.
  std::vector<ReturnLossCurve> returnLosses;
};

enum class ResponseKind { kLowPass, kHighPass, kBandPass, kBandReject };

// The edges the user gave, in MHz. Low-pass and high-pass filters have one
// pass edge and one stop edge (the lower fields); band filters two of each.
struct MaskEdges {
  double lowerPassMegahertz;
  double upperPassMegahertz;
  double lowerStopMegahertz;
  double upperStopMegahertz;
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_PLOT_MODEL_H_
