/*
 * Keeps both folder settings in one function-local static that the getters and setters share. An
 * empty path stands for the default: the program's own folder for the helpers, and for the
 * exchange the private folder, which is made only when it is asked for while no other folder is
 * set. Destroying the static at normal program end deletes the private folder.
 */
#include "remote/exchange_folders.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/value/error.h"
#include "platform/value/paths.h"

namespace calvian::remote {

namespace fs = std::filesystem;

namespace {

// The private folder, made once and removed with everything in it when the program ends.
class PrivateFolder {
 public:
  // Made again when it has gone while the program ran (a cleaner of the temporary folder).
  const fs::path& path() {
    std::error_code ignored;
    // An error from is_directory counts as a missing folder, so path_ may change to a new name
    // between two calls.
    if (path_.empty() || !fs::is_directory(path_, ignored)) path_ = made();
    return path_;
  }
  static fs::path made() {
    fs::path temporary;
    try {
      temporary = fs::temp_directory_path();
    } catch (const fs::filesystem_error& e) {
      throw Error("The exchange folder for the calculation helpers cannot be made: " +
                  std::string(e.what()));
    }
    // mkdtemp overwrites the six X in this buffer, so afterwards pattern holds the real folder
    // name.
    std::string pattern = (temporary / "calvian-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw Error("The exchange folder for the calculation helpers cannot be made in " +
                  temporary.string() + ": " + std::strerror(errno));
    return pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }

 private:
  fs::path path_;
};

struct Folders {
  fs::path helpers;
  fs::path exchange;
  PrivateFolder privateFolder;
};

Folders& folders() {
  static Folders f;
  return f;
}

}  // namespace

fs::path helperDir() {
  const fs::path& dir = folders().helpers;
  return dir.empty() ? val::executableDir() : dir;
}

void setHelperDir(const fs::path& dir) {
  // A relative path is fixed against the working folder of this moment; an empty one is stored as
  // it is, since it marks the default.
  folders().helpers = dir.empty() ? dir : fs::absolute(dir);
}

fs::path exchangeDir() {
  Folders& f = folders();
  return f.exchange.empty() ? f.privateFolder.path() : f.exchange;
}

void setExchangeDir(const fs::path& dir) {
  folders().exchange = dir.empty() ? dir : fs::absolute(dir);
}

}  // namespace calvian::remote
