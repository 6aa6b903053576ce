// The page of filtercalc-web, built into the program (web/embed_page.cmake
// turns web/page/ into bytes at build time): its files by the paths the
// page names them by. Nothing here is ever read from the file system, so no
// path of a request can reach it.
#ifndef FILTERCALC_WEB_PAGE_FILES_H_
#define FILTERCALC_WEB_PAGE_FILES_H_

#include <span>
#include <string_view>

namespace filtercalc {

struct PageFile {
  std::string_view path;         // "/" for the page itself, "/app.js", ...
  std::string_view contentType;  // "text/html; charset=utf-8", ...
  std::string_view bytes;
};

std::span<const PageFile> pageFiles();

// The file of exactly this path, or nullptr.
inline const PageFile* pageFile(std::string_view path) {
  for (const PageFile& file : pageFiles()) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

}  // namespace filtercalc

#endif  // FILTERCALC_WEB_PAGE_FILES_H_
