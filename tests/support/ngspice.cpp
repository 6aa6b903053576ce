#include "tests/support/ngspice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/run_program.h"

namespace testing_support {
namespace {

// The whole of `text` as a number.
bool readNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

// A row of the printed table: exactly an index and two numbers.
bool readRow(const std::string& line, SpiceRow& row) {
  std::istringstream fields(line);
  std::string index, hertz, loss, extra;
  if (!(fields >> index >> hertz >> loss) || (fields >> extra)) return false;
  if (index.find_first_not_of("0123456789") != std::string::npos) return false;
  return readNumber(hertz, row.hertz) && readNumber(loss, row.lossDb);
}

}  // namespace

bool ngspiceInstalled() {
  return runProgram({"ngspice", "--version"}, "", std::filesystem::temp_directory_path())
             .exitStatus == 0;
}

std::vector<SpiceRow> runNgspice(const std::string& netlist) {
  const TemporaryDirectory directory;
  writeFile(directory.path() / "netlist.cir", netlist);
  const RunResult result = runProgram({"ngspice", "-b", "netlist.cir"}, "", directory.path(), 60);
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  std::vector<SpiceRow> rows;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    SpiceRow row{};
    if (readRow(line, row)) rows.push_back(row);
  }
  return rows;
}

}  // namespace testing_support
