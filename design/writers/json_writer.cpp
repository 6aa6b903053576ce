#include "design/writers/json_writer.h"

#include <cmath>
#include <cstdio>

namespace filtercalc {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

void JsonWriter::key(const std::string& name) {
  separate();
  text_ += quoted(name) + ": ";
  pendingValue_ = true;
}

void JsonWriter::value(const std::string& rawJson) {
  if (!pendingValue_) separate();
  pendingValue_ = false;
  text_ += rawJson;
}

void JsonWriter::end() {
  const char closing = stack_.back() == '{' ? '}' : ']';
  const bool empty = first_.back();
  stack_.pop_back();
  first_.pop_back();
  if (!empty) newline();
  text_ += closing;
}

void JsonWriter::open(char bracket) {
  pendingValue_ = false;
  text_ += bracket;
  stack_.push_back(bracket);
  first_.push_back(true);
}

void JsonWriter::separate() {
  if (!first_.back()) text_ += ",";
  first_.back() = false;
  newline();
}

}  // namespace filtercalc
