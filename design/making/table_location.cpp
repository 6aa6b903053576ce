#include "design/making/table_location.h"

#include <filesystem>
#include <optional>

#include "platform/program_location.h"

namespace filtercalc {

std::vector<std::string> defaultTablePaths() {
  std::vector<std::string> paths = {"./flda.c"};
  const std::optional<std::filesystem::path> found = programDirectory();
  if (!found) return paths;
  const std::filesystem::path& directory = *found;
  // Relative to the directory of installed programs, as the build installs it.
  paths.push_back((directory / FILTERCALC_TABLE_FROM_BINDIR).lexically_normal().string());
  paths.push_back((directory / "flda.c").string());
  return paths;
}

}  // namespace filtercalc
