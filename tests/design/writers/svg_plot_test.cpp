// The response plot as its readers see it: the document is parsed by
// Python's XML parser (/usr/bin/python3, which dumps what the checks need:
// plot areas, curve points, ticks, legend) and rendered by rsvg-convert.
// The responses are synthesised here from a Chebyshev polynomial with
// transmission zeros, which looks like the elliptic responses the program
// draws: equiripple pass band, notches in the stop band, infinite loss.
// Last, the plots that filtercalc-design itself writes with --plot.
#include "design/writers/svg_plot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/filter_requirements.h"
#include "tests/support/json_reader.h"
#include "tests/support/python_tools.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using namespace filtercalc;

constexpr char kRsvgConvert[] = "/usr/bin/rsvg-convert";
constexpr int kToolTimeoutSeconds = 60;

// ---------------------------------------------------------------------------
// Running the readers.

using ToolRun = testing_support::RunResult;

// Runs argv[0] with no input, collecting both outputs; killed after the
// time limit.
ToolRun runTool(const std::vector<std::string>& arguments) {
  const ToolRun run =
      testing_support::runProgram(arguments, "", fs::temp_directory_path(), kToolTimeoutSeconds);
  if (run.exitStatus == 127) ADD_FAILURE() << "cannot start " << arguments[0];
  return run;
}

bool executable(const char* path) { return access(path, X_OK) == 0; }

// What the XML parser found, one fact a line:
//   root <tag> <version> <width> <height> <viewBox>
//   area <panel> <x> <y> <width> <height>
//   clip <panel> ok|missing
//   curve <panel> <title>
//   point <panel> <x> <y>
//   xtick <panel> <x> <label>  /  ytick <panel> <y> <label>
//   xtitle <panel> <text>                           (the frequency axis's title)
//   legend <label>
//   trial <panel>  /  tpoint <panel> <x> <y>        (the trials' faint curves)
//   harea <histogram> <x> <y> <width> <height>
//   bar <histogram> <x> <y> <width> <height>
//   limit <histogram> <x>  /  outline <histogram>  /  htitle <histogram> <text>
//   hxtick <histogram> <x> <label>  /  hytick <histogram> <y> <label>
// Parsing fails with a Python traceback on standard error.
constexpr char kDumpScript[] = R"PY(
import sys
import xml.etree.ElementTree as ET
sys.stdout.reconfigure(encoding="utf-8")
NS = "{http://www.w3.org/2000/svg}"
root = ET.parse(sys.argv[1]).getroot()
print("root", root.tag, root.get("version"), root.get("width"), root.get("height"),
      root.get("viewBox"))
clips = {c.get("id") for c in root.iter(NS + "clipPath")}
for panel in root.iter(NS + "g"):
    if panel.get("class") != "panel":
        continue
    number = panel.get("id").split("-")[1]
    area = [r for r in panel.iter(NS + "rect") if r.get("class") == "plot-area"][0]
    print("area", number, area.get("x"), area.get("y"), area.get("width"), area.get("height"))
    for group in panel.iter(NS + "g"):
        if group.get("class") == "curves":
            target = (group.get("clip-path") or "")[len("url(#"):-1]
            print("clip", number, "ok" if target in clips else "missing")
    for line in panel.iter(NS + "polyline"):
        if line.get("class") != "curve":
            continue
        print("curve", number, line.find(NS + "title").text)
        for pair in line.get("points").split():
            x, y = pair.split(",")
            print("point", number, x, y)
    for line in panel.iter(NS + "polyline"):
        if line.get("class") != "trial-curve":
            continue
        print("trial", number)
        for pair in line.get("points").split():
            x, y = pair.split(",")
            print("tpoint", number, x, y)
    for text in panel.iter(NS + "text"):
        if text.get("class") == "axis-title" and text.get("transform") is None:
            print("xtitle", number, text.text)
        if text.get("class") == "x-tick":
            print("xtick", number, text.get("x"), text.text)
        if text.get("class") == "y-tick":
            print("ytick", number, text.get("y"), text.text)
for entry in root.iter(NS + "g"):
    if entry.get("class") == "legend-entry":
        print("legend", "".join(entry.find(NS + "text").itertext()))
for histogram in root.iter(NS + "g"):
    if histogram.get("class") != "histogram":
        continue
    number = histogram.get("id").split("-")[1]
    for rect in histogram.iter(NS + "rect"):
        kind = {"histogram-area": "harea", "bar": "bar"}.get(rect.get("class"))
        if kind:
            print(kind, number, rect.get("x"), rect.get("y"), rect.get("width"), rect.get("height"))
    for line in histogram.iter(NS + "line"):
        if line.get("class") == "limit":
            print("limit", number, line.get("x1"))
    for line in histogram.iter(NS + "polyline"):
        if line.get("class") == "outline":
            print("outline", number)
    for text in histogram.iter(NS + "text"):
        kind = {"histogram-x-tick": "hxtick", "histogram-y-tick": "hytick",
                "subtitle": "htitle"}.get(text.get("class"))
        if kind == "htitle":
            print(kind, number, text.text)
        elif kind:
            print(kind, number, text.get("x" if kind == "hxtick" else "y"), text.text)
)PY";

struct Area {
  double x, y, width, height;
};
struct TickLabel {
  double position;
  std::string label;
};

// The facts of the dump, by panel number.
struct ParsedPlot {
  std::vector<std::string> root;
  std::map<int, Area> areas;
  std::map<int, std::vector<std::string>> clips;
  std::map<int, std::vector<std::string>> curveTitles;
  std::map<int, std::vector<std::pair<double, double>>> points;
  std::map<int, std::vector<TickLabel>> xTicks;
  std::map<int, std::vector<TickLabel>> yTicks;
  std::map<int, std::string> xTitles;
  std::vector<std::string> legend;
  std::map<int, int> trialCurves;
  std::map<int, std::vector<std::pair<double, double>>> trialPoints;
  // The histograms, by number from the left.
  std::map<int, Area> histogramAreas;
  std::map<int, std::vector<Area>> bars;
  std::map<int, std::vector<double>> limits;
  std::map<int, int> outlines;
  std::map<int, std::string> histogramTitles;
  std::map<int, std::vector<TickLabel>> histogramXTicks;
  std::map<int, std::vector<TickLabel>> histogramYTicks;
};

// The rest of the line after `words` words.
std::string restAfter(const std::string& line, int words) {
  size_t at = 0;
  for (int i = 0; i < words; ++i) at = line.find(' ', at) + 1;
  return line.substr(at);
}

ParsedPlot parseDump(const std::string& dump) {
  ParsedPlot plot;
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    int panel = 0;
    words >> kind;
    if (kind == "root") {
      for (int i = 0; i < 4; ++i) {
        std::string word;
        words >> word;
        plot.root.push_back(word);
      }
      plot.root.push_back(restAfter(line, 5));  // the viewBox
      continue;
    }
    if (kind == "legend") {
      plot.legend.push_back(restAfter(line, 1));
      continue;
    }
    words >> panel;
    if (kind == "area") {
      Area& area = plot.areas[panel];
      words >> area.x >> area.y >> area.width >> area.height;
    } else if (kind == "clip") {
      plot.clips[panel].push_back(restAfter(line, 2));
    } else if (kind == "curve") {
      plot.curveTitles[panel].push_back(restAfter(line, 2));
    } else if (kind == "xtitle") {
      plot.xTitles[panel] = restAfter(line, 2);
    } else if (kind == "point") {
      double x = 0;
      double y = 0;
      words >> x >> y;
      plot.points[panel].emplace_back(x, y);
    } else if (kind == "xtick" || kind == "ytick") {
      double position = 0;
      words >> position;
      (kind == "xtick" ? plot.xTicks : plot.yTicks)[panel].push_back(
          {position, restAfter(line, 3)});
    } else if (kind == "trial") {
      ++plot.trialCurves[panel];
    } else if (kind == "tpoint") {
      double x = 0;
      double y = 0;
      words >> x >> y;
      plot.trialPoints[panel].emplace_back(x, y);
    } else if (kind == "harea" || kind == "bar") {
      Area area{};
      words >> area.x >> area.y >> area.width >> area.height;
      if (kind == "harea") {
        plot.histogramAreas[panel] = area;
      } else {
        plot.bars[panel].push_back(area);
      }
    } else if (kind == "limit") {
      double x = 0;
      words >> x;
      plot.limits[panel].push_back(x);
    } else if (kind == "outline") {
      ++plot.outlines[panel];
    } else if (kind == "htitle") {
      plot.histogramTitles[panel] = restAfter(line, 2);
    } else if (kind == "hxtick" || kind == "hytick") {
      double position = 0;
      words >> position;
      (kind == "hxtick" ? plot.histogramXTicks : plot.histogramYTicks)[panel].push_back(
          {position, restAfter(line, 3)});
    }
  }
  return plot;
}

// The SVG parsed by the real XML parser; an empty plot (and a failure)
// when it does not parse.
ParsedPlot parseSvg(const std::string& svg) {
  testing_support::TemporaryDirectory scratch;
  const fs::path file = scratch.path() / "plot.svg";
  testing_support::writeFile(file, svg);
  const ToolRun run =
      testing_support::runPython(kDumpScript, {file.string()}, scratch.path(), kToolTimeoutSeconds);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0) << "the XML parser rejects the document:\n" << run.err;
  return run.exitStatus == 0 ? parseDump(run.out) : ParsedPlot{};
}

#define SKIP_WITHOUT(tool)                      \
  if (!executable(tool))                        \
  GTEST_SKIP() << tool << " is not installed, " \
               << "so the plot cannot be checked by its readers"
#define SKIP_WITHOUT_XML_PARSER()                                    \
  if (!testing_support::pythonImports("xml.etree.ElementTree"))      \
  GTEST_SKIP() << testing_support::kPython << " has no XML parser, " \
               << "so the plot cannot be checked by its readers"

// ---------------------------------------------------------------------------
// Responses.

double chebyshev(int order, double x) {
  if (std::abs(x) <= 1) return std::cos(order * std::acos(x));
  const double sign = x < 0 && order % 2 == 1 ? -1.0 : 1.0;
  return sign * std::cosh(order * std::acosh(std::abs(x)));
}

// A normalised low-pass characteristic: the Chebyshev polynomial of order 7
// scaled by zero pairs at +-1.25 and +-1.55, which keeps |F| <= 1 for
// |omega| <= 1 and makes F infinite at each zero. With 0.1 dB ripple the
// loss stays above 40 dB from |omega| = 1.23 on (1.4 for 0.05 dB).
double characteristic(double omega) {
  double scale = 1;
  for (const double zero : {1.25, 1.55}) {
    scale *= (1 - 1 / (zero * zero)) / (1 - omega * omega / (zero * zero));
  }
  return chebyshev(7, omega) * scale;
}

double lossOfCharacteristic(double f, double rippleDb) {
  return 10 * std::log10(1 + (std::pow(10.0, rippleDb / 10) - 1) * f * f);
}

// The loss at `count` + 1 frequencies spread evenly over the span, or in
// equal ratios.
template <typename Loss>
std::vector<ResponsePoint> sweep(FrequencySpan span, bool logarithmic, Loss loss) {
  constexpr int kSteps = 3000;
  std::vector<ResponsePoint> points;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps;
    const double f = logarithmic
                         ? span.lowMegahertz * std::pow(span.highMegahertz / span.lowMegahertz, t)
                         : span.lowMegahertz + t * (span.highMegahertz - span.lowMegahertz);
    points.push_back({f, loss(f)});
  }
  return points;
}

// The band pass from the low pass: omega = (f^2 - f0^2) / (f * B), where
// f0 is the geometric centre times `shift` and B the bandwidth; for the
// band reject omega is the reciprocal.
double bandLoss(double f, double lowerPass, double upperPass, double shift, double rippleDb,
                bool reject) {
  const double centre = std::sqrt(lowerPass * upperPass) * shift;
  const double omega = (f * f - centre * centre) / (f * (upperPass - lowerPass));
  return lossOfCharacteristic(characteristic(reject ? 1 / omega : omega), rippleDb);
}

// A band pass of 9 to 11 MHz with 0.1 dB ripple and 40 dB from 8.75 and
// 11.3 MHz on, as the exact circuit, the printed values (a little off
// centre) and E24 parts (more off centre, with more ripple).
ResponsePlot bandPassExample() {
  const FrequencySpan full{6.0, 14.0};
  const auto curve = [&](double shift, double rippleDb) {
    return sweep(full, false, [=](double f) { return bandLoss(f, 9, 11, shift, rippleDb, false); });
  };
  ResponsePlot plot;
  plot.title = "BPF, order 7, 50 ohm, ripple 0.1 dB, guarantee 40 dB";
  plot.scale = FrequencyScale::kLinear;
  plot.fullSpan = full;
  plot.passBandSpan = {8.6, 11.4};
  plot.curves = {{"Exact values", curve(1.0, 0.1), "", LineStyle::kSolid},
                 {"Values as printed", curve(1.0015, 0.1), "", LineStyle::kDashed},
                 {"E24 values", curve(0.996, 0.16), "", LineStyle::kSolid}};
  plot.mask = requirementMask(ResponseKind::kBandPass, 0.1, 40, {9, 11, 8.75, 11.3});
  return plot;
}

// A band reject in tenths of a MHz: pass bands below 0.2 and above 0.45 MHz,
// 40 dB between 0.22 and 0.41 MHz.
ResponsePlot bandRejectExample() {
  const FrequencySpan full{0.1, 0.7};
  ResponsePlot plot;
  plot.title = "BRF, order 7";
  plot.scale = FrequencyScale::kLinear;
  plot.fullSpan = full;
  plot.passBandSpan = {0.1, 0.6};
  plot.curves = {{"Exact values",
                  sweep(full, false, [](double f) { return bandLoss(f, 0.2, 0.45, 1, 0.1, true); }),
                  "", LineStyle::kSolid}};
  plot.mask = requirementMask(ResponseKind::kBandReject, 0.1, 40, {0.2, 0.45, 0.22, 0.41});
  return plot;
}

// The band reject scaled in frequency by `factor`: a notch of 50 Hz, or of
// GHz.
ResponsePlot scaledBandRejectExample(double factor) {
  ResponsePlot plot = bandRejectExample();
  const auto scaled = [factor](FrequencySpan span) {
    return FrequencySpan{span.lowMegahertz * factor, span.highMegahertz * factor};
  };
  plot.fullSpan = scaled(plot.fullSpan);
  plot.passBandSpan = scaled(plot.passBandSpan);
  for (ResponsePoint& point : plot.curves[0].points) point.megahertz *= factor;
  plot.mask = requirementMask(ResponseKind::kBandReject, 0.1, 40,
                              {0.2 * factor, 0.45 * factor, 0.22 * factor, 0.41 * factor});
  return plot;
}

// A low pass with its stop edge at 1.4 times the pass edge, or a high pass
// with its stop edge at the pass edge / 1.4, on a logarithmic axis.
ResponsePlot lowOrHighPassExample(ResponseKind kind, double rippleDb, double edge,
                                  FrequencySpan full, FrequencySpan zoom) {
  const bool lowPass = kind == ResponseKind::kLowPass;
  ResponsePlot plot;
  plot.title = lowPass ? "LPF, order 7" : "HPF, order 7";
  plot.scale = FrequencyScale::kLogarithmic;
  plot.fullSpan = full;
  plot.passBandSpan = zoom;
  plot.curves = {{"Exact values",
                  sweep(full, true,
                        [=](double f) {
                          const double omega = lowPass ? f / edge : edge / f;
                          return lossOfCharacteristic(characteristic(omega), rippleDb);
                        }),
                  "#1c5fb8", LineStyle::kSolid}};
  plot.mask = requirementMask(kind, rippleDb, 40, {edge, 0, lowPass ? edge * 1.4 : edge / 1.4, 0});
  return plot;
}

std::string svgOf(const ResponsePlot& plot) {
  std::string error;
  const std::optional<std::string> svg = responsePlotSvg(plot, error);
  EXPECT_TRUE(svg.has_value()) << error;
  return svg.value_or("");
}

// ---------------------------------------------------------------------------
// The tests.

TEST(SvgPlot, IsAnSvg11DocumentThatTheXmlParserReads) {
  SKIP_WITHOUT_XML_PARSER();
  const std::string svg = svgOf(bandPassExample());
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u);
  const ParsedPlot parsed = parseSvg(svg);
  ASSERT_EQ(parsed.root.size(), 5u);
  EXPECT_EQ(parsed.root[0], "{http://www.w3.org/2000/svg}svg");
  EXPECT_EQ(parsed.root[1], "1.1");
  EXPECT_EQ(parsed.root[2], "900");
  EXPECT_EQ(parsed.root[4], "0 0 900 " + parsed.root[3]) << "viewBox and size agree";
  EXPECT_EQ(parsed.areas.size(), 2u) << "a full panel and a pass-band panel";
}

// Every plot the program may draw: each kind and scale, each ripple, spans
// of less than a decade and of awkward decimals.
std::vector<std::pair<std::string, ResponsePlot>> variedPlots() {
  std::vector<std::pair<std::string, ResponsePlot>> plots;
  plots.emplace_back("band pass", bandPassExample());
  for (const double ripple : {0.05, 0.1, 0.5, 1.0}) {
    plots.emplace_back("low pass, ripple " + std::to_string(ripple),
                       lowOrHighPassExample(ResponseKind::kLowPass, ripple, 10, {1, 100}, {1, 11}));
  }
  plots.emplace_back("high pass",
                     lowOrHighPassExample(ResponseKind::kHighPass, 0.1, 10, {1, 100}, {9, 60}));
  plots.emplace_back("low pass, zoom less than a decade",
                     lowOrHighPassExample(ResponseKind::kLowPass, 0.1, 10, {2, 50}, {5, 11}));
  plots.emplace_back("low pass, span of awkward decimals",
                     lowOrHighPassExample(ResponseKind::kLowPass, 0.1, 0.5, {0.1, 3}, {0.3, 0.55}));
  plots.emplace_back("band reject, tenths of a MHz", bandRejectExample());
  plots.emplace_back("band reject, a notch of 50 Hz", scaledBandRejectExample(1e-4));
  plots.emplace_back("band reject, a notch of 3.2 GHz", scaledBandRejectExample(1e4));
  return plots;
}

TEST(SvgPlot, EveryCurvePointLiesInsideItsPlotArea) {
  SKIP_WITHOUT_XML_PARSER();
  for (const auto& [name, plot] : variedPlots()) {
    SCOPED_TRACE(name);
    ParsedPlot parsed = parseSvg(svgOf(plot));
    ASSERT_EQ(parsed.areas.size(), 2u);
    for (const auto& [panel, area] : parsed.areas) {
      SCOPED_TRACE("panel " + std::to_string(panel));
      ASSERT_GE(parsed.points[panel].size(), 20u) << "too little of the curves drawn";
      for (const auto& [x, y] : parsed.points.at(panel)) {
        ASSERT_TRUE(x >= area.x && x <= area.x + area.width && y >= area.y &&
                    y <= area.y + area.height)
            << "point " << x << "," << y << " outside " << area.x << "," << area.y << " + "
            << area.width << "x" << area.height;
      }
      for (const std::string& clip : parsed.clips.at(panel)) EXPECT_EQ(clip, "ok");
    }
  }
}

// A label as digits * 10^exponent, or false if it is not a plain decimal.
bool decimalOf(const std::string& label, long long& digits, int& exponent) {
  static const std::regex kPlainDecimal("-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?");
  if (!std::regex_match(label, kPlainDecimal)) return false;
  const size_t point = label.find('.');
  std::string all = label;
  exponent = 0;
  if (point != std::string::npos) {
    exponent = -static_cast<int>(label.size() - point - 1);
    all.erase(point, 1);
  }
  digits = std::stoll(all);
  return true;
}

// True if `digits` * 10^exponent is 1, 2 or 5 times a power of ten.
bool isOneTwoFive(long long digits, int exponent) {
  (void)exponent;
  if (digits <= 0) return false;
  while (digits % 10 == 0) digits /= 10;
  return digits == 1 || digits == 2 || digits == 5;
}

// The labels of one axis: plain decimals of at most four significant
// digits, increasing, either in equal 1-2-5 steps or (logarithmic axis)
// 1, 2 or 5 times a power of ten; each drawn where its value belongs.
void expectRoundTicks(const std::vector<TickLabel>& ticks, bool logarithmic, double low,
                      double high, double pixelLow, double pixelHigh) {
  ASSERT_GE(ticks.size(), 3u) << "too few ticks to read the axis";
  std::vector<long double> values;
  bool allOneTwoFive = true;
  for (const TickLabel& tick : ticks) {
    long long digits = 0;
    int exponent = 0;
    ASSERT_TRUE(decimalOf(tick.label, digits, exponent)) << '"' << tick.label << '"';
    EXPECT_LE(std::to_string(std::abs(digits)).size(), 4u) << tick.label;
    allOneTwoFive = allOneTwoFive && isOneTwoFive(digits, exponent);
    const long double value = digits * std::pow(10.0L, exponent);
    values.push_back(value);
    const double fraction =
        logarithmic ? std::log10(static_cast<double>(value) / low) / std::log10(high / low)
                    : (static_cast<double>(value) - low) / (high - low);
    EXPECT_NEAR(tick.position, pixelLow + fraction * (pixelHigh - pixelLow), 0.02) << tick.label;
  }
  const long double step = values[1] - values[0];
  bool equalSteps = true;
  for (size_t i = 1; i < values.size(); ++i) {
    EXPECT_GT(values[i], values[i - 1]);
    equalSteps = equalSteps && std::abs(values[i] - values[i - 1] - step) < 1e-9L * step;
  }
  long long stepDigits = 0;
  int stepExponent = 0;
  std::ostringstream stepText;
  stepText.precision(12);
  stepText << static_cast<double>(step);
  const bool roundStep =
      decimalOf(stepText.str(), stepDigits, stepExponent) && isOneTwoFive(stepDigits, stepExponent);
  if (logarithmic) {
    EXPECT_TRUE(allOneTwoFive || (equalSteps && roundStep)) << "first label " << ticks[0].label;
  } else {
    EXPECT_TRUE(equalSteps && roundStep) << "step " << stepText.str();
  }
}

// MHz per unit of the frequency axis, from its title; 0 for no unit.
double megahertzPerUnit(const std::string& title) {
  const std::pair<const char*, double> kUnits[] = {{"Frequency (Hz)", 1e-6},
                                                   {"Frequency (kHz)", 1e-3},
                                                   {"Frequency (MHz)", 1.0},
                                                   {"Frequency (GHz)", 1e3}};
  for (const auto& [text, megahertz] : kUnits) {
    if (title == text) return megahertz;
  }
  return 0;
}

TEST(SvgPlot, TicksFallOnRoundValuesWhereTheyBelong) {
  SKIP_WITHOUT_XML_PARSER();
  for (const auto& [name, plot] : variedPlots()) {
    SCOPED_TRACE(name);
    const ParsedPlot parsed = parseSvg(svgOf(plot));
    ASSERT_EQ(parsed.areas.size(), 2u);
    for (const auto& [panel, area] : parsed.areas) {
      SCOPED_TRACE("panel " + std::to_string(panel));
      const FrequencySpan span = panel == 1 ? plot.fullSpan : plot.passBandSpan;
      const bool logarithmic = plot.scale == FrequencyScale::kLogarithmic;
      // The axis's unit is the largest in which the span reaches 1: a
      // 50 Hz notch in Hz, not in millionths of a MHz.
      const double unit = megahertzPerUnit(parsed.xTitles.at(panel));
      ASSERT_GT(unit, 0) << parsed.xTitles.at(panel);
      EXPECT_GE(plot.fullSpan.highMegahertz / unit, 1.0);
      EXPECT_TRUE(unit == 1e3 || plot.fullSpan.highMegahertz / unit < 1000.0);
      expectRoundTicks(parsed.xTicks.at(panel), logarithmic, span.lowMegahertz / unit,
                       span.highMegahertz / unit, area.x, area.x + area.width);
      // The loss axis starts at 0 dB at the top; its lowest tick is its
      // bottom, which fixes the scale the positions are checked against.
      const std::vector<TickLabel>& db = parsed.yTicks.at(panel);
      ASSERT_FALSE(db.empty());
      EXPECT_EQ(db.front().label, "0");
      const double bottomDb = std::stod(db.back().label);
      expectRoundTicks(db, false, 0, bottomDb, area.y + 4, area.y + area.height + 4);
      const double limit = panel == 1 ? plot.mask.guaranteeDb : plot.mask.rippleDb;
      EXPECT_GT(bottomDb, limit * 1.4) << "the limit must be well inside the panel";
      EXPECT_LE(bottomDb, limit * (panel == 1 ? 2.5 : 2.0));
    }
  }
}

TEST(SvgPlot, LegendNamesEveryCurveAndTheRequirement) {
  SKIP_WITHOUT_XML_PARSER();
  ResponsePlot plot = bandPassExample();
  plot.curves[1].label = "Values as printed <rounded> & \"quoted\"";
  plot.curves[2].label =
      "E24 values, \xC2\xB1"
      "5 %";  // ±, in UTF-8
  const ParsedPlot parsed = parseSvg(svgOf(plot));
  ASSERT_EQ(parsed.legend.size(), plot.curves.size() + 1);
  for (size_t i = 0; i < plot.curves.size(); ++i) EXPECT_EQ(parsed.legend[i], plot.curves[i].label);
  EXPECT_EQ(parsed.legend.back(),
            "Requirement: ripple 0.1 dB in the pass band, at least 40 dB in the stop band");
  // Each curve is drawn in both panels, named by its own title.
  for (const int panel : {1, 2}) {
    for (const ResponseCurve& curve : plot.curves) {
      const auto& titles = parsed.curveTitles.at(panel);
      EXPECT_NE(std::find(titles.begin(), titles.end(), curve.label), titles.end()) << curve.label;
    }
  }
}

TEST(SvgPlot, HostileInputStillGivesAWellFormedPlotInsideItsArea) {
  SKIP_WITHOUT_XML_PARSER();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ResponsePlot plot = lowOrHighPassExample(ResponseKind::kLowPass, 0.1, 10, {1, 100}, {1, 11});
  plot.title = std::string("Control \x01\x1F characters, bad UTF-8 \xFF\xC3, ") + "<&>";
  plot.curves.push_back({"Odd points",
                         {{0, 0.05},
                          {-3, 1},
                          {2, -1e-12},
                          {3, nan},
                          {4, 0.05},
                          {5, inf},
                          {6, 1e300},
                          {1e300, 20},
                          {7, -5},
                          {8, 0.02}},
                         "red\" onload=\"x",
                         LineStyle::kDotted});
  plot.curves.push_back({"Empty", {}, "", LineStyle::kSolid});
  plot.curves.push_back({"One point", {{5, 0.05}}, "", LineStyle::kDashed});
  const ParsedPlot parsed = parseSvg(svgOf(plot));
  ASSERT_EQ(parsed.areas.size(), 2u);
  EXPECT_EQ(parsed.legend.size(), plot.curves.size() + 1);
  for (const auto& [panel, area] : parsed.areas) {
    for (const auto& [x, y] : parsed.points.at(panel)) {
      ASSERT_TRUE(x >= area.x && x <= area.x + area.width && y >= area.y &&
                  y <= area.y + area.height)
          << "panel " << panel << " point " << x << "," << y;
    }
  }
}

TEST(SvgPlot, RefusesWhatCannotBeDrawnWithAReason) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    void (*spoil)(ResponsePlot&);
    const char* reason;
  } cases[] = {
      {"empty span",
       [](ResponsePlot& p) {
         p.fullSpan = {10, 10};
       },
       "the full span"},
      {"reversed span",
       [](ResponsePlot& p) {
         p.passBandSpan = {11, 9};
       },
       "the pass-band span"},
      {"infinite span",
       [](ResponsePlot& p) {
         p.fullSpan = {1, inf};
       },
       "the full span"},
      {"log axis from 0",
       [](ResponsePlot& p) {
         p.scale = FrequencyScale::kLogarithmic;
         p.passBandSpan = {0, 11};
       },
       "above 0 MHz"},
      {"no ripple", [](ResponsePlot& p) { p.mask.rippleDb = 0; }, "ripple"},
      {"negative guarantee", [](ResponsePlot& p) { p.mask.guaranteeDb = -40; }, "guarantee"},
      {"absurd guarantee", [](ResponsePlot& p) { p.mask.guaranteeDb = 1e300; }, "at most"},
      {"infinite ripple", [](ResponsePlot& p) { p.mask.rippleDb = inf; }, "ripple"},
      {"reversed mask band",
       [](ResponsePlot& p) {
         p.mask.passBands = {{11, 9}};
       },
       "mask band"},
  };
  for (const auto& c : cases) {
    ResponsePlot plot = bandPassExample();
    c.spoil(plot);
    std::string error;
    EXPECT_FALSE(responsePlotSvg(plot, error).has_value()) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

TEST(SvgPlot, MaskOfEachKind) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const MaskEdges edges{9, 11, 8.75, 11.3};
  const struct {
    ResponseKind kind;
    std::vector<std::pair<double, double>> passBands;
    std::vector<std::pair<double, double>> stopBands;
  } cases[] = {
      {ResponseKind::kLowPass, {{0, 9}}, {{8.75, inf}}},
      {ResponseKind::kHighPass, {{9, inf}}, {{0, 8.75}}},
      {ResponseKind::kBandPass, {{9, 11}}, {{0, 8.75}, {11.3, inf}}},
      {ResponseKind::kBandReject, {{0, 9}, {11, inf}}, {{8.75, 11.3}}},
  };
  const auto pairs = [](const std::vector<FrequencySpan>& bands) {
    std::vector<std::pair<double, double>> out;
    for (const FrequencySpan& band : bands) out.emplace_back(band.lowMegahertz, band.highMegahertz);
    return out;
  };
  for (const auto& c : cases) {
    const RequirementMask mask = requirementMask(c.kind, 0.1, 40, edges);
    EXPECT_EQ(pairs(mask.passBands), c.passBands) << static_cast<int>(c.kind);
    EXPECT_EQ(pairs(mask.stopBands), c.stopBands) << static_cast<int>(c.kind);
    EXPECT_EQ(mask.rippleDb, 0.1);
    EXPECT_EQ(mask.guaranteeDb, 40);
  }
}

// rsvg-convert draws the plot. The band-pass example is kept at the top of
// the build tree, beside the program (svg_plot_band_pass.svg and .png), for
// a look at it.
TEST(SvgPlot, RsvgConvertRendersIt) {
  SKIP_WITHOUT(kRsvgConvert);
  const std::vector<std::pair<std::string, ResponsePlot>> plots = variedPlots();
  testing_support::TemporaryDirectory scratch;
  for (size_t i = 0; i < plots.size(); ++i) {
    SCOPED_TRACE(plots[i].first);
    const bool kept = i == 0;
    const fs::path base = kept ? fs::path(FILTERCALC_BINARY).parent_path() / "svg_plot_band_pass"
                               : scratch.path() / ("plot-" + std::to_string(i));
    const fs::path svgFile = base.string() + ".svg";
    const fs::path pngFile = base.string() + ".png";
    fs::remove(pngFile);
    testing_support::writeFile(svgFile, svgOf(plots[i].second));
    const ToolRun run = runTool({kRsvgConvert, "-o", pngFile.string(), svgFile.string()});
    EXPECT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "") << "rsvg-convert complained";
    const std::string png = testing_support::readFile(pngFile);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    const auto byteAt = [&](size_t at) { return static_cast<unsigned char>(png[at]); };
    const unsigned width = byteAt(16) << 24 | byteAt(17) << 16 | byteAt(18) << 8 | byteAt(19);
    EXPECT_EQ(width, 900u) << "the width of the document";
  }
}

// ---------------------------------------------------------------------------
// The program's own plots.

// The frequency axis of a panel read back from its labelled ticks: the
// frequency at a pixel, for a linear or a logarithmic axis, and whether
// every tick lies where that axis puts it.
struct FrequencyAxis {
  bool logarithmic;
  double a = 0, b = 0;  // pixel = a + b * (f or log10 f)
  bool fits = false;

  FrequencyAxis(const std::vector<TickLabel>& ticks, bool logarithmicAxis)
      : logarithmic(logarithmicAxis) {
    if (ticks.size() < 3) return;
    const auto u = [&](const TickLabel& t) {
      const double f = std::stod(t.label);
      return logarithmic ? std::log10(f) : f;
    };
    b = (ticks.back().position - ticks.front().position) / (u(ticks.back()) - u(ticks.front()));
    a = ticks.front().position - b * u(ticks.front());
    fits = true;
    for (const TickLabel& t : ticks) fits = fits && std::abs(a + b * u(t) - t.position) < 0.05;
  }
  double megahertzAt(double pixel) const {
    const double u = (pixel - a) / b;
    return logarithmic ? std::pow(10.0, u) : u;
  }
};

// filtercalc-design run in `directory` (which holds the table) with
// `options` and --plot `svgFile`.
testing_support::RunResult runWithPlot(const testing_support::Requirements& asked,
                                       const std::vector<std::string>& options,
                                       const fs::path& svgFile, const fs::path& directory) {
  using testing_support::joined;
  return testing_support::runDesign(joined(joined(testing_support::designArguments(asked), options),
                                           {"--plot", svgFile.string()}),
                                    directory);
}

// rsvg-convert draws the file as a PNG, without a complaint.
void expectRendered(const fs::path& svgFile) {
  const fs::path pngFile = svgFile.parent_path() / "plot.png";
  const ToolRun render = runTool({kRsvgConvert, "-o", pngFile.string(), svgFile.string()});
  EXPECT_FALSE(render.timedOut);
  EXPECT_EQ(render.exitStatus, 0) << render.err;
  EXPECT_EQ(render.err, "") << "rsvg-convert complained";
  EXPECT_EQ(testing_support::readFile(pngFile).substr(0, 8), "\x89PNG\r\n\x1A\n");
}

// The program's plots, read by the XML parser and drawn by rsvg-convert,
// in a working directory with the shipped table (dir_).
// A histogram of the program's plot, read back: its title begins with
// `title`, its ticks lie on linear axes and its one limit line stands at
// `limitDb` (to a pixel). Its axes, or nullopt after a failure.
struct HistogramAxes {
  FrequencyAxis db, count;
};
std::optional<HistogramAxes> histogramAxes(const ParsedPlot& parsed, int number,
                                           const char* title, double limitDb) {
  EXPECT_EQ(parsed.histogramTitles.at(number).rfind(title, 0), 0u)
      << parsed.histogramTitles.at(number);
  HistogramAxes axes{FrequencyAxis(parsed.histogramXTicks.at(number), false),
                     FrequencyAxis(parsed.histogramYTicks.at(number), false)};
  if (!axes.db.fits || !axes.count.fits) {
    ADD_FAILURE() << "the ticks do not lie on linear axes";
    return std::nullopt;
  }
  if (parsed.limits.at(number).size() != 1u) {
    ADD_FAILURE() << parsed.limits.at(number).size() << " limit lines";
    return std::nullopt;
  }
  EXPECT_NEAR(axes.db.megahertzAt(parsed.limits.at(number)[0]), limitDb,
              std::abs(axes.db.megahertzAt(1) - axes.db.megahertzAt(0)));
  return axes;
}

class SvgPlotOfTheProgram : public testing_support::ShippedTableTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_XML_PARSER();
    SKIP_WITHOUT(kRsvgConvert);
    ShippedTableTest::SetUp();
  }
};

TEST_F(SvgPlotOfTheProgram, TheProgramsPlotOfEachKind) {
  using testing_support::requirementsNamed;
  const struct {
    testing_support::Requirements asked;
    std::vector<std::string> options;
    bool logarithmic;
    double centreMegahertz;  // band kinds: the middle of the full panel
  } cases[] = {
      {requirementsNamed("LPF typical"), {"--series", "E24"}, true, 0},
      {requirementsNamed("HPF typical"), {}, true, 0},
      {requirementsNamed("BPF typical"), {"--series", "E24"}, false, 10},
      {requirementsNamed("BRF typical"), {"--series", "E96"}, false, 10},
      {requirementsNamed("BRF wide"), {}, false, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked.name);
    const fs::path svgFile = dir_ / "plot.svg";
    const testing_support::RunResult run = runWithPlot(c.asked, c.options, svgFile, dir_);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out.rfind("filtercalc-design ", 0), 0u) << "the text still goes to stdout";
    const std::string svg = testing_support::readFile(svgFile);
    const ParsedPlot parsed = parseSvg(svg);
    // The full response, the pass band, its group delay and its return loss.
    ASSERT_EQ(parsed.areas.size(), 4u);
    EXPECT_EQ(parsed.xTitles.at(1), "Frequency (MHz)");

    std::vector<std::string> curves = {"Exact values", "Values as printed on the sheet"};
    if (!c.options.empty()) curves.push_back(c.options[1] + " standard values");
    ASSERT_EQ(parsed.legend.size(), curves.size() + 1);
    for (size_t i = 0; i < curves.size(); ++i) EXPECT_EQ(parsed.legend[i], curves[i]);

    // The entered edges, in MHz: the pass edges first, then the stop edges.
    const std::vector<float>& e = c.asked.edgesMhz;
    std::vector<double> pass, stop;
    switch (c.asked.kind) {
      case testing_support::kLpf:
        pass = {e[0]}, stop = {e[1]};
        break;
      case testing_support::kHpf:
        pass = {e[1]}, stop = {e[0]};
        break;
      case testing_support::kBpf:
        pass = {e[1], e[2]}, stop = {e[0], e[3]};
        break;
      case testing_support::kBrf:
        pass = {e[0], e[3]}, stop = {e[1], e[2]};
        break;
    }
    for (const auto& [panel, area] : parsed.areas) {
      SCOPED_TRACE("panel " + std::to_string(panel));
      for (const auto& [x, y] : parsed.points.at(panel)) {
        ASSERT_TRUE(x >= area.x && x <= area.x + area.width && y >= area.y &&
                    y <= area.y + area.height)
            << "point " << x << "," << y << " outside the plot area";
      }
      // Every curve in the full panel; the zoom may hold none of a curve
      // whose pass-band loss lies beyond its scale.
      for (const std::string& curve : curves) {
        const auto& titles = parsed.curveTitles.at(panel);
        if (panel == 1 || curve == "Exact values") {
          EXPECT_NE(std::find(titles.begin(), titles.end(), curve), titles.end()) << curve;
        }
      }
      // Logarithmic for LPF and HPF, linear for the band kinds.
      const FrequencyAxis axis(parsed.xTicks.at(panel), c.logarithmic);
      EXPECT_TRUE(axis.fits) << "the ticks do not lie on a "
                             << (c.logarithmic ? "logarithmic" : "linear") << " axis";
      EXPECT_FALSE(FrequencyAxis(parsed.xTicks.at(panel), !c.logarithmic).fits);
      const double low = axis.megahertzAt(area.x);
      const double high = axis.megahertzAt(area.x + area.width);
      // The full panel shows both bands beyond every edge; the zoom shows
      // the pass band to its edges.
      for (double edge :
           panel == 1 ? std::vector<double>{pass.front(), pass.back(), stop.front(), stop.back()}
                      : pass) {
        EXPECT_LT(low, edge);
        EXPECT_GT(high, edge);
      }
      if (panel == 1 && !c.logarithmic && c.asked.name != std::string("BRF wide")) {
        EXPECT_NEAR((low + high) / 2, c.centreMegahertz, 1e-3 * c.centreMegahertz);
      }
    }

    expectRendered(svgFile);
  }
}

// With --tolerance the program's plot draws the kept trials faintly in both
// panels and a histogram of each loss over every trial, as drawn and, in a
// row of their own, tuned: read back through their axes, the bars hold
// every trial, span the losses the JSON reports, and put the trials that
// miss the guarantee beyond its line. Each histogram is binned over its own
// losses: the tuned trials, far closer together than the drawn ones, fill
// many bins, not one.
TEST_F(SvgPlotOfTheProgram, TheProgramsPlotOfATolerance) {
  constexpr int kTrials = 300;
  const fs::path svgFile = dir_ / "plot.svg";
  const testing_support::RunResult run =
      runWithPlot(testing_support::requirementsNamed("BPF typical"),
                  {"--tolerance", "1", "--trials", std::to_string(kTrials), "--seed", "3",
                   "--tuned", "--format", "json"},
                  svgFile, dir_);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const testing_support::JsonValue json = testing_support::parseJson(run.out);
  const testing_support::JsonValue& yield = json["yield"];
  const ParsedPlot parsed = parseSvg(testing_support::readFile(svgFile));

  EXPECT_EQ(parsed.legend,
            (std::vector<std::string>{
                "Exact values", "Values as printed on the sheet", "50 of the 300 trials, tuned",
                "Requirement: ripple 0.1 dB in the pass band, at least 40 dB in "
                "the stop band"}));
  for (const int panel : {1, 2}) {
    SCOPED_TRACE("panel " + std::to_string(panel));
    // Each trial's curve, in one piece or more where it leaves the panel.
    EXPECT_GE(parsed.trialCurves.count(panel) ? parsed.trialCurves.at(panel) : 0, 50);
    const Area& area = parsed.areas.at(panel);
    for (const auto& [x, y] : parsed.trialPoints.at(panel)) {
      ASSERT_TRUE(x >= area.x && x <= area.x + area.width && y >= area.y &&
                  y <= area.y + area.height)
          << "trial point " << x << "," << y << " outside the plot area";
    }
  }

  ASSERT_EQ(parsed.histogramAreas.size(), 4u);
  const double guarantee = json["check"]["guaranteeDb"].number();
  const double margin = json["check"]["marginDb"].number();
  const struct {
    int number;
    const char* title;
    const char* loss;
    double limitDb;
    bool tuned;
  } histograms[] = {{1, "Largest loss in the pass band, as drawn", "passLossDb", 0.1, false},
                    {2, "Smallest loss in the stop band, as drawn", "stopLossDb", guarantee, false},
                    {3, "Largest loss in the pass band, tuned", "passLossDb", 0.1, true},
                    {4, "Smallest loss in the stop band, tuned", "stopLossDb", guarantee, true}};
  for (const auto& h : histograms) {
    SCOPED_TRACE(h.title);
    const testing_support::JsonValue& figures = h.tuned ? yield["tuned"] : yield;
    const Area& area = parsed.histogramAreas.at(h.number);
    const std::optional<HistogramAxes> axes = histogramAxes(parsed, h.number, h.title, h.limitDb);
    ASSERT_TRUE(axes);
    const FrequencyAxis& db = axes->db;
    const FrequencyAxis& count = axes->count;
    EXPECT_EQ(parsed.outlines.count(h.number), 0u) << "one series, as bars";
    EXPECT_GE(parsed.bars.at(h.number).size(), 8u) << "the trials spread over many bins";

    double total = 0, lowest = 1e300, highest = -1e300;
    double surelyMissing = 0, perhapsMissing = 0;  // the guarantee's
    for (const Area& bar : parsed.bars.at(h.number)) {
      ASSERT_TRUE(bar.x >= area.x && bar.x + bar.width <= area.x + area.width + 0.01 &&
                  bar.y >= area.y && std::abs(bar.y + bar.height - (area.y + area.height)) < 0.01)
          << "a bar outside its area or off its base";
      // Counts from the bar's height, on the scale of the count ticks'
      // spacing (their labels' baselines lie a little below their lines).
      const double trials = bar.height / -count.b;
      EXPECT_NEAR(trials, std::round(trials), 0.05) << "a bar of a fraction of a trial";
      total += std::round(trials);
      const double left = db.megahertzAt(bar.x), right = db.megahertzAt(bar.x + bar.width);
      lowest = std::min(lowest, left);
      highest = std::max(highest, right);
      if (right <= guarantee - margin) surelyMissing += std::round(trials);
      if (left < guarantee - margin) perhapsMissing += std::round(trials);
    }
    EXPECT_EQ(total, kTrials) << "every trial in a bar (none infinite here)";
    const testing_support::JsonValue& spread = figures[h.loss];
    const double pass = std::string(h.loss) == "passLossDb";
    EXPECT_LE(lowest, pass ? spread["p05"].number() : spread["worst"].number());
    EXPECT_GE(highest, pass ? spread["worst"].number() : spread["p95"].number());
    if (!pass) {
      const double missing = kTrials - figures["stopMetTrials"].number();
      EXPECT_LE(surelyMissing, missing);
      EXPECT_GE(perhapsMissing, missing);
    }
  }

  expectRendered(svgFile);
}

// Parts of a finite Q lose power all over the pass band, and the check
// judges its flatness: the pass-band panel is drawn about the loss the check
// reports at the centre, with the ripple's limit above it, so that the lossy
// curve lies in the panel and not far below it (the README's example of Q).
TEST_F(SvgPlotOfTheProgram, WithAFiniteQThePassBandIsDrawnAboutItsReferenceLoss) {
  const fs::path svgFile = dir_ / "plot.svg";
  const testing_support::RunResult run = runWithPlot(
      testing_support::requirementsNamed("BPF typical"),
      {"--q-inductor", "150", "--q-capacitor", "800", "--format", "json"}, svgFile, dir_);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const testing_support::JsonValue json = testing_support::parseJson(run.out);
  const double reference = json["check"]["exact"]["referenceLossDb"].number();
  ASSERT_GT(reference, 1.0);
  const ParsedPlot parsed = parseSvg(testing_support::readFile(svgFile));
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      parsed.legend.back(), m,
      std::regex("Requirement: flatness 0\\.1 dB above ([0-9.]+) dB in the pass band, at least "
                 "40 dB in the stop band")))
      << parsed.legend.back();
  EXPECT_NEAR(std::stod(m[1]), reference, 0.0005);

  const Area& area = parsed.areas.at(2);
  const std::vector<TickLabel>& db = parsed.yTicks.at(2);
  ASSERT_GE(db.size(), 2u);
  EXPECT_LE(std::stod(db.front().label), reference);
  EXPECT_GT(std::stod(db.front().label), 0.0);
  EXPECT_GE(std::stod(db.back().label), reference + 0.1);
  int inside = 0;
  for (const auto& [x, y] : parsed.points.at(2)) {
    inside += y > area.y + 0.5 && y < area.y + area.height - 0.5;
  }
  EXPECT_GE(inside, 20) << "the lossy curves are in the pass-band panel";
  expectRendered(svgFile);
}

// The histograms mark the limits the check holds the trials to, and show
// what it judges: between unequal terminations both limits lie the flat
// mismatch loss higher, and with a finite Q the pass band's histogram is
// of its flatness. Read back through the axes, the bars beyond each limit
// are the trials the JSON counts as missing it.
TEST_F(SvgPlotOfTheProgram, TheHistogramsShowWhatTheCheckJudgesAgainstItsLimits) {
  constexpr int kTrials = 300;
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* passTitle;
    double rippleDb, guaranteeDb;
  } cases[] = {
      {"into a 100 ohm load",
       {"lpf", "--synthesise", "--impedance", "50", "--load", "100", "--ripple", "0.5",
        "--attenuation", "40", "--pass", "10", "--stop", "14", "--tolerance", "1"},
       "Largest loss in the pass band", 0.5, 40},
      // Parts of Q 10000 leave the flatness just about the ripple, so
      // some trials meet it and most do not.
      {"parts of Q 10000",
       {"lpf", "--synthesise", "--impedance", "50", "--ripple", "1", "--attenuation", "40",
        "--pass", "10", "--stop", "14", "--q-inductor", "10000", "--q-capacitor", "10000",
        "--tolerance", "0.5"},
       "Flatness of the pass band", 1, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path svgFile = dir_ / "plot.svg";
    const testing_support::RunResult run = testing_support::runDesign(
        testing_support::joined(c.arguments, {"--trials", std::to_string(kTrials), "--seed", "1",
                                              "--format", "json", "--plot", svgFile.string()}),
        dir_);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const testing_support::JsonValue json = testing_support::parseJson(run.out);
    const testing_support::JsonValue& yield = json["yield"];
    const double flat = json["mismatchDb"].number();
    const double margin = json["check"]["marginDb"].number();
    const bool lossy = std::string(c.passTitle) != "Largest loss in the pass band";
    const ParsedPlot parsed = parseSvg(testing_support::readFile(svgFile));
    ASSERT_EQ(parsed.histogramAreas.size(), 2u);
    const struct {
      int number;
      const char* title;
      double limitDb;
      bool missesAbove;
      double missing;
    } histograms[] = {
        {1, c.passTitle, (lossy ? 0.0 : flat) + c.rippleDb, true,
         kTrials - yield["passMetTrials"].number()},
        {2, "Smallest loss in the stop band", flat + c.guaranteeDb, false,
         kTrials - yield["stopMetTrials"].number()},
    };
    for (const auto& h : histograms) {
      SCOPED_TRACE(h.title);
      const std::optional<HistogramAxes> axes =
          histogramAxes(parsed, h.number, h.title, h.limitDb);
      ASSERT_TRUE(axes);
      const FrequencyAxis& db = axes->db;
      const FrequencyAxis& count = axes->count;
      double surelyMissing = 0, perhapsMissing = 0;
      for (const Area& bar : parsed.bars.at(h.number)) {
        const double trials = std::round(bar.height / -count.b);
        const double left = db.megahertzAt(bar.x), right = db.megahertzAt(bar.x + bar.width);
        const bool wholly = h.missesAbove ? left >= h.limitDb + margin : right <= h.limitDb - margin;
        const bool partly = h.missesAbove ? right > h.limitDb + margin : left < h.limitDb - margin;
        if (wholly) surelyMissing += trials;
        if (partly) perhapsMissing += trials;
      }
      EXPECT_LE(surelyMissing, h.missing);
      EXPECT_GE(perhapsMissing, h.missing);
    }
  }
}

}  // namespace
