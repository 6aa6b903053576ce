#include "tablegen/table_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>

#include "circuit/ladder_layout.h"
#include "table/record_layout.h"

namespace filtercalc {

namespace {

std::string shortestText(float v) {
  if (v == 0.0f) return "0";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  if (result.ec != std::errc()) throw std::runtime_error("formatRecord: number does not fit");
  return std::string(buffer, result.ptr);
}

// The float nearest x, or, if that collides with a ripple value, the
// neighbouring float nearer x.
float scanSafeElement(double x, int& moved) {
  const float f = static_cast<float>(x);
  if (!collidesWithRipple(f)) return f;
  ++moved;
  const float up = std::nextafter(f, INFINITY);
  const float down = std::nextafter(f, 0.0f);
  return std::fabs(double(up) - x) < std::fabs(double(down) - x) ? up : down;
}

// k moves only down: a smaller k claims less steepness than the design has.
float scanSafeK(double k, int& moved) {
  float f = static_cast<float>(k);
  while (collidesWithRipple(f)) {
    ++moved;
    f = std::nextafter(f, 0.0f);
  }
  return f;
}

// The value "%f" reads from a whole token; nullopt when the token is not
// entirely a number.
std::optional<double> numberOf(const std::string& token) {
  char* end = nullptr;
  const double v = std::strtod(token.c_str(), &end);
  if (token.empty() || end != token.c_str() + token.size()) return std::nullopt;
  return v;
}

// Where the element `letter` `number` stands in the layout of an order.
std::optional<std::size_t> positionOf(int order, char letter, int number) {
  const std::span<const RecordPosition> layout = recordLayout(order);
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (layout[i].letter == letter && layout[i].number == number) return i;
  }
  return std::nullopt;
}

bool isPlainInteger(const std::string& token) {
  return !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int layoutValueCount(int order) { return static_cast<int>(recordLayout(order).size()); }

bool collidesWithRipple(float v) {
  for (const TableRipple& r : kTableRipples)
    if (v == static_cast<float>(r.db)) return true;
  return false;
}

int tableAttenuationCentiDb(double attenuationDb) {
  int centi = static_cast<int>(std::floor(attenuationDb * 100.0));
  // The product may round up across an integer; the written decimal must
  // not exceed the design's value.
  while (centi / 100.0 > attenuationDb) --centi;
  while (collidesWithRipple(static_cast<float>(centi / 100.0))) --centi;
  return centi;
}

TableRecord makeRecord(const TableRipple& ripple, const PrototypeDesign& design,
                       int* movedValues) {
  int moved = 0;
  TableRecord record;
  record.rippleText = ripple.text;
  const int centi = tableAttenuationCentiDb(design.attenuationDb);
  if (centi != static_cast<int>(std::floor(design.attenuationDb * 100.0))) ++moved;
  record.attenuationDb = static_cast<float>(centi / 100.0);
  record.order = design.order;
  record.k = scanSafeK(design.k, moved);
  record.values.assign(static_cast<std::size_t>(layoutValueCount(design.order)), 0.0f);

  // Each element at its label's position in the layout: a series L ahead
  // of the first shunt C is L1, the j-th shunt C is C(2j-1), the trap after
  // it C(2j), L(2j) and its loss pole w(j).
  const auto place = [&](char letter, int number, double x) {
    const std::optional<std::size_t> at = positionOf(design.order, letter, number);
    if (!at) throw std::invalid_argument("makeRecord: order beyond the layout");
    record.values[*at] = scanSafeElement(x, moved);
  };
  int shunts = 0;
  std::size_t trap = 0;
  for (const PrototypeElement& e : design.ladder.elements) {
    switch (e.kind) {
      case PrototypeElement::Kind::kSeriesInductor:
        place('L', shunts == 0 ? 1 : 2 * shunts, e.inductance);
        break;
      case PrototypeElement::Kind::kShuntCapacitor:
        ++shunts;
        place('C', 2 * shunts - 1, e.capacitance);
        break;
      case PrototypeElement::Kind::kSeriesTrap:
        place('C', 2 * shunts, e.capacitance);
        place('L', 2 * shunts, e.inductance);
        place('w', shunts, design.trapSequence.at(trap++));
        break;
    }
  }
  if (movedValues != nullptr) *movedValues = moved;
  return record;
}

std::string formatRecord(const TableRecord& record) {
  char attenuation[32];
  std::snprintf(attenuation, sizeof attenuation, "%.2f", double(record.attenuationDb));
  std::string line = record.rippleText + ' ' + attenuation + ' ' + std::to_string(record.order) +
                     ' ' + shortestText(record.k);
  for (float v : record.values) line += ' ' + shortestText(v);
  return line;
}

std::vector<std::string> tableTokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  while ((pos = text.find_first_not_of(" \t\r\n", pos)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", pos), text.size());
    tokens.emplace_back(text.substr(pos, end - pos));
    pos = end;
  }
  return tokens;
}

std::optional<TableRecord> parseRecord(const std::vector<std::string>& tokens, std::size_t& pos) {
  if (pos + 4 > tokens.size()) return std::nullopt;
  const auto ripple = numberOf(tokens[pos]);
  const auto attenuation = numberOf(tokens[pos + 1]);
  const auto k = numberOf(tokens[pos + 3]);
  if (!ripple || !attenuation || !k || !isPlainInteger(tokens[pos + 2]) ||
      tokens[pos + 2].size() > 2)
    return std::nullopt;
  TableRecord record;
  record.rippleText = tokens[pos];
  record.attenuationDb = static_cast<float>(*attenuation);
  record.order = std::stoi(tokens[pos + 2]);
  record.k = static_cast<float>(*k);
  const std::size_t count = static_cast<std::size_t>(layoutValueCount(record.order));
  if (pos + 4 + count > tokens.size()) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    const auto v = numberOf(tokens[pos + 4 + i]);
    if (!v) return std::nullopt;
    record.values.push_back(static_cast<float>(*v));
  }
  pos += 4 + count;
  return record;
}

std::optional<float> recordValue(const TableRecord& record, char letter, int number) {
  const std::optional<std::size_t> at = positionOf(record.order, letter, number);
  if (!at || *at >= record.values.size()) return std::nullopt;
  return record.values[*at];
}

LadderCircuit circuitOfRecord(const TableRecord& record) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  LadderLayout layout;
  layout.kind = FilterType::kLowPass;
  layout.order = record.order;
  layout.elements = sheetElements(record.order);
  layout.sourceOhms = layout.loadOhms = 1.0;
  layout.valueOf = [&record](const PartOrigin& origin) {
    const char letter = origin.type == PartType::kInductor ? 'L' : 'C';
    return double(recordValue(record, letter, std::atoi(origin.label.c_str() + 1)).value_or(0.0f));
  };
  layout.trapHertz = [&record](int, int number) {
    return double(recordValue(record, 'w', number / 2).value_or(0.0f)) / kTwoPi;
  };
  return layOutLadder(layout);
}

}  // namespace filtercalc
