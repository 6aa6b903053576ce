#include "tests/support/design_runs.h"

#include <cstdio>

namespace testing_support {

std::vector<std::string> joined(std::vector<std::string> arguments,
                                const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

std::string exactText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string megahertz(double hertz) { return exactText(hertz / 1e6); }

std::vector<std::string> designCommand(const std::vector<std::string>& arguments) {
  return joined({filtercalcDesignBinary()}, arguments);
}

RunResult runDesign(const std::vector<std::string>& arguments,
                    const std::filesystem::path& directory, int timeoutSeconds) {
  return runProgram(designCommand(arguments), "", directory, timeoutSeconds);
}

}  // namespace testing_support
