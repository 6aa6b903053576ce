#include "design/writers/svg_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace filtercalc {
namespace {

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
// DejaVu Sans, the usual fallback, averages about 0.6 em per character;
// the legend is laid out with a little more so that entries never touch.
constexpr double kCharacterWidthEm = 0.64;
constexpr int kLegendSwatchWidth = 30;
constexpr int kLegendEntryGap = 26;

constexpr char kFontFamily[] = "DejaVu Sans, Verdana, Arial, Helvetica, sans-serif";
constexpr char kTextColour[] = "#212529";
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
// A histogram's bins: about this many over the span of its losses and its
// limit, a round width each.
constexpr int kHistogramBins = 40;
constexpr int kHistogramDbTickCount = 6;
constexpr int kHistogramCountTickCount = 4;
// The span of a histogram whose losses and limit all coincide.
constexpr double kSmallestHistogramSpanDb = 0.01;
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
constexpr int kFullDbTickCount = 6;
constexpr int kZoomDbTickCount = 5;
constexpr int kFrequencyTickCount = 8;
// Below this many labelled ticks a logarithmic axis gets 1-2-5 steps.
constexpr int kFewestDecadeLabels = 3;
// Beyond this many decades only the powers of ten are labelled.
constexpr double kMostDecadesWithSubLabels = 4;
// Limits beyond this are no filter's; it keeps the panels' arithmetic finite.
constexpr double kLargestLimitDb = 1e6;
// Tick values within this fraction of a step of the span's ends still count.
constexpr double kTickSlack = 1e-9;

// ---------------------------------------------------------------------------
// Text and numbers.

// Appends one UTF-8 sequence starting at text[at] if it is well formed and
// returns its length, or 0.
size_t validUtf8Length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  std::uint32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, lowest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  std::uint32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool notACharacter = code == 0xFFFE || code == 0xFFFF;
  if (code < lowest || code > 0x10FFFF || surrogate || notACharacter) return 0;
  return length;
}

// Text as XML character data or attribute value: the five special
// characters escaped, control characters (which XML 1.0 forbids) dropped,
// and bytes that are not UTF-8 replaced by U+FFFD, so that any label gives
// a well-formed document.
std::string escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const size_t length = validUtf8Length(text, at);
      out.append(length > 0 ? text.substr(at, length) : std::string_view("\xEF\xBF\xBD"));
      at += std::max<size_t>(length, 1);
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        if (byte >= 0x20 && byte != 0x7F) out += c;
        break;
    }
    ++at;
  }
  return out;
}

// A number in the C locale in fixed notation with at most `decimals`
// decimals and no trailing zeros: "80", "123.45", "0.1".
std::string formatFixed(double value, int decimals) {
  char text[400];  // fixed notation of the largest double with a few decimals
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string out(text, result.ptr);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  if (out == "-0") out = "0";
  return out;
}

// A coordinate, with at most two decimals.
std::string formatCoordinate(double value) { return formatFixed(value, 2); }

// A value in dB for a label, with at most three decimals, so that the
// float 0.1f reads "0.1".
std::string formatDb(double value) { return formatFixed(value, 3); }

// digits * 10^exponent written exactly, without float noise: (3, -1) is
// "0.3", (25, -1) "2.5", (5, 2) "500".
std::string formatDecimal(long long digits, int exponent) {
  const bool negative = digits < 0;
  std::string text = std::to_string(negative ? -digits : digits);
  if (digits != 0 && exponent >= 0) {
    text.append(static_cast<size_t>(exponent), '0');
  } else if (digits != 0) {
    const size_t decimals = static_cast<size_t>(-exponent);
    if (text.size() <= decimals) text.insert(0, decimals - text.size() + 1, '0');
    text.insert(text.size() - decimals, 1, '.');
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return negative && digits != 0 ? "-" + text : text;
}

// ---------------------------------------------------------------------------
// Ticks.

struct Tick {
  double value;
  std::string label;  // empty for an unlabelled grid line
};

// A step of 1, 2 or 5 times a power of ten.
struct RoundStep {
  int multiplier;
  int exponent;
  double value() const { return multiplier * std::pow(10.0, exponent); }
};

// The smallest round step that is at least `wanted`.
RoundStep roundStepAtLeast(double wanted) {
  int exponent = static_cast<int>(std::floor(std::log10(wanted)));
  const double fraction = wanted / std::pow(10.0, exponent);
  for (const int multiplier : {1, 2, 5}) {
    if (fraction <= multiplier * (1 + kTickSlack)) return {multiplier, exponent};
  }
  return {1, exponent + 1};
}

// `value` rounded up to a whole number of steps.
double roundUpToStep(double value, RoundStep step) {
  return std::ceil(value / step.value() - kTickSlack) * step.value();
}

// The multiples of `step` within [low, high], labelled exactly.
std::vector<Tick> ticksOfStep(double low, double high, RoundStep step) {
  std::vector<Tick> ticks;
  const double size = step.value();
  const auto first = static_cast<long long>(std::ceil(low / size - kTickSlack));
  const auto last = static_cast<long long>(std::floor(high / size + kTickSlack));
  for (long long n = first; n <= last; ++n) {
    ticks.push_back(
        {static_cast<double>(n) * size, formatDecimal(n * step.multiplier, step.exponent)});
  }
  return ticks;
}

std::vector<Tick> linearTicks(double low, double high, int wantedCount) {
  return ticksOfStep(low, high, roundStepAtLeast((high - low) / wantedCount));
}

// 1 to 9 in every decade of [low, high], labelled at 1, 2 and 5; or 1-2-5
// steps when the span holds too few of those to read it by.
std::vector<Tick> logarithmicTicks(double low, double high) {
  const double decades = std::log10(high / low);
  std::vector<Tick> ticks;
  int labelled = 0;
  const int firstDecade = static_cast<int>(std::floor(std::log10(low)));
  const int lastDecade = static_cast<int>(std::ceil(std::log10(high)));
  for (int decade = firstDecade; decade <= lastDecade; ++decade) {
    for (int digit = 1; digit <= 9; ++digit) {
      const double value = digit * std::pow(10.0, decade);
      if (value < low * (1 - kTickSlack) || value > high * (1 + kTickSlack)) continue;
      const bool subLabel = (digit == 2 || digit == 5) && decades <= kMostDecadesWithSubLabels;
      const bool labelledHere = digit == 1 || subLabel;
      ticks.push_back({value, labelledHere ? formatDecimal(digit, decade) : std::string()});
      if (labelledHere) ++labelled;
    }
  }
  if (labelled >= kFewestDecadeLabels) return ticks;
  return linearTicks(low, high, kFrequencyTickCount);
}

// ---------------------------------------------------------------------------
// Geometry.

struct Point {
  double x;
  double y;
};

struct Rectangle {
  double left;
  double top;
  double right;
  double bottom;
  bool contains(Point p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  Point clamp(Point p) const {
    return {std::clamp(p.x, left, right), std::clamp(p.y, top, bottom)};
  }
};

// The part of the segment a-b inside the rectangle, as the parameters
// t0 <= t1 along it (Liang and Barsky's algorithm); false if none.
bool clipSegment(Point a, Point b, const Rectangle& area, double& t0, double& t1) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.x - area.left, area.right - a.x, a.y - area.top, area.bottom - a.y};
  t0 = 0;
  t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;  // parallel to this edge and outside it
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

Point along(Point a, Point b, double t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

// A polyline cut into the pieces that lie inside the area.
std::vector<std::vector<Point>> clipPolyline(const std::vector<Point>& line,
                                             const Rectangle& area) {
  std::vector<std::vector<Point>> pieces;
  bool continuing = false;  // the last piece ends at the start of this segment
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    double t0 = 0;
    double t1 = 0;
    if (!clipSegment(line[i], line[i + 1], area, t0, t1)) {
      continuing = false;
      continue;
    }
    if (!continuing || t0 > 0) pieces.push_back({along(line[i], line[i + 1], t0)});
    pieces.back().push_back(along(line[i], line[i + 1], t1));
    continuing = t1 == 1;
  }
  return pieces;
}

// ---------------------------------------------------------------------------
// Panels.

// One panel: where its plot area lies and what its axes show.
struct Panel {
  int number;  // 1 for the full response, 2 for the zoom
  std::string subtitle;
  Rectangle area;
  FrequencyScale scale;
  FrequencySpan span;
  double bottomDb;  // the top is 0 dB
  std::vector<Tick> frequencyTicks;
  std::vector<Tick> dbTicks;

  double axisPosition(double megahertz) const {
    return scale == FrequencyScale::kLogarithmic ? std::log10(megahertz) : megahertz;
  }
  double x(double megahertz) const {
    const double low = axisPosition(span.lowMegahertz);
    const double high = axisPosition(span.highMegahertz);
    return area.left + (area.right - area.left) * (axisPosition(megahertz) - low) / (high - low);
  }
  double y(double lossDb) const { return area.top + (area.bottom - area.top) * lossDb / bottomDb; }
};

Panel makePanel(int number, std::string subtitle, int top, int height, FrequencyScale scale,
                FrequencySpan span, double wantedBottomDb, int dbTickCount) {
  const RoundStep dbStep = roundStepAtLeast(wantedBottomDb / dbTickCount);
  const double bottomDb = roundUpToStep(wantedBottomDb, dbStep);
  Panel panel{number,
              std::move(subtitle),
              {kPlotLeft, static_cast<double>(top), kPlotRight, static_cast<double>(top + height)},
              scale,
              span,
              bottomDb,
              scale == FrequencyScale::kLogarithmic
                  ? logarithmicTicks(span.lowMegahertz, span.highMegahertz)
                  : linearTicks(span.lowMegahertz, span.highMegahertz, kFrequencyTickCount),
              ticksOfStep(0, bottomDb, dbStep)};
  return panel;
}

// The delay panel: a Panel whose "loss" runs from the top of the delay axis
// down, so that the largest delay stands at the top; its ticks are labelled
// in the unit that suits the delays (ps to s).
struct DelayAxis {
  double top, bottom;  // seconds at the top and the bottom of the area
  double unit;         // seconds per unit of the labels
  const char* unitName;
};

DelayAxis delayAxisOf(const std::vector<DelayCurve>& delays) {
  double low = kInfinity, high = -kInfinity;
  for (const DelayCurve& curve : delays) {
    for (const ResponsePoint& point : curve.points) {
      if (!std::isfinite(point.lossDb)) continue;
      low = std::min(low, point.lossDb);
      high = std::max(high, point.lossDb);
    }
  }
  if (!(low <= high)) low = 0, high = 1e-9;
  const double pad = std::max((high - low) * 0.1, std::max(std::fabs(high), 1e-15) * 0.02);
  low = std::max(0.0, low - pad);
  high += pad;
  constexpr struct {
    double unit;
    const char* name;
  } kUnits[] = {{1e-12, "ps"}, {1e-9, "ns"}, {1e-6, "us"}, {1e-3, "ms"}, {1.0, "s"}};
  size_t u = 0;
  while (u + 1 < std::size(kUnits) && high >= 1000 * kUnits[u].unit) ++u;
  return {high, low, kUnits[u].unit, kUnits[u].name};
}

Panel makeDelayPanel(int number, int top, int height, FrequencyScale scale, FrequencySpan span,
                     const DelayAxis& axis) {
  Panel panel = makePanel(number, "Group delay in the pass band", top, height, scale, span, 1.0,
                          kZoomDbTickCount);
  // Delays in the labels' unit, round steps between the axis's ends.
  const double lowUnits = axis.bottom / axis.unit, highUnits = axis.top / axis.unit;
  const RoundStep step = roundStepAtLeast((highUnits - lowUnits) / kZoomDbTickCount);
  panel.bottomDb = highUnits - lowUnits;
  panel.dbTicks.clear();
  for (const Tick& tick : ticksOfStep(std::ceil(lowUnits / step.value()) * step.value(),
                                      highUnits, step)) {
    if (tick.value < lowUnits || tick.value > highUnits) continue;
    panel.dbTicks.push_back({highUnits - tick.value, tick.label});
  }
  return panel;
}

// A curve's points in the panel's coordinates, split where a point cannot
// be placed (a NaN loss, a frequency not above 0 on a logarithmic axis).
// Loss below 0 dB is rounding noise of a passive circuit and drawn at 0;
// very large loss is held a few panel heights below, where it is clipped
// all the same, to keep the arithmetic finite.
std::vector<std::vector<Point>> placeCurve(const std::vector<ResponsePoint>& points,
                                           const Panel& panel) {
  const double width = panel.area.right - panel.area.left;
  std::vector<std::vector<Point>> runs(1);
  for (const ResponsePoint& point : points) {
    const bool placeable = !std::isnan(point.lossDb) && std::isfinite(point.megahertz) &&
                           (panel.scale == FrequencyScale::kLinear || point.megahertz > 0);
    if (!placeable) {
      if (!runs.back().empty()) runs.emplace_back();
      continue;
    }
    const double lossDb = std::clamp(point.lossDb, 0.0, panel.bottomDb * 4);
    const double x = std::clamp(panel.x(point.megahertz), panel.area.left - 4 * width,
                                panel.area.right + 4 * width);
    runs.back().push_back({x, panel.y(lossDb)});
  }
  std::vector<std::vector<Point>> pieces;
  for (const auto& run : runs) {
    for (auto& piece : clipPolyline(run, panel.area)) pieces.push_back(std::move(piece));
  }
  return pieces;
}

// ---------------------------------------------------------------------------
// Histograms.

// A histogram's bins, its counts and where it lies.
struct HistogramLayout {
  int number;  // 1, 2, ... from the left
  Rectangle area;
  double lowDb;  // the first bin's lower edge
  double binDb;  // every bin's width
  int bins;
  double topCount;  // the count at the top of the area
  std::vector<Tick> dbTicks;
  std::vector<Tick> countTicks;
  std::vector<std::vector<int>> counts;  // per series, per bin
  int offAxis = 0;                       // losses of the first series that are not finite

  double x(double db) const {
    return area.left + (area.right - area.left) * (db - lowDb) / (bins * binDb);
  }
  double y(double count) const {
    return area.bottom - (area.bottom - area.top) * count / topCount;
  }
};

// The bins cover every finite loss of every series and the limit, on a
// round width aligned to its multiples; the count axis rises to a round
// count at or above the fullest bin.
HistogramLayout layOutHistogram(const LossHistogram& histogram, int number, Rectangle area) {
  double low = histogram.limitDb;
  double high = histogram.limitDb;
  for (const HistogramSeries& series : histogram.series) {
    for (const double loss : series.lossesDb) {
      if (!std::isfinite(loss)) continue;
      low = std::min(low, loss);
      high = std::max(high, loss);
    }
  }
  if (!(high - low >= kSmallestHistogramSpanDb)) {
    const double middle = (low + high) / 2;
    low = middle - kSmallestHistogramSpanDb / 2;
    high = middle + kSmallestHistogramSpanDb / 2;
  }
  const RoundStep binStep = roundStepAtLeast((high - low) / kHistogramBins);
  const double bin = binStep.value();
  const double first = std::floor(low / bin) * bin;
  const int bins = static_cast<int>(std::floor((high - first) / bin)) + 1;

  HistogramLayout layout{number, area, first, bin, bins, 1, {}, {}, {}, 0};
  int fullest = 0;
  for (size_t s = 0; s < histogram.series.size(); ++s) {
    std::vector<int> counts(static_cast<size_t>(bins), 0);
    for (const double loss : histogram.series[s].lossesDb) {
      if (!std::isfinite(loss)) {
        if (s == 0) ++layout.offAxis;
        continue;
      }
      const int at = std::clamp(static_cast<int>(std::floor((loss - first) / bin)), 0, bins - 1);
      fullest = std::max(fullest, ++counts[static_cast<size_t>(at)]);
    }
    layout.counts.push_back(std::move(counts));
  }
  // Whole counts: no step below one trial.
  RoundStep countStep = roundStepAtLeast(std::max(fullest, 1) / double{kHistogramCountTickCount});
  if (countStep.value() < 1) countStep = {1, 0};
  layout.topCount = roundUpToStep(std::max(fullest, 1), countStep);
  layout.countTicks = ticksOfStep(0, layout.topCount, countStep);
  layout.dbTicks = linearTicks(first, first + bins * bin, kHistogramDbTickCount);
  return layout;
}

// ---------------------------------------------------------------------------
// The document.

class SvgDocument {
 public:
  explicit SvgDocument(const ResponsePlot& plot) : plot_(plot) {}

  std::string write() {
    std::vector<LegendEntry> legend = legendEntries();
    const int legendRows = layOutLegend(legend);
    const int fullTop = kLegendTop + legendRows * kLegendRowHeight + 30;
    const int zoomTop = fullTop + kFullPanelHeight + kGapBetweenPanels;
    const int delayTop = zoomTop + kZoomPanelHeight + kGapBetweenPanels;
    const int belowZoom = plot_.delays.empty() ? zoomTop + kZoomPanelHeight
                                               : delayTop + kZoomPanelHeight;
    const int histogramTop = belowZoom + kGapBetweenPanels;
    const int height =
        (plot_.histograms.empty() ? belowZoom : histogramTop + kHistogramPanelHeight) +
        kBottomMargin;
    const Panel full =
        makePanel(1, "Full response", fullTop, kFullPanelHeight, plot_.scale, plot_.fullSpan,
                  kFullRangePerGuarantee * plot_.mask.guaranteeDb, kFullDbTickCount);
    const Panel zoom =
        makePanel(2, "Pass band", zoomTop, kZoomPanelHeight, plot_.scale, plot_.passBandSpan,
                  kZoomRangePerRipple * plot_.mask.rippleDb, kZoomDbTickCount);

    const DelayAxis delayAxis = delayAxisOf(plot_.delays);
    const Panel delay =
        makeDelayPanel(3, delayTop, kZoomPanelHeight, plot_.scale, plot_.passBandSpan, delayAxis);
    if (plot_.delays.empty()) {
      writeHeader(height, {&full, &zoom});
    } else {
      writeHeader(height, {&full, &zoom, &delay});
    }
    writeLegend(legend);
    writePanel(full);
    writePanel(zoom);
    if (!plot_.delays.empty()) writeDelayPanel(delay, delayAxis);
    const int count = static_cast<int>(plot_.histograms.size());
    for (int i = 0; i < count; ++i) {
      const int width = (kPlotRight - kPlotLeft - (count - 1) * kGapBetweenHistograms) / count;
      const int left = kPlotLeft + i * (width + kGapBetweenHistograms);
      const LossHistogram& histogram = plot_.histograms[static_cast<size_t>(i)];
      writeHistogram(histogram,
                     layOutHistogram(histogram, i + 1,
                                     {static_cast<double>(left), static_cast<double>(histogramTop),
                                      static_cast<double>(left + width),
                                      static_cast<double>(histogramTop + kHistogramPanelHeight)}));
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
    entries.push_back({"Requirement: ripple " + formatDb(plot_.mask.rippleDb) +
                           " dB in the pass band, at least " + formatDb(plot_.mask.guaranteeDb) +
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

  void writeHeader(int height, std::initializer_list<const Panel*> panels) {
    const std::string width = std::to_string(kWidth);
    const std::string heightText = std::to_string(height);
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    out_ +=
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
        "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + width +
            "\" height=\"" + heightText + "\" viewBox=\"0 0 " + width + " " + heightText +
            "\" font-family=\"" + kFontFamily + "\" fill=\"" + kTextColour + "\">\n";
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
    writeAxes(panel.area, x, y, "x-tick", "y-tick", "Frequency (MHz)", valueTitle);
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
    for (const FrequencySpan& band : plot_.mask.passBands) {
      writeMaskRegion(panel, band, plot_.mask.rippleDb, kInfinity);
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
  RequirementMask mask{rippleDb, {}, guaranteeDb, {}};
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
