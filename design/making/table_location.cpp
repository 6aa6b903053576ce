#include "design/making/table_location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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

bool holdsNoText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat status {};
  bool blank = fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || S_ISCHR(status.st_mode));
  char block[4096];
  while (blank) {
    const ssize_t count = ::read(fd, block, sizeof block);
    if (count <= 0) {
      blank = count == 0;
      break;
    }
    for (ssize_t i = 0; i < count && blank; ++i) {
      blank = std::isspace(static_cast<unsigned char>(block[i])) != 0;
    }
  }
  ::close(fd);
  return blank;
}

}  // namespace filtercalc
