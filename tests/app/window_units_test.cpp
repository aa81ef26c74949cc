// Windows that measure themselves in normalized units keep that change to themselves: the screen
// (the root) stays in pixels through the start, the terrain window and the point-style window,
// each opened from its menu and used through its buttons.
#include <gtest/gtest.h>

#include "dialogs/gui_handles.h"
#include "state/tool_windows_state.h"
#include "user_program.h"

namespace calvian {
namespace {

class WindowUnitsTest : public test::UserProgramTest {
 protected:
  // Each test's world numbers its objects from the same start, so a dialog kept from an earlier
  // test could take this run's new window for the one it built then; one object made first
  // keeps the numbers apart, as in a new process where no dialog has built a window yet.
  void SetUp() override {
    hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    start();
  }
  static std::string rootUnits() { return hg::get(hg::kRoot, "Units").str(); }
  static hg::Handle pointStyleWindow() {
    const hg::Handles w =
        hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).where("Name", pointTitle()));
    return w.empty() ? hg::kRoot : w.front();
  }
  static std::string pointTitle() {
    std::string t = texto("MENUARCHIVOPREFERENCIASPUNTODEFECTO");
    std::erase(t, '&');
    return t;
  }
};

TEST_F(WindowUnitsTest, TheScreenStaysInPixels) {
  EXPECT_EQ(rootUnits(), "pixels") << "after the start";

  menu("menumdt");
  const hg::Handle terrain = toolWindows().mdt_fig;
  ASSERT_TRUE(visible(terrain));
  EXPECT_EQ(hg::get(terrain, "Units").str(), "normalized");
  press(terrain, "pushbutton15");
  EXPECT_EQ(rootUnits(), "pixels") << "after the terrain window";

  menu("setearMarkerDefecto");
  const hg::Handle point = pointStyleWindow();
  ASSERT_NE(point, hg::kRoot);
  // The marker chooser opened from the window and cancelled, then the window accepted.
  user.in(point).press("pushbutton7").in(hg::kRoot).press("pushbutton10").run();
  EXPECT_EQ(hg::get(point, "Units").str(), "normalized");
  press(point, "pushbutton5");
  EXPECT_EQ(rootUnits(), "pixels") << "after the point-style window";
}

}  // namespace
}  // namespace calvian
