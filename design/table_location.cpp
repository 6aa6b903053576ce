#include "design/table_location.h"

#include <filesystem>
#include <system_error>

namespace filtercalc {

std::vector<std::string> defaultTablePaths() {
  std::vector<std::string> paths = {"./flda.c"};
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return paths;
  const std::filesystem::path directory = program.parent_path();
  // Relative to the directory of installed programs, as the build installs it.
  paths.push_back((directory / FILTERCALC_TABLE_FROM_BINDIR).lexically_normal().string());
  paths.push_back((directory / "flda.c").string());
  return paths;
}

}  // namespace filtercalc
