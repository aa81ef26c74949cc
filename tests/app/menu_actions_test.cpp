#include <regex>

#include "started_program.h"

namespace calvian {
namespace {

using MenuActionsTest = test::StartedProgramTest;

// No menu item appears before its action works: every action a menu row names is registered.
TEST_F(MenuActionsTest, EveryMenuRowRunsARegisteredAction) {
  installProgram();
  const std::regex call("k72\\('([^']+)'\\)");
  for (const char* file : {"ENmenu1.mat", "ESmenu1.mat"}) {
    int rows = 0;
    for (const auto& [name, menu] : val::loadMat(std::filesystem::path(CALVIAN_SHARE) / file)) {
      if (!menu.isCell()) continue;
      for (std::size_t r = 0; r < menu.rows(); ++r) {
        const std::string callback = menu.cellAt(r, 1).str();
        std::smatch m;
        if (!std::regex_search(callback, m, call)) continue;
        ++rows;
        EXPECT_TRUE(isAction(m[1].str())) << file << " " << name << ": " << callback;
      }
    }
    EXPECT_GT(rows, 0) << file;
  }
}

}  // namespace
}  // namespace calvian
