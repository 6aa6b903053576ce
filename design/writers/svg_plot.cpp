#include "design/writers/svg_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "design/writers/axis_ticks.h"
#include "design/writers/histogram_layout.h"
#include "design/writers/plot_panel.h"
#include "design/writers/polyline_clipping.h"
#include "design/writers/svg_text.h"

namespace filtercalc {
namespace {

using Point = PlotPoint;
using Rectangle = PlotArea;
using Tick = AxisTick;
using Panel = PlotPanel;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Layout, in SVG user units (pixels at 100 %). Every edge of a plot area is
// an integer, so a point clamped onto it keeps its place when written with
// two decimals.
constexpr int kWidth = 900;
constexpr int kPlotLeft = 84;  // room for the tick labels and the rotated axis title
constexpr int kPlotRight = kWidth - 28;
constexpr int kTitleBaseline = 34;
constexpr int kLegendTop = 54;
constexpr int kLegendRowHeight = 22;
constexpr int kFullPanelHeight = 430;
constexpr int kZoomPanelHeight = 250;
constexpr int kSubtitleAbovePlot = 10;
constexpr int kTickLabelBelowPlot = 20;
constexpr int kAxisTitleBelowPlot = 44;
constexpr int kAxisTitleLeftOfPlot = 60;
constexpr int kGapBetweenPanels = 86;
constexpr int kBottomMargin = 60;
constexpr int kHistogramPanelHeight = 200;
constexpr int kGapBetweenHistograms = 76;  // room for the right one's count labels
constexpr int kTickLength = 5;

constexpr int kTitleFontSize = 19;
constexpr int kSubtitleFontSize = 14;
constexpr int kLabelFontSize = 13;
constexpr int kTickFontSize = 12;
constexpr int kLegendSwatchWidth = 30;
constexpr int kLegendEntryGap = 26;

constexpr char kFrameColour[] = "#495057";
constexpr char kMajorGridColour[] = "#ced4da";
constexpr char kMinorGridColour[] = "#e9ecef";
constexpr char kMaskColour[] = "#c92a2a";
constexpr char kMaskFillOpacity[] = "0.13";
constexpr const char* kCurvePalette[] = {"#1c5fb8", "#e67700", "#2f9e44", "#862e9c", "#495057"};
constexpr double kCurveWidth = 1.8;
constexpr char kBundleColour[] = "#868e96";
constexpr double kBundleWidth = 0.8;
constexpr char kBundleOpacity[] = "0.35";
constexpr const char* kHistogramPalette[] = {"#1c5fb8", "#e67700", "#2f9e44"};
constexpr char kBarOpacity[] = "0.45";
// The clip path lies this far outside the plot area, so that a curve
// running along an edge (0 dB at the top) is drawn whole rather than
// halved; the points themselves always lie inside the area.
constexpr double kClipMargin = kCurveWidth;
// Points closer than this to the last one written add nothing visible; on
// the bundle's thin faint lines, nothing at a few times that.
constexpr double kSmallestStep = 0.25;
constexpr double kSmallestBundleStep = 1.0;

// The full panel reaches down to this multiple of the guarantee, the
// zoom to this multiple of the ripple (both then rounded up to a tick).
constexpr double kFullRangePerGuarantee = 1.5;
constexpr double kZoomRangePerRipple = 1.6;
// A pass band drawn about its reference loss (a finite Q) shows this much
// of the ripple above the reference as well.
constexpr double kZoomRoomAboveReference = 0.3;
// The return-loss panel reaches down to this multiple of the worst return
// loss drawn, and at least kSmallestReturnLossRangeDb.
constexpr double kReturnLossRangePerWorst = 2.5;
constexpr double kSmallestReturnLossRangeDb = 10.0;
// Histograms stand side by side, this many to a row.
constexpr int kHistogramsPerRow = 2;
constexpr int kFullDbTickCount = 6;
constexpr int kZoomDbTickCount = 5;
constexpr int kFrequencyTickCount = 8;
// Limits beyond this are no filter's; it keeps the panels' arithmetic finite.
constexpr double kLargestLimitDb = 1e6;

// ---------------------------------------------------------------------------
// The document.

// A panel's area across the plot's width.
Rectangle plotArea(int top, int height) {
  return {kPlotLeft, static_cast<double>(top), kPlotRight, static_cast<double>(top + height)};
}

class SvgDocument {
 public:
  explicit SvgDocument(const ResponsePlot& plot)
      : plot_(plot), unit_(frequencyUnitOf(plot.fullSpan)) {}

  std::string write() {
    std::vector<LegendEntry> legend = legendEntries();
    const int legendRows = layOutLegend(legend);
    const int fullTop = kLegendTop + legendRows * kLegendRowHeight + 30;
    const int zoomTop = fullTop + kFullPanelHeight + kGapBetweenPanels;
    const int delayTop = zoomTop + kZoomPanelHeight + kGapBetweenPanels;
    int below = plot_.delays.empty() ? zoomTop + kZoomPanelHeight : delayTop + kZoomPanelHeight;
    const int returnTop = below + kGapBetweenPanels;
    if (!plot_.returnLosses.empty()) below = returnTop + kZoomPanelHeight;
    const int histogramTop = below + kGapBetweenPanels;
    const int count = static_cast<int>(plot_.histograms.size());
    const int histogramRows = (count + kHistogramsPerRow - 1) / kHistogramsPerRow;
    const int height = (count == 0 ? below
                                   : histogramTop + histogramRows * kHistogramPanelHeight +
                                         (histogramRows - 1) * kGapBetweenPanels) +
                       kBottomMargin;
    const double unit = unit_.megahertz;
    const Panel full =
        makePanel(1, "Full response", plotArea(fullTop, kFullPanelHeight), plot_.scale,
                  plot_.fullSpan, kFullRangePerGuarantee * plot_.mask.guaranteeDb, kFullDbTickCount,
                  kFrequencyTickCount, 0.0, unit);
    const double ripple = plot_.mask.rippleDb;
    const double reference = plot_.mask.passReferenceDb.value_or(0.0);
    const double zoomTopDb =
        reference > 0.0 ? std::max(0.0, reference - kZoomRoomAboveReference * ripple) : 0.0;
    const Panel zoom = makePanel(2, "Pass band", plotArea(zoomTop, kZoomPanelHeight), plot_.scale,
                                 plot_.passBandSpan, reference + kZoomRangePerRipple * ripple,
                                 kZoomDbTickCount, kFrequencyTickCount, zoomTopDb, unit);

    const DelayAxis delayAxis = delayAxisOf(plot_.delays);
    const Panel delay =
        makeDelayPanel(3, plotArea(delayTop, kZoomPanelHeight), plot_.scale, plot_.passBandSpan,
                       delayAxis, kZoomDbTickCount, kFrequencyTickCount, unit);
    const Panel match = makePanel(
        4, "Return loss in the pass band", plotArea(returnTop, kZoomPanelHeight), plot_.scale,
        plot_.passBandSpan, returnLossRange(), kZoomDbTickCount, kFrequencyTickCount, 0.0, unit);
    std::vector<const Panel*> panels = {&full, &zoom};
    if (!plot_.delays.empty()) panels.push_back(&delay);
    if (!plot_.returnLosses.empty()) panels.push_back(&match);
    writeHeader(height, panels);
    writeLegend(legend);
    writePanel(full);
    writePanel(zoom);
    if (!plot_.delays.empty()) writeDelayPanel(delay, delayAxis);
    if (!plot_.returnLosses.empty()) writeReturnLossPanel(match);
    for (int i = 0; i < count; ++i) {
      // Each row holds kHistogramsPerRow of them across the plot's width.
      const int columns = std::min(kHistogramsPerRow, count);
      const int width = (kPlotRight - kPlotLeft - (columns - 1) * kGapBetweenHistograms) / columns;
      const int left = kPlotLeft + (i % columns) * (width + kGapBetweenHistograms);
      const int top = histogramTop + (i / columns) * (kHistogramPanelHeight + kGapBetweenPanels);
      const LossHistogram& histogram = plot_.histograms[static_cast<size_t>(i)];
      writeHistogram(histogram,
                     layOutHistogram(histogram, i + 1,
                                     {static_cast<double>(left), static_cast<double>(top),
                                      static_cast<double>(left + width),
                                      static_cast<double>(top + kHistogramPanelHeight)}));
    }
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  enum class Swatch { kCurve, kBundle, kMask, kBars, kOutline };

  struct LegendEntry {
    std::string label;
    Swatch swatch;
    std::string colour;
    LineStyle style = LineStyle::kSolid;  // kCurve
    int x = 0;
    int row = 0;
  };

  std::string bundleColour() const {
    return plot_.bundle && !plot_.bundle->colour.empty() ? plot_.bundle->colour : kBundleColour;
  }

  static std::string seriesColour(const HistogramSeries& series, size_t index) {
    if (!series.colour.empty()) return series.colour;
    return kHistogramPalette[index % std::size(kHistogramPalette)];
  }

  std::string curveColour(size_t index) const {
    const std::string& given = plot_.curves[index].colour;
    if (!given.empty()) return given;
    return kCurvePalette[index % std::size(kCurvePalette)];
  }

  std::vector<LegendEntry> legendEntries() const {
    std::vector<LegendEntry> entries;
    for (size_t i = 0; i < plot_.curves.size(); ++i) {
      entries.push_back(
          {plot_.curves[i].label, Swatch::kCurve, curveColour(i), plot_.curves[i].style});
    }
    if (plot_.bundle) entries.push_back({plot_.bundle->label, Swatch::kBundle, bundleColour()});
    // The ripple to a millionth of a dB: a ripple of 0.0055 dB is no
    // 0.005 dB, as three decimals would have it.
    const std::string ripple = formatFixed(plot_.mask.rippleDb, 6);
    const std::string pass = plot_.mask.passReferenceDb
                                 ? "flatness " + ripple + " dB above " +
                                       formatDb(*plot_.mask.passReferenceDb) +
                                       " dB in the pass band"
                                 : "ripple " + ripple + " dB in the pass band";
    entries.push_back({"Requirement: " + pass + ", at least " + formatDb(plot_.mask.guaranteeDb) +
                           " dB in the stop band",
                       Swatch::kMask, kMaskColour});
    // The series of the histograms, where there are several to tell apart.
    if (!plot_.histograms.empty() && plot_.histograms.front().series.size() > 1) {
      const auto& series = plot_.histograms.front().series;
      for (size_t i = 0; i < series.size(); ++i) {
        entries.push_back({series[i].label, i == 0 ? Swatch::kBars : Swatch::kOutline,
                           seriesColour(series[i], i)});
      }
    }
    return entries;
  }

  // Places the entries left to right, wrapping at the plot width; returns
  // the number of rows.
  static int layOutLegend(std::vector<LegendEntry>& entries) {
    int x = kPlotLeft;
    int row = 0;
    for (LegendEntry& entry : entries) {
      const int width = kLegendSwatchWidth + 8 +
                        static_cast<int>(std::ceil(kCharacterWidthEm * kLabelFontSize *
                                                   static_cast<double>(entry.label.size())));
      if (x > kPlotLeft && x + width > kPlotRight) {
        x = kPlotLeft;
        ++row;
      }
      entry.x = x;
      entry.row = row;
      x += width + kLegendEntryGap;
    }
    return row + 1;
  }

  void writeHeader(int height, const std::vector<const Panel*>& panels) {
    const std::string width = std::to_string(kWidth);
    const std::string heightText = std::to_string(height);
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    out_ +=
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
        "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + width +
            "\" height=\"" + heightText + "\" viewBox=\"0 0 " + width + " " + heightText +
            "\" font-family=\"" + kSvgFontFamily + "\" fill=\"" + kSvgInk + "\">\n";
    out_ += "<title>" + escapeXml(plot_.title) + "</title>\n";
    out_ += "<defs>\n";
    for (const Panel* panel : panels) {
      const Rectangle& a = panel->area;
      out_ += "<clipPath id=\"clip-" + std::to_string(panel->number) + "\"><rect x=\"" +
              formatCoordinate(a.left - kClipMargin) + "\" y=\"" +
              formatCoordinate(a.top - kClipMargin) + "\" width=\"" +
              formatCoordinate(a.right - a.left + 2 * kClipMargin) + "\" height=\"" +
              formatCoordinate(a.bottom - a.top + 2 * kClipMargin) + "\"/></clipPath>\n";
    }
    out_ += "</defs>\n";
    out_ += "<rect x=\"0\" y=\"0\" width=\"" + width + "\" height=\"" + heightText +
            "\" fill=\"white\"/>\n";
    out_ += "<text class=\"title\" x=\"" + std::to_string(kWidth / 2) + "\" y=\"" +
            std::to_string(kTitleBaseline) + "\" font-size=\"" + std::to_string(kTitleFontSize) +
            "\" font-weight=\"bold\" text-anchor=\"middle\">" + escapeXml(plot_.title) +
            "</text>\n";
  }

  void writeLegend(const std::vector<LegendEntry>& entries) {
    out_ += "<g class=\"legend\" font-size=\"" + std::to_string(kLabelFontSize) + "\">\n";
    for (const LegendEntry& entry : entries) {
      const int middle = kLegendTop + entry.row * kLegendRowHeight + kLegendRowHeight / 2;
      const std::string colour = escapeXml(entry.colour);
      out_ += "<g class=\"legend-entry\">";
      const std::string line = "<line x1=\"" + std::to_string(entry.x) + "\" y1=\"" +
                               std::to_string(middle) + "\" x2=\"" +
                               std::to_string(entry.x + kLegendSwatchWidth) + "\" y2=\"" +
                               std::to_string(middle) + "\"";
      const auto box = [&](const char* fillOpacity, const char* strokeWidth) {
        return "<rect x=\"" + std::to_string(entry.x) + "\" y=\"" + std::to_string(middle - 6) +
               "\" width=\"" + std::to_string(kLegendSwatchWidth) + "\" height=\"12\" fill=\"" +
               colour + "\" fill-opacity=\"" + fillOpacity + "\" stroke=\"" + colour +
               "\" stroke-width=\"" + strokeWidth + "\"/>";
      };
      switch (entry.swatch) {
        case Swatch::kCurve:
          out_ += line + strokeAttributes(colour, entry.style) + "/>";
          break;
        case Swatch::kBundle:
          // Thicker than the bundle's own lines, so that the swatch reads.
          out_ += line + " fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\" " +
                  "stroke-opacity=\"0.6\"/>";
          break;
        case Swatch::kMask:
          out_ += box(kMaskFillOpacity, "1.2");
          break;
        case Swatch::kBars:
          out_ += box(kBarOpacity, "0.6");
          break;
        case Swatch::kOutline:
          out_ += box("0", "1.6");
          break;
      }
      out_ += "<text x=\"" + std::to_string(entry.x + kLegendSwatchWidth + 8) + "\" y=\"" +
              std::to_string(middle + 4) + "\">" + escapeXml(entry.label) + "</text></g>\n";
    }
    out_ += "</g>\n";
  }

  static std::string strokeAttributes(const std::string& colour, LineStyle style) {
    std::string attributes = " fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
                             formatCoordinate(kCurveWidth) +
                             "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    if (style == LineStyle::kDashed) attributes += " stroke-dasharray=\"9 5\"";
    if (style == LineStyle::kDotted) attributes += " stroke-dasharray=\"1 4\"";
    return attributes;
  }

  void writePanel(const Panel& panel) {
    const std::string clip = "url(#clip-" + std::to_string(panel.number) + ")";
    const Rectangle& a = panel.area;
    out_ += "<g class=\"panel\" id=\"panel-" + std::to_string(panel.number) + "\">\n";
    writeSubtitleAndArea(a, panel.subtitle, "plot-area");
    writeGrid(panel);
    out_ += "<g class=\"mask\" clip-path=\"" + clip + "\">\n";
    writeMask(panel);
    out_ += "</g>\n";
    writeFrame(a);
    writePanelAxes(panel, "Insertion loss (dB)");
    if (plot_.bundle) writeBundle(*plot_.bundle, panel, clip);
    out_ += "<g class=\"curves\" clip-path=\"" + clip + "\">\n";
    for (size_t i = 0; i < plot_.curves.size(); ++i) writeCurve(plot_.curves[i], i, panel);
    out_ += "</g>\n</g>\n";
  }

  // A panel's frequency and value axes: the labelled ticks and the titles.
  void writePanelAxes(const Panel& panel, const char* valueTitle) {
    std::vector<PlacedTick> x, y;
    for (const Tick& tick : panel.frequencyTicks) {
      if (!tick.label.empty()) x.push_back({panel.x(tick.value), &tick.label});
    }
    for (const Tick& tick : panel.dbTicks) y.push_back({panel.y(tick.value), &tick.label});
    const std::string title = std::string("Frequency (") + unit_.name + ")";
    writeAxes(panel.area, x, y, "x-tick", "y-tick", title.c_str(), valueTitle);
  }

  // The return-loss panel's depth: the worst return loss drawn, well below
  // the top, and the better match about it.
  double returnLossRange() const {
    double worst = 0.0;
    bool any = false;
    for (const ReturnLossCurve& curve : plot_.returnLosses) {
      double least = HUGE_VAL;
      for (const ResponsePoint& p : curve.points) {
        if (std::isfinite(p.lossDb)) least = std::min(least, p.lossDb);
      }
      if (std::isfinite(least)) worst = std::max(worst, least), any = true;
    }
    return std::min(kLargestLimitDb, std::max(kSmallestReturnLossRangeDb,
                                              any ? kReturnLossRangePerWorst * worst : 0.0));
  }

  void writeReturnLossPanel(const Panel& panel) {
    const std::string clip = "url(#clip-" + std::to_string(panel.number) + ")";
    const Rectangle& a = panel.area;
    out_ += "<g class=\"panel\" id=\"panel-" + std::to_string(panel.number) + "\">\n";
    writeSubtitleAndArea(a, panel.subtitle, "plot-area");
    writeGrid(panel);
    writeFrame(a);
    writePanelAxes(panel, "Return loss (dB)");
    out_ += "<g class=\"curves\" clip-path=\"" + clip + "\">\n";
    for (const ReturnLossCurve& curve : plot_.returnLosses) {
      if (curve.curve >= plot_.curves.size()) continue;
      ResponseCurve placed = plot_.curves[curve.curve];
      placed.points = curve.points;
      writeCurve(placed, curve.curve, panel);
    }
    out_ += "</g>\n</g>\n";
  }

  void writeDelayPanel(const Panel& panel, const DelayAxis& axis) {
    const std::string clip = "url(#clip-" + std::to_string(panel.number) + ")";
    const Rectangle& a = panel.area;
    out_ += "<g class=\"panel\" id=\"panel-" + std::to_string(panel.number) + "\">\n";
    writeSubtitleAndArea(a, panel.subtitle, "plot-area");
    writeGrid(panel);
    writeFrame(a);
    writePanelAxes(panel, (std::string("Group delay (") + axis.unitName + ")").c_str());
    out_ += "<g class=\"curves\" clip-path=\"" + clip + "\">\n";
    for (const DelayCurve& curve : plot_.delays) {
      if (curve.curve >= plot_.curves.size()) continue;
      ResponseCurve placed = plot_.curves[curve.curve];
      placed.points.clear();
      for (const ResponsePoint& point : curve.points) {
        placed.points.push_back({point.megahertz, (axis.top - point.lossDb) / axis.unit});
      }
      writeCurve(placed, curve.curve, panel);
    }
    out_ += "</g>\n</g>\n";
  }

  void writeGrid(const Panel& panel) {
    const Rectangle& a = panel.area;
    out_ += "<g class=\"grid\" stroke-width=\"1\">\n";
    for (const Tick& tick : panel.frequencyTicks) {
      const std::string x = formatCoordinate(panel.x(tick.value));
      const char* colour = tick.label.empty() ? kMinorGridColour : kMajorGridColour;
      out_ += "<line x1=\"" + x + "\" y1=\"" + formatCoordinate(a.top) + "\" x2=\"" + x +
              "\" y2=\"" + formatCoordinate(a.bottom) + "\" stroke=\"" + colour + "\"/>\n";
    }
    for (const Tick& tick : panel.dbTicks) {
      const std::string y = formatCoordinate(panel.y(tick.value));
      out_ += "<line x1=\"" + formatCoordinate(a.left) + "\" y1=\"" + y + "\" x2=\"" +
              formatCoordinate(a.right) + "\" y2=\"" + y + "\" stroke=\"" + kMajorGridColour +
              "\"/>\n";
    }
    out_ += "</g>\n";
  }

  // The forbidden regions: over a pass band, loss beyond the ripple (from
  // the ripple line down); over a stop band, loss short of the guarantee
  // (from 0 dB down to the guarantee line).
  void writeMask(const Panel& panel) {
    const double reference = plot_.mask.passReferenceDb.value_or(0.0);
    for (const FrequencySpan& band : plot_.mask.passBands) {
      writeMaskRegion(panel, band, reference + plot_.mask.rippleDb, kInfinity);
    }
    for (const FrequencySpan& band : plot_.mask.stopBands) {
      writeMaskRegion(panel, band, -kInfinity, plot_.mask.guaranteeDb);
    }
  }

  void writeMaskRegion(const Panel& panel, FrequencySpan band, double fromDb, double toDb) {
    const double low = std::max(band.lowMegahertz, panel.span.lowMegahertz);
    const double high = std::min(band.highMegahertz, panel.span.highMegahertz);
    if (!(low < high)) return;
    const Rectangle& a = panel.area;
    const double left = panel.x(low);
    const double right = panel.x(high);
    const double top = std::clamp(panel.y(std::max(fromDb, 0.0)), a.top, a.bottom);
    const double bottom = std::isinf(toDb) ? a.bottom : std::clamp(panel.y(toDb), a.top, a.bottom);
    if (!(top < bottom)) return;
    out_ += "<rect x=\"" + formatCoordinate(left) + "\" y=\"" + formatCoordinate(top) +
            "\" width=\"" + formatCoordinate(right - left) + "\" height=\"" +
            formatCoordinate(bottom - top) + "\" fill=\"" + kMaskColour + "\" fill-opacity=\"" +
            kMaskFillOpacity + "\" stroke=\"none\"/>\n";
    // The limit itself, and the band edges where they lie inside the span.
    const double limitY = std::isinf(toDb) ? top : bottom;
    std::string points;
    if (low > panel.span.lowMegahertz) {
      points +=
          formatCoordinate(left) + "," + formatCoordinate(std::isinf(toDb) ? bottom : top) + " ";
    }
    points += formatCoordinate(left) + "," + formatCoordinate(limitY) + " " +
              formatCoordinate(right) + "," + formatCoordinate(limitY);
    if (high < panel.span.highMegahertz) {
      points +=
          " " + formatCoordinate(right) + "," + formatCoordinate(std::isinf(toDb) ? bottom : top);
    }
    out_ += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + kMaskColour +
            "\" stroke-width=\"1.4\"/>\n";
  }

  void writeSubtitleAndArea(const Rectangle& a, const std::string& subtitle,
                            const char* areaClass) {
    out_ += "<text class=\"subtitle\" x=\"" + formatCoordinate(a.left) + "\" y=\"" +
            formatCoordinate(a.top - kSubtitleAbovePlot) + "\" font-size=\"" +
            std::to_string(kSubtitleFontSize) + "\" font-weight=\"bold\">" + escapeXml(subtitle) +
            "</text>\n";
    out_ += std::string("<rect class=\"") + areaClass + "\" x=\"" + formatCoordinate(a.left) +
            "\" y=\"" + formatCoordinate(a.top) + "\" width=\"" +
            formatCoordinate(a.right - a.left) + "\" height=\"" +
            formatCoordinate(a.bottom - a.top) + "\" fill=\"white\"/>\n";
  }

  void writeFrame(const Rectangle& a) {
    out_ += "<rect class=\"frame\" x=\"" + formatCoordinate(a.left) + "\" y=\"" +
            formatCoordinate(a.top) + "\" width=\"" + formatCoordinate(a.right - a.left) +
            "\" height=\"" + formatCoordinate(a.bottom - a.top) + "\" fill=\"none\" stroke=\"" +
            kFrameColour + "\" stroke-width=\"1\"/>\n";
  }

  // A labelled tick where the area's axis puts it.
  struct PlacedTick {
    double pixel;
    const std::string* label;
  };

  // The tick marks and their labels below and left of the area, and the
  // two axis titles, the vertical one turned to read upwards.
  void writeAxes(const Rectangle& a, const std::vector<PlacedTick>& x,
                 const std::vector<PlacedTick>& y, const char* xClass, const char* yClass,
                 const char* xTitle, const char* yTitle) {
    const std::string frame = std::string(" stroke=\"") + kFrameColour + "\"";
    out_ += "<g class=\"ticks\" font-size=\"" + std::to_string(kTickFontSize) + "\">\n";
    for (const PlacedTick& tick : x) {
      const std::string at = formatCoordinate(tick.pixel);
      out_ += "<line x1=\"" + at + "\" y1=\"" + formatCoordinate(a.bottom) + "\" x2=\"" + at +
              "\" y2=\"" + formatCoordinate(a.bottom + kTickLength) + "\"" + frame + "/>";
      out_ += std::string("<text class=\"") + xClass + "\" x=\"" + at + "\" y=\"" +
              formatCoordinate(a.bottom + kTickLabelBelowPlot) + "\" text-anchor=\"middle\">" +
              *tick.label + "</text>\n";
    }
    for (const PlacedTick& tick : y) {
      const std::string at = formatCoordinate(tick.pixel);
      out_ += "<line x1=\"" + formatCoordinate(a.left - kTickLength) + "\" y1=\"" + at +
              "\" x2=\"" + formatCoordinate(a.left) + "\" y2=\"" + at + "\"" + frame + "/>";
      out_ += std::string("<text class=\"") + yClass + "\" x=\"" +
              formatCoordinate(a.left - kTickLength - 4) + "\" y=\"" +
              formatCoordinate(tick.pixel + 4) + "\" text-anchor=\"end\">" + *tick.label +
              "</text>\n";
    }
    out_ += "</g>\n";
    out_ += "<text class=\"axis-title\" x=\"" + formatCoordinate((a.left + a.right) / 2) +
            "\" y=\"" + formatCoordinate(a.bottom + kAxisTitleBelowPlot) + "\" font-size=\"" +
            std::to_string(kLabelFontSize) + "\" text-anchor=\"middle\">" + xTitle + "</text>\n";
    out_ += "<text class=\"axis-title\" transform=\"translate(" +
            formatCoordinate(a.left - kAxisTitleLeftOfPlot) + "," +
            formatCoordinate((a.top + a.bottom) / 2) + ") rotate(-90)\" font-size=\"" +
            std::to_string(kLabelFontSize) + "\" text-anchor=\"middle\">" + yTitle +
            "</text>\n";
  }

  void writeBundle(const CurveBundle& bundle, const Panel& panel, const std::string& clip) {
    out_ += "<g class=\"bundle\" clip-path=\"" + clip + "\" fill=\"none\" stroke=\"" +
            escapeXml(bundleColour()) + "\" stroke-width=\"" + formatCoordinate(kBundleWidth) +
            "\" stroke-opacity=\"" + kBundleOpacity +
            "\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n";
    for (const std::vector<ResponsePoint>& curve : bundle.curves) {
      writePolylines(placeCurve(curve, panel), panel, kSmallestBundleStep, "trial-curve", "", "");
    }
    out_ += "</g>\n";
  }

  void writeCurve(const ResponseCurve& curve, size_t index, const Panel& panel) {
    const std::string stroke = strokeAttributes(escapeXml(curveColour(index)), curve.style);
    writePolylines(placeCurve(curve.points, panel), panel, kSmallestStep, "curve", stroke,
                   "<title>" + escapeXml(curve.label) + "</title>");
  }

  // Each piece as a polyline of its points inside the area, less those too
  // close to the last one written to show.
  void writePolylines(const std::vector<std::vector<Point>>& pieces, const Panel& panel,
                      double smallestStep, const char* cssClass, const std::string& attributes,
                      const std::string& content) {
    for (const std::vector<Point>& piece : pieces) {
      std::string points;
      Point last{-kInfinity, -kInfinity};
      for (size_t i = 0; i < piece.size(); ++i) {
        const Point p = panel.area.clamp(piece[i]);
        const bool close =
            std::abs(p.x - last.x) < smallestStep && std::abs(p.y - last.y) < smallestStep;
        if (close && i + 1 < piece.size()) continue;
        if (!points.empty()) points += ' ';
        points += formatCoordinate(p.x) + "," + formatCoordinate(p.y);
        last = p;
      }
      out_ += std::string("<polyline class=\"") + cssClass + "\" points=\"" + points + "\"" +
              attributes + (content.empty() ? "/>\n" : ">" + content + "</polyline>\n");
    }
  }

  void writeHistogram(const LossHistogram& histogram, const HistogramLayout& h) {
    const Rectangle& a = h.area;
    out_ += "<g class=\"histogram\" id=\"histogram-" + std::to_string(h.number) + "\">\n";
    std::string subtitle = histogram.title;
    if (h.offAxis > 0) {
      subtitle += " (" + std::to_string(h.offAxis) + (h.offAxis == 1 ? " trial" : " trials") +
                  " infinite, not shown)";
    }
    writeSubtitleAndArea(a, subtitle, "histogram-area");

    out_ += "<g class=\"grid\" stroke-width=\"1\" stroke=\"" + std::string(kMajorGridColour) +
            "\">\n";
    for (const Tick& tick : h.dbTicks) {
      const std::string x = formatCoordinate(h.x(tick.value));
      out_ += "<line x1=\"" + x + "\" y1=\"" + formatCoordinate(a.top) + "\" x2=\"" + x +
              "\" y2=\"" + formatCoordinate(a.bottom) + "\"/>\n";
    }
    for (const Tick& tick : h.countTicks) {
      const std::string y = formatCoordinate(h.y(tick.value));
      out_ += "<line x1=\"" + formatCoordinate(a.left) + "\" y1=\"" + y + "\" x2=\"" +
              formatCoordinate(a.right) + "\" y2=\"" + y + "\"/>\n";
    }
    out_ += "</g>\n";

    // The side of the limit that misses, then the limit itself.
    const double limitX = std::clamp(h.x(histogram.limitDb), a.left, a.right);
    const double shadeLeft = histogram.missesAbove ? limitX : a.left;
    const double shadeRight = histogram.missesAbove ? a.right : limitX;
    if (shadeLeft < shadeRight) {
      out_ += "<rect class=\"misses\" x=\"" + formatCoordinate(shadeLeft) + "\" y=\"" +
              formatCoordinate(a.top) + "\" width=\"" + formatCoordinate(shadeRight - shadeLeft) +
              "\" height=\"" + formatCoordinate(a.bottom - a.top) + "\" fill=\"" + kMaskColour +
              "\" fill-opacity=\"" + kMaskFillOpacity + "\" stroke=\"none\"/>\n";
    }

    for (size_t s = 0; s < histogram.series.size(); ++s) {
      const std::string colour = escapeXml(seriesColour(histogram.series[s], s));
      const std::vector<int>& counts = h.counts[s];
      if (s == 0) {
        out_ += "<g class=\"bars\" fill=\"" + colour + "\" fill-opacity=\"" + kBarOpacity +
                "\" stroke=\"" + colour + "\" stroke-width=\"0.6\">\n";
        for (int i = 0; i < h.bins; ++i) {
          const int count = counts[static_cast<size_t>(i)];
          if (count == 0) continue;
          const double left = h.x(h.lowDb + i * h.binDb);
          const double right = h.x(h.lowDb + (i + 1) * h.binDb);
          const double top = h.y(count);
          out_ += "<rect class=\"bar\" x=\"" + formatCoordinate(left) + "\" y=\"" +
                  formatCoordinate(top) + "\" width=\"" + formatCoordinate(right - left) +
                  "\" height=\"" + formatCoordinate(a.bottom - top) + "\"/>\n";
        }
        out_ += "</g>\n";
        continue;
      }
      std::string points = formatCoordinate(a.left) + "," + formatCoordinate(a.bottom);
      for (int i = 0; i < h.bins; ++i) {
        const std::string y = formatCoordinate(h.y(counts[static_cast<size_t>(i)]));
        points += " " + formatCoordinate(h.x(h.lowDb + i * h.binDb)) + "," + y + " " +
                  formatCoordinate(h.x(h.lowDb + (i + 1) * h.binDb)) + "," + y;
      }
      points += " " + formatCoordinate(a.right) + "," + formatCoordinate(a.bottom);
      out_ += "<polyline class=\"outline\" points=\"" + points + "\" fill=\"none\" stroke=\"" +
              colour + "\" stroke-width=\"1.6\" stroke-linejoin=\"round\"/>\n";
    }

    out_ += "<line class=\"limit\" x1=\"" + formatCoordinate(limitX) + "\" y1=\"" +
            formatCoordinate(a.top) + "\" x2=\"" + formatCoordinate(limitX) + "\" y2=\"" +
            formatCoordinate(a.bottom) + "\" stroke=\"" + kMaskColour +
            "\" stroke-width=\"1.4\"/>\n";
    writeFrame(a);
    std::vector<PlacedTick> x, y;
    for (const Tick& tick : h.dbTicks) x.push_back({h.x(tick.value), &tick.label});
    for (const Tick& tick : h.countTicks) y.push_back({h.y(tick.value), &tick.label});
    writeAxes(a, x, y, "histogram-x-tick", "histogram-y-tick", "Loss (dB)", "Trials");
    out_ += "</g>\n";
  }

  const ResponsePlot& plot_;
  FrequencyUnit unit_;
  std::string out_;
};

// ---------------------------------------------------------------------------
// Checks of the input.

std::string describeSpan(FrequencySpan span) {
  return formatCoordinate(span.lowMegahertz) + " to " + formatCoordinate(span.highMegahertz) +
         " MHz";
}

bool checkSpan(const char* name, FrequencySpan span, FrequencyScale scale, std::string& error) {
  if (!std::isfinite(span.highMegahertz - span.lowMegahertz) ||
      !(span.lowMegahertz < span.highMegahertz)) {
    error = std::string(name) + " " + describeSpan(span) + " is not a range of frequencies";
    return false;
  }
  if (scale == FrequencyScale::kLogarithmic && !(span.lowMegahertz > 0)) {
    error = std::string(name) + " " + describeSpan(span) +
            " must start above 0 MHz on a logarithmic axis";
    return false;
  }
  return true;
}

bool checkMask(const RequirementMask& mask, std::string& error) {
  const auto drawable = [](double db) { return db > 0 && db <= kLargestLimitDb; };
  if (!drawable(mask.rippleDb) || !drawable(mask.guaranteeDb)) {
    error = "the ripple " + formatDb(mask.rippleDb) + " dB and the guarantee " +
            formatDb(mask.guaranteeDb) + " dB must be positive and at most " +
            formatDb(kLargestLimitDb) + " dB";
    return false;
  }
  for (const auto* bands : {&mask.passBands, &mask.stopBands}) {
    for (const FrequencySpan& band : *bands) {
      if (std::isnan(band.lowMegahertz) || std::isnan(band.highMegahertz) ||
          !(band.lowMegahertz < band.highMegahertz)) {
        error = "the mask band " + describeSpan(band) + " is not a range of frequencies";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

RequirementMask requirementMask(ResponseKind kind, double rippleDb, double guaranteeDb,
                                const MaskEdges& edges) {
  RequirementMask mask{rippleDb, {}, guaranteeDb, {}, std::nullopt};
  switch (kind) {
    case ResponseKind::kLowPass:
      mask.passBands = {{0, edges.lowerPassMegahertz}};
      mask.stopBands = {{edges.lowerStopMegahertz, kInfinity}};
      break;
    case ResponseKind::kHighPass:
      mask.passBands = {{edges.lowerPassMegahertz, kInfinity}};
      mask.stopBands = {{0, edges.lowerStopMegahertz}};
      break;
    case ResponseKind::kBandPass:
      mask.passBands = {{edges.lowerPassMegahertz, edges.upperPassMegahertz}};
      mask.stopBands = {{0, edges.lowerStopMegahertz}, {edges.upperStopMegahertz, kInfinity}};
      break;
    case ResponseKind::kBandReject:
      mask.passBands = {{0, edges.lowerPassMegahertz}, {edges.upperPassMegahertz, kInfinity}};
      mask.stopBands = {{edges.lowerStopMegahertz, edges.upperStopMegahertz}};
      break;
  }
  return mask;
}

std::optional<std::string> responsePlotSvg(const ResponsePlot& plot, std::string& error) {
  if (!checkSpan("the full span", plot.fullSpan, plot.scale, error) ||
      !checkSpan("the pass-band span", plot.passBandSpan, plot.scale, error) ||
      !checkMask(plot.mask, error)) {
    return std::nullopt;
  }
  for (const LossHistogram& histogram : plot.histograms) {
    if (histogram.series.empty() || !std::isfinite(histogram.limitDb) ||
        std::fabs(histogram.limitDb) > kLargestLimitDb) {
      error = "the histogram '" + histogram.title +
              "' needs at least one series and a finite limit of at most " +
              formatDb(kLargestLimitDb) + " dB";
      return std::nullopt;
    }
  }
  return SvgDocument(plot).write();
}

}  // namespace filtercalc
