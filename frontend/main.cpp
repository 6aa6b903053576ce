// filtercalc-term: the calculator on a UTF-8 terminal. It runs the
// calculator beside it with its Shift_JIS output converted to UTF-8, laid
// out for the way the terminal draws ambiguous-width characters, and ends
// with the calculator's status.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/calculator_runner.h"
#include "frontend/terminal_width.h"

namespace {

constexpr char kUsage[] =
    "usage: filtercalc-term [--ambiguous-width=auto|narrow|wide]\n"
    "\n"
    "Runs the filter calculator (filtercalc, beside this program) on a UTF-8\n"
    "terminal: its Shift_JIS output is converted to UTF-8 as it comes, while the\n"
    "answers and the closing key are read from the terminal as usual. The\n"
    "calculator runs where a table is: the working directory when it holds\n"
    "flda.c, otherwise the table beside this program (a build tree) or the\n"
    "installed one (share/filtercalc/flda.c, beside bin/).\n"
    "\n"
    "The sheets count every double-byte character as two columns. Box-drawing\n"
    "characters and the ground mark are drawn one column wide by most terminal\n"
    "emulators, two wide by Japanese consoles; where they are drawn narrow, each\n"
    "is followed by a filler so that the schematics line up.\n"
    "\n"
    "options:\n"
    "  --ambiguous-width=WIDTH  how the terminal draws those characters:\n"
    "                           narrow  one column: fillers are added\n"
    "                           wide    two columns: the text stays as it is\n"
    "                           auto    ask the terminal (the default); narrow when\n"
    "                                   it does not answer, and nothing added when\n"
    "                                   standard output is not a terminal\n"
    "  -h, --help               show this text\n"
    "  --version                show the version\n"
    "\n"
    "environment:\n"
    "  FILTERCALC_AMBIGUOUS_WIDTH  the same choice; the option overrides it\n"
    "\n"
    "exit status: the calculator's, which is the code of the closing key;\n"
    "2 for a bad command line or a calculator that cannot be started.\n";

constexpr std::string_view kWidthOption = "--ambiguous-width";
constexpr char kWidthVariable[] = "FILTERCALC_AMBIGUOUS_WIDTH";
constexpr int kProbeTimeoutMilliseconds = 250;
constexpr int kBadUsage = 2;

enum class WidthChoice { kAuto, kNarrow, kWide };

std::optional<WidthChoice> parseWidthChoice(std::string_view name) {
  if (name == "auto") return WidthChoice::kAuto;
  if (name == "narrow") return WidthChoice::kNarrow;
  if (name == "wide") return WidthChoice::kWide;
  return std::nullopt;
}

int badUsage(const std::string& message) {
  std::fprintf(stderr, "filtercalc-term: error: %s\n", message.c_str());
  return kBadUsage;
}

std::string badWidth(std::string_view where, std::string_view value) {
  return std::string(where) + "=" + std::string(value) + ": must be auto, narrow or wide";
}

// A file or a pipe gets the characters as they are; a terminal is asked.
AmbiguousWidth widthFor(WidthChoice choice) {
  if (choice == WidthChoice::kNarrow) return AmbiguousWidth::kNarrow;
  if (choice == WidthChoice::kWide || !isatty(STDOUT_FILENO)) return AmbiguousWidth::kWide;
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return AmbiguousWidth::kNarrow;  // no controlling terminal to ask
  const AmbiguousWidth width = probeAmbiguousWidth(tty, kProbeTimeoutMilliseconds);
  close(tty);
  return width;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<WidthChoice> choice;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--version") {
      std::printf("filtercalc-term %s\n", FILTERCALC_VERSION);
      return 0;
    }
    std::optional<std::string_view> value;
    if (argument.starts_with(kWidthOption) && argument.substr(kWidthOption.size(), 1) == "=") {
      value = argument.substr(kWidthOption.size() + 1);
    } else if (argument == kWidthOption) {
      if (i + 1 == argc) return badUsage(std::string(kWidthOption) + ": needs a value");
      value = argv[++i];
    } else if (argument.substr(0, 1) == "-") {
      return badUsage("unknown option '" + std::string(argument) + "' (see --help)");
    } else {
      return badUsage("unexpected argument '" + std::string(argument) +
                      "': the calculator takes no arguments");
    }
    choice = parseWidthChoice(*value);
    if (!choice) return badUsage(badWidth(kWidthOption, *value));
  }
  if (!choice) {
    const char* variable = std::getenv(kWidthVariable);
    const std::string_view value = variable ? variable : "";
    choice = value.empty() ? WidthChoice::kAuto : parseWidthChoice(value);
    if (!choice) return badUsage(badWidth(kWidthVariable, value));
  }
  return runCalculator(widthFor(*choice));
}
