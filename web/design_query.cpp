#include "web/design_query.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>

#include "design/program/option_table.h"
#include "platform/printable_text.h"

namespace filtercalc {
namespace {

// The order of the members is kept: the companion reports the first error
// it finds, which is then the first in the body.
using Json = nlohmann::ordered_json;

std::string numberText(const Json& v) {
  if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  return shortestText(v.get<double>());
}

const char* typeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "true or false";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      break;
  }
  return "a number";
}

std::string wrongType(const std::string& name, const std::string& wanted, const Json& v) {
  return "--" + name + ": must be " + wanted + ", not " + typeName(v);
}

// The text of a number or a string, for an option's value.
bool scalarText(const Json& v, std::string& text) {
  if (v.is_number()) {
    text = numberText(v);
    return true;
  }
  if (v.is_string()) {
    text = v.get<std::string>();
    return true;
  }
  return false;
}

// Reads one member into the query; the message when it is refused.
std::optional<std::string> readMember(const std::string& key, const Json& v, DesignQuery& q,
                                      std::optional<std::string>& kind) {
  const std::string name = printable(key);
  if (key == "kind") {
    if (!v.is_string())
      return "kind: must be a string, lpf, hpf, bpf or brf, not " + std::string(typeName(v));
    kind = v.get<std::string>();
    return std::nullopt;
  }
  if (key == "plot" || key == "schematic") {
    if (!v.is_boolean()) return wrongType(name, "true or false", v);
    (key == "plot" ? q.plot : q.schematic) = v.get<bool>();
    return std::nullopt;
  }
  if (key == "jobs") {
    return std::string(
        "--jobs: not taken by filtercalc-web, whose threads for the trials are "
        "shared by all requests (filtercalc-web --jobs)");
  }
  const OptionSpec* option =
      key.empty() || key.find('=') != std::string::npos ? nullptr : optionNamed("--" + key);
  if (!option) return "unknown option \"" + name + "\" (GET /api/options lists them)";
  // Every option that names a file (the plots are taken in hand above).
  if (option->type == OptionType::kFile) {
    const std::string why = key == "table"    ? " (it designs from its own table)"
                            : key == "output" ? " (the answer is the output)"
                                              : "";
    return "--" + key +
           ": not taken by filtercalc-web, which reads and writes no file a request names" + why;
  }
  if (option->type == OptionType::kAction) {
    return "--" + key + ": not taken here (GET /api/options answers with the table of options)";
  }
  const std::string argument = "--" + key;
  std::string text;
  switch (option->type) {
    case OptionType::kFlag:
      if (!v.is_boolean()) return wrongType(name, "true or false", v);
      if (v.get<bool>()) q.arguments.push_back(argument);
      return std::nullopt;
    case OptionType::kChoice:
      if (!v.is_string()) return wrongType(name, "a string", v);
      text = v.get<std::string>();
      if (key == "format") {
        // Written last (readDesignQuery), where the default goes too.
        q.format = text;
        return std::nullopt;
      }
      break;
    case OptionType::kEdges:
      if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) {
          std::string edge;
          if (!scalarText(v[i], edge)) {
            return wrongType(name, "an array of numbers or strings of MHz", v[i]) + " in it";
          }
          text += (i > 0 ? "," : "") + edge;
        }
      } else if (!scalarText(v, text)) {
        return wrongType(name, "MHz: a number, a string or an array of them", v);
      }
      break;
    default:
      if (!scalarText(v, text)) return wrongType(name, "a number or a string", v);
      break;
  }
  q.arguments.push_back(argument + "=" + text);
  return std::nullopt;
}

// nlohmann's message without its prefix "[json.exception.parse_error.101] ",
// as one line of ASCII: what it quotes of the body may be any bytes.
std::string parseMessage(const std::string& what) {
  const size_t end = what.rfind("] ", what.find(' '));
  std::string message = printable(end == std::string::npos ? what : what.substr(end + 2));
  for (char& c : message) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return message;
}

}  // namespace

std::string shortestText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::variant<DesignQuery, std::string> readDesignQuery(std::string_view body) {
  // Keys given twice are refused, as the companion refuses an option given
  // twice, rather than one of them silently winning.
  std::set<std::string> seen;
  std::string twice;
  const Json::parser_callback_t noteKeys = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (depth == 1 && event == Json::parse_event_t::key && twice.empty()) {
      const std::string key = parsed.get<std::string>();
      if (!seen.insert(key).second) twice = key;
    }
    return true;
  };
  Json json;
  try {
    json = Json::parse(body.begin(), body.end(), noteKeys);
  } catch (const Json::exception& e) {
    return "the request is not JSON: " + parseMessage(e.what());
  }
  if (!json.is_object()) {
    return "the request must be a JSON object of options, such as {\"kind\": \"lpf\", ...}";
  }
  if (!twice.empty()) return "\"" + printable(twice) + "\": given more than once";
  DesignQuery q;
  std::optional<std::string> kind;
  for (const auto& [key, value] : json.items()) {
    if (auto refused = readMember(key, value, q, kind)) return *refused;
  }
  if (q.format != "svg") q.arguments.push_back("--format=" + q.format);
  if (kind) {
    q.arguments.push_back("--");
    q.arguments.push_back(*kind);
  }
  return q;
}

}  // namespace filtercalc
