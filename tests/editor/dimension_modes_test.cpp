// The dimensioning window as its user meets it: opened from its menu row or toolbar button, its
// options set by the scripted user, dimensions and elevation labels placed by clicks in the plan,
// and the window closed by its own button or by the close box of any tool window.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "../properties/drawing_user.h"
#include "platform/graphics/find_objects.h"
#include "platform/value/safe_format.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

// Survey shots on a curved slope, off any grid, one of them repeated.
const std::vector<test::SurveyPoint> kShots = {
    {5031.84, 7211.37, 512.31}, {5049.12, 7212.06, 509.87}, {5047.73, 7225.41, 515.02},
    {5032.55, 7224.88, 518.64}, {5040.31, 7218.02, 514.11}, {5036.07, 7214.93, 513.40},
    {5044.66, 7216.29, 511.78}, {5038.90, 7222.71, 516.95}, {5043.28, 7221.14, 514.80},
    {5040.31, 7218.02, 514.11}};
const std::vector<std::array<double, 2>> kAround = {
    {5029.9, 7209.6}, {5051.2, 7210.3}, {5050.4, 7227.1}, {5030.6, 7226.8}};

class DimensionModesTest : public test::DrawingUserTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    view(-12.3, 47.9, -8.6, 52.2);
  }
  hg::Handle acotWindow() const { return toolWindows().acot_fig; }
  // The window from its menu row, the text options typed and ticked as a user does.
  void options(const std::string& label, bool numbering, const std::string& next, bool length) {
    menu("menuDibujarAcotaciones");
    type(acotWindow(), "textoingresado", label);
    if ((value(acot("checkbox1")) == 1) != numbering) press(acotWindow(), "checkbox1");
    if (numbering) type(acotWindow(), "textosecuencial", next);
    if ((value(acot("acotdistcheckbox")) == 1) != length) press(acotWindow(), "acotdistcheckbox");
  }
  // Two presses with a motion between them; the texts made.
  hg::Handles place(double x0, double y0, double x1, double y1, bool moving = true) {
    const hg::Handles before = drawing();
    click(x0, y0);
    if (moving) moveTo(x1, y1);
    click(x1, y1);
    return shownSince(before, hg::Type::Text);
  }
  std::string sequence() const { return text(acot("textosecuencial")); }
};

// Closing a tool window by its close box while the dimensions are shown ends the dimension
// mode; every drawing tool chosen afterwards still receives the presses in the plan.
TEST_F(DimensionModesTest, ClosingAToolWindowLeavesThePlanTakingPresses) {
  importPoints(kShots);
  view(5028.6, 5052.9, 7208.4, 7228.3);
  struct Case {
    const char* tool;    // menu row or toolbar button
    const char* window;  // a tool window opened beside the dimensions, or none
    bool closeDimensions;
    std::function<void()> draw;  // draws and checks it drew
  };
  auto drewA = [this](hg::Type type, int clicks) {
    return [this, type, clicks] {
      const hg::Handles before = drawing();
      const double x[] = {5033.47, 5039.12, 5041.93}, y[] = {7213.28, 7219.66, 7214.05};
      for (int i = 0; i < clicks; ++i) {
        moveTo(x[i], y[i]);
        click(x[i], y[i]);
      }
      if (clicks == 3) rightClick(5041.93, 7214.05);
      EXPECT_FALSE(madeSince(before, type).empty());
    };
  };
  const Case cases[] = {
      {"dibujarCirculo", "menucnivel", false, drewA(hg::Type::Line, 2)},
      {"BTNdibujarRectangulo", "menumdt", true, drewA(hg::Type::Line, 2)},
      {"dibujarPoligonoCerrado", "menuPerfiles", false, drewA(hg::Type::Line, 3)},
      {"BTNmedirDinamicamente", "menuVolumenes", false,
       [this] {
         pressAt(5034.2, 7212.9);
         moveTo(5037.2, 7216.9);
         EXPECT_EQ(status(), texto("LEYENDAdistancia") + "=" +
                                 val::safeFormat(programState().digitos.formatD, 5));
         releaseAt(5037.2, 7216.9);
       }},
      {"setearTolerancia", nullptr, true,
       [this] {
         click(5040.7, 7217.3);
         moveTo(5042.1, 7220.4);
         click(5042.1, 7220.4);
         EXPECT_NEAR(prefs().field("tol").number(0), 2 * (7220.4 - 7217.3), 1e-9);
       }},
      {"moverSeleccion", "menucnivel", true,
       [this] {
         const hg::Handle shot = hg::findobj(ax(), hg::Query().type(hg::Type::Line)).back();
         const double x0 = hg::xdataOf(shot)[0], y0 = hg::ydataOf(shot)[0];
         drag(x0, y0, x0 + 1.5, y0 - 0.75);
         EXPECT_NEAR(hg::xdataOf(shot)[0], x0 + 1.5, 1e-6);
         EXPECT_NEAR(hg::ydataOf(shot)[0], y0 - 0.75, 1e-6);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    menu("menuDibujarAcotaciones");
    ASSERT_TRUE(visible(acotWindow()));
    hg::Handle other = hg::kRoot;
    if (c.window) {
      menu(c.window);
      for (hg::Handle w : {toolWindows().cniv_fig, toolWindows().mdt_fig, toolWindows().perf_fig,
                           toolWindows().vol_fig})
        if (visible(w)) other = w;
      ASSERT_NE(other, hg::kRoot);
    }
    closeBox(c.closeDimensions || !c.window ? acotWindow() : other);
    EXPECT_FALSE(visible(acotWindow()));
    EXPECT_EQ(programState().OpEnDibujo, "");
    EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
    if (std::string(c.tool).rfind("BTN", 0) == 0)
      press(fig(), c.tool);
    else
      menu(c.tool);
    c.draw();
    rightClick(5050.1, 7226.9);
  }
}

// The window's own Close button ends the mode the same way.
TEST_F(DimensionModesTest, TheCloseButtonLeavesThePlanTakingPresses) {
  press(fig(), "BTNmenuDibujarAcotaciones");
  ASSERT_TRUE(visible(acotWindow()));
  press(acotWindow(), "cerrar");
  EXPECT_FALSE(visible(acotWindow()));
  EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
  menu("dibujarCirculo");
  const hg::Handles before = drawing();
  twoClicks(3.7, 4.1, 9.2, 11.8);
  EXPECT_FALSE(madeSince(before, hg::Type::Line).empty());
}

TEST_F(DimensionModesTest, NumberingLengthRotationAndUndo) {
  options("P[]", true, "7", true);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarAcotaciones");
  EXPECT_TRUE(visible(acotWindow()));
  const hg::Handles before = drawing();
  const hg::Handles texts = place(0, 0, 30, 40);
  ASSERT_EQ(texts.size(), 2u);
  const hg::Handle label = text(texts[0]) == "P7" ? texts[0] : texts[1];
  const hg::Handle length = label == texts[0] ? texts[1] : texts[0];
  EXPECT_EQ(text(label), "P7");
  EXPECT_EQ(text(length), val::safeFormat(programState().digitos.formatD, 50));
  for (hg::Handle t : texts)
    EXPECT_NEAR(hg::get(t, "Rotation").number(0), std::atan2(40, 30) * 180 / std::numbers::pi,
                1e-9);
  EXPECT_EQ(sequence(), "8");

  // Undo hides every part as deleted; redo gives them back the annotation class.
  const hg::Handles parts = madeSince(before, hg::Type::Line);
  ASSERT_EQ(parts.size(), 2u);
  menu("deshacer");
  for (hg::Handle h : {parts[0], parts[1], texts[0], texts[1]}) {
    EXPECT_FALSE(visible(h));
    EXPECT_EQ(layerOf(h), -2);
  }
  menu("rehacer");
  for (hg::Handle h : {parts[0], parts[1], texts[0], texts[1]}) {
    EXPECT_TRUE(visible(h));
    EXPECT_EQ(layerOf(h), -1);
  }

  // Drawn right to left, it still reads upright.
  menu("menuDibujarAcotaciones");
  const hg::Handles back = place(30, 40, 0, 0);
  ASSERT_FALSE(back.empty());
  EXPECT_NEAR(hg::get(back[0], "Rotation").number(0), std::atan2(40, 30) * 180 / std::numbers::pi,
              1e-9);
  EXPECT_EQ(sequence(), "9");
}

TEST_F(DimensionModesTest, LabelsWithAndWithoutNumbering) {
  struct Case {
    const char* label;
    bool numbering;
    const char* start;
    const char* shown;
    const char* next;
  };
  const Case cases[] = {{"P[]", false, "", "P[]", "1"},
                        {"[]-[]", true, "3", "3-3", "4"},
                        {"E[]", true, "2.5", "E2.5", "3.5"}};
  double y = 2.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    options(c.label, c.numbering, c.start, false);
    const hg::Handles texts = place(1.5, y, 20.5, y + 7);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(text(texts[0]), c.shown);
    EXPECT_EQ(sequence(), c.next);
    y += 9.25;
  }
}

TEST_F(DimensionModesTest, TwoPressesWithoutMotionPlaceTheDimensionToTheSecond) {
  options("L[]", true, "3", false);
  const hg::Handles before = drawing();
  const hg::Handles texts = place(2.2, 3.3, 22.2, 3.3, false);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(text(texts[0]), "L3");
  EXPECT_NEAR(hg::get(texts[0], "Position").toVector()[0], 12.2, 1e-9);
  EXPECT_EQ(sequence(), "4");
  EXPECT_EQ(madeSince(before, hg::Type::Line).size(), 2u);
  EXPECT_TRUE(editorState().origenSegmento.empty());
}

TEST_F(DimensionModesTest, BadNumberingPlacesNothing) {
  // Numbering without "[]": the first press is cancelled after the warning.
  options("P", true, "7", false);
  user.click(kPlan, 1, 1).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(editorState().origenSegmento.empty());
  EXPECT_EQ(programState().OpEnDibujo, "dibujarAcotaciones");
  // A sequence box that holds no number: the error, and nothing placed.
  options("P[]", true, "siete", false);
  const hg::Handles before = drawing();
  click(1, 1);
  moveTo(9, 9);
  user.click(kPlan, 9, 9).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(shownSince(before, hg::Type::Text).empty());
  EXPECT_TRUE(madeSince(before, hg::Type::Line).empty());
  EXPECT_EQ(sequence(), "siete");
}

// The window's switches: one of the two modes is always on; the style button cycles the
// tooltip's box only in the elevation mode.
TEST_F(DimensionModesTest, TheModeSwitchesActAsAPairOnceDataIsSelected) {
  menu("menuDibujarAcotaciones");
  EXPECT_FALSE(enabled(acot("checkbox3")));
  EXPECT_FALSE(enabled(acot("checkbox4")));
  importPoints(kShots);
  view(5028.6, 5052.9, 7208.4, 7228.3);
  chooseData(kAround);
  menu("menuDibujarAcotaciones");
  ASSERT_TRUE(enabled(acot("checkbox4")));
  press(acotWindow(), "checkbox4");
  EXPECT_EQ(programState().OpEnDibujo, "xplorar");
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "xplore");
  EXPECT_EQ(value(acot("checkbox3")), 0);
  EXPECT_FALSE(enabled(acot("textoingresado")));
  ASSERT_TRUE(enabled(acot("pushbutton3")));
  const double style = prefs().field("XplorerStyle").number(0);
  press(acotWindow(), "pushbutton3");
  EXPECT_EQ(prefs().field("XplorerStyle").number(0), std::fmod(style, 3) + 1);
  // Unticking the elevation switch goes back to the text mode.
  press(acotWindow(), "checkbox4");
  EXPECT_EQ(value(acot("checkbox3")), 1);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarAcotaciones");
  EXPECT_FALSE(enabled(acot("pushbutton3")));
  EXPECT_TRUE(enabled(acot("textoingresado")));
}

// The elevation labels over selected survey points: the explorer's tooltip follows the pointer,
// a click freezes it, a second places it with its leader arrow, undo takes it away.
TEST_F(DimensionModesTest, ElevationLabelsAreFrozenMovedAndUndone) {
  importPoints(kShots);
  view(5028.6, 5052.9, 7208.4, 7228.3);
  chooseData(kAround);
  menu("menuDibujarAcotaciones");
  press(acotWindow(), "checkbox4");
  for (int style = 1; style <= 3; ++style) {
    SCOPED_TRACE(style);
    while (prefs().field("XplorerStyle").number(0) != style) press(acotWindow(), "pushbutton3");
    // Outside the data's hull there is nothing to freeze.
    moveTo(5029.1, 7227.9);
    click(5029.1, 7227.9);
    EXPECT_TRUE(editorState().origenSegmento.empty());
    moveTo(5040.2, 7218.6);
    const hg::Handles tip = editorState().xplorador;
    ASSERT_EQ(tip.size(), 2u);
    click(5040.2, 7218.6);
    EXPECT_EQ(layerOf(tip[0]), -1);
    // Below the explored point: the tail is raised to the box's upper edge.
    moveTo(5045.1, 7210.4);
    const auto box = hg::get(tip[1], "Position").toVector();
    EXPECT_NEAR(box[0], 5045.1, 1e-6);
    EXPECT_NEAR(box[1], 7210.4, 1e-6);
    ASSERT_EQ(editorState().objPersistente.size(), 1u);
    const hg::Handle arrow = editorState().objPersistente[0];
    EXPECT_NEAR(ys(arrow)[0], 7210.4 + box[3], 1e-6);
    EXPECT_NEAR(xs(arrow)[0], style == 1 ? 5045.1 : 5045.1 + box[2] / 2, 1e-6);
    EXPECT_NEAR(xs(arrow)[1], 5040.2, 1e-6);
    click(5045.1, 7210.4);
    EXPECT_EQ(handler("WindowButtonMotionFcn"), "xplore");
    EXPECT_DOUBLE_EQ(hg::get(tip[1], "Curvature").toVector()[0], style == 3 ? 0.25 : 0);
    menu("deshacer");
    EXPECT_FALSE(visible(arrow));
    EXPECT_FALSE(visible(tip[0]));
    EXPECT_FALSE(visible(tip[1]));
  }
  // A right press ends the mode and hides the window.
  rightClick(5040.2, 7218.6);
  EXPECT_FALSE(visible(acotWindow()));
  EXPECT_EQ(programState().OpEnDibujo, "");
}

// From the menu through the options to a numbered dimension, saved, a new job, reopened: the
// dimension comes back whole and the window keeps its options for the next one.
TEST_F(DimensionModesTest, DimensionsSurviveSaveNewAndOpen) {
  options("C[]", true, "12", true);
  const hg::Handles before = drawing();
  place(3.15, 4.35, 27.55, 22.65);
  const hg::Handles texts = shownSince(before, hg::Type::Text);
  ASSERT_EQ(texts.size(), 2u);
  const std::string path = (home / "cotas.tmt").string();
  saveJobAs(path);
  newJob();
  EXPECT_TRUE(shownSince(before, hg::Type::Text).empty());
  openJob(path);
  hg::Handles again = shownSince(before, hg::Type::Text);
  ASSERT_EQ(again.size(), 2u);
  std::vector<std::string> strings{text(again[0]), text(again[1])};
  std::sort(strings.begin(), strings.end());
  std::vector<std::string> want{"C12", val::safeFormat(programState().digitos.formatD,
                                                       std::hypot(27.55 - 3.15, 22.65 - 4.35))};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(strings, want);
  for (hg::Handle h : again) EXPECT_EQ(layerOf(h), -1);
  const hg::Handles lines = shownSince(before, hg::Type::Line);
  EXPECT_EQ(std::count_if(
                lines.begin(), lines.end(),
                [](hg::Handle h) { return hg::userDataOf(h).numel() == 1 && layerOf(h) == -1; }),
            2);
  // The options are the window's own, kept across jobs, and go on numbering.
  menu("menuDibujarAcotaciones");
  EXPECT_EQ(text(acot("textoingresado")), "C[]");
  EXPECT_EQ(value(acot("checkbox1")), 1);
  EXPECT_EQ(sequence(), "13");
  EXPECT_EQ(value(acot("checkbox3")), 1);
  const hg::Handles next = place(-5.5, 30.1, 12.4, 30.1);
  ASSERT_EQ(next.size(), 2u);
  EXPECT_TRUE(text(next[0]) == "C13" || text(next[1]) == "C13");
}

}  // namespace
}  // namespace calvian
