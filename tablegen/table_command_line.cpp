#include "tablegen/table_command_line.h"

#include "platform/printable_text.h"

namespace filtercalc {
namespace {

class Parser {
 public:
  TableCommandLine run(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
      const std::string_view argument = argv[i];
      if (argument.size() < 2 || argument[0] != '-') {
        fail("unexpected argument '" + printable(argument) + "' (see --help)");
        continue;
      }
      const bool isLong = argument.starts_with("--");
      const size_t equals = isLong ? argument.find('=') : std::string_view::npos;
      const std::string name(argument.substr(0, equals));
      std::optional<std::string> value;
      if (equals != std::string_view::npos) value = std::string(argument.substr(equals + 1));
      if (name == "-h" || name == "--help" || name == "--version") {
        if (value) fail(name + ": takes no value");
        (name == "--version" ? version_ : help_) = true;
        continue;
      }
      if (name != "-o" && name != "--output" && name != "--check") {
        fail("unknown option " + printable(name) + " (see --help)");
        continue;
      }
      if (!value) {
        if (i + 1 == argc) {
          fail(name + ": needs a file name");
          continue;
        }
        value = argv[++i];
      }
      fileOption(name, *value);
    }
    return finish();
  }

 private:
  void fail(const std::string& message) {
    if (error_.empty()) error_ = message;
  }

  void fileOption(const std::string& name, const std::string& path) {
    if (path.empty()) {
      fail(name + ": needs a file name");
      return;
    }
    std::optional<std::string>& slot = name == "--check" ? check_ : output_;
    if (slot) {
      fail(name == "--check" ? "--check: given more than once" : "-o: given more than once");
      return;
    }
    slot = path;
  }

  TableCommandLine finish() {
    TableCommandLine result;
    if (help_) {
      result.action = TableCommandLine::Action::kHelp;
    } else if (version_) {
      result.action = TableCommandLine::Action::kVersion;
    } else if (!error_.empty()) {
      result.action = TableCommandLine::Action::kError;
      result.error = error_;
    } else if (check_ && output_) {
      result.action = TableCommandLine::Action::kError;
      result.error = "--check " + printable(*check_) +
                     ": goes without -o (it verifies a table and writes none)";
    } else if (check_) {
      result.action = TableCommandLine::Action::kCheck;
      result.checkPath = *check_;
    } else if (output_ && *output_ != "-") {
      result.outputPath = output_;
    }
    return result;
  }

  bool help_ = false;
  bool version_ = false;
  std::optional<std::string> output_;
  std::optional<std::string> check_;
  std::string error_;
};

}  // namespace

TableCommandLine parseTableCommandLine(int argc, const char* const* argv) {
  return Parser().run(argc, argv);
}

const char* tableUsageText() {
  return "usage: filtercalc-table [-o FILE]\n"
         "       filtercalc-table --check FILE\n"
         "\n"
         "Computes, verifies and writes the table of normalised elliptic LC ladder\n"
         "designs that the calculator reads as \"flda.c\". A summary goes to standard\n"
         "error: the records written, the designs left out as unrealisable, and the\n"
         "worst verification margins. When any record fails its verification, the\n"
         "program names it and writes no table.\n"
         "\n"
         "  -o, --output FILE  write the table to FILE (atomically: the old file stays\n"
         "                     until the new one is complete); without it, or with\n"
         "                     FILE -, to standard output\n"
         "  --check FILE       verify every record of an existing table (one extended\n"
         "                     by hand, say) as the generator verifies its own, and\n"
         "                     name those that fail\n"
         "  -h, --help         show this text\n"
         "  --version          show the version\n"
         "\n"
         "exit status: 0 on success; 1 when a record fails its verification or a file\n"
         "cannot be read or written; 2 for a bad command line.\n";
}

}  // namespace filtercalc
