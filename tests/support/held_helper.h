#pragma once
// A stand-in for one of the build's helpers that waits until the test lets it go and then runs the
// real helper. A test that acts while the program waits for an answer holds the helper until it
// has acted: on a loaded machine the real helper could otherwise answer before the program's
// first wait, and the test's actions would meet a program that no longer waits.
#include <filesystem>
#include <fstream>
#include <string>

#include "remote/exchange_folders.h"

namespace calvian::test {

class HeldHelper {
 public:
  // The stand-in is written into `dir` under the helper's own name, and the program is pointed at
  // that folder. It gives up waiting after 30 s, so a failed test leaves no process behind.
  HeldHelper(const std::filesystem::path& dir, const std::string& name)
      : go_(dir / (name + ".go")) {
    const std::filesystem::path file = dir / name;
    std::ofstream(file) << "#!/bin/sh\ni=0\nwhile [ ! -e '" << go_.string()
                        << "' ] && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done\nexec '"
                        << (std::filesystem::path(CALVIAN_BIN) / name).string() << "' \"$@\"\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    remote::setHelperDir(dir);
  }
  // The next requests wait again.
  void hold() const {
    std::error_code ignored;
    std::filesystem::remove(go_, ignored);
  }
  // The waiting request and every later one run.
  void release() const { std::ofstream{go_}; }

 private:
  std::filesystem::path go_;
};

}  // namespace calvian::test
