// The program's windows on a real window system, as its user meets them: a calculation window
// stays in front while the user clicks in the plan, the dialogs it opens come above it, centred
// on it, with the focus, a remembered place off the screen is brought inside, and a maximised
// 3-D view is filled by its plot.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QThread>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/tool_windows.h"
#include "desktop_requests.h"
#include "dialogs/gui_handles.h"
#include "platform/qt/qt_standard_dialogs.h"
#include "platform/qt/window_placement.h"
#include "platform/value/mat_file.h"
#include "qt_program.h"
#include "scoped_env.h"
#include "scratch_folder.h"
#include "smaller_screen.h"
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
  void defineData(hg::Handle window, const std::string& button, bool withSurvey = true) {
    if (withSurvey) importPoints(survey());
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
  qt::FigureWindow* drawTheThreeDView(bool withSurvey = true) {
    menu("menumdt");
    const hg::Handle terrain = toolWindows().mdt_fig;
    defineData(terrain, "pushbutton1", withSurvey);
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
    Value prefs = test::smallerScreenPreferences(home.path());
    prefs.setField("POSmenucnivel", Value::row({1.2, -0.3, 0.1621, 0.7813}));
    test::saveStartPreferences(home.path(), prefs);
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
  ASSERT_TRUE(qt::waitForDesktopMaximised(*w, true)) << "the desktop did not maximise the view";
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

// Restored twice: as the desktop answers, and with the program placing the window again (its
// layout sets the figure's Units) between the restore and the desktop's answer, when the model
// still holds the maximised place. The window then came back screen-wide, kept by the desktop.
TEST_F(WindowStackingProgramTest, UnmaximisingTheThreeDViewRestoresItsSizeAndThatSizeIsKept) {
  qt::FigureWindow* w = drawTheThreeDView();
  ASSERT_NE(w, nullptr);
  const hg::Handle view = viewerState().DEMfig;
  const QRect before = w->geometry();
  const hg::PixelRect placeBefore = hg::pixelPosition(view);

  for (const bool placedMeanwhile : {false, true}) {
    SCOPED_TRACE(placedMeanwhile ? "placed before the desktop answered" : "restored");
    w->showMaximized();  // the desktop's maximise button, then its restore button
    ASSERT_TRUE(qt::waitForDesktopMaximised(*w, true)) << "the desktop did not maximise the view";
    settle();
    ASSERT_GT(w->geometry().width(), before.width()) << "the desktop did not maximise the view";
    w->showNormal();
    if (placedMeanwhile) hg::set(view, "Units", hg::get(view, "Units"));
    ASSERT_TRUE(qt::waitForDesktopMaximised(*w, false)) << "the desktop did not restore the view";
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
}

// The main window and the 3-D view maximised and restored by the desktop's own button (the
// program hears of it only once the desktop has done it) and by the program's request: restored,
// each comes back to the place it had and keeps it when laid out again, and the model holds that
// place.
TEST_F(WindowStackingProgramTest, MaximisedAndRestoredEitherWayEachWindowComesBackToItsPlace) {
  ASSERT_NE(drawTheThreeDView(), nullptr);
  const std::pair<const char*, hg::Handle> windows[] = {{"the main window", fig()},
                                                        {"the 3-D view", viewerState().DEMfig}};
  for (const auto& [name, figure] : windows) {
    for (const bool byDesktop : {true, false}) {
      // Offscreen, there is no desktop to press.
      if (byDesktop && !qt::onRealWindowSystem()) continue;
      SCOPED_TRACE(std::string(name) + (byDesktop ? ", by the desktop" : ", by the program"));
      qt::FigureWindow* w = window(figure);
      ASSERT_NE(w, nullptr);
      const QRect before = w->geometry();
      const hg::PixelRect placeBefore = hg::pixelPosition(figure);
      const auto maximise = [&](bool maximised) {
        if (byDesktop) return test::askDesktopToMaximise(w->winId(), maximised);
        maximised ? w->showMaximized() : w->showNormal();
        return true;
      };

      ASSERT_TRUE(maximise(true)) << "the desktop could not be asked";
      ASSERT_TRUE(qt::waitForDesktopMaximised(*w, true)) << "the desktop did not maximise it";
      settle();
      EXPECT_TRUE(w->isMaximized()) << "the program did not hear of the maximise";
      ASSERT_NE(w->geometry(), before) << "the desktop did not maximise it";
      EXPECT_NE(hg::pixelPosition(figure).w, placeBefore.w) << "the model keeps the former size";

      ASSERT_TRUE(maximise(false)) << "the desktop could not be asked";
      ASSERT_TRUE(qt::waitForDesktopMaximised(*w, false)) << "the desktop did not restore it";
      settle();
      EXPECT_FALSE(w->isMaximized()) << "the program did not hear of the restore";
      for (const bool laidOutAgain : {false, true}) {
        SCOPED_TRACE(laidOutAgain ? "laid out again" : "restored");
        // The program places the window again when its layout sets the figure's Units.
        if (laidOutAgain) {
          hg::set(figure, "Units", hg::get(figure, "Units"));
          settle();
        }
        const QRect g = w->geometry();
        EXPECT_NEAR(g.x(), before.x(), 2);
        EXPECT_NEAR(g.y(), before.y(), 2);
        EXPECT_NEAR(g.width(), before.width(), 2) << "un-maximised, it stays screen-wide";
        EXPECT_NEAR(g.height(), before.height(), 2);
        const hg::PixelRect place = hg::pixelPosition(figure);
        EXPECT_NEAR(place.x, placeBefore.x, 2);
        EXPECT_NEAR(place.y, placeBefore.y, 2);
        EXPECT_NEAR(place.w, placeBefore.w, 2);
        EXPECT_NEAR(place.h, placeBefore.h, 2);
      }
    }
  }
}

// The 3-D view's first plot stands in the middle of its window, as it does after the window was
// maximised and restored: the drawn terrain's box of pixels, both times.
TEST_F(WindowStackingProgramTest, TheThreeDViewsFirstPlotIsCentred) {
  qt::FigureWindow* w = drawTheThreeDView();
  ASSERT_NE(w, nullptr);
  settle();
  // The box of the pixels drawn on the plot's white, in the canvas.
  const auto drawnBox = [&] {
    const QImage shot = w->canvas()->grab().toImage();
    const QRect plot =
        qt::canvasRectOf(hg::pixelPosition(viewerState().DEMax), w->canvas()->height())
            .adjusted(3, 3, -3, -3)
            .intersected(shot.rect());
    QRect box;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
      for (int x = plot.left(); x <= plot.right(); ++x)
        if (shot.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
  };
  const QRect first = drawnBox();
  ASSERT_FALSE(first.isEmpty()) << "nothing drawn";
  w->showMaximized();
  ASSERT_TRUE(qt::waitForDesktopMaximised(*w, true)) << "the desktop did not maximise the view";
  settle();
  w->showNormal();
  ASSERT_TRUE(qt::waitForDesktopMaximised(*w, false)) << "the desktop did not restore the view";
  settle();
  const QRect again = drawnBox();
  EXPECT_NEAR(first.center().x(), again.center().x(), 3) << "the first plot is off-centre";
  EXPECT_NEAR(first.center().y(), again.center().y(), 3) << "the first plot is off-centre";
  const QRect plot =
      qt::canvasRectOf(hg::pixelPosition(viewerState().DEMax), w->canvas()->height());
  EXPECT_NEAR(first.center().x(), plot.center().x(), 0.1 * plot.width());
  EXPECT_NEAR(first.center().y(), plot.center().y(), 0.1 * plot.height());
}

// The 3-D view's File › Export, Save with the proposed name: its error opens over the export
// dialog, and once it is read the export dialog is still in front of the 3-D view with the focus.
TEST_F(WindowStackingProgramTest, TheExportDialogStaysOverTheThreeDViewAfterItsError) {
  qt::FigureWindow* view = drawTheThreeDView();
  ASSERT_NE(view, nullptr);
  auto exportDialog = [] { return windowNamed(texto("INFOExportarFigura")); };
  bool looked = false, lookedAfter = false;
  user.in(viewerState().DEMfig)
      .menuLabelled("Export...")
      .in(hg::kRoot)
      .press("Tsalvar")
      .then("look at the error",
            [&] {
              settle();
              qt::FigureWindow* error = window(windowNamed(texto("ERRORFileNameMissing")));
              qt::FigureWindow* d = window(exportDialog());
              ASSERT_NE(error, nullptr) << "no error for the missing name";
              ASSERT_NE(d, nullptr);
              EXPECT_EQ(error->windowHandle()->transientParent(), d->windowHandle())
                  << "the error is not the export dialog's";
              EXPECT_EQ(d->windowType(), Qt::Dialog);
              EXPECT_EQ(d->windowHandle()->transientParent(), view->windowHandle())
                  << "the export dialog does not belong to the 3-D view";
              looked = true;
            })
      .press("OKButton")
      .then("look at the export dialog",
            [&] {
              settle();
              qt::FigureWindow* d = window(exportDialog());
              ASSERT_NE(d, nullptr);
              EXPECT_TRUE(d->isVisible());
              if (qt::onRealWindowSystem()) {
                EXPECT_TRUE(qt::stackedAbove(*d, *view)) << "the export dialog went behind";
                EXPECT_EQ(QApplication::activeWindow(), d) << "the focus went elsewhere";
              }
              lookedAfter = true;
            })
      .press("Tcancelar")
      .run();
  EXPECT_TRUE(looked && lookedAfter);
}

// A tool window the user moved comes back exactly where it was left, however often the program
// shows it again (File › New closes the tool windows; the menu row shows them again).
TEST_F(WindowStackingProgramTest, AToolWindowComesBackWhereItWasLeft) {
  menu("menucnivel");
  settle();
  qt::FigureWindow* w = window(contourWindow());
  ASSERT_NE(w, nullptr);
  // Dragged by its frame to a place of the user's own.
  const QRect left = qt::frameOf(*w).translated(-87, 63);
  w->move(left.topLeft());
  settle();
  const QRect placed = qt::frameOf(*w);
  const hg::PixelRect model = hg::pixelPosition(contourWindow());
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("shown again " + std::to_string(round) + " times");
    // Closed by its close box, or left open across File › New; then its menu row.
    if (round % 2 == 1)
      user.close(hg::get(contourWindow(), "Name").str()).run();
    else
      user.in(hg::kRoot).menu("nuevo").run();
    settle();
    if (!hg::ishandle(contourWindow()) || !visible(contourWindow())) menu("menucnivel");
    settle();
    w = window(contourWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(qt::frameOf(*w).topLeft(), placed.topLeft()) << "the window came back elsewhere";
    const hg::PixelRect now = hg::pixelPosition(contourWindow());
    EXPECT_NEAR(now.x, model.x, 0.5);
    EXPECT_NEAR(now.y, model.y, 0.5);
  }
}

// The 3-D view's Tools › Walk, the first time in a run: its aspect-ratio hint opens over the 3-D
// view, inside the screen with its frame, with the focus, and Escape typed in it closes it.
TEST_F(WindowStackingProgramTest, TheWalksAspectRatioHintOpensOnTheScreenAndEscapeClosesIt) {
  qt::FigureWindow* view = drawTheThreeDView();
  ASSERT_NE(view, nullptr);
  viewerState().mycameratoolbarInfoDialogShown.reset();  // not shown yet in this run
  const std::string title = texto("LEYENDAAspectRatioAdjustment");
  bool looked = false;
  user.in(viewerState().DEMfig)
      .menuLabelled("Walk")
      .in(hg::kRoot)
      .then("look at the hint and type Escape",
            [&] {
              settle();
              qt::FigureWindow* hint = window(windowNamed(title));
              ASSERT_NE(hint, nullptr) << "no aspect-ratio hint";
              ASSERT_TRUE(hint->isVisible());
              looked = true;
              // Shown whole: its text, box and buttons lie inside the window the screen can hold.
              const hg::PixelRect p = hg::pixelPosition(windowNamed(title));
              for (hg::Handle c :
                   hg::findall(windowNamed(title), hg::Query().type(hg::Type::Uicontrol))) {
                const hg::PixelRect r = hg::pixelPosition(c);
                EXPECT_TRUE(r.x >= -0.5 && r.x + r.w <= p.w + 0.5 && r.y >= -0.5 &&
                            r.y + r.h <= p.h + 0.5)
                    << hg::tagOf(c) << " is cut off: " << r.x << " + " << r.w << " in a window "
                    << p.w << " wide";
              }
              const QRect frame = qt::frameOf(*hint);
              const QRect area = qt::areaFor(frame, qt::availableAreas());
              EXPECT_TRUE(area.contains(frame))
                  << "its frame " << frame.width() << " x " << frame.height() << " at " << frame.x()
                  << ", " << frame.y() << " leaves the screen";
              EXPECT_EQ(hint->windowHandle()->transientParent(), view->windowHandle());
              EXPECT_LE((frame.center() - qt::frameOf(*view).center()).manhattanLength(),
                        2 + frame.height() - hint->geometry().height())
                  << "not centred on the 3-D view";
              QWidget* focus = QApplication::focusWidget();
              ASSERT_TRUE(focus && (focus == hint || hint->isAncestorOf(focus)))
                  << "the keyboard focus is elsewhere";
              QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
              QApplication::sendEvent(focus, &press);
              settle();
            })
      .run();
  EXPECT_TRUE(looked);
  settle();
  const hg::Handle left = windowNamed(title);
  EXPECT_FALSE(hg::ishandle(left) && visible(left)) << "Escape left the hint open";
  EXPECT_EQ(hg::get(viewerState().DEMfig, "Visible").str(), "on");
}

// How the user shows each tool window the program registers: its menu row or toolbar button, or,
// for the 3-D view, Draw in the terrain window with the survey's data chosen. Every registered
// tool window must have its row here.
struct ToolWindowRoute {
  hg::Handle ProgramState::*slot;
  const char* what;
  const char* row;  // menu row, or toolbar button (BTN...), by tag; none: the 3-D view's Draw
};
const ToolWindowRoute kToolWindowRoutes[] = {
    {&ProgramState::cniv_fig, "contours", "menucnivel"},
    {&ProgramState::perf_fig, "profiles", "menuPerfiles"},
    {&ProgramState::vol_fig, "volumes", "menuVolumenes"},
    {&ProgramState::figuraMDT, "3-D view", nullptr},
    {&ProgramState::mdt_fig, "terrain model", "menumdt"},
    {&ProgramState::acot_fig, "dimensions", "BTNmenuDibujarAcotaciones"},
};

class ToolWindowPlaceTest : public WindowStackingProgramTest {
 protected:
  const ToolWindowRoute* routeOf(const ToolWindow& tool) const {
    for (const ToolWindowRoute& r : kToolWindowRoutes)
      if (r.slot == tool.slot) return &r;
    return nullptr;
  }
  void show(const ToolWindowRoute& route) {
    if (route.row && std::string(route.row).rfind("BTN", 0) == 0) {
      press(fig(), route.row);
    } else if (route.row) {
      menu(route.row);
    } else {
      if (!surveyIn_) importPoints(survey());
      surveyIn_ = true;
      drawTheThreeDView(false);
    }
    settle();
  }
  // File › Exit (the survey not saved), and the program started again on the preferences it kept.
  void restart() {
    user.menu("salir");
    if (surveyIn_) user.press("Btn2");
    user.run();
    settle();
    ASSERT_FALSE(hg::ishandle(fig())) << "the program did not end";
    k72("start");
    settle();
    ASSERT_TRUE(hg::ishandle(fig())) << "the program did not start again";
    surveyIn_ = false;
  }
  // The window's frame where the desktop has it, once it stands at `at` (or after a while).
  static QRect frameWhenAt(const QWidget& w, const QPoint& at) {
    qt::waitForDesktopFrame(w, [&](const QRect& f) { return f.topLeft() == at; });
    if (qt::onRealWindowSystem())
      if (const std::optional<QRect> desktop = qt::desktopFrameGeometry(w)) return *desktop;
    return qt::frameOf(w);
  }
  bool surveyIn_ = false;
};

// Each tool window, moved by its user to a place of their own, comes back with its frame exactly
// there however it is shown again: after its close box, after File › New (its row shows it again
// when the new job closed it), and after the program was left and started again, more than once.
TEST_F(ToolWindowPlaceTest, EveryToolWindowComesBackWhereItWasLeft) {
  const std::vector<ToolWindow> tools = registeredToolWindows();
  ASSERT_EQ(tools.size(), std::size(kToolWindowRoutes));
  int k = 0;
  for (const ToolWindow& tool : tools) {
    const ToolWindowRoute* route = routeOf(tool);
    ASSERT_NE(route, nullptr) << tool.positionField << " has no route in the table";
    SCOPED_TRACE(route->what);
    show(*route);
    auto shown = [&] { return window(programState().*route->slot); };
    qt::FigureWindow* w = shown();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << "its route did not show it";
    // Dragged by its title bar: the desktop moves the window to a place inside the screen.
    const QRect area = qt::areaFor(qt::frameOf(*w), qt::availableAreas());
    const QMargins frame = w->frameMargins();
    const QPoint target(area.left() + 29 + 17 * k, area.top() + 11 + 7 * k);
    w->windowHandle()->setPosition(target + QPoint(frame.left(), frame.top()));
    settle();
    const QRect left = frameWhenAt(*w, target);
    const hg::PixelRect model = hg::pixelPosition(programState().*route->slot);
    const char* rounds[] = {"its close box", "File › New", "a restart", "its close box",
                            "a restart"};
    for (const char* round : rounds) {
      SCOPED_TRACE(std::string("shown again after ") + round);
      const std::string again(round);
      if (again == "its close box") {
        user.close(hg::get(programState().*route->slot, "Name").str()).run();
      } else if (again == "File › New") {
        user.in(hg::kRoot).menu("nuevo");
        if (surveyIn_) user.press("Btn2");  // the survey not saved
        user.run();
        surveyIn_ = false;
      } else {
        restart();
      }
      settle();
      if (again != "File › New") {
        ASSERT_FALSE(visible(programState().*route->slot)) << "it was not closed";
      }
      show(*route);
      w = shown();
      ASSERT_NE(w, nullptr);
      ASSERT_TRUE(w->isVisible());
      const QRect now = frameWhenAt(*w, left.topLeft());
      EXPECT_EQ(std::pair(now.x(), now.y()), std::pair(left.x(), left.y()))
          << "its frame came back elsewhere";
      const hg::PixelRect place = hg::pixelPosition(programState().*route->slot);
      EXPECT_NEAR(place.x, model.x, 0.5);
      EXPECT_NEAR(place.y, model.y, 0.5);
    }
    user.close(hg::get(programState().*route->slot, "Name").str()).run();
    settle();
    ++k;
  }
}

// Every tool window's remembered place off the screen, as a start on a smaller screen finds it:
// right of it, left of and above it, far to the right, below it. Each window, shown by its route,
// opens with its whole frame on the screen and keeps its size.
class OffScreenToolWindowsTest : public ToolWindowPlaceTest {
 protected:
  void SetUp() override {
    Value prefs = test::smallerScreenPreferences(home.path());
    const double away[][4] = {{1.3, -0.4, 0.16, 0.7},
                              {-0.6, 1.2, 0.17, 0.66},
                              {2.5, 0.3, 0.16, 0.75},
                              {0.2, -0.9, 0.5, 0.2}};
    std::size_t k = 0;
    for (const ToolWindow& tool : registeredToolWindows()) {
      const auto& a = away[k++ % std::size(away)];
      prefs.setField(tool.positionField, Value::row({a[0], a[1], a[2], a[3]}));
    }
    test::saveStartPreferences(home.path(), prefs);
    k72("start");
    ASSERT_TRUE(hg::ishandle(fig())) << "the program did not start";
  }
};

TEST_F(OffScreenToolWindowsTest, EveryToolWindowOpensOnTheScreen) {
  const std::vector<ToolWindow> tools = registeredToolWindows();
  ASSERT_EQ(tools.size(), std::size(kToolWindowRoutes));
  for (const ToolWindow& tool : tools) {
    const ToolWindowRoute* route = routeOf(tool);
    ASSERT_NE(route, nullptr) << tool.positionField << " has no route in the table";
    SCOPED_TRACE(route->what);
    const Value remembered = programState().valoresPorDefecto.field(tool.positionField);
    show(*route);
    qt::FigureWindow* w = window(programState().*route->slot);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << "its route did not show it";
    const QRect area = qt::areaFor(qt::frameOf(*w), qt::availableAreas());
    const bool inside =
        qt::waitForDesktopFrame(*w, [&](const QRect& f) { return area.contains(f); });
    const QRect frame = qt::frameOf(*w);
    EXPECT_TRUE(inside) << "its frame " << frame.x() << ", " << frame.y() << " " << frame.width()
                        << " x " << frame.height() << " leaves the screen";
    const Value pos = hg::get(programState().*route->slot, "Position");
    const Value units = hg::get(programState().*route->slot, "Units");
    if (units.str() == "normalized") {
      EXPECT_GE(pos.number(0), 0.0);
      EXPECT_GE(pos.number(1), 0.0);
      EXPECT_LE(pos.number(0) + pos.number(2), 1.0 + 1e-3);
      EXPECT_LE(pos.number(1) + pos.number(3), 1.0 + 1e-3);
      if (route->row) {
        EXPECT_NEAR(pos.number(2), remembered.number(2), 0.002) << "its width is not kept";
      }
    }
    user.close(hg::get(programState().*route->slot, "Name").str()).run();
    settle();
  }
}

// Whether a one-line edit box shows the whole of its text, as the box paints it: the text fits
// between its frame and its inner margins, so nothing scrolls out of sight.
bool showsWholeText(const QLineEdit& e) {
  QStyleOptionFrame panel;
  panel.initFrom(&e);
  panel.lineWidth =
      e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &e) : 0;
  panel.midLineWidth = 0;
  panel.state |= QStyle::State_Sunken;
  const QRect inside = e.style()
                           ->subElementRect(QStyle::SE_LineEditContents, &panel, &e)
                           .marginsRemoved(e.textMargins());
  constexpr int kInnerMargin = 2;  // the box's own margin at either side of its text
  const double used = QFontMetricsF(e.font()).horizontalAdvance(e.text()) + 1;
  return used <= inside.width() - 2 * kInnerMargin;
}

TEST_F(WindowStackingProgramTest, TheTextBoxShowsItsWholePrompt) {
  importPoints(survey());
  menu("zoomextent");
  press(fig(), "BTNmenuDibujarTextos");
  user.click("QUELVARAXES", 487309.7, 4419231.4).run();
  settle();
  const QLineEdit* box = nullptr;
  for (const QLineEdit* e : mainWindow().findChildren<QLineEdit*>())
    if (e->isVisible() && e->text().toStdString() == texto("LEYENDAINGRESETEXTO")) box = e;
  ASSERT_NE(box, nullptr) << "no text box with the prompt";
  EXPECT_TRUE(showsWholeText(*box))
      << "the prompt is cut: the box is " << box->width() << " px wide";
}

// The error boxes shown now, by their text.
std::vector<std::string> errorsShown() {
  std::vector<std::string> said;
  for (hg::Handle h : hg::allChildren(hg::kRoot)) {
    if (hg::typeOf(h) != hg::Type::Figure || hg::get(h, "Visible").str() != "on") continue;
    for (hg::Handle t : hg::findall(h, hg::Query().tag("MessageBox"))) {
      if (hg::typeOf(t) != hg::Type::Text) continue;
      std::string text;
      for (const std::string& line : hg::get(t, "String").cellTexts())
        text += (text.empty() ? "" : " ") + line;
      said.push_back(text);
    }
  }
  return said;
}

TEST_F(WindowStackingProgramTest, HelpDecidesFromTheDesktopOpenersExitHoweverLateItComes) {
  // Stand-ins for the desktop's opener: one that finds no browser at once, one that finds none
  // only long after it started (held until the test lets it go, as a loaded machine holds it),
  // one ended by a signal, and one that hands the page to a browser that stays open.
  struct Opener {
    const char* what;
    bool held;     // still at work until the test lets it go
    int exitCode;  // 3: no program took the page, as xdg-open says it; -1: killed instead
  };
  const Opener openers[] = {
      {"fails after 0.1 s", false, 3},
      {"fails long after it started", true, 3},
      {"killed", false, -1},
      {"a browser that keeps running", true, 0},
  };
  for (const Opener& o : openers) {
    SCOPED_TRACE(o.what);
    test::ScratchFolder bin;
    const std::filesystem::path opener = bin / "xdg-open";
    {
      std::ofstream script(opener);
      script << "#!/bin/sh\necho \"$1\" > '" << (bin / "asked").string() << "'\n";
      if (o.held)
        script << "while [ ! -e '" << (bin / "go").string() << "' ]; do sleep 0.02; done\n";
      else
        script << "sleep 0.1\n";
      script << "touch '" << (bin / "ended").string() << "'\n";
      if (o.exitCode < 0)
        script << "kill -KILL $$\n";
      else
        script << "exit " << o.exitCode << "\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* path = ::getenv("PATH");
    test::ScopedEnv env("PATH", bin.path().string() + ":" + (path ? path : ""));
    qt::QtStandardDialogs desktop;  // the program's own browser call, not the test's
    hg::installStandardDialogs(&desktop);
    // Pumps the program's events until the opener has ended (or a few rounds when it is held).
    auto pumpUntilEnded = [&](bool ended) {
      // Only the program's events: the desktop's windows need no settling here.
      const auto pump = [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
      };
      for (int i = 0; i < 500 && (!ended || !std::filesystem::exists(bin / "ended")); ++i) {
        pump();
        QThread::msleep(10);
        if (!ended && i > 20) break;
      }
      for (int i = 0; i < 10; ++i) pump();
    };

    // The help row returns to the user while the opener is still at work.
    user.menu("menuAyudaAyuda").run();
    const bool heldBack = o.held && !std::filesystem::exists(bin / "ended");
    if (o.held) {
      EXPECT_TRUE(heldBack) << "the help row waited on the opener";
      pumpUntilEnded(false);
      EXPECT_TRUE(errorsShown().empty()) << "a failure said while the opener was still at work";
      EXPECT_EQ(hg::whyUnreachable(fig()), "") << "the main window does not take input";
      if (o.exitCode != 0) std::ofstream(bin / "go") << "";
    }
    pumpUntilEnded(o.exitCode != 0 || !o.held);
    // The opener's end reaches the program a moment after its last line.
    for (int i = 0; i < 300 && o.exitCode != 0 && errorsShown().empty(); ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents();
      QThread::msleep(10);
    }
    EXPECT_TRUE(std::filesystem::exists(bin / "asked")) << "the desktop's opener was not asked";
    const std::vector<std::string> said = errorsShown();
    if (o.exitCode != 0) {
      ASSERT_EQ(said.size(), 1u) << "the opener's failure was not said";
      EXPECT_EQ(said.front(), texto("ERRORNoBrowser"));
      user.press("OKButton").run();
      EXPECT_TRUE(errorsShown().empty());
    } else {
      EXPECT_TRUE(said.empty()) << "a browser that stays open was taken for a failure";
      std::ofstream(bin / "go") << "";  // the user closes the browser
      pumpUntilEnded(true);
      EXPECT_TRUE(errorsShown().empty()) << "closing the browser was taken for a failure";
    }
    hg::installStandardDialogs(&dialogs);
  }
}

}  // namespace
}  // namespace calvian
