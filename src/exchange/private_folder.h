#pragma once

#include <filesystem>

namespace calvian::exchange {

// A new folder of the process's own under the system's temporary folder (mode 0700), removed
// with everything in it when the object goes. Throws Error when it cannot be made.
class PrivateFolder {
 public:
  PrivateFolder();
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Replaces `target` with a copy of `source` without ever leaving a half-written target: the
// copy goes to a temporary file beside the target, which is then renamed over it. Throws Error.
void installFile(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace calvian::exchange
