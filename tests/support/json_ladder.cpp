#include "tests/support/json_ladder.h"

#include <cmath>
#include <numbers>
#include <type_traits>

namespace testing_support {
namespace {

// A value's text read straight into Real (strtod or strtold): rounded once.
template <typename Real>
Real readValue(const std::string& text) {
  if constexpr (std::is_same_v<Real, double>) {
    return std::stod(text);
  } else {
    return std::stold(text);
  }
}

}  // namespace

template <typename Real>
BasicJsonLadder<Real>::BasicJsonLadder(const JsonValue& json, const char* valueField)
    : source_(json["terminations"]["source"]["ohms"].number()),
      load_(json["terminations"]["load"]["ohms"].number()) {
  for (const JsonValue& part : json["components"].elements) {
    index_[part["name"].text] = nominal_.size();
    nominal_.push_back(readValue<Real>(part[valueField].text));
    inductor_.push_back(part["type"].text == "inductor");
  }
  // The board's strays, which the branches name, at their own values.
  if (json.has("parasitics")) {
    for (const JsonValue& part : json["parasitics"].elements) {
      index_[part["name"].text] = nominal_.size();
      nominal_.push_back(readValue<Real>(part["value"].text));
      inductor_.push_back(part["type"].text == "inductor");
    }
  }
  for (const JsonValue& branch : json["branches"].elements) {
    branches_.push_back({branch["placement"].text == "series", legsOf(branch["legs"])});
  }
  // Parts of a finite Q: the resistance per henry, the conductance per
  // farad.
  if (json.has("qAtHz")) {
    const Real twoPiF = 2 * std::numbers::pi_v<Real> * json["qAtHz"].number();
    if (json.has("qInductor")) inductorLoss_ = twoPiF / Real(json["qInductor"].number());
    if (json.has("qCapacitor")) capacitorLoss_ = twoPiF / Real(json["qCapacitor"].number());
  }
  for (const JsonValue& pair : json["resonators"].elements) {
    resonators_.push_back({indexOf(pair["inductor"].text), indexOf(pair["capacitor"].text),
                           pair["targetHz"].number()});
  }
}

// The JSON's legs with their parts' labels resolved to their places.
template <typename Real>
auto BasicJsonLadder<Real>::legsOf(const JsonValue& legs) const
    -> std::vector<std::vector<Entry>> {
  std::vector<std::vector<Entry>> resolved;
  for (const JsonValue& leg : legs.elements) {
    std::vector<Entry>& entries = resolved.emplace_back();
    for (const JsonValue& entry : leg.elements) {
      entries.push_back(entry.type == JsonValue::Type::kArray ? Entry{kLegs, legsOf(entry)}
                                                              : Entry{index_.at(entry.text), {}});
    }
  }
  return resolved;
}

// A leg: its entries in series, each a part or legs side by side.
template <typename Real>
auto BasicJsonLadder<Real>::legImpedance(const std::vector<Entry>& leg,
                                         const std::vector<Real>& values, Real omega) const
    -> Complex {
  Complex z = 0;
  for (const Entry& entry : leg) {
    if (entry.part == kLegs) {
      z += Real(1) / sideBySide(entry.legs, values, omega);
      continue;
    }
    const Real v = values[entry.part];
    z += inductor_[entry.part] ? Complex(inductorLoss_ * v, omega * v)
                               : Real(1) / Complex(capacitorLoss_ * v, omega * v);
  }
  return z;
}

// The admittance of legs side by side.
template <typename Real>
auto BasicJsonLadder<Real>::sideBySide(const std::vector<std::vector<Entry>>& legs,
                                       const std::vector<Real>& values, Real omega) const
    -> Complex {
  Complex y = 0;
  for (const std::vector<Entry>& leg : legs) y += Real(1) / legImpedance(leg, values, omega);
  return y;
}

template <typename Real>
auto BasicJsonLadder<Real>::chain(const std::vector<Real>& values, Real hertz) const -> Chain {
  const Real omega = 2 * std::numbers::pi_v<Real> * hertz;
  Complex a = 1, b = 0, c = 0, d = 1;
  for (const Branch& branch : branches_) {
    const Complex y = sideBySide(branch.legs, values, omega);
    if (branch.series) {
      const Complex z = Real(1) / y;
      b += a * z;
      d += c * z;
    } else {
      a += b * y;
      c += d * y;
    }
  }
  return {a, b, c, d};
}

template <typename Real>
auto BasicJsonLadder<Real>::s21(const std::vector<Real>& values, Real hertz) const -> Complex {
  const auto [a, b, c, d] = chain(values, hertz);
  const Complex delta = a * load_ + b + c * source_ * load_ + d * source_;
  return 2 * std::sqrt(source_ * load_) / delta;
}

// The input's reflection into the source's resistance, the load on port 2:
// (Zin - Rs) / (Zin + Rs) with Zin = (a RL + b) / (c RL + d).
template <typename Real>
auto BasicJsonLadder<Real>::s11(const std::vector<Real>& values, Real hertz) const -> Complex {
  const auto [a, b, c, d] = chain(values, hertz);
  const Complex input = (a * load_ + b) / (c * load_ + d);
  return (input - source_) / (input + source_);
}

template <typename Real>
Real BasicJsonLadder<Real>::lossDb(const std::vector<Real>& values, Real hertz) const {
  return -10 * std::log10(std::norm(s21(values, hertz)));
}

template class BasicJsonLadder<double>;
template class BasicJsonLadder<long double>;

}  // namespace testing_support
