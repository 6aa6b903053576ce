// filtercalc-design's command lines as the tests build and run them: more
// options after the arguments, numbers written so that the program reads
// back the very doubles the test holds, the program's path in front.
#ifndef FILTERCALC_TESTS_SUPPORT_DESIGN_RUNS_H_
#define FILTERCALC_TESTS_SUPPORT_DESIGN_RUNS_H_

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace testing_support {

// `arguments` followed by `more`.
std::vector<std::string> joined(std::vector<std::string> arguments,
                                const std::vector<std::string>& more);

// A double with 17 significant digits (%.17g), which reads back as the same
// double.
std::string exactText(double value);

// Hertz as the MHz that --from, --to and the edges take, exactly:
// exactText(hertz / 1e6).
std::string megahertz(double hertz);

// The command line that runs filtercalc-design with `arguments`.
std::vector<std::string> designCommand(const std::vector<std::string>& arguments);

// Runs filtercalc-design with `arguments` in `directory`, with nothing on
// standard input.
RunResult runDesign(const std::vector<std::string>& arguments,
                    const std::filesystem::path& directory, int timeoutSeconds = 20);

}  // namespace testing_support

#endif  // FILTERCALC_TESTS_SUPPORT_DESIGN_RUNS_H_
