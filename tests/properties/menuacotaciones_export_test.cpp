// The dimensioning window's own controls as its user meets them: opened from the Draw menu or its
// toolbar button, its switches usable once data points are chosen, its style button, its Close
// button and close box.
#include <gtest/gtest.h>

#include "drawing_user.h"
#include "platform/graphics/units.h"
#include "properties/style_pictures.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

const std::vector<test::SurveyPoint> kShots = {
    {7312.84, 2411.37, 88.31}, {7329.12, 2412.06, 85.87}, {7327.73, 2425.41, 91.02},
    {7312.55, 2424.88, 94.64}, {7320.31, 2418.02, 90.11}, {7316.07, 2414.93, 89.40},
    {7324.66, 2416.29, 87.78}, {7318.90, 2422.71, 92.95}, {7323.28, 2421.14, 90.80}};
const std::vector<std::array<double, 2>> kAround = {
    {7309.9, 2409.6}, {7331.2, 2410.3}, {7330.4, 2427.1}, {7310.6, 2426.8}};

class AcotacionesTest : public test::DrawingUserTest {
 protected:
  static hg::Handle w() { return toolWindows().acot_fig; }
  void pressIn(const char* tag) { press(w(), tag); }
  // Survey points imported and chosen as the data of the calculations, the window opened.
  void withData() {
    importPoints(kShots);
    view(7308.6, 7332.9, 2408.4, 2428.3);
    chooseData(kAround);
    menu("menuDibujarAcotaciones");
  }
  // Back to the text mode with numbering off, by the window's own switches.
  void textModeWithoutNumbering() {
    if (value(acot("checkbox3")) == 0) pressIn("checkbox3");
    if (value(acot("checkbox1")) == 1) pressIn("checkbox1");
  }
  static Value picture(int style, bool dim) {
    const Value prepared =
        properties::preparedPicture(properties::xplorerPicture(style), hg::get(w(), "Color"));
    return dim ? properties::dimmedPicture(prepared) : prepared;
  }
  static Value shownPicture() { return hg::get(acot("pushbutton3"), "CData"); }
};

TEST_F(AcotacionesTest, OpensWithItsSwitchesOffUntilDataArrive) {
  ASSERT_TRUE(hg::ishandle(w()));
  EXPECT_FALSE(visible(w()));
  press(fig(), "BTNmenuDibujarAcotaciones");
  EXPECT_TRUE(visible(w()));
  EXPECT_EQ(hg::get(w(), "Name").str(), texto("VENTANAACOTACIONES"));
  EXPECT_EQ(hg::get(w(), "Position"), prefs().field("POSmenuacotaciones"));
  EXPECT_EQ(programState().OpEnDibujo, "dibujarAcotaciones");
  EXPECT_EQ(status(), texto("LEYENDADIBUJARACOTACIONES"));
  EXPECT_EQ(value(acot("checkbox3")), 1);
  EXPECT_EQ(value(acot("checkbox4")), 0);
  for (const char* tag : {"checkbox3", "checkbox4", "pushbutton3", "textosecuencial", "text2"})
    EXPECT_FALSE(enabled(acot(tag))) << tag;
  for (const char* tag : {"textoingresado", "checkbox1", "acotdistcheckbox", "cerrar"})
    EXPECT_TRUE(enabled(acot(tag))) << tag;
  EXPECT_EQ(text(acot("text1")), texto("Textos"));
  EXPECT_EQ(text(acot("checkbox4")), texto("InsertarElevacion"));
  // The style button shows style 1 dimmed, fitted to the picture.
  const Value style1 = picture(1, true);
  EXPECT_EQ(shownPicture(), style1);
  EXPECT_EQ(text(acot("pushbutton3")), "");
  const hg::PixelRect px = hg::pixelPosition(acot("pushbutton3"));
  EXPECT_NEAR(px.w, static_cast<double>(style1.dims()[1]), 1e-9);
  EXPECT_NEAR(px.h, static_cast<double>(style1.dims()[0]), 1e-9);

  // Data chosen: both switches usable; a new job puts them back.
  importPoints(kShots);
  view(7308.6, 7332.9, 2408.4, 2428.3);
  chooseData(kAround);
  EXPECT_TRUE(enabled(acot("checkbox3")) && enabled(acot("checkbox4")));
  newJobWithoutSaving();
  EXPECT_FALSE(enabled(acot("checkbox3")) || enabled(acot("checkbox4")));
  EXPECT_EQ(value(acot("checkbox3")), 1);
  EXPECT_EQ(value(acot("checkbox4")), 0);
}

TEST_F(AcotacionesTest, ModeSwitchesBehaveAsAPairAndSetTheEditor) {
  withData();
  struct Case {
    std::vector<const char*> presses;
    bool textMode;
    bool numberingEnabled;  // text2 and textosecuencial
  };
  const Case cases[] = {
      {{"checkbox4"}, false, false},                          // tick elevation
      {{"checkbox3"}, false, false},                          // untick text
      {{"checkbox4", "checkbox3"}, true, false},              // tick text
      {{"checkbox4", "checkbox4"}, true, false},              // untick elevation
      {{"checkbox1", "checkbox4", "checkbox3"}, true, true},  // numbering comes back
      {{"checkbox1", "checkbox1", "checkbox4", "checkbox4"}, true, false},
  };
  for (const Case& c : cases) {
    textModeWithoutNumbering();
    std::string trace;
    for (const char* tag : c.presses) {
      pressIn(tag);
      trace += std::string(tag) + " ";
    }
    SCOPED_TRACE(trace);
    const bool t = c.textMode;
    EXPECT_EQ(programState().OpEnDibujo, t ? "dibujarAcotaciones" : "xplorar");
    EXPECT_EQ(handler("WindowButtonDownFcn"), "k72down");
    EXPECT_EQ(handler("WindowButtonMotionFcn"), t ? "k72motion" : "xplore");
    EXPECT_EQ(handler("Pointer"),
              t ? prefs().field("pointer").str() : std::string("fullcrosshair"));
    EXPECT_EQ(status(), texto(t ? "LEYENDADIBUJARACOTACIONES" : "xplorador"));
    EXPECT_EQ(value(acot("checkbox3")), t ? 1 : 0);
    EXPECT_EQ(value(acot("checkbox4")), t ? 0 : 1);
    EXPECT_EQ(enabled(acot("pushbutton3")), !t);
    for (const char* tag : {"checkbox1", "acotdistcheckbox", "textoingresado", "text1"})
      EXPECT_EQ(enabled(acot(tag)), t) << tag;
    EXPECT_EQ(enabled(acot("text2")), c.numberingEnabled);
    EXPECT_EQ(enabled(acot("textosecuencial")), c.numberingEnabled);
    EXPECT_EQ(shownPicture(), picture(1, t));
  }
}

// Close ends the mode and keeps the window's place; the close box ends the mode through the
// tool windows' close request, keeps no place, and hides the other tool windows too.
TEST_F(AcotacionesTest, CloseAndTheCloseBoxEndTheModeAndOnlyHide) {
  withData();
  pressIn("checkbox4");
  moveTo(7320.9, 2418.7);  // the explorer's tooltip follows the pointer
  const hg::Handles tip = editorState().xplorador;
  ASSERT_EQ(tip.size(), 2u);
  ASSERT_TRUE(visible(tip[0]));
  hg::set(w(), "Position", Value::row({0.11, 0.22, 0.5, 0.2}));  // the user moved it
  pressIn("cerrar");
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(handler("WindowButtonDownFcn"), "k72down");
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  EXPECT_EQ(handler("WindowButtonUpFcn"), "");
  EXPECT_EQ(handler("Pointer"), prefs().field("pointer").str());
  EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
  EXPECT_FALSE(visible(tip[0]));
  EXPECT_FALSE(visible(w()));
  EXPECT_EQ(prefs().field("POSmenuacotaciones"), Value::row({0.11, 0.22, 0.5, 0.2}));

  menu("menuDibujarAcotaciones");
  EXPECT_EQ(hg::get(w(), "Position"), Value::row({0.11, 0.22, 0.5, 0.2}));
  textModeWithoutNumbering();
  menu("menuPerfiles");
  hg::set(w(), "Position", Value::row({0.3, 0.3, 0.5, 0.2}));
  closeBox(w());
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(handler("WindowButtonDownFcn"), "k72down");
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
  EXPECT_FALSE(visible(w()));
  EXPECT_FALSE(visible(toolWindows().perf_fig));
  EXPECT_TRUE(hg::ishandle(w()));
  EXPECT_EQ(prefs().field("POSmenuacotaciones"), Value::row({0.11, 0.22, 0.5, 0.2}));

  // Hidden, it leaves another drawing mode alone.
  menu("dibujarRectanguloc");
  menu("menucnivel");
  closeBox(toolWindows().cniv_fig);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarRectanguloc");
  EXPECT_TRUE(hg::ishandle(toolWindows().redond_fig));
  EXPECT_FALSE(visible(toolWindows().redond_fig));
}

TEST_F(AcotacionesTest, StyleButtonCyclesTheStoredStyleAndTheTooltipBox) {
  withData();
  pressIn("checkbox4");
  struct Case {
    double stored;
    int next;
    bool tooltip;
  };
  const Case cases[] = {{1, 2, true}, {2, 3, true},  {3, 1, true},
                        {4, 2, true}, {3, 1, false}, {2, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The pointer over the data shows the tooltip; outside the data's hull it shows none.
    if (c.tooltip)
      moveTo(7319.4, 2417.2);
    else
      moveTo(7309.1, 2427.9);
    prefs().setField("XplorerStyle", Value(c.stored));  // as a restart reads it back
    pressIn("pushbutton3");
    EXPECT_EQ(prefs().field("XplorerStyle").number(0), c.next);
    EXPECT_EQ(shownPicture(), picture(c.next, false));
    const hg::Handles tip = editorState().xplorador;
    if (c.tooltip) {
      ASSERT_EQ(tip.size(), 2u);
      const double k = c.next == 3 ? 0.25 : 0;
      EXPECT_EQ(hg::get(tip[1], "Curvature"), Value::row({k, k}));
    }
  }
}

TEST_F(AcotacionesTest, TheButtonsTwoLooksNeverDrift) {
  withData();
  pressIn("checkbox4");
  pressIn("pushbutton3");
  const int style = static_cast<int>(prefs().field("XplorerStyle").number(0));
  const Value bright = picture(style, false), dim = picture(style, true);
  for (int round = 0; round < 25; ++round) {
    pressIn(round % 3 == 0 ? "checkbox3" : "checkbox4");
    // The contour window's enable refresh ticks the elevation switch without its callback.
    if (round % 5 == 0) menu("menucnivel");
    const bool on = enabled(acot("pushbutton3"));
    EXPECT_EQ(shownPicture(), on ? bright : dim) << round;
    if (round % 5 == 0) menu("menuDibujarAcotaciones");
  }
}

TEST_F(AcotacionesTest, PreparedPicturesTakeTheWindowColour) {
  const Value color = Value::row({0.8, 0.75, 0.7});
  std::vector<double> v(4 * 6 * 3, 0.2);
  for (int r = 0; r < 4; ++r) {
    v[r] = 1;                    // full red, column 1
    v[24 + r + 4] = 1;           // full green, column 2
    for (int k = 0; k < 3; ++k)  // white, column 3
      v[24 * k + r + 8] = 1;
  }
  const Value p = properties::preparedPicture(Value::array({4, 6, 3}, v), color);
  EXPECT_EQ(p.number(0), color.number(0));
  EXPECT_EQ(p.number(24 + 4), color.number(1));
  EXPECT_EQ(p.number(48 + 8), color.number(2));
  EXPECT_NEAR(p.number(12), 0.2, 1e-12);  // an ordinary value stays
  for (int k = 1; k <= 3; ++k) {
    const Value real = properties::xplorerPicture(k);
    ASSERT_EQ(real.dims().size(), 3u) << k;
    EXPECT_EQ(real.dims()[0], 40u);
    EXPECT_EQ(real.dims()[1], 60u);
  }
  EXPECT_NE(properties::xplorerPicture(1), properties::xplorerPicture(3));
}

}  // namespace
}  // namespace calvian
