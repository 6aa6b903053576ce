#include "tests/support/python_tools.h"

#include <gtest/gtest.h>

namespace testing_support {

bool pythonImports(const std::string& module) {
  return runProgram({kPython, "-c", "import " + module}, "", std::filesystem::temp_directory_path())
             .exitStatus == 0;
}

RunResult runPython(const std::string& script, const std::vector<std::string>& arguments,
                    const std::filesystem::path& directory, int timeoutSeconds) {
  std::vector<std::string> argv = {kPython, "-c", script};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const RunResult result = runProgram(argv, "", directory, timeoutSeconds);
  if (result.exitStatus == 127) ADD_FAILURE() << "cannot start " << kPython;
  return result;
}

}  // namespace testing_support
