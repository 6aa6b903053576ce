#include "circuit/ladder_layout.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

namespace filtercalc {
namespace {

bool isSeries(LowPassElement element) {
  return element == LowPassElement::kSeriesInductor || element == LowPassElement::kSeriesTrap;
}

// The number of each element, as the sheets number them (see the header).
std::vector<int> elementNumbers(const LadderLayout& layout) {
  std::vector<int> numbers;
  int mains = 0;
  for (LowPassElement element : layout.elements) {
    const bool main = isSeries(element) == layout.dual;
    if (main) {
      ++mains;
      numbers.push_back(2 * mains - 1);
    } else {
      numbers.push_back(mains == 0 ? 1 : 2 * mains);
    }
  }
  return numbers;
}

// A part as it is made, before the parts are put in the sheets' order.
struct PartSpec {
  PartOrigin origin;
  int group;  // the sheets' order: by group, then as made
};

struct ResonatorSpec {
  int inductor, capacitor;  // indices into the part specs
  bool series;
  double targetHertz;
};

class Builder {
 public:
  explicit Builder(const LadderLayout& layout) : layout_(layout) {
    circuit_.kind = layout.kind;
    circuit_.order = layout.order;
    circuit_.nodeCount = 1;
    circuit_.sourceOhms = layout.sourceOhms;
    circuit_.loadOhms = layout.loadOhms;
  }

  LadderCircuit build() {
    const std::vector<int> numbers = elementNumbers(layout_);
    for (size_t i = 0; i < layout_.elements.size(); ++i) {
      element(static_cast<int>(i), numbers[i]);
    }
    return finish();
  }

 private:
  // A new part: its label, type, origin and place in the sheets' order.
  Network part(const char* letters, int number, PartType type, bool fromInductance, int group) {
    specs_.push_back({{letters + std::to_string(number), type, element_, fromInductance},
                      layout_.dual ? 0 : group});
    return Network::ofPart(static_cast<int>(specs_.size()) - 1);
  }
  Network inductor(const char* letters, int number, bool fromInductance, int group) {
    return part(letters, number, PartType::kInductor, fromInductance, group);
  }
  Network capacitor(const char* letters, int number, bool fromInductance, int group) {
    return part(letters, number, PartType::kCapacitor, fromInductance, group);
  }

  void branch(Placement placement, Network network) {
    branches_.push_back({placement, circuit_.nodeCount, std::move(network)});
    if (placement == Placement::kSeries) ++circuit_.nodeCount;
  }

  void resonator(const Network& inductor, const Network& capacitor, bool series, int number) {
    const double target = isBandKind(layout_.kind) ? layout_.centreHertz
                                                   : layout_.trapHertz(element_, number);
    resonators_.push_back({inductor.part, capacitor.part, series, target});
  }

  void element(int index, int i) {
    element_ = index;
    const LowPassElement e = layout_.elements[static_cast<size_t>(index)];
    switch (layout_.kind) {
      case FilterType::kLowPass:
        lowPass(e, i);
        break;
      case FilterType::kHighPass:
        highPass(e, i);
        break;
      case FilterType::kBandPass:
        bandPass(e, i);
        break;
      case FilterType::kBandReject:
        bandReject(e, i);
        break;
    }
  }

  // Groups: 0 series inductors, 1 the traps' capacitors, 2 shunt capacitors.
  void lowPass(LowPassElement e, int i) {
    switch (e) {
      case LowPassElement::kSeriesInductor:
        branch(Placement::kSeries, inductor("L", i, true, 0));
        break;
      case LowPassElement::kShuntCapacitor:
        branch(Placement::kShunt, capacitor("C", i, false, 2));
        break;
      case LowPassElement::kSeriesTrap: {
        const Network l = inductor("L", i, true, 0), c = capacitor("C", i, false, 1);
        branch(Placement::kSeries, Network::inParallel({l, c}));
        resonator(l, c, false, i);
        break;
      }
      case LowPassElement::kShuntResonator: {
        const Network l = inductor("L", i, true, 0), c = capacitor("C", i, false, 1);
        branch(Placement::kShunt, Network::inSeries({l, c}));
        resonator(l, c, true, i);
        break;
      }
    }
  }

  // Groups: 0 series capacitors, 1 shunt inductors, 2 the traps' capacitors,
  // 3 the traps' inductors.
  void highPass(LowPassElement e, int i) {
    switch (e) {
      case LowPassElement::kSeriesInductor:
        branch(Placement::kShunt, inductor("L", i, true, 1));
        break;
      case LowPassElement::kShuntCapacitor:
        branch(Placement::kSeries, capacitor("C", i, false, 0));
        break;
      case LowPassElement::kSeriesTrap: {
        const Network c = capacitor("C", i, false, 2), l = inductor("L", i, true, 3);
        branch(Placement::kShunt, Network::inSeries({c, l}));
        resonator(l, c, true, i);
        break;
      }
      case LowPassElement::kShuntResonator: {
        const Network l = inductor("L", i, true, 3), c = capacitor("C", i, false, 2);
        branch(Placement::kSeries, Network::inParallel({l, c}));
        resonator(l, c, false, i);
        break;
      }
    }
  }

  // An inductor makes a series pair, a capacitor a parallel one. Groups:
  // 0 the series elements' Ls and Cs, 1 the traps' Cp, 2 the traps' Lp,
  // 3 the shunt elements' Cp, 4 their Lp.
  void bandPass(LowPassElement e, int i) {
    switch (e) {
      case LowPassElement::kSeriesInductor: {
        const Network ls = inductor("Ls", i, true, 0), cs = capacitor("Cs", i, true, 0);
        branch(Placement::kSeries, Network::inSeries({ls, cs}));
        resonator(ls, cs, true, i);
        break;
      }
      case LowPassElement::kShuntCapacitor: {
        const Network cp = capacitor("Cp", i, false, 3), lp = inductor("Lp", i, false, 4);
        branch(Placement::kShunt, Network::inParallel({cp, lp}));
        resonator(lp, cp, false, i);
        break;
      }
      case LowPassElement::kSeriesTrap: {
        const Network ls = inductor("Ls", i, true, 0), cs = capacitor("Cs", i, true, 0);
        const Network cp = capacitor("Cp", i, false, 1), lp = inductor("Lp", i, false, 2);
        branch(Placement::kSeries, Network::inParallel({Network::inSeries({ls, cs}), cp, lp}));
        resonator(ls, cs, true, i);
        resonator(lp, cp, false, i);
        break;
      }
      case LowPassElement::kShuntResonator: {
        const Network ls = inductor("Ls", i, true, 0), cs = capacitor("Cs", i, true, 0);
        const Network lp = inductor("Lp", i, false, 2), cp = capacitor("Cp", i, false, 1);
        branch(Placement::kShunt, Network::inSeries({ls, cs, Network::inParallel({lp, cp})}));
        resonator(ls, cs, true, i);
        resonator(lp, cp, false, i);
        break;
      }
    }
  }

  // An inductor makes a parallel pair, a capacitor a series one. Groups:
  // 0 the series elements' Lp, 1 their Cp, 2 the traps' Ls and Cs, 3 the
  // shunt elements' Cs, 4 their Ls.
  void bandReject(LowPassElement e, int i) {
    switch (e) {
      case LowPassElement::kSeriesInductor: {
        const Network lp = inductor("Lp", i, true, 0), cp = capacitor("Cp", i, true, 1);
        branch(Placement::kSeries, Network::inParallel({lp, cp}));
        resonator(lp, cp, false, i);
        break;
      }
      case LowPassElement::kShuntCapacitor: {
        const Network cs = capacitor("Cs", i, false, 3), ls = inductor("Ls", i, false, 4);
        branch(Placement::kShunt, Network::inSeries({cs, ls}));
        resonator(ls, cs, true, i);
        break;
      }
      case LowPassElement::kSeriesTrap: {
        const Network lp = inductor("Lp", i, true, 0), cp = capacitor("Cp", i, true, 1);
        const Network ls = inductor("Ls", i, false, 2), cs = capacitor("Cs", i, false, 2);
        branch(Placement::kSeries, Network::inParallel({lp, cp, Network::inSeries({ls, cs})}));
        resonator(lp, cp, false, i);
        resonator(ls, cs, true, i);
        break;
      }
      case LowPassElement::kShuntResonator: {
        const Network lp = inductor("Lp", i, true, 0), cp = capacitor("Cp", i, true, 1);
        const Network cs = capacitor("Cs", i, false, 3), ls = inductor("Ls", i, false, 4);
        branch(Placement::kShunt, Network::inSeries({Network::inParallel({lp, cp}), cs, ls}));
        resonator(lp, cp, false, i);
        resonator(ls, cs, true, i);
        break;
      }
    }
  }

  static void renumber(Network& network, const std::vector<int>& newIndex) {
    if (network.form == Network::Form::kPart) {
      network.part = newIndex[static_cast<size_t>(network.part)];
      return;
    }
    for (Network& member : network.members) renumber(member, newIndex);
  }

  // The parts in the sheets' order, every index renumbered to it.
  LadderCircuit finish() {
    std::vector<int> order(specs_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
      return specs_[static_cast<size_t>(a)].group < specs_[static_cast<size_t>(b)].group;
    });
    std::vector<int> newIndex(specs_.size());
    for (size_t i = 0; i < order.size(); ++i) newIndex[static_cast<size_t>(order[i])] = int(i);
    for (int old : order) {
      const PartOrigin& origin = specs_[static_cast<size_t>(old)].origin;
      circuit_.parts.push_back({origin.label, origin.type, layout_.valueOf(origin), -1});
    }
    for (size_t b = 0; b < branches_.size(); ++b) {
      renumber(branches_[b].network, newIndex);
      for (int p : branches_[b].network.parts()) {
        circuit_.parts[static_cast<size_t>(p)].branch = static_cast<int>(b);
      }
    }
    circuit_.branches = std::move(branches_);
    for (const ResonatorSpec& r : resonators_) {
      circuit_.resonators.push_back({newIndex[static_cast<size_t>(r.inductor)],
                                     newIndex[static_cast<size_t>(r.capacitor)], r.series,
                                     r.targetHertz});
    }
    return std::move(circuit_);
  }

  const LadderLayout& layout_;
  LadderCircuit circuit_;
  int element_ = 0;
  std::vector<PartSpec> specs_;
  std::vector<Branch> branches_;
  std::vector<ResonatorSpec> resonators_;
};

}  // namespace

LadderCircuit layOutLadder(const LadderLayout& layout) { return Builder(layout).build(); }

std::vector<LowPassElement> sheetElements(int order) {
  const bool leadIn = order == 4 || order == 6;
  const int junctions = order >= 7 ? 4 : order >= 5 ? 3 : 2;
  std::vector<LowPassElement> elements;
  if (leadIn) elements.push_back(LowPassElement::kSeriesInductor);
  for (int j = 1; j <= junctions; ++j) {
    elements.push_back(LowPassElement::kShuntCapacitor);
    if (j < junctions) elements.push_back(LowPassElement::kSeriesTrap);
  }
  return elements;
}

}  // namespace filtercalc
