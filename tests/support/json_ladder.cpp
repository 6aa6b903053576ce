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
    z += inductor_[entry.part] ? Complex(0, omega * v) : Complex(0, -Real(1) / (omega * v));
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
auto BasicJsonLadder<Real>::s21(const std::vector<Real>& values, Real hertz) const -> Complex {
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
  const Complex delta = a * load_ + b + c * source_ * load_ + d * source_;
  return 2 * std::sqrt(source_ * load_) / delta;
}

template <typename Real>
Real BasicJsonLadder<Real>::lossDb(const std::vector<Real>& values, Real hertz) const {
  return -10 * std::log10(std::norm(s21(values, hertz)));
}

template class BasicJsonLadder<double>;
template class BasicJsonLadder<long double>;

}  // namespace testing_support
