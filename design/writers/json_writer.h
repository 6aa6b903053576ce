// JSON text as every JSON of filtercalc-design is written: one value,
// members and elements on lines of their own with a two-space indent,
// strings escaped (the quote, the backslash and every control character,
// as \u00XX), and numbers given as their text.
#ifndef FILTERCALC_DESIGN_WRITERS_JSON_WRITER_H_
#define FILTERCALC_DESIGN_WRITERS_JSON_WRITER_H_

#include <string>
#include <vector>

namespace filtercalc {

// The string as a JSON string, quotes included.
std::string quoted(const std::string& text);

// "%.9g", or null for a number that is not finite.
std::string number(double value);

// Writes members and elements with their commas and a two-space indent,
// starting inside an object.
class JsonWriter {
 public:
  JsonWriter() { open('{'); }

  void key(const std::string& name);
  // A value given as its JSON text.
  void value(const std::string& rawJson);
  void field(const std::string& name, double v) { key(name), value(number(v)); }
  void field(const std::string& name, int v) { key(name), value(std::to_string(v)); }
  void field(const std::string& name, bool v) { key(name), value(v ? "true" : "false"); }
  void field(const std::string& name, const std::string& v) { key(name), value(quoted(v)); }
  void field(const std::string& name, const char* v) { field(name, std::string(v)); }

  void beginObject(const std::string& name) { key(name), open('{'); }
  void beginObject() { value(""), open('{'); }
  void beginArray(const std::string& name) { key(name), open('['); }
  void end();

  // Closes the outer object: the whole text, with a final newline.
  std::string finish() {
    end();
    return text_ + "\n";
  }

 private:
  void open(char bracket);
  void separate();
  void newline() { text_ += "\n" + std::string(2 * stack_.size(), ' '); }

  std::string text_;
  std::vector<char> stack_;
  std::vector<bool> first_;
  bool pendingValue_ = false;
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_JSON_WRITER_H_
