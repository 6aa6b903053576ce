#include "tests/support/json_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {
namespace {

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  JsonValue document() {
    JsonValue value = parseValue();
    skipSpace();
    if (ok_ && at_ != text_.size()) fail("text after the document");
    return value;
  }

 private:
  void fail(const char* what) {
    if (ok_) ADD_FAILURE() << "invalid JSON at byte " << at_ << ": " << what;
    ok_ = false;
  }
  void skipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  bool take(char c) {
    skipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool takeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  JsonValue parseValue() {
    JsonValue value;
    skipSpace();
    if (!ok_ || at_ >= text_.size()) {
      fail("a value is missing");
      return value;
    }
    const char c = text_[at_];
    if (c == '{') return parseObject();
    if (c == '[') return parseArray();
    if (c == '"') {
      value.type = JsonValue::Type::kString;
      value.text = parseString();
    } else if (takeWord("true")) {
      value.type = JsonValue::Type::kBool;
      value.boolean = true;
    } else if (takeWord("false")) {
      value.type = JsonValue::Type::kBool;
    } else if (takeWord("null")) {
      value.type = JsonValue::Type::kNull;
    } else {
      value.type = JsonValue::Type::kNumber;
      value.text = parseNumber();
    }
    return value;
  }

  JsonValue parseObject() {
    JsonValue object;
    object.type = JsonValue::Type::kObject;
    ++at_;
    if (take('}')) return object;
    do {
      skipSpace();
      if (at_ >= text_.size() || text_[at_] != '"') {
        fail("a member name is missing");
        return object;
      }
      const std::string name = parseString();
      if (!take(':')) fail("':' is missing");
      if (object.members.count(name)) fail("a member name appears twice");
      object.members[name] = parseValue();
    } while (ok_ && take(','));
    if (!take('}')) fail("'}' is missing");
    return object;
  }

  JsonValue parseArray() {
    JsonValue array;
    array.type = JsonValue::Type::kArray;
    ++at_;
    if (take(']')) return array;
    do {
      array.elements.push_back(parseValue());
    } while (ok_ && take(','));
    if (!take(']')) fail("']' is missing");
    return array;
  }

  // Strings as this program writes them: ASCII, escapes of quote,
  // backslash and \u00XX for control characters.
  std::string parseString() {
    std::string value;
    ++at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      const unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c < 0x20) {
        fail("a control character inside a string");
        return value;
      }
      if (c == '\\') {
        ++at_;
        if (at_ >= text_.size()) break;
        const char e = text_[at_];
        if (e == 'u' && at_ + 4 < text_.size()) {
          value += static_cast<char>(
              std::strtol(std::string(text_.substr(at_ + 1, 4)).c_str(), nullptr, 16));
          at_ += 4;
        } else if (e == '"' || e == '\\' || e == '/') {
          value += e;
        } else if (e == 'n') {
          value += '\n';
        } else {
          fail("an unknown escape");
        }
      } else {
        value += static_cast<char>(c);
      }
      ++at_;
    }
    if (at_ >= text_.size()) fail("a string is not closed");
    ++at_;
    return value;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  std::string parseNumber() {
    const size_t start = at_;
    const auto digits = [&] {
      const size_t first = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ > first;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      fail("not a value");
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!digits()) fail("no digits after the point");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) fail("no digits in the exponent");
    }
    return std::string(text_.substr(start, at_ - start));
  }

  std::string_view text_;
  size_t at_ = 0;
  bool ok_ = true;
};

const JsonValue kNull;

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& name) const {
  const auto it = members.find(name);
  if (type != Type::kObject || it == members.end()) {
    ADD_FAILURE() << "JSON member \"" << name << "\" is missing";
    return kNull;
  }
  return it->second;
}

double JsonValue::number() const {
  if (type != Type::kNumber) ADD_FAILURE() << "a JSON number was expected";
  return std::strtod(text.c_str(), nullptr);
}

float JsonValue::asFloat() const {
  if (type != Type::kNumber) ADD_FAILURE() << "a JSON number was expected";
  return std::strtof(text.c_str(), nullptr);
}

JsonValue parseJson(std::string_view text) { return JsonParser(text).document(); }

}  // namespace testing_support
