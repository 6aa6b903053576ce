#include "design/writers/schematic_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "design/values/quantity_text.h"
#include "design/writers/svg_text.h"

namespace filtercalc {
namespace {

// ---------------------------------------------------------------------------
// Layout, in SVG user units. Every network's length is even, so that each
// midpoint (a symbol's centre, a shorter leg centred between two buses) is
// an integer too and every coordinate is written without decimals.

constexpr int kMargin = 20;
constexpr int kTitleBaseline = 26;
constexpr int kNoteBaseline = 46;
constexpr int kTitleFontSize = 16;
constexpr int kNoteFontSize = 12;
constexpr int kLabelFontSize = 13;
constexpr int kValueFontSize = 12;
constexpr int kNodeFontSize = 11;
constexpr int kTitleToDrawing = 18;

// A part's symbol. A part is at least kPartLength from terminal to
// terminal, leads included, and longer where its texts need it.
constexpr int kPartLength = 80;
constexpr int kSymbolHalfWidth = 12;  // across the axis, either side: a plate's half
constexpr int kHumpRadius = 6;
constexpr int kHumps = 4;
constexpr int kPlateGap = 8;
constexpr int kZigzagSegments = 6;
constexpr int kZigzagStep = 6;  // along the axis, per segment
constexpr int kZigzagAmplitude = 6;
constexpr int kSourceRadius = 14;
constexpr int kSourceWaveHalf = 8;
constexpr int kSourceLead = 16;
constexpr int kTextPadding = 12;  // a part's length beyond its widest text

// Texts beside a part lying along the rail: the name's baseline this far
// above the axis, the value's this far below it; what each takes beyond
// the axis, its glyphs included.
constexpr int kNameBaselineAbove = kSymbolHalfWidth + 5;
constexpr int kValueBaselineBelow = kSymbolHalfWidth + 14;
constexpr int kHorizontalTextAbove = 28;
constexpr int kHorizontalTextBelow = 30;
// Texts beside an upright part: from this far right of the axis, the name
// ending just above the part's middle and the value below it.
constexpr int kUprightTextOffset = kSymbolHalfWidth + 6;
constexpr int kUprightNameBaseline = -3;  // from the part's middle, along it
constexpr int kUprightValueBaseline = 12;

// Parallel legs: the bus stands kBusStub inside each terminal; the legs are
// kLegGap apart beyond what their symbols and texts take, more than a text
// stands off its own symbol, so that it reads as that symbol's.
constexpr int kBusStub = 12;
constexpr int kLegGap = 16;

// The rail: a node's wire runs kNodeMargin beyond its outer branches, is at
// least kNodeLength long, and its branches hang kShuntGap apart beyond their
// extents. The source's wire to RS is kSourceWire long.
constexpr int kNodeMargin = 20;
constexpr int kNodeLength = 40;
constexpr int kShuntGap = 20;
constexpr int kSourceWire = 26;
constexpr int kNodeNumberAbove = 8;  // the number's baseline above the rail
constexpr int kNodeRoom = 20;        // the number's height above the rail
constexpr int kAboveRail = 4;        // beyond the tallest text over the rail
constexpr int kNodeMarkerRadius = 3;
constexpr int kJunctionRadius = 3;
// A row break: the rail runs kContinuationWire on to an arrow
// kContinuationLength long and 2 kContinuationHalfHeight high.
constexpr int kContinuationWire = 20;
constexpr int kContinuationLength = 20;
constexpr int kContinuationHalfHeight = 7;
constexpr int kContinuationTip = 6;
// Ground: every shunt branch reaches the row's ground line through at
// least kGroundWire of wire; a ground symbol is a lead and three bars.
constexpr int kGroundWire = 12;
constexpr int kGroundLead = 10;
constexpr int kGroundBarHalf[] = {12, 8, 4};
constexpr int kGroundBarStep = 4;
constexpr int kGroundHeight = kGroundLead + 2 * kGroundBarStep + 2;
constexpr int kRowGap = 24;

constexpr char kNodeColour[] = "#1c5fb8";
constexpr char kLineWidth[] = "1.6";
constexpr char kPlateWidth[] = "2.4";

constexpr char kGroundName[] = "0";
constexpr char kSourceNodeName[] = "src";

int evenCeiling(double value) { return 2 * static_cast<int>(std::ceil(value / 2.0)); }

int textWidth(std::string_view text, int fontSize) {
  return evenCeiling(static_cast<double>(shownCharacterCount(text)) * kCharacterWidthEm * fontSize);
}

std::string number(int value) { return std::to_string(value); }

// ---------------------------------------------------------------------------
// Geometry.

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
  auto operator<=>(const Point&) const = default;
};

// A network lies along its axis from its first terminal to its second:
// left to right along the rail, or top to bottom standing upright. Across
// the axis, positive is the side its parallel legs stack to: up from the
// rail, right of an upright network.
enum class Orientation { kAlongRail, kUpright };

Point place(Orientation o, Point start, int along, int across) {
  return o == Orientation::kAlongRail ? Point{start.x + along, start.y - across}
                                      : Point{start.x + across, start.y + along};
}

// What a network takes: its length from terminal to terminal, and how far
// it reaches across its axis on either side (texts included).
struct Extent {
  int length = 0;
  int before = 0;  // below a network along the rail, left of an upright one
  int after = 0;   // above it, or right of it: where the legs stack
};

// A network measured for one orientation.
struct Laid {
  Network::Form form = Network::Form::kPart;
  int part = -1;  // kPart: the part; else its first part, which names a node after it
  Extent extent;
  std::vector<Laid> members;
};

// Where the legs of a parallel network stand across its axis.
std::vector<int> legOffsets(const std::vector<Laid>& legs) {
  std::vector<int> offsets = {0};
  for (size_t i = 1; i < legs.size(); ++i) {
    offsets.push_back(offsets.back() + legs[i - 1].extent.after + kLegGap + legs[i].extent.before);
  }
  return offsets;
}

Extent parallelExtent(const std::vector<Laid>& legs) {
  Extent e;
  for (const Laid& leg : legs) e.length = std::max(e.length, leg.extent.length);
  e.length += 2 * kBusStub;
  e.before = legs.front().extent.before;
  e.after = legOffsets(legs).back() + legs.back().extent.after;
  return e;
}

struct Segment {
  Point a, b;  // a != b, on one horizontal or vertical line
  bool contains(Point p) const {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
  }
};

enum class Symbol { kInductor, kCapacitor, kResistor };

// A two-terminal element as it is drawn: a part or a termination.
struct Element {
  Symbol symbol;
  std::string label;
  std::string value;
};

// ---------------------------------------------------------------------------
// The circuit's description checked for what the drawing relies on.

void checkNetwork(const LadderCircuit& c, const Network& n, std::vector<int>& uses) {
  if (n.form == Network::Form::kPart) {
    if (n.part < 0 || static_cast<size_t>(n.part) >= c.parts.size()) {
      throw std::invalid_argument("a network names part " + number(n.part) + " of " +
                                  number(static_cast<int>(c.parts.size())));
    }
    ++uses[static_cast<size_t>(n.part)];
    return;
  }
  if (n.members.empty()) throw std::invalid_argument("a series or parallel network has no members");
  for (const Network& member : n.members) checkNetwork(c, member, uses);
}

void checkCircuit(const LadderCircuit& c, size_t valueTexts) {
  if (valueTexts != c.parts.size()) {
    throw std::invalid_argument(number(static_cast<int>(valueTexts)) + " value texts for " +
                                number(static_cast<int>(c.parts.size())) + " parts");
  }
  if (c.nodeCount < 1) throw std::invalid_argument("the circuit has no nodes");
  std::vector<int> uses(c.parts.size(), 0);
  for (const Branch& b : c.branches) {
    const int last = b.placement == Placement::kSeries ? c.nodeCount - 1 : c.nodeCount;
    if (b.node < 1 || b.node > last) {
      throw std::invalid_argument(
          std::string(b.placement == Placement::kSeries ? "a series" : "a shunt") +
          " branch at node " + number(b.node) + " of " + number(c.nodeCount));
    }
    checkNetwork(c, b.network, uses);
  }
  for (size_t i = 0; i < uses.size(); ++i) {
    if (uses[i] != 1) {
      throw std::invalid_argument("part " + c.parts[i].label + " stands in " + number(uses[i]) +
                                  " places");
    }
  }
}

// ---------------------------------------------------------------------------
// The rows: what stands on each, and where along it.

struct Hanging {
  const Laid* network = nullptr;  // a shunt branch, or nullptr: the load
  int x = 0;
};

struct RailPiece {
  enum class Type { kSource, kNode, kSeries };
  Type type = Type::kNode;
  int x = 0;    // where it begins
  int end = 0;  // where it ends: the next piece's x
  int node = 0;
  // kSource: the generator's axis and RS's first terminal.
  int sourceX = 0;
  int resistorX = 0;
  // kNode: the branches hanging from it, its marker, and the arrows of a
  // row break on either side (the rail then begins after, or ends before,
  // the arrow).
  std::vector<Hanging> hanging;
  int markerX = 0;
  bool continuesIn = false;
  bool continuesOut = false;
  // kSeries: the series branches between `node` and `node + 1`, as one.
  const Laid* series = nullptr;
};

struct Row {
  std::vector<RailPiece> pieces;
  int top = 0;
  int railY = 0;
  int groundY = 0;  // the upper end of the ground symbols' leads
  int bottom = 0;
};

// ---------------------------------------------------------------------------
// The drawing.

class SchematicWriter {
 public:
  SchematicWriter(const LadderCircuit& circuit, std::span<const std::string> valueTexts,
                  std::string_view title)
      : c_(circuit), values_(valueTexts), title_(title) {}

  std::string write() {
    layOut();
    for (const Row& row : rows_) drawRow(row);
    return document();
  }

 private:
  // -- Measuring ------------------------------------------------------------

  Element elementOf(int part) const {
    const Part& p = c_.parts[static_cast<size_t>(part)];
    const Symbol symbol = p.type == PartType::kInductor    ? Symbol::kInductor
                          : p.type == PartType::kCapacitor ? Symbol::kCapacitor
                                                           : Symbol::kResistor;
    return {symbol, p.label, values_[static_cast<size_t>(part)]};
  }

  static Extent elementExtent(const Element& e, Orientation o) {
    const int name = textWidth(e.label, kLabelFontSize);
    const int value = textWidth(e.value, kValueFontSize);
    if (o == Orientation::kAlongRail) {
      return {std::max(kPartLength, std::max(name, value) + kTextPadding), kHorizontalTextBelow,
              kHorizontalTextAbove};
    }
    return {kPartLength, kSymbolHalfWidth, kUprightTextOffset + std::max(name, value)};
  }

  Laid measure(const Network& n, Orientation o) const {
    Laid laid;
    laid.form = n.form;
    if (n.form == Network::Form::kPart) {
      laid.part = n.part;
      laid.extent = elementExtent(elementOf(n.part), o);
      return laid;
    }
    for (const Network& member : n.members) laid.members.push_back(measure(member, o));
    laid.part = laid.members.front().part;
    if (n.form == Network::Form::kParallel) {
      laid.extent = parallelExtent(laid.members);
      return laid;
    }
    for (const Laid& member : laid.members) {
      laid.extent.length += member.extent.length;
      laid.extent.before = std::max(laid.extent.before, member.extent.before);
      laid.extent.after = std::max(laid.extent.after, member.extent.after);
    }
    return laid;
  }

  Element sourceResistor() const {
    return {Symbol::kResistor, "RS", quantityText(c_.sourceOhms, "\u03A9", 4)};
  }
  Element loadResistor() const {
    return {Symbol::kResistor, "RL", quantityText(c_.loadOhms, "\u03A9", 4)};
  }

  // -- Layout ---------------------------------------------------------------

  // A node's piece of rail from x: its branches hang from it in order, the
  // load last at the last node, where the rail ends.
  RailPiece nodePiece(int node, int x) const {
    RailPiece piece;
    piece.type = RailPiece::Type::kNode;
    piece.node = node;
    piece.x = x;
    int cursor = x + kNodeMargin;
    for (const auto& [shuntNode, laid] : shunts_) {
      if (shuntNode != node) continue;
      const int hangX = cursor + laid.extent.before;
      piece.hanging.push_back({&laid, hangX});
      cursor = hangX + laid.extent.after + kShuntGap;
    }
    if (node == c_.nodeCount) {
      const int hangX = cursor + elementExtent(loadResistor(), Orientation::kUpright).before;
      piece.hanging.push_back({nullptr, hangX});
      piece.end = hangX;
    } else {
      piece.end = std::max(cursor - kShuntGap + kNodeMargin, x + kNodeLength);
    }
    piece.markerX = piece.hanging.empty() ? (piece.x + piece.end) / 2 : piece.hanging.front().x;
    return piece;
  }

  void layOut() {
    measureBranches();
    placeAlongRows();
    stackRows();
  }

  void measureBranches() {
    for (const Branch& b : c_.branches) {
      if (b.placement == Placement::kShunt) {
        shunts_.emplace_back(b.node, measure(b.network, Orientation::kUpright));
      }
    }
    // The series branches between each two nodes, side by side as one
    // parallel network when there are several.
    series_.resize(static_cast<size_t>(c_.nodeCount));
    for (int node = 1; node < c_.nodeCount; ++node) {
      std::vector<Laid> legs;
      for (const Branch& b : c_.branches) {
        if (b.placement == Placement::kSeries && b.node == node) {
          legs.push_back(measure(b.network, Orientation::kAlongRail));
        }
      }
      if (legs.size() == 1) {
        series_[static_cast<size_t>(node)] = std::move(legs.front());
      } else if (!legs.empty()) {
        Laid joined;
        joined.form = Network::Form::kParallel;
        joined.part = legs.front().part;
        joined.members = std::move(legs);
        joined.extent = parallelExtent(joined.members);
        series_[static_cast<size_t>(node)] = std::move(joined);
      }
    }
  }

  // The pieces of rail from left to right, a new row begun at a node
  // wherever the next series branch and node would run past the width.
  void placeAlongRows() {
    Row row;
    RailPiece source;
    source.type = RailPiece::Type::kSource;
    source.x = kMargin;
    source.sourceX = kMargin + kSourceRadius;
    source.resistorX = source.sourceX + kSourceWire;
    source.end = source.resistorX + elementExtent(sourceResistor(), Orientation::kAlongRail).length;
    row.pieces.push_back(source);
    int x = source.end;
    bool rowHasSeries = false;
    for (int node = 1; node <= c_.nodeCount; ++node) {
      RailPiece piece = nodePiece(node, x);
      x = piece.end;
      row.pieces.push_back(std::move(piece));
      if (node == c_.nodeCount) break;
      const std::optional<Laid>& series = series_[static_cast<size_t>(node)];
      if (!series) {
        // Nothing joins this node to the next: the rail stops short of it.
        x += kNodeLength;
        continue;
      }
      // A break before this series branch when it and the next node would
      // run past the row's width, unless the row holds no series branch yet.
      const int next = series->extent.length + nodePiece(node + 1, 0).end + kContinuationWire +
                       kContinuationLength;
      if (rowHasSeries && x + next > kSchematicRowWidth) {
        RailPiece& last = row.pieces.back();
        last.continuesOut = true;
        last.end += kContinuationWire;
        rows_.push_back(std::move(row));
        row = Row{};
        RailPiece in;
        in.type = RailPiece::Type::kNode;
        in.node = node;
        in.x = kMargin;
        in.continuesIn = true;
        in.end = kMargin + kContinuationLength + kNodeLength;
        in.markerX = kMargin + kContinuationLength + kNodeLength / 2;
        x = in.end;
        row.pieces.push_back(std::move(in));
        rowHasSeries = false;
      }
      RailPiece span;
      span.type = RailPiece::Type::kSeries;
      span.node = node;
      span.x = x;
      span.series = &*series;
      span.end = x + series->extent.length;
      x = span.end;
      row.pieces.push_back(std::move(span));
      rowHasSeries = true;
    }
    rows_.push_back(std::move(row));
  }

  // The rows one below the other: each rail below the tallest thing above
  // it, the ground line below the longest shunt branch.
  void stackRows() {
    int top = (c_.lossless() ? kTitleBaseline : kNoteBaseline) + kTitleToDrawing;
    for (Row& r : rows_) {
      int above = kNodeRoom;
      int below = 0;
      int depth = 0;
      bool grounds = false;
      for (const RailPiece& piece : r.pieces) {
        switch (piece.type) {
          case RailPiece::Type::kSource:
            above = std::max(above, kHorizontalTextAbove);
            below = std::max(below, kHorizontalTextBelow);
            depth = std::max(depth, 2 * (kSourceRadius + kSourceLead));
            grounds = true;
            break;
          case RailPiece::Type::kSeries:
            above = std::max(above, piece.series->extent.after);
            below = std::max(below, piece.series->extent.before);
            break;
          case RailPiece::Type::kNode:
            for (const Hanging& h : piece.hanging) {
              depth = std::max(depth, h.network ? h.network->extent.length : kPartLength);
              grounds = true;
            }
            break;
        }
      }
      r.top = top;
      r.railY = top + above + kAboveRail;
      r.groundY = r.railY + depth + kGroundWire;
      r.bottom = std::max(r.railY + below, grounds ? r.groundY + kGroundHeight : 0);
      top = r.bottom + kRowGap;
    }
  }

  // -- Drawing --------------------------------------------------------------

  void wire(Point a, Point b) {
    if (a == b) return;
    wires_.push_back({a, b});
  }

  std::string line(Point a, Point b, const char* extra = "") const {
    return "<line x1=\"" + number(a.x) + "\" y1=\"" + number(a.y) + "\" x2=\"" + number(b.x) +
           "\" y2=\"" + number(b.y) + "\"" + extra + "/>";
  }

  static std::string text(const char* cls, Point at, int fontSize, const char* anchor,
                          std::string_view content, const char* extra = "") {
    return "<text class=\"" + std::string(cls) + "\" x=\"" + number(at.x) + "\" y=\"" +
           number(at.y) + "\" font-size=\"" + number(fontSize) + "\" text-anchor=\"" + anchor +
           "\"" + extra + ">" + escapeXml(content) + "</text>";
  }

  // The symbol of an element from `start` along `o`, `length` long: its
  // leads, its body in the middle, its texts beside it.
  std::string elementBody(const Element& e, Orientation o, Point start, int length) {
    const int middle = length / 2;
    int bodyLength = 0;
    switch (e.symbol) {
      case Symbol::kInductor:
        bodyLength = 2 * kHumpRadius * kHumps;
        break;
      case Symbol::kCapacitor:
        bodyLength = kPlateGap;
        break;
      case Symbol::kResistor:
        bodyLength = kZigzagStep * kZigzagSegments;
        break;
    }
    const int bodyStart = middle - bodyLength / 2;
    const int bodyEnd = middle + bodyLength / 2;
    const auto at = [&](int along, int across) { return place(o, start, along, across); };
    std::string s = "<g class=\"symbol\" fill=\"none\" stroke=\"" + std::string(kSvgInk) +
                    "\" stroke-width=\"" + kLineWidth +
                    "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";
    s += line(at(0, 0), at(bodyStart, 0));
    switch (e.symbol) {
      case Symbol::kInductor: {
        // Each hump a half circle on the side the legs stack to; both
        // orientations mirror the page, so the sweep is the same.
        const Point first = at(bodyStart, 0);
        std::string d = "M" + number(first.x) + " " + number(first.y);
        for (int hump = 1; hump <= kHumps; ++hump) {
          const Point to = at(bodyStart + 2 * kHumpRadius * hump, 0);
          d += " A" + number(kHumpRadius) + " " + number(kHumpRadius) + " 0 0 1 " + number(to.x) +
               " " + number(to.y);
        }
        s += "<path d=\"" + d + "\"/>";
        break;
      }
      case Symbol::kCapacitor: {
        const std::string plate = " stroke-width=\"" + std::string(kPlateWidth) + "\"";
        s += line(at(bodyStart, -kSymbolHalfWidth), at(bodyStart, kSymbolHalfWidth), plate.c_str());
        s += line(at(bodyEnd, -kSymbolHalfWidth), at(bodyEnd, kSymbolHalfWidth), plate.c_str());
        break;
      }
      case Symbol::kResistor: {
        // On the axis at both ends, the peaks alternately either side of it
        // half a step in from each segment's end.
        const Point first = at(bodyStart, 0);
        std::string points = number(first.x) + "," + number(first.y);
        for (int k = 1; k <= kZigzagSegments; ++k) {
          const Point peak = at(bodyStart + kZigzagStep * k - kZigzagStep / 2,
                                k % 2 == 1 ? kZigzagAmplitude : -kZigzagAmplitude);
          points += " " + number(peak.x) + "," + number(peak.y);
        }
        const Point last = at(bodyEnd, 0);
        points += " " + number(last.x) + "," + number(last.y);
        s += "<polyline points=\"" + points + "\"/>";
        break;
      }
    }
    s += line(at(bodyEnd, 0), at(length, 0));
    s += "</g>";
    if (o == Orientation::kAlongRail) {
      s += text("label", at(middle, kNameBaselineAbove), kLabelFontSize, "middle", e.label);
      s += text("value", at(middle, -kValueBaselineBelow), kValueFontSize, "middle", e.value);
    } else {
      const Point name = at(middle + kUprightNameBaseline, kUprightTextOffset);
      const Point value = at(middle + kUprightValueBaseline, kUprightTextOffset);
      s += text("label", name, kLabelFontSize, "start", e.label);
      s += text("value", value, kValueFontSize, "start", e.value);
    }
    terminals_.push_back(at(0, 0));
    terminals_.push_back(at(length, 0));
    return s;
  }

  void drawPart(int part, Orientation o, Point start, int length, const std::string& from,
                const std::string& to) {
    const Element e = elementOf(part);
    const Part& p = c_.parts[static_cast<size_t>(part)];
    parts_ += "<g class=\"part\" data-part=\"" + escapeXml(p.label) + "\" data-kind=\"" +
              partTypeName(p.type) + "\" data-from=\"" +
              escapeXml(from) + "\" data-to=\"" + escapeXml(to) + "\" data-branch=\"" +
              number(p.branch) + "\">";
    parts_ += "<title>" + escapeXml(p.label + " " + e.value) + "</title>";
    parts_ += elementBody(e, o, start, length);
    parts_ += "</g>\n";
  }

  void drawTermination(const Element& e, Orientation o, Point start, const std::string& from,
                       const std::string& to) {
    terminations_ += "<g class=\"termination\" data-part=\"" + e.label + "\" data-from=\"" + from +
                     "\" data-to=\"" + to + "\">";
    terminations_ += "<title>" + escapeXml(e.label + " " + e.value) + "</title>";
    terminations_ += elementBody(e, o, start, elementExtent(e, o).length);
    terminations_ += "</g>\n";
  }

  std::string partName(int part) const { return c_.parts[static_cast<size_t>(part)].label; }

  // A network from `start` along `o`, between the nodes named `from` and `to`.
  void drawNetwork(const Laid& n, Orientation o, Point start, const std::string& from,
                   const std::string& to) {
    const auto at = [&](int along, int across) { return place(o, start, along, across); };
    switch (n.form) {
      case Network::Form::kPart:
        drawPart(n.part, o, start, n.extent.length, from, to);
        return;
      case Network::Form::kSeries: {
        int along = 0;
        std::string node = from;
        for (size_t i = 0; i < n.members.size(); ++i) {
          const Laid& member = n.members[i];
          const std::string next = i + 1 < n.members.size() ? "m" + partName(member.part) : to;
          drawNetwork(member, o, at(along, 0), node, next);
          along += member.extent.length;
          node = next;
        }
        return;
      }
      case Network::Form::kParallel: {
        const int length = n.extent.length;
        const std::vector<int> offsets = legOffsets(n.members);
        wire(at(0, 0), at(kBusStub, 0));
        wire(at(length - kBusStub, 0), at(length, 0));
        wire(at(kBusStub, 0), at(kBusStub, offsets.back()));
        wire(at(length - kBusStub, 0), at(length - kBusStub, offsets.back()));
        for (size_t i = 0; i < n.members.size(); ++i) {
          const Laid& leg = n.members[i];
          const int legStart = kBusStub + (length - 2 * kBusStub - leg.extent.length) / 2;
          const int legEnd = legStart + leg.extent.length;
          wire(at(kBusStub, offsets[i]), at(legStart, offsets[i]));
          drawNetwork(leg, o, at(legStart, offsets[i]), from, to);
          wire(at(legEnd, offsets[i]), at(length - kBusStub, offsets[i]));
        }
        return;
      }
    }
  }

  void ground(Point top) {
    std::string s = "<g class=\"ground\" fill=\"none\" stroke=\"" + std::string(kSvgInk) +
                    "\" stroke-width=\"" + kLineWidth + "\" stroke-linecap=\"round\">";
    const Point foot{top.x, top.y + kGroundLead};
    s += line(top, foot);
    for (size_t i = 0; i < std::size(kGroundBarHalf); ++i) {
      const int y = foot.y + kGroundBarStep * static_cast<int>(i);
      s += line({top.x - kGroundBarHalf[i], y}, {top.x + kGroundBarHalf[i], y});
    }
    s += "</g>\n";
    grounds_ += s;
    terminals_.push_back(top);
  }

  void source(Point top, int bottomY) {
    const Point centre{top.x, (top.y + bottomY) / 2};
    std::string s = "<g class=\"source\" data-from=\"" + std::string(kSourceNodeName) +
                    "\" data-to=\"" + kGroundName + "\"><title>Signal source</title>";
    s += "<g class=\"symbol\" fill=\"none\" stroke=\"" + std::string(kSvgInk) + "\" stroke-width=\"" +
         kLineWidth + "\" stroke-linecap=\"round\">";
    s += line(top, {top.x, centre.y - kSourceRadius});
    s += "<circle cx=\"" + number(centre.x) + "\" cy=\"" + number(centre.y) + "\" r=\"" +
         number(kSourceRadius) + "\"/>";
    // A sine wave: a half circle above the centre line, then one below.
    const int half = kSourceWaveHalf / 2;
    s += "<path d=\"M" + number(centre.x - kSourceWaveHalf) + " " + number(centre.y) + " A" +
         number(half) + " " + number(half) + " 0 0 1 " + number(centre.x) + " " + number(centre.y) +
         " A" + number(half) + " " + number(half) + " 0 0 0 " + number(centre.x + kSourceWaveHalf) +
         " " + number(centre.y) + "\"/>";
    s += line({top.x, centre.y + kSourceRadius}, {top.x, bottomY});
    s += "</g></g>\n";
    terminations_ += s;
    terminals_.push_back(top);
    terminals_.push_back({top.x, bottomY});
  }

  void nodeMarker(int node, Point at) {
    nodes_ += "<g class=\"node\" data-node=\"" + number(node) +
              "\"><circle class=\"node-marker\" cx=\"" + number(at.x) + "\" cy=\"" + number(at.y) +
              "\" r=\"" + number(kNodeMarkerRadius) + "\"/>" +
              text("node-number", {at.x, at.y - kNodeNumberAbove}, kNodeFontSize, "middle",
                   number(node)) +
              "</g>\n";
    markers_.push_back(at);
  }

  // An arrow from x along the rail, pointing the way the signal runs.
  void continuation(int node, int x, int railY) {
    const int h = kContinuationHalfHeight;
    const int tipStart = x + kContinuationLength - kContinuationTip;
    continuations_ +=
        "<polygon class=\"continuation\" data-node=\"" + number(node) + "\" points=\"" + number(x) +
        "," + number(railY - h) + " " + number(tipStart) + "," + number(railY - h) + " " +
        number(x + kContinuationLength) + "," + number(railY) + " " + number(tipStart) + "," +
        number(railY + h) + " " + number(x) + "," + number(railY + h) + "\"/>\n";
  }

  void drawRow(const Row& row) {
    const int y = row.railY;
    for (const RailPiece& piece : row.pieces) {
      switch (piece.type) {
        case RailPiece::Type::kSource: {
          source({piece.sourceX, y}, row.groundY);
          ground({piece.sourceX, row.groundY});
          wire({piece.sourceX, y}, {piece.resistorX, y});
          drawTermination(sourceResistor(), Orientation::kAlongRail, {piece.resistorX, y},
                          kSourceNodeName, "1");
          break;
        }
        case RailPiece::Type::kNode: {
          const int railStart = piece.continuesIn ? piece.x + kContinuationLength : piece.x;
          if (piece.continuesIn) continuation(piece.node, piece.x, y);
          if (piece.continuesOut) continuation(piece.node, piece.end, y);
          wire({railStart, y}, {piece.end, y});
          const std::string node = number(piece.node);
          for (const Hanging& h : piece.hanging) {
            int bottom = 0;
            if (h.network) {
              drawNetwork(*h.network, Orientation::kUpright, {h.x, y}, node, kGroundName);
              bottom = y + h.network->extent.length;
            } else {
              drawTermination(loadResistor(), Orientation::kUpright, {h.x, y}, node, kGroundName);
              bottom = y + kPartLength;
            }
            wire({h.x, bottom}, {h.x, row.groundY});
            ground({h.x, row.groundY});
          }
          nodeMarker(piece.node, {piece.markerX, y});
          break;
        }
        case RailPiece::Type::kSeries:
          drawNetwork(*piece.series, Orientation::kAlongRail, {piece.x, y}, number(piece.node),
                      number(piece.node + 1));
          break;
      }
    }
  }

  // Where three or more conductors meet: a wire passing through a point
  // brings two, a wire ending there or a terminal one. A node's marker
  // already marks its point.
  std::string junctions() const {
    std::vector<Point> candidates;
    for (const Segment& s : wires_) {
      candidates.push_back(s.a);
      candidates.push_back(s.b);
    }
    candidates.insert(candidates.end(), terminals_.begin(), terminals_.end());
    std::set<Point> seen(markers_.begin(), markers_.end());
    std::string out;
    for (const Point& p : candidates) {
      if (!seen.insert(p).second) continue;
      int conductors = static_cast<int>(std::count(terminals_.begin(), terminals_.end(), p));
      for (const Segment& s : wires_) {
        if (s.a == p || s.b == p) {
          conductors += 1;
        } else if (s.contains(p)) {
          conductors += 2;
        }
      }
      if (conductors >= 3) {
        out += "<circle class=\"junction\" cx=\"" + number(p.x) + "\" cy=\"" + number(p.y) +
               "\" r=\"" + number(kJunctionRadius) + "\"/>\n";
      }
    }
    return out;
  }

  std::string qualityNote() const {
    const PartQuality& q = c_.quality;
    const auto factor = [](double value) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", value);
      return std::string(text);
    };
    std::string note;
    // Listed parts: each its own Q at its own frequency.
    if (q.lossless()) return "Each part with a Q of its own (their loss resistances not drawn)";
    if (q.inductorQ) note += "Inductors Q = " + factor(*q.inductorQ);
    if (q.inductorQ && q.capacitorQ) note += ", capacitors";
    if (!q.inductorQ) note += "Capacitors";
    if (q.capacitorQ) note += " Q = " + factor(*q.capacitorQ);
    return note + " at " + quantityText(q.atHertz, "Hz", 4) + " (their loss resistances not drawn)";
  }

  std::string document() const {
    int width = kMargin + textWidth(title_, kTitleFontSize);
    if (!c_.lossless())
      width = std::max(width, kMargin + textWidth(qualityNote(), kNoteFontSize));
    for (const Row& row : rows_) {
      const RailPiece& last = row.pieces.back();
      width = std::max(width, last.end + (last.continuesOut ? kContinuationLength : 0));
      for (const RailPiece& piece : row.pieces) {
        for (const Hanging& h : piece.hanging) {
          const int after = h.network ? h.network->extent.after
                                      : elementExtent(loadResistor(), Orientation::kUpright).after;
          width = std::max(width, h.x + after);
        }
      }
    }
    width = evenCeiling(width + kMargin);
    const int height = rows_.back().bottom + kMargin;
    const std::string w = number(width);
    const std::string h = number(height);
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    out +=
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
        "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
    out +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" class=\"schematic\" width=\"" +
        w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"" +
        kSvgFontFamily + "\" fill=\"" + kSvgInk + "\">\n";
    out += "<title>" + escapeXml(title_) + "</title>\n";
    out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n";
    out += text("title", {kMargin, kTitleBaseline}, kTitleFontSize, "start", title_,
                " font-weight=\"bold\"") +
           "\n";
    if (!c_.lossless()) {
      out += text("note", {kMargin, kNoteBaseline}, kNoteFontSize, "start", qualityNote()) + "\n";
    }
    out += "<g class=\"wires\" fill=\"none\" stroke=\"" + std::string(kSvgInk) + "\" stroke-width=\"" +
           kLineWidth + "\" stroke-linecap=\"round\">\n";
    for (const Segment& s : wires_) out += line(s.a, s.b, " class=\"wire\"") + "\n";
    out += "</g>\n";
    out += "<g class=\"grounds\">\n" + grounds_ + "</g>\n";
    out += "<g class=\"terminations\">\n" + terminations_ + "</g>\n";
    out += "<g class=\"parts\">\n" + parts_ + "</g>\n";
    out += "<g class=\"continuations\" fill=\"white\" stroke=\"" + std::string(kSvgInk) +
           "\" stroke-width=\"" + kLineWidth + "\" stroke-linejoin=\"round\">\n" + continuations_ +
           "</g>\n";
    out += "<g class=\"junctions\" stroke=\"none\">\n" + junctions() + "</g>\n";
    out += "<g class=\"nodes\" fill=\"" + std::string(kNodeColour) + "\">\n" + nodes_ + "</g>\n";
    out += "</svg>\n";
    return out;
  }

  const LadderCircuit& c_;
  std::span<const std::string> values_;
  std::string_view title_;

  std::vector<std::pair<int, Laid>> shunts_;  // node, network, in signal order
  std::vector<std::optional<Laid>> series_;   // by the node they start from
  std::vector<Row> rows_;

  std::vector<Segment> wires_;
  std::vector<Point> terminals_;
  std::vector<Point> markers_;
  std::string parts_, terminations_, grounds_, continuations_, nodes_;
};

}  // namespace

std::string partValueText(PartType type, double value) {
  return quantityText(value, type == PartType::kResistor ? std::string_view("\u03A9")
                                                         : std::string_view(unitOf(type)));
}

std::vector<std::string> partValueTexts(const LadderCircuit& circuit) {
  std::vector<std::string> texts;
  texts.reserve(circuit.parts.size());
  for (const Part& part : circuit.parts) texts.push_back(partValueText(part.type, part.value));
  return texts;
}

std::string schematicSvg(const LadderCircuit& circuit, std::span<const std::string> valueTexts,
                         std::string_view title) {
  checkCircuit(circuit, valueTexts.size());
  return SchematicWriter(circuit, valueTexts, title).write();
}

}  // namespace filtercalc
