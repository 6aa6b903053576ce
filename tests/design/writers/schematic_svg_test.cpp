// The schematic as its readers see it. rsvg-convert renders every drawing;
// Python's XML parser reads it back, and a reader written here from the
// drawing's geometry alone (no layout code shared) rebuilds the circuit:
// the wires and terminals that touch form the nets, the node markers and
// ground symbols name them, and the parts between the nets are reduced,
// series and parallel, to one network per pair of named nets. That must be
// the circuit's own networks, branch by branch. The reader also holds the
// drawing to an engineer's habits: a dot at every junction, no wire
// crossing another, each label beside its own symbol and over nothing
// else, and everything inside the picture.
//
// The circuits: the ladders the engine's prototypes lay out (elliptic,
// with traps, and Chebyshev, without) for every kind, plain and dual, of
// orders 2, 5, 24 and 25; the coupled-resonator forms it synthesises (top-C
// with series capacitors and with dividers at its ends, mesh); the sheets'
// pattern; networks built by hand, nested two and three levels deep, as
// coupled resonators and with parasitic and stray capacitors; and
// predistorted ladders with their matching resistor.
#include "design/writers/schematic_svg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "circuit/ladder_layout.h"
#include "design/making/synthesised_design.h"
#include "design/program/command_line.h"
#include "design/program/parts_file.h"
#include "design/report/design_entry.h"
#include "design/values/quantity_text.h"
#include "engine/prototype_design.h"
#include "tests/support/design_runs.h"
#include "tests/support/json_reader.h"
#include "tests/support/python_tools.h"
#include "tests/support/readme_text.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using namespace filtercalc;

constexpr char kRsvgConvert[] = "/usr/bin/rsvg-convert";
constexpr int kToolTimeoutSeconds = 120;

// ---------------------------------------------------------------------------
// The circuits.

// The ladder that filtercalc-design synthesises for a kind: 50 ohm, a
// steepness of 0.7 about 10 MHz, the order and the approximation forced.
LadderCircuit prototypeCircuit(FilterType kind, Approximation approximation, int order, bool dual,
                               const std::vector<std::string>& more = {}) {
  const auto band = [](double centre, double width) {
    const double lower = (-width + std::sqrt(width * width + 4 * centre * centre)) / 2;
    return testing_support::exactText(lower) + "," + testing_support::exactText(lower + width);
  };
  std::vector<std::string> arguments = {
      "", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "20",
      "--approximation", std::string(approximationKeyword(approximation)), "--order",
      std::to_string(order)};
  switch (kind) {
    case FilterType::kLowPass:
      arguments[0] = "lpf";
      arguments.insert(arguments.end(), {"--pass", "7", "--stop", "10"});
      break;
    case FilterType::kHighPass:
      arguments[0] = "hpf";
      arguments.insert(arguments.end(), {"--pass", "10", "--stop", "7"});
      break;
    case FilterType::kBandPass:
      arguments[0] = "bpf";
      arguments.insert(arguments.end(), {"--pass", band(10, 0.7), "--stop", band(10, 1.0)});
      break;
    case FilterType::kBandReject:
      arguments[0] = "brf";
      arguments.insert(arguments.end(), {"--pass", band(10, 1.0), "--stop", band(10, 0.7)});
      break;
  }
  if (dual) arguments.push_back("--dual");
  arguments.insert(arguments.end(), more.begin(), more.end());
  const ParsedCommandLine parsed = parseArguments(arguments);
  EXPECT_EQ(parsed.action, ParsedCommandLine::Action::kDesign) << parsed.error;
  MadeDesign made = synthesiseDesign(parsed.request);
  EXPECT_TRUE(made.design) << made.failure;
  return made.design ? made.design->circuit : LadderCircuit{};
}

// A coupled-resonator form that filtercalc-design synthesises (Chebyshev
// 0.1 dB, 40 dB, 50 ohm) for these edges.
LadderCircuit coupledCircuit(const std::string& topology, const std::string& pass,
                             const std::string& stop) {
  const ParsedCommandLine parsed = parseArguments(
      {"bpf", "--synthesise", "--approximation", "chebyshev", "--impedance", "50", "--ripple",
       "0.1", "--attenuation", "40", "--pass", pass, "--stop", stop, "--topology", topology});
  EXPECT_EQ(parsed.action, ParsedCommandLine::Action::kDesign) << parsed.error;
  MadeDesign made = synthesiseDesign(parsed.request);
  EXPECT_TRUE(made.design) << made.failure;
  return made.design ? made.design->circuit : LadderCircuit{};
}

// The ladder of the sheets' pattern for an order, every value 1 nH or 1 nF.
LadderCircuit sheetCircuit(FilterType kind, int order) {
  LadderLayout layout;
  layout.kind = kind;
  layout.order = order;
  layout.elements = sheetElements(order);
  layout.sourceOhms = layout.loadOhms = 75.0;
  layout.valueOf = [](const PartOrigin&) { return 1e-9; };
  layout.trapHertz = [](int, int) { return 1e7; };
  layout.centreHertz = 1e7;
  return layOutLadder(layout);
}

// A circuit built part by part: each part belongs to the branch that is
// added next.
class HandBuilt {
 public:
  explicit HandBuilt(int nodeCount) {
    c_.nodeCount = nodeCount;
    c_.sourceOhms = 50.0;
    c_.loadOhms = 50.0;
  }
  Network l(const std::string& label) { return part(label, PartType::kInductor, 1.5e-7); }
  Network c(const std::string& label) { return part(label, PartType::kCapacitor, 2.2e-11); }
  HandBuilt& series(int node, Network n) { return branch(Placement::kSeries, node, std::move(n)); }
  HandBuilt& shunt(int node, Network n) { return branch(Placement::kShunt, node, std::move(n)); }
  LadderCircuit circuit() const { return c_; }

 private:
  Network part(const std::string& label, PartType type, double value) {
    c_.parts.push_back({label, type, value, static_cast<int>(c_.branches.size())});
    return Network::ofPart(static_cast<int>(c_.parts.size()) - 1);
  }
  HandBuilt& branch(Placement placement, int node, Network n) {
    c_.branches.push_back({placement, node, std::move(n)});
    return *this;
  }
  LadderCircuit c_;
};

Network ser(std::vector<Network> members) { return Network::inSeries(std::move(members)); }
Network par(std::vector<Network> members) { return Network::inParallel(std::move(members)); }

// Shunt L || C tanks joined by series capacitors: a coupled-resonator
// band-pass filter of `tanks` resonators.
LadderCircuit coupledResonators(int tanks) {
  HandBuilt b(tanks);
  for (int i = 1; i <= tanks; ++i) {
    const std::string n = std::to_string(i);
    b.shunt(i, par({b.l("Lp" + n), b.c("Cp" + n)}));
    if (i < tanks) b.series(i, b.c("Ck" + n));
  }
  return b.circuit();
}

// Series L + C resonators joined by shunt capacitors.
LadderCircuit seriesResonatorsJoinedByShuntC() {
  HandBuilt b(4);
  b.series(1, ser({b.l("Ls1"), b.c("Cs1")}));
  b.shunt(2, b.c("Ck2"));
  b.series(2, ser({b.l("Ls2"), b.c("Cs2")}));
  b.shunt(3, b.c("Ck3"));
  b.series(3, ser({b.l("Ls3"), b.c("Cs3")}));
  return b.circuit();
}

// A low-pass ladder with each inductor's parasitic capacitance across it
// and a stray capacitance at every node, beside the shunt capacitors.
LadderCircuit parasiticsAndStrays() {
  HandBuilt b(3);
  b.shunt(1, b.c("C1"));
  b.shunt(1, b.c("Cx1"));
  b.series(1, par({b.l("L2"), b.c("Cw2")}));
  b.shunt(2, b.c("C3"));
  b.shunt(2, b.c("Cx2"));
  b.series(2, par({b.l("L4"), b.c("Cw4")}));
  b.shunt(3, b.c("C5"));
  b.shunt(3, b.c("Cx3"));
  return b.circuit();
}

// Three levels deep, in both placements, and two series branches between
// the same two nodes.
LadderCircuit deeplyNested() {
  HandBuilt b(4);
  b.shunt(1,
          par({ser({par({b.l("La1"), b.c("Ca1")}), b.c("Cb1")}),
               ser({b.l("Lc1"), par({b.c("Cd1"), ser({b.l("Le1"), b.c("Cf1")})})}), b.c("Cg1")}));
  b.series(1, ser({b.l("La2"), par({b.c("Cb2"), ser({b.l("Lc2"), par({b.l("Ld2"), b.c("Ce2")})})}),
                   b.c("Cf2")}));
  b.shunt(2, ser({b.l("Ls3"), b.c("Cs3"), par({b.l("Lp3"), b.c("Cp3")})}));
  b.series(2, par({b.l("L4"), b.c("C4")}));
  b.series(2, b.c("Cy4"));
  b.shunt(3, b.c("C5"));
  b.series(3, ser({b.l("L6"), b.c("C6")}));
  b.shunt(4, par({ser({b.l("Ls7"), b.c("Cs7")}), b.c("Cp7"), b.l("Lp7")}));
  return b.circuit();
}

LadderCircuit withQuality(LadderCircuit c) {
  c.quality.inductorQ = 120.0;
  c.quality.capacitorQ = 800.0;
  c.quality.atHertz = 1.2e7;
  return c;
}

struct Drawing {
  std::string name;
  LadderCircuit circuit;
  std::vector<std::string> valueTexts;
  std::string title;
};

std::vector<Drawing> drawings() {
  std::vector<Drawing> out;
  const auto add = [&](std::string name, LadderCircuit c, std::string title = "") {
    std::vector<std::string> texts = partValueTexts(c);
    out.push_back({name, std::move(c), std::move(texts), title.empty() ? name : title});
  };
  const std::pair<FilterType, const char*> kinds[] = {{FilterType::kLowPass, "lpf"},
                                                      {FilterType::kHighPass, "hpf"},
                                                      {FilterType::kBandPass, "bpf"},
                                                      {FilterType::kBandReject, "brf"}};
  for (const auto& [kind, kindName] : kinds) {
    for (const bool dual : {false, true}) {
      for (const int order : {2, 5, 24, 25}) {
        add(std::string(kindName) + "-elliptic-n" + std::to_string(order) + (dual ? "-dual" : ""),
            prototypeCircuit(kind, Approximation::kElliptic, order, dual));
      }
      add(std::string(kindName) + "-chebyshev-n25" + (dual ? "-dual" : ""),
          prototypeCircuit(kind, Approximation::kChebyshev, 25, dual));
    }
    for (const int order : {4, 7}) {
      add(std::string(kindName) + "-sheet-n" + std::to_string(order), sheetCircuit(kind, order));
    }
  }
  // The coupled forms as synthesised: top-C with series capacitors at its
  // ends, and (a wide band) with capacitive dividers; mesh.
  add("top-c-n5", coupledCircuit("top-c", "9.75,10.25", "9.2,10.8"));
  add("top-c-dividers-n8", coupledCircuit("top-c", "8,12", "6,14"));
  add("mesh-n5", coupledCircuit("mesh", "9.75,10.25", "9.2,10.8"));
  add("coupled-resonators", coupledResonators(5));
  add("coupled-resonators-long", coupledResonators(24));
  add("series-resonators", seriesResonatorsJoinedByShuntC());
  add("parasitics-and-strays", parasiticsAndStrays());
  add("deeply-nested", deeplyNested());
  add("lossy",
      withQuality(prototypeCircuit(FilterType::kBandPass, Approximation::kElliptic, 3, false)));
  // Predistorted ladders end in a matching resistor: in series with the
  // load, or across it in the dual.
  const std::vector<std::string> predistorted = {"--predistort", "--q-inductor", "300",
                                                 "--q-capacitor", "300"};
  add("predistorted-lpf",
      prototypeCircuit(FilterType::kLowPass, Approximation::kChebyshev, 5, false, predistorted));
  add("predistorted-lpf-dual",
      prototypeCircuit(FilterType::kLowPass, Approximation::kChebyshev, 5, true, predistorted));
  add("predistorted-bpf",
      prototypeCircuit(FilterType::kBandPass, Approximation::kButterworth, 3, false, predistorted));
  // Texts the document must escape or clean: markup, quotes, a control
  // character, a byte that is not UTF-8.
  Drawing odd{
      "texts-to-escape", coupledResonators(2), {}, "L & C <\"tanks\"> 'n=2'\x01 \xFF\u03A9"};
  odd.valueTexts = {"<1 nH>", "2 & 3 pF", "'4.7'\t\xC2\xB5H", "\"1\"\x7F nF", "\xC0\xAF pF"};
  out.push_back(std::move(odd));
  return out;
}

// ---------------------------------------------------------------------------
// What the drawing must reduce to.

// A network written so that equal networks read alike: members sorted and
// nested series (or parallel) networks merged into theirs.
struct Canonical {
  char form;  // 'p' part, 's' series, 'l' legs in parallel
  std::vector<std::string> members;
};

std::string written(const Canonical& c) {
  if (c.form == 'p') return c.members.front();
  std::string out = "(";
  for (size_t i = 0; i < c.members.size(); ++i) {
    if (i > 0) out += c.form == 's' ? " + " : " || ";
    out += c.members[i];
  }
  return out + ")";
}

Canonical combined(char form, const std::vector<Canonical>& members) {
  Canonical out{form, {}};
  for (const Canonical& m : members) {
    if (m.form == form) {
      out.members.insert(out.members.end(), m.members.begin(), m.members.end());
    } else {
      out.members.push_back(written(m));
    }
  }
  std::sort(out.members.begin(), out.members.end());
  return out;
}

Canonical canonical(const LadderCircuit& c, const Network& n) {
  if (n.form == Network::Form::kPart) return {'p', {c.parts[static_cast<size_t>(n.part)].label}};
  std::vector<Canonical> members;
  for (const Network& m : n.members) members.push_back(canonical(c, m));
  return combined(n.form == Network::Form::kSeries ? 's' : 'l', members);
}

// "a b network" for each pair of named nodes (a before b), the branches
// and terminations between them in parallel.
std::vector<std::string> expectedEdges(const LadderCircuit& c) {
  std::map<std::pair<std::string, std::string>, std::vector<Canonical>> between;
  const auto add = [&](std::string a, std::string b, Canonical n) {
    if (b < a) std::swap(a, b);
    between[{a, b}].push_back(std::move(n));
  };
  for (const Branch& b : c.branches) {
    add(std::to_string(b.node), std::to_string(b.toNode()), canonical(c, b.network));
  }
  add("src", "0", {'p', {"source"}});
  add("src", "1", {'p', {"RS"}});
  add(std::to_string(c.nodeCount), "0", {'p', {"RL"}});
  std::vector<std::string> edges;
  for (const auto& [pair, networks] : between) {
    const Canonical n = networks.size() == 1 ? networks.front() : combined('l', networks);
    edges.push_back(pair.first + " " + pair.second + " " + written(n));
  }
  std::sort(edges.begin(), edges.end());
  return edges;
}

// ---------------------------------------------------------------------------
// The reader.

// For each file, after "file <path>", one fact a line:
//   svg <width> <height> <viewBox>
//   part <class> <data-part> <data-kind> <label text> | <value text>
//   edge <a> <b> <network>    named nets a < b and the network between them
//   fault <what>              anything the drawing must not do
// A Python traceback on standard error when a file is not well formed.
constexpr char kReaderScript[] = R"PY(
import re, sys
import xml.etree.ElementTree as ET
sys.stdout.reconfigure(encoding="utf-8")
NS = "{http://www.w3.org/2000/svg}"
EPS = 1e-6

def pt(x, y): return (float(x), float(y))

def on_segment(p, a, b):
    return (min(a[0], b[0]) - EPS <= p[0] <= max(a[0], b[0]) + EPS and
            min(a[1], b[1]) - EPS <= p[1] <= max(a[1], b[1]) + EPS and
            abs((b[0]-a[0])*(p[1]-a[1]) - (b[1]-a[1])*(p[0]-a[0])) < EPS)

def interior(p, a, b): return on_segment(p, a, b) and p != a and p != b

def boxes_overlap(u, v, slack=0.0):
    return (u[0] < v[2] - slack and v[0] < u[2] - slack and
            u[1] < v[3] - slack and v[1] < u[3] - slack)

def box_distance(u, v):
    dx = max(0.0, max(u[0], v[0]) - min(u[2], v[2]))
    dy = max(0.0, max(u[1], v[1]) - min(u[3], v[3]))
    return (dx * dx + dy * dy) ** 0.5

def segment_box_overlap(a, b, box, slack):
    """Whether a horizontal or vertical wire enters the box shrunk by slack."""
    inner = (box[0] + slack, box[1] + slack, box[2] - slack, box[3] - slack)
    if a[1] == b[1]:
        return (inner[1] < a[1] < inner[3] and
                min(a[0], b[0]) < inner[2] and inner[0] < max(a[0], b[0]))
    return (inner[0] < a[0] < inner[2] and
            min(a[1], b[1]) < inner[3] and inner[1] < max(a[1], b[1]))

def text_box(t):
    # DejaVu Sans, the fallback: about 0.6 em per character, 0.75 em
    # above the baseline and 0.22 em below it.
    size = float(t.get("font-size"))
    content = "".join(t.itertext())
    width = 0.6 * size * len(content)
    x, y = float(t.get("x")), float(t.get("y"))
    anchor = t.get("text-anchor", "start")
    left = {"start": x, "middle": x - width / 2, "end": x - width}[anchor]
    return (left, y - 0.75 * size, left + width, y + 0.22 * size), content

def bbox(points):
    xs = [p[0] for p in points]; ys = [p[1] for p in points]
    return (min(xs), min(ys), max(xs), max(ys))

def symbol_geometry(group):
    """The endpoints of a symbol's <line>s, and every point it draws."""
    ends, drawn = [], []
    for line in group.iter(NS + "line"):
        a, b = pt(line.get("x1"), line.get("y1")), pt(line.get("x2"), line.get("y2"))
        ends += [a, b]; drawn += [a, b]
    for poly in group.iter(NS + "polyline"):
        for pair in poly.get("points").split():
            drawn.append(pt(*pair.split(",")))
    for circle in group.iter(NS + "circle"):
        cx, cy, r = float(circle.get("cx")), float(circle.get("cy")), float(circle.get("r"))
        drawn += [(cx - r, cy - r), (cx + r, cy + r)]
    for path in group.iter(NS + "path"):
        tokens = re.findall(r"[A-Za-z]|-?\d+(?:\.\d+)?", path.get("d"))
        i = 0
        while i < len(tokens):
            command = tokens[i]; i += 1
            if command == "M":
                drawn.append(pt(tokens[i], tokens[i + 1])); i += 2
            elif command == "A":
                r = max(float(tokens[i]), float(tokens[i + 1]))
                x, y = float(tokens[i + 5]), float(tokens[i + 6]); i += 7
                drawn += [(x - r, y - r), (x + r, y + r)]
            else:
                print("fault path command", command); break
    return ends, drawn

def terminals(ends):
    """A two-terminal symbol's terminals: the outer ends of its leads."""
    box = bbox(ends)
    if box[2] - box[0] >= box[3] - box[1]:
        return min(ends), max(ends)                           # left, right
    return min(ends, key=lambda p: (p[1], p[0])), max(ends, key=lambda p: (p[1], p[0]))

class Nets:
    def __init__(self): self.parent = {}
    def find(self, x):
        self.parent.setdefault(x, x)
        while self.parent[x] != x:
            self.parent[x] = self.parent[self.parent[x]]; x = self.parent[x]
        return x
    def union(self, a, b): self.parent[self.find(a)] = self.find(b)

def form_of(e): return e[0]
def members_of(e): return e[1]

def combine(form, exprs):
    members = []
    for e in exprs:
        members += members_of(e) if form_of(e) == form else [written(e)]
    return (form, sorted(members))

def written(e):
    if form_of(e) == "p": return members_of(e)[0]
    return "(" + (" + " if form_of(e) == "s" else " || ").join(members_of(e)) + ")"

def read(path):
    print("file", path)
    root = ET.parse(path).getroot()
    width, height = float(root.get("width")), float(root.get("height"))
    print("svg", root.get("width"), root.get("height"), root.get("viewBox"))
    wires = []
    for line in root.iter(NS + "line"):
        if line.get("class") == "wire":
            wires.append((pt(line.get("x1"), line.get("y1")), pt(line.get("x2"), line.get("y2"))))
    elements = []   # (class, name, kind, from, to, terminal a, terminal b, symbol box, texts)
    for g in root.iter(NS + "g"):
        cls = g.get("class")
        if cls not in ("part", "termination", "source"):
            continue
        ends, drawn = symbol_geometry(g)
        a, b = terminals(ends)
        texts = {t.get("class"): text_box(t) for t in g.iter(NS + "text")}
        elements.append((cls, g.get("data-part", "source"), g.get("data-kind", "-"),
                         g.get("data-from"), g.get("data-to"), a, b, bbox(drawn), texts))
    grounds = []
    for g in root.iter(NS + "g"):
        if g.get("class") == "ground":
            ends, _ = symbol_geometry(g)
            grounds.append(min(ends, key=lambda p: (p[1], p[0])))
    markers, numbers = [], []
    for g in root.iter(NS + "g"):
        if g.get("class") == "node":
            c = g.find(NS + "circle")
            markers.append((g.get("data-node"), pt(c.get("cx"), c.get("cy"))))
            numbers.append((g.get("data-node"), markers[-1][1], text_box(g.find(NS + "text"))))
    dots = set()
    for c in root.iter(NS + "circle"):
        if c.get("class") == "junction":
            dots.add(pt(c.get("cx"), c.get("cy")))
    arrows = []
    for p in root.iter(NS + "polygon"):
        if p.get("class") == "continuation":
            corners = [pt(*q.split(",")) for q in p.get("points").split()]
            box = bbox(corners); middle = (box[1] + box[3]) / 2
            arrows += [(box[0], middle), (box[2], middle)]

    # The nets: wires that touch, and the points lying on them or on each other.
    nets = Nets()
    points = []   # (key, point)
    for i, e in enumerate(elements):
        points += [(("t", i, 0), e[5]), (("t", i, 1), e[6])]
    for i, p in enumerate(grounds): points.append((("g", i), p))
    for i, (node, p) in enumerate(markers): points.append((("m", i), p))
    for i, p in enumerate(arrows): points.append((("a", i), p))
    for i, (a, b) in enumerate(wires):
        nets.find(("w", i))
        for j, (c, d) in enumerate(wires):
            if i != j and (on_segment(c, a, b) or on_segment(d, a, b)):
                nets.union(("w", i), ("w", j))
    touches = {}
    for key, p in points:
        nets.find(key)
        touches[key] = 0
        for i, (a, b) in enumerate(wires):
            if on_segment(p, a, b):
                nets.union(key, ("w", i)); touches[key] += 1
        for other, q in points:
            if other != key and q == p:
                nets.union(key, other); touches[key] += 1
    for key, p in points:
        if key[0] in ("t", "g", "m") and touches[key] == 0:
            print("fault", key[0], "at", p, "touches nothing")
    for i, (a, b) in enumerate(wires):
        for end in (a, b):
            joined = any(on_segment(end, c, d) for j, (c, d) in enumerate(wires) if j != i)
            joined = joined or any(q == end for _, q in points)
            if not joined:
                print("fault wire end", end, "touches nothing")
    # Names: the markers' numbers, ground, and every net's claims by the
    # elements whose terminals touch it (from: left or upper).
    names = {}
    def name(key, value): names.setdefault(nets.find(key), set()).add(value)
    by_number = {}
    for i, (node, p) in enumerate(markers): by_number.setdefault(node, []).append(("m", i))
    for node, keys in by_number.items():   # one node on several rows
        for k in keys[1:]: nets.union(keys[0], k)
    for i in range(1, len(grounds)): nets.union(("g", 0), ("g", i))
    fixed = {}
    for node, keys in by_number.items(): fixed.setdefault(nets.find(keys[0]), set()).add(node)
    if grounds: fixed.setdefault(nets.find(("g", 0)), set()).add("0")
    claims = {}
    for i, e in enumerate(elements):
        claims.setdefault(nets.find(("t", i, 0)), set()).add(e[3])
        claims.setdefault(nets.find(("t", i, 1)), set()).add(e[4])
    net_name = {}
    for net in set(fixed) | set(claims):
        all_names = fixed.get(net, set()) | claims.get(net, set())
        if len(fixed.get(net, set())) > 1 or len(all_names) > 1:
            print("fault net named", " ".join(sorted(all_names)))
        net_name[net] = sorted(fixed.get(net) or all_names)[0]
    terminal_nets = set(fixed)
    for i, e in enumerate(elements):
        if e[0] != "part":
            terminal_nets |= {nets.find(("t", i, 0)), nets.find(("t", i, 1))}

    # Series and parallel reduction between the named nets.
    edges = [[nets.find(("t", i, 0)), nets.find(("t", i, 1)), ("p", [e[1]])]
             for i, e in enumerate(elements)]
    changed = True
    while changed:
        changed = False
        groups = {}
        for edge in edges: groups.setdefault(frozenset(edge[:2]), []).append(edge)
        for pair, group in groups.items():
            if len(group) > 1:
                merged = [group[0][0], group[0][1], combine("l", [g[2] for g in group])]
                edges = [e for e in edges if frozenset(e[:2]) != pair] + [merged]
                changed = True
                break
        if changed: continue
        ends = {}
        for k, edge in enumerate(edges):
            for net in edge[:2]: ends.setdefault(net, []).append(k)
        for net, at in ends.items():
            if net in terminal_nets or len(at) != 2 or at[0] == at[1]:
                continue
            first, second = edges[at[0]], edges[at[1]]
            outer = [n for n in first[:2] if n != net] + [n for n in second[:2] if n != net]
            merged = [outer[0], outer[1], combine("s", [first[2], second[2]])]
            edges = [e for k, e in enumerate(edges) if k not in at] + [merged]
            changed = True
            break
    for a, b, expr in edges:
        na, nb = sorted([net_name.get(a, "?"), net_name.get(b, "?")])
        print("edge", na, nb, written(expr))

    # The engineer's habits.
    conductors = {}
    def arm(p, n): conductors[p] = conductors.get(p, 0) + n
    for a, b in wires:
        arm(a, 1); arm(b, 1)
    for key, p in points:
        if key[0] in ("t", "g"): arm(p, 1)
    for p in list(conductors):
        for a, b in wires:
            if interior(p, a, b): arm(p, 2)
    marked = {p for _, p in markers}
    for p, n in sorted(conductors.items()):
        if n >= 3 and p not in dots and p not in marked:
            print("fault junction without a dot at", p)
    for p in sorted(dots):
        if conductors.get(p, 0) < 3:
            print("fault dot without a junction at", p)
    for i, (a, b) in enumerate(wires):
        for c, d in wires[i + 1:]:
            if a[1] == b[1] and c[0] == d[0]:   # horizontal and vertical
                p = (c[0], a[1])
                if interior(p, a, b) and interior(p, c, d):
                    print("fault wires cross at", p)
            elif c[1] == d[1] and a[0] == b[0]:
                p = (a[0], c[1])
                if interior(p, a, b) and interior(p, c, d):
                    print("fault wires cross at", p)
            elif (on_segment(c, a, b) and on_segment(d, a, b)) or \
                 (on_segment(a, c, d) and on_segment(b, c, d)) or \
                 ((on_segment(c, a, b) or on_segment(d, a, b)) and
                  (interior(a, c, d) or interior(b, c, d))):
                print("fault wires overlap at", a, b, c, d)
    texts = [("title", None, text_box(t)[0]) for t in root.iter(NS + "text")
             if t.get("class") in ("title", "note")]
    for k, e in enumerate(elements):
        for cls, (box, content) in e[8].items():
            texts.append((e[1] + " " + cls, k, box))
    for node, p, (box, content) in numbers:
        texts.append(("node " + node, None, box))
        if content != node:
            print("fault node", node, "numbered", content)
        if box_distance(box, (p[0], p[1], p[0], p[1])) > 8:
            print("fault node number", node, "far from its marker")
    for k, e in enumerate(elements):
        cls, part = e[0], e[1]
        if cls != "source":
            print("part", cls, part, e[2], e[8]["label"][1], "|", e[8]["value"][1])
        for which, (box, content) in e[8].items():
            own = box_distance(box, e[7])
            if own > 12:
                print("fault", part, which, "is", own, "from its symbol")
            for j, other in enumerate(elements):
                if j == k: continue
                if boxes_overlap(box, other[7], 0.5):
                    print("fault", part, which, "over the symbol of", other[1])
                elif box_distance(box, other[7]) <= own:
                    print("fault", part, which, "as near to", other[1], "as to its own symbol")
    for i, (what, owner, box) in enumerate(texts):
        for other, _, box2 in texts[i + 1:]:
            if boxes_overlap(box, box2):
                print("fault text of", what, "over text of", other)
        for a, b in wires:
            if segment_box_overlap(a, b, box, 0.5):
                print("fault text of", what, "over a wire", a, b)
        if box[0] < 0 or box[1] < 0 or box[2] > width or box[3] > height:
            print("fault text of", what, "outside the picture", box)
    for k, e in enumerate(elements):
        for j in range(k + 1, len(elements)):
            if boxes_overlap(e[7], elements[j][7], 0.5):
                print("fault symbols of", e[1], "and", elements[j][1], "overlap")
        for a, b in wires:
            if segment_box_overlap(a, b, e[7], 1.0):
                print("fault a wire crosses the symbol of", e[1], a, b)
        if e[7][0] < 0 or e[7][1] < 0 or e[7][2] > width or e[7][3] > height:
            print("fault", e[1], "outside the picture")

for path in sys.argv[1:]:
    read(path)
)PY";

struct ReadBack {
  std::string svgLine;
  std::vector<std::string> parts;  // "<class> <name> <kind> <label> | <value>"
  std::vector<std::string> edges;
  std::vector<std::string> faults;
};

std::map<std::string, ReadBack> readBack(const std::vector<fs::path>& files, const fs::path& dir) {
  std::vector<std::string> arguments;
  for (const fs::path& f : files) arguments.push_back(f.string());
  const testing_support::RunResult run =
      testing_support::runPython(kReaderScript, arguments, dir, kToolTimeoutSeconds);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_FALSE(run.timedOut);
  std::map<std::string, ReadBack> out;
  std::istringstream lines(run.out);
  std::string line;
  ReadBack* current = nullptr;
  while (std::getline(lines, line)) {
    const size_t space = line.find(' ');
    const std::string fact = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (fact == "file") {
      current = &out[rest];
    } else if (current == nullptr) {
      ADD_FAILURE() << "the reader wrote " << line;
    } else if (fact == "svg") {
      current->svgLine = rest;
    } else if (fact == "part") {
      current->parts.push_back(rest);
    } else if (fact == "edge") {
      current->edges.push_back(rest);
    } else {
      current->faults.push_back(line);
    }
  }
  return out;
}

bool executable(const char* path) { return access(path, X_OK) == 0; }

unsigned pngWidth(const std::string& png) {
  const auto byteAt = [&](size_t at) { return static_cast<unsigned char>(png[at]); };
  return byteAt(16) << 24 | byteAt(17) << 16 | byteAt(18) << 8 | byteAt(19);
}

// The width attribute of a document's root.
unsigned svgWidth(const std::string& svg) {
  const size_t at = svg.find("width=\"", svg.find("<svg "));
  return static_cast<unsigned>(std::stoul(svg.substr(at + 7)));
}

// What the document shows of a text: control characters dropped, and the
// bytes of these tests' texts that are not UTF-8 (0xFF, the overlong
// 0xC0 0xAF) replaced one by one.
std::string shown(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0xFF || byte == 0xC0 || byte == 0xAF) {
      out += "\xEF\xBF\xBD";
    } else if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------

// Every drawing, rendered by rsvg-convert and read back: the circuit, part
// for part and branch for branch, and drawn as engineers draw it. The
// band-pass ladder of order 5 is kept at the top of the build tree
// (schematic_bpf_n5.svg and .png), for a look at it.
TEST(SchematicSvg, EveryDrawingIsItsCircuitAndRendersCleanly) {
  if (!executable(kRsvgConvert)) GTEST_SKIP() << kRsvgConvert << " is not installed";
  if (!testing_support::pythonImports("xml.etree.ElementTree")) {
    GTEST_SKIP() << testing_support::kPython << " has no XML parser";
  }
  const std::vector<Drawing> all = drawings();
  testing_support::TemporaryDirectory scratch;
  std::vector<fs::path> files;
  for (const Drawing& d : all) {
    SCOPED_TRACE(d.name);
    const bool kept = d.name == "bpf-elliptic-n5";
    const fs::path base = kept ? fs::path(FILTERCALC_BINARY).parent_path() / "schematic_bpf_n5"
                               : scratch.path() / d.name;
    const fs::path svgFile = base.string() + ".svg";
    const fs::path pngFile = base.string() + ".png";
    fs::remove(pngFile);
    const std::string svg = schematicSvg(d.circuit, d.valueTexts, d.title);
    EXPECT_EQ(schematicSvg(d.circuit, d.valueTexts, d.title), svg) << "the same bytes again";
    testing_support::writeFile(svgFile, svg);
    files.push_back(svgFile);
    const testing_support::RunResult render =
        testing_support::runProgram({kRsvgConvert, "-o", pngFile.string(), svgFile.string()}, "",
                                    scratch.path(), kToolTimeoutSeconds);
    ASSERT_EQ(render.exitStatus, 0) << render.err;
    EXPECT_EQ(render.err, "") << "rsvg-convert complained";
    const std::string png = testing_support::readFile(pngFile);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(pngWidth(png), svgWidth(svg)) << "drawn at the document's width";
    EXPECT_EQ(svg.find("href"), std::string::npos) << "nothing referenced";
  }

  std::map<std::string, ReadBack> read = readBack(files, scratch.path());
  for (size_t i = 0; i < all.size(); ++i) {
    const Drawing& d = all[i];
    SCOPED_TRACE(d.name);
    const ReadBack& r = read[files[i].string()];
    const std::string w = std::to_string(svgWidth(schematicSvg(d.circuit, d.valueTexts, d.title)));
    EXPECT_EQ(r.svgLine.substr(0, w.size() + 1), w + " ");
    EXPECT_NE(r.svgLine.find(" 0 0 " + w + " "), std::string::npos) << r.svgLine;
    for (const std::string& fault : r.faults) ADD_FAILURE() << fault;

    // Each part once, with its kind, name and value; the terminations.
    std::vector<std::string> parts;
    for (size_t p = 0; p < d.circuit.parts.size(); ++p) {
      const Part& part = d.circuit.parts[p];
      parts.push_back(std::string("part ") + part.label + " " + partTypeName(part.type) + " " +
                      part.label + " | " + shown(d.valueTexts[p]));
    }
    // The terminations' values in the notation the parts' are tested in.
    parts.push_back("termination RS - RS | " + quantityText(d.circuit.sourceOhms, "\u03A9", 4));
    parts.push_back("termination RL - RL | " + quantityText(d.circuit.loadOhms, "\u03A9", 4));
    std::vector<std::string> drawn = r.parts;
    std::sort(parts.begin(), parts.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, parts);

    // The circuit, branch by branch.
    std::vector<std::string> edges = r.edges;
    std::sort(edges.begin(), edges.end());
    EXPECT_EQ(edges, expectedEdges(d.circuit));
  }
}

// A part inside a branch names the nodes inside it as the netlist does,
// "m" and the first part of the member before; the reader has checked
// that every terminal lies on the net it names.
TEST(SchematicSvg, NamesTheNodesInsideABranchAsTheNetlistDoes) {
  const LadderCircuit c =
      prototypeCircuit(FilterType::kBandPass, Approximation::kElliptic, 3, true);
  const std::string svg = schematicSvg(c, partValueTexts(c), "bpf dual");
  const struct {
    const char* part;
    const char* from;
    const char* to;
  } cases[] = {
      {"Ls1", "1", "mLs1"},    {"Cs1", "mLs1", "2"}, {"Ls2", "2", "mLs2"},
      {"Cs2", "mLs2", "mCs2"}, {"Lp2", "mCs2", "0"}, {"Cp2", "mCs2", "0"},
  };
  for (const auto& k : cases) {
    const std::string group = std::string("data-part=\"") + k.part + "\"";
    const size_t at = svg.find(group);
    ASSERT_NE(at, std::string::npos) << k.part;
    const std::string tail = svg.substr(at, 200);
    EXPECT_NE(tail.find(std::string("data-from=\"") + k.from + "\" data-to=\"" + k.to + "\""),
              std::string::npos)
        << tail;
  }
}

TEST(SchematicSvg, RefusesWhatItCannotDraw) {
  const LadderCircuit good = coupledResonators(3);
  const std::vector<std::string> texts = partValueTexts(good);
  const struct {
    const char* what;
    std::function<void(LadderCircuit&, std::vector<std::string>&)> spoil;
    const char* message;
  } cases[] = {
      {"a text too few", [](LadderCircuit&, std::vector<std::string>& t) { t.pop_back(); },
       "7 value texts for 8 parts"},
      {"a series branch from the last node",
       [](LadderCircuit& c, std::vector<std::string>&) { c.branches[1].node = 3; },
       "a series branch at node 3 of 3"},
      {"a shunt branch at ground",
       [](LadderCircuit& c, std::vector<std::string>&) { c.branches[0].node = 0; },
       "a shunt branch at node 0 of 3"},
      {"a part that is not there",
       [](LadderCircuit& c, std::vector<std::string>&) { c.branches[1].network.part = 9; },
       "a network names part 9 of 8"},
      {"a network without members",
       [](LadderCircuit& c, std::vector<std::string>&) { c.branches[0].network.members.clear(); },
       "a series or parallel network has no members"},
      {"a part drawn twice",
       [](LadderCircuit& c, std::vector<std::string>&) { c.branches[1].network.part = 0; },
       "part Lp1 stands in 2 places"},
      {"a part in no branch",
       [](LadderCircuit& c, std::vector<std::string>& t) {
         c.parts.push_back({"C9", PartType::kCapacitor, 1e-12, 0});
         t.push_back("1 pF");
       },
       "part C9 stands in 0 places"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    LadderCircuit c = good;
    std::vector<std::string> t = texts;
    k.spoil(c, t);
    try {
      schematicSvg(c, t, "spoilt");
      ADD_FAILURE() << "drawn";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), k.message);
    }
  }
}

// The default texts are each part's own value in engineering notation.
TEST(SchematicSvg, DefaultTextsAreThePartsOwnValues) {
  HandBuilt b(2);
  b.shunt(1, b.c("C1"));
  b.series(1, b.l("L2"));
  LadderCircuit c = b.circuit();
  c.parts[0].value = 4.7e-12;
  c.parts[1].value = 1.2345e-7;
  EXPECT_EQ(partValueTexts(c), (std::vector<std::string>{"4.7 pF", "123 nH"}));
}

// filtercalc-design --schematic in every mode, kind and topology: the file
// it writes renders, and read back it is the circuit of the same request
// designed here, each part labelled with the value its JSON says it is
// built with (the standard value with --series), in engineering notation.
TEST(SchematicSvg, TheProgramDrawsTheDesignItWrites) {
  if (!executable(kRsvgConvert)) GTEST_SKIP() << kRsvgConvert << " is not installed";
  const std::vector<std::string> band = {"--pass", "9.51249218,10.5124922", "--stop",
                                         "9.23194885,10.8319492"};
  const std::vector<std::string> typical = {"--impedance", "50", "--ripple", "0.1",
                                            "--attenuation", "40"};
  const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    return testing_support::joined(std::move(a), b);
  };
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"table-lpf", {"lpf", "--impedance", "50", "--ripple", "0.5", "--attenuation", "20",
                     "--pass", "10", "--stop", "20.5"}},
      {"table-bpf-e24", with(with(with({"bpf"}, typical), band), {"--series", "E24"})},
      {"meet-edges-brf", with(with({"brf"}, typical),
                              {"--pass", "9,11", "--stop", "9.5,10.5", "--meet-edges"})},
      {"synthesised-hpf-dual", with(with({"hpf", "--synthesise"}, typical),
                                    {"--pass", "12", "--stop", "10", "--dual"})},
      {"chebyshev-bpf-e12",
       with(with(with({"bpf", "--synthesise", "--approximation", "chebyshev"}, typical), band),
            {"--series", "E12", "--order", "5", "--load", "75"})},
      {"lossy-tolerance-bpf",
       with(with(with({"bpf"}, typical), band),
            {"--q-inductor", "150", "--tolerance", "1", "--trials", "20", "--seed", "3"})},
      {"listed-parts-lpf",
       {"lpf", "--synthesise", "--impedance", "50", "--ripple", "0.5", "--attenuation", "40",
        "--pass", "150", "--stop", "250", "--parts",
        (testing_support::sourceDirectory() / "docs" / "example-parts.csv").string(), "--combine",
        "--stray-capacitance", "2"}},
      {"yield-lpf", {"lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "20",
                     "--pass", "10", "--stop", "20", "--yield", "50", "--tolerance", "5",
                     "--trials", "200", "--seed", "1"}},
      {"predistorted-lpf-e24",
       {"lpf", "--synthesise", "--predistort", "--approximation", "chebyshev", "--impedance", "50",
        "--ripple", "0.1", "--attenuation", "40", "--pass", "10", "--stop", "15", "--q-inductor",
        "100", "--q-capacitor", "100", "--series", "E24"}},
  };
  testing_support::TemporaryDirectory scratch;
  std::vector<fs::path> files;
  std::vector<LadderCircuit> circuits;
  std::vector<std::vector<std::string>> partLines;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string svgFile = scratch.file(std::string(k.name) + ".svg");
    const std::string jsonFile = scratch.file(std::string(k.name) + ".json");
    const testing_support::RunResult run = testing_support::runDesign(
        with(k.arguments, {"--format", "json", "--output", jsonFile, "--schematic", svgFile}),
        scratch.path(), 120);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const testing_support::RunResult render = testing_support::runProgram(
        {kRsvgConvert, "-o", scratch.file(std::string(k.name) + ".png"), svgFile}, "",
        scratch.path(), kToolTimeoutSeconds);
    ASSERT_EQ(render.exitStatus, 0) << render.err;
    EXPECT_EQ(render.err, "");
    files.push_back(svgFile);

    ParsedCommandLine parsed = parseArguments(k.arguments);
    ASSERT_EQ(parsed.action, ParsedCommandLine::Action::kDesign) << parsed.error;
    ASSERT_EQ(loadPartsList(parsed.request), std::nullopt);
    const DesignOutcome outcome = designFilter(parsed.request);
    ASSERT_TRUE(outcome.report) << outcome.failure;
    const LadderCircuit& built = outcome.report->builtCircuit();
    circuits.push_back(built);

    const testing_support::JsonValue json =
        testing_support::parseJson(testing_support::readFile(jsonFile));
    std::vector<std::string> lines;
    if (parsed.request.listsParts()) {
      // Built of listed parts: each part of the circuit as built (a pair's
      // two, the strays) with its own value.
      for (const Part& part : built.parts) {
        const bool inductor = part.type == PartType::kInductor;
        lines.push_back("part " + part.label + " " + (inductor ? "inductor " : "capacitor ") +
                        part.label + " | " + quantityText(part.value, inductor ? "H" : "F"));
      }
      partLines.push_back(std::move(lines));
      continue;
    }
    for (const testing_support::JsonValue& c : json["components"].elements) {
      const double built = c.has("standard") ? c["standard"].number() : c["value"].number();
      // A resistor's unit, "ohm" in JSON, is drawn as the symbol.
      const std::string unit = c["unit"].text == "ohm" ? "\u03A9" : c["unit"].text;
      lines.push_back("part " + c["name"].text + " " + c["type"].text + " " + c["name"].text +
                      " | " + quantityText(built, unit));
    }
    partLines.push_back(std::move(lines));
  }
  std::map<std::string, ReadBack> read = readBack(files, scratch.path());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const ReadBack& r = read[files[i].string()];
    for (const std::string& fault : r.faults) ADD_FAILURE() << fault;
    std::vector<std::string> drawn;
    for (const std::string& part : r.parts) {
      if (part.rfind("part ", 0) == 0) drawn.push_back(part);
    }
    std::vector<std::string> expected = partLines[i];
    std::sort(drawn.begin(), drawn.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected);
    std::vector<std::string> edges = r.edges;
    std::sort(edges.begin(), edges.end());
    EXPECT_EQ(edges, expectedEdges(circuits[i]));
  }
}

// The schematic is refused where it would overwrite another output, and
// a file that cannot be written is a failure with nothing else written.
TEST(SchematicSvg, TheProgramRefusesAndFailsAsWithThePlot) {
  testing_support::TemporaryDirectory scratch;
  const std::vector<std::string> lpf = {"lpf", "--synthesise", "--impedance", "50", "--ripple",
                                        "0.1", "--attenuation", "40", "--pass", "10", "--stop",
                                        "12"};
  const struct {
    std::vector<std::string> more;
    int status;
    std::string message;
  } cases[] = {
      {{"--schematic", "a.svg", "--output", "a.svg"}, 2,
       "--schematic a.svg: the same file as --output"},
      {{"--schematic", "a.svg", "--plot", "a.svg"}, 2, "--schematic a.svg: the same file as --plot"},
      {{"--schematic", "-"}, 2,
       "--schematic -: must name a file (the schematic does not go to standard output)"},
      {{"--schematic="}, 2, "--schematic: needs a file name"},
      {{"--schematic", "missing/a.svg", "--output", "out.txt"}, 1,
       "--schematic missing/a.svg: No such file or directory"},
  };
  for (const auto& k : cases) {
    const testing_support::RunResult run =
        testing_support::runDesign(testing_support::joined(lpf, k.more), scratch.path());
    EXPECT_EQ(run.exitStatus, k.status);
    EXPECT_EQ(run.err, "filtercalc-design: error: " + k.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(testing_support::fileNamesIn(scratch.path()), std::vector<std::string>{});
  }
}

}  // namespace
