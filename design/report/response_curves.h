// The response of a design sampled for its picture (design/writers/
// response_plot.h): the insertion loss of the exact circuit, of the values
// as printed on the sheet and (with --series) of the standard-value
// circuit or (with --parts) of the listed parts' circuit, their group delay over the pass bands, and with --tolerance the
// loss of the kept trials. Computed once by the report, so that the plot's
// writer only lays them out.
//
// The spans show both bands. LPF and HPF have a logarithmic axis from a
// tenth of the pass edge to three times the stop edge (the other way round
// for HPF), and the zoom runs from the same open end to just past the pass
// edge. BPF and BRF have a linear axis centred on the design's centre,
// twice as wide on either side as the farthest entered edge; the BPF zoom
// is the pass band and a little either side, the BRF zoom the whole span,
// which holds both its pass bands. Each curve is sampled evenly on the axis
// over both spans, together with the frequencies of its own check's
// extremes, so that a narrow peak the check found is drawn. The delay is
// sampled over the zoom and left out (NaN) outside the pass bands, where
// next to the stop band's loss poles it means nothing.
//
// Frequencies are in MHz, the plot's unit.
#ifndef FILTERCALC_DESIGN_REPORT_RESPONSE_CURVES_H_
#define FILTERCALC_DESIGN_REPORT_RESPONSE_CURVES_H_

#include <optional>
#include <vector>

namespace filtercalc {

struct FrequencyRange {
  double lowMegahertz, highMegahertz;
};

// A sample of a curve: a loss in dB, or a delay in seconds.
struct CurvePoint {
  double megahertz;
  double value;
};

// One circuit's curves.
struct CircuitCurves {
  std::vector<CurvePoint> lossDb;          // over both spans, in order of frequency
  std::vector<CurvePoint> delaySeconds;    // over the zoom, NaN outside the pass bands
};

struct ResponseCurves {
  bool logarithmic = false;  // LPF and HPF; the band kinds are linear
  FrequencyRange full{}, zoom{};
  CircuitCurves exact;
  std::optional<CircuitCurves> printed;   // a table design
  std::optional<CircuitCurves> standard;  // --series
  std::optional<CircuitCurves> listed;    // --parts
  std::vector<std::vector<CurvePoint>> trials;  // the kept trials' losses (--tolerance)
};

struct DesignReport;

// The curves of the report's circuits: the exact one, the printed and the
// standard one where the report has them, and its kept trials.
ResponseCurves responseCurvesOf(const DesignReport& report);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_REPORT_RESPONSE_CURVES_H_
