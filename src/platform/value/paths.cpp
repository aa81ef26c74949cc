/*
 * Locates the program's folders, asking environment variables first and the system second. The
 * share folder is worked out from the executable's own location, read from the /proc link, and the
 * user folder falls back on the home folder. Paths are tidied as text, without following links,
 * and the user folder alone is created on disk.
 */
#include "platform/value/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/value/error.h"

namespace calvian::val {

namespace fs = std::filesystem;

namespace {

// An environment variable that is set to an absolute path.
const char* absoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return (value && value[0] == '/') ? value : nullptr;
}

fs::path homeDir() {
  if (const char* home = absoluteEnv("HOME")) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  throw Error("The home folder is unknown: set HOME or CALVIAN_HOME");
}

}  // namespace

fs::path executableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw Error("The program's own location cannot be found: " + ec.message());
  return exe.parent_path();
}

fs::path shareDir() {
  if (const char* share = absoluteEnv("CALVIAN_SHARE")) return fs::path(share).lexically_normal();
  return (executableDir() / ".." / "share" / "calvian").lexically_normal();
}

fs::path userDir() {
  fs::path dir;
  // CALVIAN_HOME may be relative, and is then taken from the current folder; the other variables
  // are ignored unless absolute.
  if (const char* home = std::getenv("CALVIAN_HOME"); home && *home)
    dir = fs::absolute(home);
  else if (const char* config = absoluteEnv("XDG_CONFIG_HOME"))
    dir = fs::path(config) / "calvian";
  else
    dir = homeDir() / ".config" / "calvian";
  dir = dir.lexically_normal();
  std::error_code ec;
  // A folder that already exists is no error, so ec stays clear on later calls.
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir))
    throw Error("The user folder '" + dir.string() +
                "' cannot be created: " + (ec ? ec.message() : "a file has that name"));
  return dir;
}

}  // namespace calvian::val
