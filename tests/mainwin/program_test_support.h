#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_state.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/world.h"
#include "platform/value/mat_file.h"

namespace calvian::test {

// A fresh temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("calvian-app-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  std::filesystem::path write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::filesystem::path path_;
};

// Sets an environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A fresh object world on a 1024 x 768 screen, a fresh program state, the program's share folder
// from the build, a scratch user folder, and the console captured.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : share_("CALVIAN_SHARE", CALVIAN_SHARE), home_("CALVIAN_HOME", home.path()) {
    programState() = ProgramState{};
    hg::setScreen(1024, 768, 96);
    previousSink_ = hg::setConsoleSink([this](std::string_view l) { console.emplace_back(l); });
  }
  ~ProgramTest() override {
    hg::setConsoleSink(std::move(previousSink_));
    programState() = ProgramState{};
  }

  // The English texts of the program.
  static val::Value englishTexts() {
    return *val::findVariable(val::loadMat(std::filesystem::path(CALVIAN_SHARE) / "EN.mat"),
                              "TEXTOS");
  }

  bool consoleHas(std::string_view text) const {
    for (const std::string& l : console)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  hg::ScopedWorld world_;
  ScratchFolder home;
  std::vector<std::string> console;

 private:
  EnvVar share_;
  EnvVar home_;
  hg::ConsoleSink previousSink_;
};

}  // namespace calvian::test
