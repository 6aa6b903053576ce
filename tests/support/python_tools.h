// Python as the tests' independent reference and reader of
// filtercalc-design's files: scipy's orders and responses, scikit-rf
// reading Touchstone files, the standard library's XML parser reading
// plots. The system's interpreter runs them, with the Debian packages
// (tools/run-tests installs them).
#ifndef FILTERCALC_TESTS_SUPPORT_PYTHON_TOOLS_H_
#define FILTERCALC_TESTS_SUPPORT_PYTHON_TOOLS_H_

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace testing_support {

inline constexpr const char* kPython = "/usr/bin/python3";

// Why a test that needs scipy or scikit-rf is skipped where it is missing.
inline constexpr const char* kScipyMissing =
    "scipy is not installed (Debian package python3-scipy; tools/run-tests installs it)";
inline constexpr const char* kScikitRfMissing =
    "scikit-rf is not installed (Debian package python3-scikit-rf; tools/run-tests installs it)";

// Whether kPython runs `import module`.
bool pythonImports(const std::string& module);

// Runs kPython -c `script` with `arguments` (sys.argv[1:]) in `directory`,
// with nothing on standard input. An interpreter that cannot be started is
// a test failure.
RunResult runPython(const std::string& script, const std::vector<std::string>& arguments,
                    const std::filesystem::path& directory, int timeoutSeconds);

}  // namespace testing_support

#endif  // FILTERCALC_TESTS_SUPPORT_PYTHON_TOOLS_H_
