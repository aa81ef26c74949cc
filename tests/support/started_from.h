#pragma once

#include <filesystem>
#include <system_error>

namespace calvian::test {

// The folder the program was started from, for the length of one test.
class StartedFrom {
 public:
  explicit StartedFrom(const std::filesystem::path& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~StartedFrom() {
    std::error_code ec;
    std::filesystem::current_path(before_, ec);
  }
  StartedFrom(const StartedFrom&) = delete;
  StartedFrom& operator=(const StartedFrom&) = delete;

 private:
  std::filesystem::path before_;
};

}  // namespace calvian::test
