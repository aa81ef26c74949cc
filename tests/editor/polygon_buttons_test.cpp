// The calculation windows' polygon buttons (the data polygon, holes, the integration region) arm
// the closed-polygon mode only: the tool column's first slot and the open line palette stay as
// they were, and nothing is written on the console. A line the user had under way is finished
// with its undo entry first, and stays in the plan.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plan_user_fixture.h"

namespace calvian {
namespace {

class PolygonButtonsTest : public test::PlanUserTest {
 protected:
  static constexpr double X0 = 498312.58, Y0 = 4403977.16;

  static hg::Handle firstSlot() { return programState().sax_botonera2.front(); }
  static bool paletteOpen() {
    for (hg::Handle b : programState().sax_botonera4)
      if (!visible(b)) return false;
    return true;
  }
};

TEST_F(PolygonButtonsTest, TheWindowsPolygonButtonsKeepTheToolColumnThePaletteAndTheLineUnderWay) {
  std::vector<test::SurveyPoint> pts;
  for (int k = 0; k < 23; ++k)
    pts.push_back({X0 + 6.3 + 41.7 * (0.5 + 0.5 * std::sin(3.17 * k)),
                   Y0 + 4.8 + 33.9 * (0.5 + 0.5 * std::cos(5.41 * k)),
                   187.4 + 0.3 * k - 0.011 * k * k});
  pts.push_back(pts[4]);
  importPoints(pts);
  setView(X0, X0 + 58.6, Y0, Y0 + 45.1);
  struct Case {
    const char* row;  // the menu row showing the window
    hg::Handle ToolWindowsState::*window;
    const char* button;
    bool data;  // the polygon chooses the data: it is drawn and the count acknowledged
  };
  const Case cases[] = {
      {"menumdt", &ToolWindowsState::mdt_fig, "pushbutton1", true},         // Definir
      {"menucnivel", &ToolWindowsState::cniv_fig, "pushbutton10", true},    // Redefinir
      {"menucnivel", &ToolWindowsState::cniv_fig, "pushbutton21", false},   // Add hole
      {"menuPerfiles", &ToolWindowsState::perf_fig, "pushbutton1", true},   // Definir
      {"menuVolumenes", &ToolWindowsState::vol_fig, "pushbutton1", true},   // Definir
      {"menuVolumenes", &ToolWindowsState::vol_fig, "pushbutton2", false},  // region
  };
  double x = X0 + 4.3;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.button);
    menu(c.row);
    // An open polyline under way, two vertices placed.
    const hg::Handles before = drawing();
    menu("dibujarPoligonoAbierto");
    x += 7.9;
    click(x, Y0 + 43.2);
    click(x + 3.4, Y0 + 39.7);
    moveTo(x + 5.1, Y0 + 41.6);
    // The line begins at the first vertex; the rubber edge at the last.
    hg::Handles underWay;
    for (hg::Handle h : madeSince(before, hg::Type::Line))
      if (std::abs(hg::xdataOf(h).front() - x) < 0.5) underWay.push_back(h);
    ASSERT_EQ(underWay.size(), 1u);
    const std::size_t undoSteps = programState().undoList.size();
    if (!paletteOpen()) press(fig(), "BTNBotoneraFlotanteDibujarLineas");
    ASSERT_TRUE(paletteOpen());
    const hg::Handle slot = firstSlot();
    const std::string slotTool = hg::get(slot, "Callback").str();
    const val::Value slotPicture = hg::get(slot, "CData");
    const std::size_t lines = console.size();

    press(toolWindows().*c.window, c.button);
    EXPECT_EQ(programState().OpEnDibujo, "dibujarPoligonoCerrado");
    EXPECT_EQ(firstSlot(), slot);
    EXPECT_EQ(hg::get(firstSlot(), "Callback").str(), slotTool);
    EXPECT_TRUE(hg::get(firstSlot(), "CData").identical(slotPicture));
    EXPECT_TRUE(paletteOpen()) << "the line palette closed";
    for (std::size_t i = lines; i < console.size(); ++i) ADD_FAILURE() << "console: " << console[i];
    EXPECT_TRUE(editor::alive(underWay[0]) && visible(underWay[0])) << "the line under way is gone";
    EXPECT_EQ(programState().undoList.size(), undoSteps + 1) << "the line has no undo entry";

    if (c.data) {
      user.click(kPlan, X0 + 2.1, Y0 + 1.7).click(kPlan, X0 + 53.9, Y0 + 2.4);
      user.click(kPlan, X0 + 55.2, Y0 + 42.6).click(kPlan, X0 + 1.8, Y0 + 41.9);
      user.click(kPlan, X0 + 1.8, Y0 + 41.9, hg::MouseButton::Right);
      user.press("OKButton").run();  // the count of the chosen points
      EXPECT_EQ(drawingState().puntosDatoMDT.size(), pts.size());
    }
    EXPECT_TRUE(editor::alive(underWay[0]) && visible(underWay[0])) << "the line went later";
  }
}

}  // namespace
}  // namespace calvian
