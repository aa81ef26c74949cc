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
  const fs::path& path() {
    if (path_.empty()) {
      std::string pattern = (fs::temp_directory_path() / "calvian-XXXXXX").string();
      if (!::mkdtemp(pattern.data()))
        throw Error("The exchange folder for the calculation helpers cannot be made in " +
                    fs::temp_directory_path().string() + ": " + std::strerror(errno));
      path_ = pattern;
    }
    return path_;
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
