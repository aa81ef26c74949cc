/*
 * Searches for a runnable program by file name and reports the folder of the first match, PATH
 * folders before the current one.
 */
#include "mainwin/look_file_in_dos_path.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace calvian {
namespace {

namespace fs = std::filesystem;

// The error code form makes a missing or unreadable path count as false instead of throwing.
bool isExecutableFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

FoundProgram lookFileInDOSpath(const std::string& name) {
  if (name.empty()) return {};
  const fs::path typed(name);
  if (typed.is_absolute()) {
    if (isExecutableFile(typed)) return {true, typed.parent_path().string()};
    return {};
  }
  // "bin/gs" is searched as "gs"; a name ending in "/" has no file name and is not found.
  const fs::path fileName = typed.filename();
  if (fileName.empty()) return {};
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (true) {
    // Without a further colon, substr takes all that remains, so the last folder is tested before
    // the loop ends.
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty() && isExecutableFile(fs::path(folder) / fileName))
      return {true, std::string(folder)};
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  // Last, the folder the program was started from (it never changes its folder).
  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  if (!ec && isExecutableFile(current / fileName)) return {true, current.string()};
  return {};
}

}  // namespace calvian
