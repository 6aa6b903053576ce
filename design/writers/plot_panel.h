// A panel of the response plot: where its plot area lies, what its axes
// show (frequency across, on a logarithmic or a linear axis; loss in dB
// down from 0 at the top), and a curve placed in it. The delay panel is a
// panel whose "loss" runs from the top of the delay axis down, so that the
// largest delay stands at the top; its ticks are labelled in the unit that
// suits the delays (ps to s).
#ifndef FILTERCALC_DESIGN_WRITERS_PLOT_PANEL_H_
#define FILTERCALC_DESIGN_WRITERS_PLOT_PANEL_H_

#include <cmath>
#include <string>
#include <vector>

#include "design/writers/axis_ticks.h"
#include "design/writers/plot_model.h"
#include "design/writers/polyline_clipping.h"

namespace filtercalc {

struct PlotPanel {
  int number;  // 1 for the full response, 2 for the zoom, 3 for the delay
  std::string subtitle;
  PlotArea area;
  FrequencyScale scale;
  FrequencySpan span;
  double bottomDb;
  std::vector<AxisTick> frequencyTicks;
  std::vector<AxisTick> dbTicks;
  double topDb = 0.0;  // 0 dB but for a pass band drawn about its loss

  double axisPosition(double megahertz) const {
    return scale == FrequencyScale::kLogarithmic ? std::log10(megahertz) : megahertz;
  }
  double x(double megahertz) const {
    const double low = axisPosition(span.lowMegahertz);
    const double high = axisPosition(span.highMegahertz);
    return area.left + (area.right - area.left) * (axisPosition(megahertz) - low) / (high - low);
  }
  double y(double lossDb) const {
    return area.top + (area.bottom - area.top) * (lossDb - topDb) / (bottomDb - topDb);
  }
};

// A loss panel over `span`, from `wantedTopDb` (0 dB unless a pass band is
// drawn about its loss) rounded down and reaching down to `wantedBottomDb`
// rounded up to a round step of about `dbTickCount` ticks. The frequency
// ticks fall on round values of the unit `unitMegahertz` MHz (1e-6 for Hz,
// 1e-3 for kHz, 1e3 for GHz), labelled in it.
PlotPanel makePanel(int number, std::string subtitle, const PlotArea& area, FrequencyScale scale,
                    FrequencySpan span, double wantedBottomDb, int dbTickCount,
                    int frequencyTickCount, double wantedTopDb = 0.0, double unitMegahertz = 1.0);

struct DelayAxis {
  double top, bottom;  // seconds at the top and the bottom of the area
  double unit;         // seconds per unit of the labels
  const char* unitName;
};

// The axis that holds every finite delay of the curves, a little padded.
DelayAxis delayAxisOf(const std::vector<DelayCurve>& delays);

PlotPanel makeDelayPanel(int number, const PlotArea& area, FrequencyScale scale, FrequencySpan span,
                         const DelayAxis& axis, int tickCount, int frequencyTickCount,
                         double unitMegahertz = 1.0);

// The unit of a plot's frequency axes: the largest of Hz, kHz, MHz and GHz
// in which the span's upper end is at least 1, so that a 50 Hz notch reads
// "50" Hz and not "0.00005" MHz.
struct FrequencyUnit {
  double megahertz;  // MHz per unit
  const char* name;
};
FrequencyUnit frequencyUnitOf(FrequencySpan span);

// A curve's points in the panel's coordinates, split where a point cannot
// be placed (a NaN loss, a frequency not above 0 on a logarithmic axis) and
// clipped to the area. Loss below 0 dB is rounding noise of a passive
// circuit and drawn at 0; very large loss is held a few panel heights
// below, where it is clipped all the same, to keep the arithmetic finite.
std::vector<std::vector<PlotPoint>> placeCurve(const std::vector<ResponsePoint>& points,
                                               const PlotPanel& panel);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_PLOT_PANEL_H_
