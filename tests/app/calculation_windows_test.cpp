// The calculation windows as a user first meets them: the program started as it starts, each
// window opened from its Calculate menu row or its toolbar button, in the state the new job that
// ends the start-up leaves it.
#include <gtest/gtest.h>

#include "dialogs/gui_handles.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "user_program.h"

namespace calvian {
namespace {

class CalculationWindowsTest : public test::UserProgramTest {};

TEST_F(CalculationWindowsTest, EachOpensFromItsMenuRowAndToolbarButtonWithoutData) {
  struct Case {
    const char* row;
    const char* button;
    hg::Handle ToolWindowsState::*window;
    const char* dataButton;
    const char* status;
  };
  const Case cases[] = {
      {"menucnivel", "BTNmenuCNivel", &ToolWindowsState::cniv_fig, "pushbutton10", "LEYENDACNIVEL"},
      {"menugotas", nullptr, &ToolWindowsState::cniv_fig, "pushbutton10", "LEYENDAGOTAS"},
      {"menumdt", "BTNmenuMDT", &ToolWindowsState::mdt_fig, "pushbutton1", "LEYENDAMDT"},
      {"menuPerfiles", "BTNmenuPerfiles", &ToolWindowsState::perf_fig, "pushbutton1",
       "LEYENDAPERFILES"},
      {"menuVolumenes", "BTNmenuVol", &ToolWindowsState::vol_fig, "pushbutton1", "LEYENDAVOLUMEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const hg::Handle window = toolWindows().*c.window;
    for (const char* opener : {c.row, c.button}) {
      if (!opener) continue;
      ASSERT_FALSE(visible(window));
      if (opener == c.row)
        menu(opener);
      else
        press(fig(), opener);
      ASSERT_TRUE(visible(window));
      const auto h = dialogs::GuiHandles::of(window);
      EXPECT_EQ(hg::get(h[c.dataButton], "String").str(), texto("Definir"));
      EXPECT_TRUE(enabled(h[c.dataButton]));
      EXPECT_FALSE(visible(h["togglebutton1"]));
      EXPECT_EQ(status(), texto(c.status));
      // Its close box hides it again.
      user.close(hg::get(window, "Name").str()).run();
    }
  }
  // Without data the terrain window cannot draw, and the profile option waits for data.
  menu("menumdt");
  EXPECT_FALSE(enabled(dialogs::GuiHandles::of(toolWindows().mdt_fig)["pushbutton14"]));
  menu("menuPerfiles");
  EXPECT_FALSE(enabled(dialogs::GuiHandles::of(toolWindows().perf_fig)["radiobutton4"]));
}

}  // namespace
}  // namespace calvian
