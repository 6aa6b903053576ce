#include "design/program/parts_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "design/parts/parts_list_reader.h"
#include "platform/printable_text.h"

namespace filtercalc {

std::optional<std::string> loadPartsList(DesignRequest& request) {
  if (!request.build.partsPath) return std::nullopt;
  const std::string& path = *request.build.partsPath;
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    const int error = errno;
    return printable(path) + ": cannot be read: " +
           (error != 0 ? std::strerror(error) : "not a readable file");
  }
  PartsListReading reading = readPartsList(text, path);
  if (!reading.list) return reading.error;
  request.build.parts = std::move(reading.list);
  return std::nullopt;
}

}  // namespace filtercalc
