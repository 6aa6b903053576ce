#include "design/program/parts_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "design/parts/parts_list_reader.h"
#include "platform/printable_text.h"

namespace filtercalc {

std::optional<std::string> loadPartsList(DesignRequest& request) {
  if (!request.build.partsPath) return std::nullopt;
  const std::string& path = *request.build.partsPath;
  const auto cannot = [&path](int error) {
    return printable(path) + ": cannot be read: " + std::strerror(error);
  };
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return cannot(errno);
  std::string text;
  char buffer[65536];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, read);
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error != 0) return cannot(error);
  PartsListReading reading = readPartsList(text, path);
  if (!reading.list) return reading.error;
  request.build.parts = std::move(reading.list);
  return std::nullopt;
}

}  // namespace filtercalc
