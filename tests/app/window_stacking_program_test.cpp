// The program's windows on a real window system, as its user meets them: a calculation window
// stays in front while the user clicks in the plan, the dialogs it opens come above it, centred
// on it, with the focus, a remembered place off the screen is brought inside, and a maximised
// 3-D view is filled by its plot.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "dialogs/gui_handles.h"
#include "platform/qt/qt_standard_dialogs.h"
#include "platform/qt/window_placement.h"
#include "platform/value/mat_file.h"
#include "qt_program.h"
#include "scoped_env.h"
#include "scratch_folder.h"
#include "state/k72.h"
#include "state/program_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/viewer_state.h"

namespace calvian {
namespace {

using val::Value;

class WindowStackingProgramTest : public test::QtProgramTest {
 protected:
  static hg::Handle contourWindow() { return toolWindows().cniv_fig; }
  static hg::Handle windowNamed(const std::string& name) {
    for (hg::Handle h : hg::allChildren(hg::kRoot))
      if (hg::get(h, "Name").str() == name) return h;
    return hg::kRoot;
  }
  // What the desktop shows of a dialog while the program waits for it.
  struct DialogSeen {
    bool found = false, dialog = false, ownedByContours = false, active = false;
    bool aboveContours = false, aboveMain = false, typingInABox = false;
    QPoint centre, ownerCentre;
    int titleBar = 0;
  };
  DialogSeen look(const std::string& name) {
    settle();
    DialogSeen s;
    qt::FigureWindow* d = window(windowNamed(name));
    qt::FigureWindow* c = window(contourWindow());
    if (!d || !c) return s;
    s.found = d->isVisible();
    s.dialog = d->windowType() == Qt::Dialog;
    s.ownedByContours =
        d->windowHandle() && d->windowHandle()->transientParent() == c->windowHandle();
    s.active = QApplication::activeWindow() == d;
    QWidget* focus = QApplication::focusWidget();
    s.typingInABox = qobject_cast<QLineEdit*>(focus) && d->isAncestorOf(focus);
    s.centre = qt::frameOf(*d).center();
    s.ownerCentre = qt::frameOf(*c).center();
    // A busy desktop may place the dialog before it has drawn its title bar: centred by its
    // inside then, off by at most the bar's height.
    s.titleBar = qt::frameOf(*d).height() - d->geometry().height();
    s.aboveContours = !qt::onRealWindowSystem() || qt::stackedAbove(*d, *c);
    s.aboveMain = !qt::onRealWindowSystem() || qt::stackedAbove(*d, mainWindow());
    return s;
  }

  // Survey points of a curved slope at irregular places, one measured twice.
  static std::vector<test::SurveyPoint> survey() {
    std::vector<test::SurveyPoint> pts;
    for (int i = 0; i < 38; ++i) {
      const double a = i * 2.39996, r = 8.7 * std::sqrt(i + 0.45);
      const double x = 487311.62 + r * std::cos(a) * 1.2 + (i % 4) * 0.381;
      const double y = 4419236.05 + r * std::sin(a) * 0.95 - (i % 3) * 0.27;
      const double u = x - 487311.62, v = y - 4419236.05;
      pts.push_back({x, y, 231.7 + 0.09 * u - 0.05 * v + 4 * std::sin(u / 13) * std::cos(v / 19)});
    }
    pts.push_back(pts[9]);
    return pts;
  }
  // The survey imported, then the data polygon drawn around it in the plan from a calculation
  // window's data button, and its summary acknowledged.
  void defineData(hg::Handle window, const std::string& button) {
    importPoints(survey());
    user.in(window).press(button).in(hg::kRoot);
    const double polygon[][2] = {{487262.3, 4419213.8},
                                 {487318.9, 4419171.2},
                                 {487371.5, 4419219.4},
                                 {487352.7, 4419291.6},
                                 {487279.1, 4419284.0}};
    for (const auto& p : polygon) user.click("QUELVARAXES", p[0], p[1]);
    user.click("QUELVARAXES", 487258.4, 4419250.7, hg::MouseButton::Right);
    user.press("OKButton");
    user.run();
  }
  // The terrain-model window's data defined and Draw pressed: the 3-D view, shown.
  qt::FigureWindow* drawTheThreeDView() {
    menu("menumdt");
    const hg::Handle terrain = toolWindows().mdt_fig;
    defineData(terrain, "pushbutton1");
    press(terrain, "pushbutton14");
    const hg::Handle view = viewerState().DEMfig;
    EXPECT_TRUE(hg::ishandle(view) && visible(view)) << "Draw did not show the 3-D view";
    settle();
    qt::FigureWindow* w = hg::ishandle(view) ? window(view) : nullptr;
    if (!w) ADD_FAILURE() << "the 3-D view has no window";
    return w;
  }
};

TEST_F(WindowStackingProgramTest, TheContourWindowStaysInFrontWhileThePlanKeepsTheFocus) {
  menu("menucnivel");
  settle();
  qt::FigureWindow* contours = window(contourWindow());
  ASSERT_NE(contours, nullptr);
  ASSERT_TRUE(contours->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), contours);

  clickInThePlan();
  EXPECT_TRUE(contours->isVisible());
  EXPECT_EQ(contours->windowType(), Qt::Tool);
  EXPECT_EQ(QApplication::activeWindow(), &mainWindow());
  EXPECT_TRUE(mainWindow().canvas()->hasFocus()) << "the plan lost the keyboard focus";
  if (qt::onRealWindowSystem()) {
    EXPECT_TRUE(qt::stackedAbove(*contours, mainWindow())) << "the plan covers the contour window";
  }
}

TEST_F(WindowStackingProgramTest, DialogsOfTheContourWindowOpenAboveItCentredWithTheFocus) {
  menu("menucnivel");
  defineData(contourWindow(), "pushbutton10");
  settle();
  clickInThePlan();  // the user was working in the plan
  const auto h = dialogs::GuiHandles::of(contourWindow());
  // "A new layer..." named as the contour layer already is: the name box, then the warning.
  const std::string taken = hg::get(h["radiobutton1"], "String").cellTexts().front();
  DialogSeen nameBox, warning;
  user.in(contourWindow())
      .pick("radiobutton1", 3)
      .in(hg::kRoot)
      .then("look at the name box", [&] { nameBox = look(texto("LAYERAgregar")); })
      .type("Edit1", taken)
      .press("OK")
      .then("look at the warning", [&] { warning = look(texto("WARNCreandoCapas")); })
      .press("OKButton")
      .run();
  EXPECT_EQ(user.pending(), 0u);
  for (const auto& [what, seen] : {std::pair{"name box", nameBox}, {"warning", warning}}) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.dialog);
    EXPECT_TRUE(seen.ownedByContours);
    EXPECT_TRUE(seen.active);
    EXPECT_TRUE(seen.aboveContours);
    EXPECT_TRUE(seen.aboveMain);
    EXPECT_LE((seen.centre - seen.ownerCentre).manhattanLength(), 2 + seen.titleBar);
  }
  EXPECT_TRUE(nameBox.typingInABox) << "the name box has not the keyboard focus";
}

// The contour window's place as a start on another screen left it: right of and below the screen.
class RememberedPlaceTest : public WindowStackingProgramTest {
 protected:
  void SetUp() override {
    Value prefs = Value::structure();
    prefs.setField("ScreenSize", Value(1024.0 * 768.0));
    prefs.setField("Idioma", Value("EN"));
    prefs.setField("Directorio", Value(home.path().string()));
    prefs.setField("DirectorioTrabajos", Value(home.path().string()));
    prefs.setField("POSmenucnivel", Value::row({1.2, -0.3, 0.1621, 0.7813}));
    val::saveMat(home.path() / "default.mat", {{"valoresPorDefecto", prefs}});
    k72("start");
    ASSERT_TRUE(hg::ishandle(fig())) << "the program did not start";
  }
};

TEST_F(RememberedPlaceTest, AContourWindowPlacedOffTheScreenOpensInside) {
  menu("menucnivel");
  settle();
  qt::FigureWindow* contours = window(contourWindow());
  ASSERT_NE(contours, nullptr);
  const QRect area = qt::areaFor(contours->frameGeometry(), qt::availableAreas());
  EXPECT_TRUE(area.contains(contours->frameGeometry()))
      << "the window's frame lies outside the screen";
  const Value pos = hg::get(contourWindow(), "Position");
  EXPECT_GE(pos.number(0), 0.0);
  EXPECT_GE(pos.number(1), 0.0);
  EXPECT_LE(pos.number(0) + pos.number(2), 1.0);
  EXPECT_NEAR(pos.number(2), 0.1621, 0.002) << "its size is kept";
}

TEST_F(WindowStackingProgramTest, AMaximisedThreeDViewIsFilledByItsPlot) {
  qt::FigureWindow* w = drawTheThreeDView();
  ASSERT_NE(w, nullptr);
  const int before = w->canvas()->width();

  w->showMaximized();  // the desktop's maximise button
  settle();
  const QSize canvas = w->canvas()->size();
  ASSERT_GT(canvas.width(), before);
  const hg::PixelRect plot = hg::pixelPosition(viewerState().DEMax);
  EXPECT_GT(plot.w, 0.7 * canvas.width()) << "the plot stays small in the maximised window";
  EXPECT_GT(plot.h, 0.5 * canvas.height());
  EXPECT_LE(plot.x + plot.w, canvas.width());
  EXPECT_LE(plot.y + plot.h, canvas.height());
}

TEST_F(WindowStackingProgramTest, TheMainWindowsPlaceAndSizeAreRememberedOnExit) {
  // The user drags and resizes the main window on the desktop (the desktop moves the native
  // window, as a drag of its frame does), then leaves by File › Exit. A real desktop takes such
  // a drag only from the pointer, which these tests cannot move.
  if (qt::onRealWindowSystem()) GTEST_SKIP() << "a drag of the frame needs a real pointer";
  mainWindow().showNormal();
  mainWindow().windowHandle()->setGeometry(QRect(33, 27, 960, 700));
  settle();
  const QRect inside = mainWindow().geometry();
  ASSERT_NEAR(inside.width(), 960, 40) << "the desktop refused the new size";
  user.menu("salir").run();
  ASSERT_FALSE(hg::ishandle(fig()));
  const Value pos = programState().valoresPorDefecto.field("POSfig");
  ASSERT_EQ(pos.numel(), 4u);
  const Value screen = hg::get(hg::kRoot, "ScreenSize");
  // The stored place is the window's, in parts of the screen; its height leaves out the menu bar.
  EXPECT_NEAR(pos.number(0) * screen.number(2), inside.x(), 1.0);
  EXPECT_NEAR(pos.number(2) * screen.number(2), inside.width(), 1.0);
  EXPECT_GT(pos.number(3) * screen.number(3), inside.height() - 60);
  EXPECT_LE(pos.number(3) * screen.number(3), inside.height() + 1.0);
}

TEST_F(WindowStackingProgramTest, UnmaximisingTheThreeDViewRestoresItsSizeAndThatSizeIsKept) {
  qt::FigureWindow* w = drawTheThreeDView();
  ASSERT_NE(w, nullptr);
  const hg::Handle view = viewerState().DEMfig;
  const QRect before = w->geometry();
  const hg::PixelRect placeBefore = hg::pixelPosition(view);

  w->showMaximized();  // the desktop's maximise button, then its restore button
  settle();
  ASSERT_GT(w->geometry().width(), before.width()) << "the desktop did not maximise the view";
  w->showNormal();
  settle();
  EXPECT_NEAR(w->geometry().width(), before.width(), 2) << "un-maximised, it stays screen-wide";
  EXPECT_NEAR(w->geometry().height(), before.height(), 2);
  // What the view keeps of its place (and a saved view writes) is the restored size.
  const hg::PixelRect place = hg::pixelPosition(view);
  EXPECT_NEAR(place.w, placeBefore.w, 2);
  EXPECT_NEAR(place.h, placeBefore.h, 2);
  const hg::PixelRect plot = hg::pixelPosition(viewerState().DEMax);
  EXPECT_LE(plot.x + plot.w, w->canvas()->width() + 1) << "the plot is laid out for another size";
}

TEST_F(WindowStackingProgramTest, HelpWithNoBrowserToShowItSaysSo) {
  // A desktop opener that finds no browser: it exits 3, as xdg-open does.
  test::ScratchFolder bin;
  const std::filesystem::path opener = bin / "xdg-open";
  {
    std::ofstream script(opener);
    script << "#!/bin/sh\necho \"$1\" > '" << (bin / "asked").string() << "'\nexit 3\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const char* path = ::getenv("PATH");
  test::ScopedEnv env("PATH", bin.path().string() + ":" + (path ? path : ""));
  qt::QtStandardDialogs desktop;  // the program's own browser call, not the test's
  hg::installStandardDialogs(&desktop);
  std::string said;
  user.menu("menuAyudaAyuda")
      .then("read the message",
            [&] {
              for (hg::Handle h : hg::allChildren(hg::kRoot))
                for (hg::Handle t : hg::findall(h, hg::Query().tag("MessageBox")))
                  if (hg::typeOf(t) == hg::Type::Text && visible(h))
                    for (const std::string& line : hg::get(t, "String").cellTexts())
                      said += (said.empty() ? "" : " ") + line;
            })
      .press("OKButton")
      .run();
  hg::installStandardDialogs(&dialogs);
  EXPECT_TRUE(std::filesystem::exists(bin / "asked")) << "the desktop's opener was not asked";
  EXPECT_EQ(said, texto("ERRORNoBrowser"));
}

}  // namespace
}  // namespace calvian
