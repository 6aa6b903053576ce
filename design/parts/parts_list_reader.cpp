#include "design/parts/parts_list_reader.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

#include "design/parts/e_series.h"
#include "platform/printable_text.h"

namespace filtercalc {
namespace {

constexpr double kMegahertz = 1e6;

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The fields of one line, or why they cannot be split.
struct Fields {
  std::vector<std::string> values;
  std::string error;
};

Fields splitFields(std::string_view line) {
  Fields fields;
  size_t at = 0;
  while (true) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::string field;
    if (at < line.size() && line[at] == '"') {
      ++at;
      bool closed = false;
      while (at < line.size()) {
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            field += '"';
            at += 2;
            continue;
          }
          ++at;
          closed = true;
          break;
        }
        field += line[at++];
      }
      if (!closed) {
        fields.error = "a quoted field is not closed";
        return fields;
      }
      while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
      if (at < line.size() && line[at] != ',') {
        fields.error = "text after a quoted field";
        return fields;
      }
    } else {
      const size_t comma = line.find(',', at);
      field = std::string(
          trimmed(line.substr(at, comma == std::string_view::npos ? comma : comma - at)));
      at = comma == std::string_view::npos ? line.size() : comma;
    }
    fields.values.push_back(std::move(field));
    if (at >= line.size()) break;
    ++at;  // the comma
  }
  return fields;
}

// A whole number text as a double; nullopt unless all of it is one.
std::optional<double> plainNumber(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string quotedText(std::string_view text) { return "'" + printable(std::string(text)) + "'"; }

class Reader {
 public:
  Reader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  PartsListReading run() {
    PartsList list{name_, sha256Hex(text_), {}};
    // A spreadsheet's export may begin with the UTF-8 byte order mark.
    size_t at = text_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    int number = 0;
    bool headerRead = false;
    while (at <= text_.size()) {
      const size_t end = text_.find('\n', at);
      std::string_view line = text_.substr(at, end == std::string_view::npos ? end : end - at);
      at = end == std::string_view::npos ? text_.size() + 1 : end + 1;
      ++number;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const std::string_view content = trimmed(line);
      if (content.empty() || content.front() == '#') continue;
      if (!headerRead) {
        if (!readHeader(line, number)) return failed();
        headerRead = true;
        continue;
      }
      std::optional<ListedRow> row = readRow(line, number);
      if (!row) return failed();
      list.rows.push_back(std::move(*row));
    }
    if (!headerRead)
      return failedAt(0, "no header line naming the columns (type,value,tolerance,q,q_at_mhz,...)");
    if (list.rows.empty()) return failedAt(0, "lists no part");
    return {std::move(list), {}};
  }

 private:
  PartsListReading failed() const { return {std::nullopt, error_}; }
  PartsListReading failedAt(int line, const std::string& what) {
    fail(line, what);
    return failed();
  }
  bool fail(int line, const std::string& what) {
    error_ = printable(name_) + (line > 0 ? ", line " + std::to_string(line) : "") + ": " + what;
    return false;
  }

  bool readHeader(std::string_view line, int number) {
    static const char* const kKnown[] = {"type",    "value", "tolerance", "q",  "q_at_mhz",
                                         "srf_mhz", "name",  "min",       "max"};
    static const char* const kRequired[] = {"type", "value", "tolerance", "q", "q_at_mhz"};
    const Fields fields = splitFields(line);
    if (!fields.error.empty()) return fail(number, fields.error);
    for (size_t i = 0; i < fields.values.size(); ++i) {
      const std::string column = lowered(fields.values[i]);
      if (std::find(std::begin(kKnown), std::end(kKnown), column) == std::end(kKnown)) {
        return fail(number, "unknown column " + quotedText(fields.values[i]) +
                                " (the columns are type, value, tolerance, q, q_at_mhz, srf_mhz, "
                                "name, min and max)");
      }
      if (columns_.count(column)) return fail(number, "the column " + column + " is named twice");
      columns_[column] = i;
    }
    columnCount_ = fields.values.size();
    for (const char* column : kRequired) {
      if (!columns_.count(column)) return fail(number, std::string("no column ") + column);
    }
    return true;
  }

  std::string_view field(const std::vector<std::string>& values, const char* column) const {
    const auto found = columns_.find(column);
    return found == columns_.end() ? std::string_view() : std::string_view(values[found->second]);
  }

  // A positive number, or why not.
  std::optional<double> positive(const std::vector<std::string>& values, const char* column,
                                 int number, const char* what) {
    const std::string_view text = field(values, column);
    const std::optional<double> value = plainNumber(text);
    if (!value) {
      fail(number,
           std::string(column) + " " + quotedText(text) + ": " + what + " must be a number");
      return std::nullopt;
    }
    if (!(*value > 0)) {
      fail(number, std::string(column) + " " + quotedText(text) + ": " + what + " must be above 0");
      return std::nullopt;
    }
    return value;
  }

  std::optional<double> rangeEnd(const std::vector<std::string>& values, const char* column,
                                 PartType type, int number) {
    const std::string_view text = field(values, column);
    if (text.empty()) {
      fail(number, std::string("a series row needs its ") + column);
      return std::nullopt;
    }
    const std::optional<double> value = listedValue(text, type);
    if (!value) {
      fail(number, std::string(column) + " " + quotedText(text) + ": not a value in " +
                       (type == PartType::kInductor ? "henries" : "farads"));
      return std::nullopt;
    }
    if (!(*value > 0)) {
      fail(number, std::string(column) + " " + quotedText(text) + ": the value must be above 0");
      return std::nullopt;
    }
    return value;
  }

  std::optional<ListedRow> readRow(std::string_view line, int number) {
    const Fields fields = splitFields(line);
    if (!fields.error.empty()) {
      fail(number, fields.error);
      return std::nullopt;
    }
    const std::vector<std::string>& v = fields.values;
    if (v.size() != columnCount_) {
      fail(number, std::to_string(v.size()) + " fields where the header names " +
                       std::to_string(columnCount_));
      return std::nullopt;
    }
    ListedRow row;
    row.line = number;
    const std::string type = lowered(field(v, "type"));
    if (type == "l") {
      row.type = PartType::kInductor;
    } else if (type == "c") {
      row.type = PartType::kCapacitor;
    } else {
      fail(number, "unknown type " + quotedText(field(v, "type")) + " (L or C)");
      return std::nullopt;
    }
    const char* unit = row.type == PartType::kInductor ? "henries" : "farads";
    const std::string_view valueText = field(v, "value");
    row.series = parseESeries(valueText);
    if (row.series) {
      const auto low = rangeEnd(v, "min", row.type, number);
      if (!low) return std::nullopt;
      const auto high = rangeEnd(v, "max", row.type, number);
      if (!high) return std::nullopt;
      if (*high < *low) {
        fail(number, "max " + quotedText(field(v, "max")) + " lies below min " +
                         quotedText(field(v, "min")));
        return std::nullopt;
      }
      if (seriesValues(*row.series, *low, *high).empty()) {
        fail(number,
             "no value of " + std::string(seriesName(*row.series)) + " lies from min to max");
        return std::nullopt;
      }
      row.minValue = *low, row.maxValue = *high;
    } else {
      const std::optional<double> value = listedValue(valueText, row.type);
      if (!value) {
        fail(number, "value " + quotedText(valueText) + ": not a value in " + unit +
                         " (such as 4.7n, 12p, 1.5e-6) nor a series E6 to E192");
        return std::nullopt;
      }
      if (!(*value > 0)) {
        fail(number, "value " + quotedText(valueText) + ": the value must be above 0");
        return std::nullopt;
      }
      if (!field(v, "min").empty() || !field(v, "max").empty()) {
        fail(number, "min and max belong to a series row (value E6 to E192)");
        return std::nullopt;
      }
      row.value = *value;
    }
    std::string_view tolerance = field(v, "tolerance");
    if (!tolerance.empty() && tolerance.back() == '%')
      tolerance = trimmed(tolerance.substr(0, tolerance.size() - 1));
    const std::optional<double> percent = plainNumber(tolerance);
    if (!percent) {
      fail(number,
           "tolerance " + quotedText(field(v, "tolerance")) + ": must be a number of percent");
      return std::nullopt;
    }
    if (*percent < 0 || *percent > kMaxListedTolerancePercent) {
      fail(number, "tolerance " + quotedText(field(v, "tolerance")) + ": must lie from 0 to 50 %");
      return std::nullopt;
    }
    row.tolerancePercent = *percent;
    const auto q = positive(v, "q", number, "the quality factor");
    if (!q) return std::nullopt;
    row.q = *q;
    const auto at = positive(v, "q_at_mhz", number, "the frequency of Q");
    if (!at) return std::nullopt;
    row.qAtHertz = *at * kMegahertz;
    if (!field(v, "srf_mhz").empty()) {
      const auto srf = positive(v, "srf_mhz", number, "the self-resonant frequency");
      if (!srf) return std::nullopt;
      row.srfHertz = *srf * kMegahertz;
    }
    row.name = std::string(field(v, "name"));
    return row;
  }

  std::string_view text_;
  std::string name_;
  std::map<std::string, size_t> columns_;
  size_t columnCount_ = 0;
  std::string error_;
};

}  // namespace

std::optional<double> listedValue(std::string_view text, PartType type) {
  text = trimmed(text);
  const char unit = type == PartType::kInductor ? 'H' : 'F';
  if (!text.empty() && text.back() == unit) text.remove_suffix(1);
  struct Prefix {
    std::string_view text;
    int exponent;
  };
  static constexpr Prefix kPrefixes[] = {{"f", -15},       {"p", -12},       {"n", -9}, {"u", -6},
                                         {"\xC2\xB5", -6}, {"\xCE\xBC", -6}, {"m", -3}, {"k", 3},
                                         {"K", 3},         {"M", 6},         {"G", 9}};
  for (const Prefix& prefix : kPrefixes) {
    if (text.size() <= prefix.text.size() || !text.ends_with(prefix.text)) continue;
    const std::string_view mantissa = text.substr(0, text.size() - prefix.text.size());
    if (mantissa.find_first_of("eE") != std::string_view::npos) return std::nullopt;
    if (!plainNumber(mantissa)) return std::nullopt;
    // Read as the decimal number it is: 4.7n as 4.7e-9.
    return plainNumber(std::string(mantissa) + "e" + std::to_string(prefix.exponent));
  }
  return plainNumber(text);
}

std::string sha256Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
    return {};
  }
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

PartsListReading readPartsList(std::string_view text, const std::string& name) {
  return Reader(text, name).run();
}

}  // namespace filtercalc
