/*
 * Ties a temporary folder to the life of an object and puts files in place by copy and rename.
 */
#include "exchange/private_folder.h"

#include <stdlib.h>

#include <cstring>
#include <string>

#include "platform/value/error.h"

namespace calvian::exchange {

namespace fs = std::filesystem;

PrivateFolder::PrivateFolder() {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "calvian-exchange-XXXXXX").string();
  if (ec) pattern = "/tmp/calvian-exchange-XXXXXX";
  // mkdtemp writes the folder's real name over the X's in the string itself.
  if (!::mkdtemp(pattern.data()))
    throw Error("cannot make a temporary folder: " + std::string(std::strerror(errno)));
  path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
  // With an error code remove_all reports failure without throwing from the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void installFile(const fs::path& source, const fs::path& target) {
  // A rename replaces the target in one step only within one file system, hence the same folder.
  const fs::path partial = target.parent_path() / ("." + target.filename().string() + ".partial");
  std::error_code ec;
  fs::copy_file(source, partial, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(partial, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw Error(target.string() + ": " + ec.message());
  }
}

}  // namespace calvian::exchange
