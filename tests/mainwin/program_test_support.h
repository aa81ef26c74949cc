#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "default_settings.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/world.h"
#include "platform/value/mat_file.h"
#include "scoped_env.h"
#include "scratch_folder.h"
#include "shown_texts.h"
#include "state/program_state.h"

namespace calvian::test {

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
  ScopedEnv share_;
  ScopedEnv home_;
  hg::ConsoleSink previousSink_;
};

}  // namespace calvian::test
