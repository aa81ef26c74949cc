#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/gui_handles.h"
#include "dialogs/preference_store.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/figure_output.h"
#include "platform/render/figure_painter.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/viewer_state.h"
#include "user_program.h"
#include "viewer3d/camera_motion.h"
#include "viewer3d/mycameratoolbar.h"

namespace calvian::test {

// The program started as it starts, survey points imported, and the terrain model drawn by the
// terrain-model window into the 3-D view, which the Draw button shows. The camera is then driven
// only by the user: tools, menus, the context menu, drags in the view and keys. The controller's
// clock is in the test's hands, the view is 640 x 480 pixels and, unless a test says otherwise,
// the aspect-ratio hint was ticked away in an earlier run.
class ViewerTest : public UserProgramTest {
 protected:
  ViewerTest() {
    // Pictures need fonts, which need a GUI application; it runs headless.
    if (!QGuiApplication::instance()) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "viewer3d_tests";
      static char* argv[] = {name, nullptr};
      new QGuiApplication(argc, argv);
    }
    hg::installFigureWriter(render::exportFigure);
    const auto saved = viewerState().documentSaved;
    viewerState() = ViewerState{};
    viewerState().documentSaved = saved;
    viewerState().clock = [this] { return now; };
  }
  ~ViewerTest() override {
    hg::installFigureWriter(nullptr);
    viewerState() = ViewerState{};
  }

  void SetUp() override {
    UserProgramTest::SetUp();
    if (HasFatalFailure()) return;
    if (hintTicked)
      dialogs::setpref("mycameratoolbar", "donotshowinfodlg", val::Value(texto("MENUAPROBAR")));
    drawModel();
    if (!HasFatalFailure() && startFromDefaultView) tool("BTNResetCameraAndSceneLight");
  }

  // --- Reaching the 3-D view -------------------------------------------------------------------

  // Survey points of a curved slope with a hollow, at irregular places, with a repeated place.
  static std::vector<SurveyPoint> survey() {
    std::vector<SurveyPoint> pts;
    for (int i = 0; i < 46; ++i) {
      const double a = i * 2.39996, r = 9.5 * std::sqrt(i + 0.6);
      const double x = 352140.37 + r * std::cos(a) * 1.3 + (i % 5) * 0.417;
      const double y = 6182080.12 + r * std::sin(a) * 0.9 - (i % 3) * 0.293;
      pts.push_back({x, y, height(x, y)});
    }
    pts.push_back(pts[11]);  // a point measured twice
    pts.push_back({pts[23].x, pts[23].y, pts[23].z + 0.04});
    return pts;
  }
  static double height(double x, double y) {
    const double u = x - 352140.37, v = y - 6182080.12;
    return 812.4 + 0.11 * u - 0.07 * v + 6 * std::sin(u / 17) * std::cos(v / 23) -
           4 * std::exp(-(u * u + v * v) / 900);
  }
  // A data polygon around every survey point, not aligned with the plan's grid.
  static std::vector<std::array<double, 2>> dataPolygon() {
    return {{352073.1, 6182061.4}, {352131.8, 6182026.9}, {352212.6, 6182049.3},
            {352208.2, 6182121.7}, {352141.5, 6182134.8}, {352069.4, 6182103.2}};
  }

  static hg::Handle terrainWindow() { return toolWindows().mdt_fig; }
  static dialogs::GuiHandles terrainControls() { return dialogs::GuiHandles::of(terrainWindow()); }

  // Calculate › Terrain model, Definir, the polygon clicked in the plan, the method, Draw.
  // Method 1 cubic, 2 kriging, 3 linear TIN.
  void drawModel(int method = 3) {
    if (!dataImported) {
      importPoints(survey());
      dataImported = true;
    }
    menu("menumdt");
    defineData();
    pick(terrainWindow(), "popupmenu1", method);
    press(terrainWindow(), "pushbutton14");
    ASSERT_TRUE(visible(demfig())) << "Draw did not show the 3-D view";
    placeView();
  }
  void defineData() {
    user.in(terrainWindow()).press("pushbutton1").in(hg::kRoot);
    const auto poly = dataPolygon();
    for (std::size_t i = 0; i + 1 < poly.size(); ++i)
      user.click("QUELVARAXES", poly[i][0], poly[i][1]);
    user.click("QUELVARAXES", poly.back()[0], poly.back()[1], hg::MouseButton::Right);
    user.press("OKButton");  // the summary of the chosen points
    user.run();
  }
  // The view at a known size, as the user leaves it after dragging its frame.
  void placeView() {
    hg::set(demfig(), {{"Units", "pixels"}, {"Position", val::Value::row({50, 60, 640, 480})}});
    hg::figureResized(demfig(), {50, 60, 640, 480});
    hg::set(demfig(), "Units", "normalized");
  }

  static std::string title() { return hg::get(fig(), "Name").str(); }
  static hg::Handle demfig() { return viewerState().DEMfig; }
  static hg::Handle demax() { return viewerState().DEMax; }
  static const CameraUdata& udata() {
    const CameraUdata* u = viewer3d::getUdata();
    if (!u) throw std::runtime_error("the viewer has no camera record");
    return *u;
  }
  static std::string mode() { return udata().mode; }

  // --- The user in the 3-D view ----------------------------------------------------------------
  // Each acts at once, so that answers queued before it are there for the dialogs it opens; each
  // refuses, as the scripted user does, what the user cannot reach.

  // Throws, naming it, when the user cannot reach this object now.
  static void reach(hg::Handle h, const std::string& what) {
    if (const std::string why = hg::whyUnreachable(h); !why.empty())
      throw hg::UserCannotAct("Scripted user: cannot " + what + " of the 3-D view: " + why);
  }
  // A tool of the camera toolbar or a menu or context-menu row of the view, by its tag, or by
  // its field in the tools' record for the tools that have no tag.
  void tool(const std::string& tag) {
    hg::Handle found = hg::kRoot;
    for (hg::Handle h : hg::findall(demfig(), hg::Query().tag(tag)))
      if (hg::typeOf(h) == hg::Type::Uipushtool || hg::typeOf(h) == hg::Type::Uitoggletool ||
          hg::typeOf(h) == hg::Type::Uimenu)
        found = h;
    if (found == hg::kRoot) {
      const val::Value tools = hg::getappdata(demfig(), "handles");
      if (const val::Value* t = tools.isStruct() ? tools.findField(tag) : nullptr)
        found = t->number(0);
    }
    if (found == hg::kRoot) throw hg::UserCannotAct("Scripted user: the 3-D view has no " + tag);
    reach(found, "choose " + tag);
    hg::menuActivated(found);
  }
  static hg::Handle toolHandle(const std::string& field) {
    return hg::getappdata(demfig(), "handles").field(field).number(0);
  }
  static hg::Handle menuItem(const std::string& key) {
    return hg::getappdata(demfig(), "menuHandles").field(key).number(0);
  }
  // A row of the view's File or Tools menu, by the language key of its label.
  void menuRow(const std::string& key) {
    reach(menuItem(key), "choose the menu row " + key);
    hg::menuActivated(menuItem(key));
  }
  // A right press in the view posts the camera context menu; then its item is chosen.
  void contextItem(const std::string& tag) {
    pressIn(centre(), hg::MouseButton::Right);
    releaseIn(centre());
    tool(tag);
  }

  // The centre of the axes in window pixels.
  static viewer3d::Offset centre() {
    const val::Value p = hg::get(demax(), "Position");
    return {p.number(0) + p.number(2) / 2, p.number(1) + p.number(3) / 2};
  }
  // Pointer events at window pixels of the view. The press goes to the window's handler, which
  // also takes it when the background switch has hidden the axes' box.
  static void pressIn(viewer3d::Offset at, hg::MouseButton button = hg::MouseButton::Left) {
    reach(demfig(), "press in the window");
    hg::mousePress(demfig(), at[0], at[1], button);
  }
  static void moveIn(viewer3d::Offset at) {
    reach(demfig(), "move in the window");
    hg::mouseMotion(demfig(), at[0], at[1]);
  }
  static void releaseIn(viewer3d::Offset at) {
    reach(demfig(), "release in the window");
    hg::mouseRelease(demfig(), at[0], at[1]);
  }
  static void clickIn(viewer3d::Offset at) {
    pressIn(at);
    releaseIn(at);
  }
  // A drag from the centre (or `from` it) by the given offsets, each motion 0.05 s after the
  // last, released at the last one `releaseAfter` seconds later.
  void drag(std::initializer_list<viewer3d::Offset> offsets, double releaseAfter = 1.0,
            viewer3d::Offset from = {}) {
    const viewer3d::Offset c = centre();
    const viewer3d::Offset start{c[0] + from[0], c[1] + from[1]};
    pressIn(start);
    viewer3d::Offset last = start;
    for (const viewer3d::Offset& o : offsets) {
      now += 0.05;
      last = {start[0] + o[0], start[1] + o[1]};
      moveIn(last);
    }
    now += releaseAfter;
    releaseIn(last);
  }
  // A key typed in the view, the window the user last clicked in.
  static void key(char c) {
    reach(demfig(), "type in the window");
    hg::set(hg::kRoot, "CurrentFigure", val::Value(demfig()));
    hg::keyPress(demfig(), std::string(1, c), std::string(1, c));
  }

  // --- The camera --------------------------------------------------------------------------------

  struct Camera {
    hg::Point3 pos, target, up;
    double va;
  };
  static Camera camera() {
    return {hg::campos(demax()), hg::camtarget(demax()), hg::camup(demax()), hg::camva(demax())};
  }
  static void setCamera(const Camera& c) {
    hg::campos(demax(), c.pos);
    hg::camtarget(demax(), c.target);
    hg::camup(demax(), c.up);
    hg::camva(demax(), c.va);
  }
  static void expectSameCamera(const Camera& a, const Camera& b, double tol = 1e-6) {
    const double scale =
        std::hypot(a.pos[0] - a.target[0], a.pos[1] - a.target[1], a.pos[2] - a.target[2]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(a.pos[i], b.pos[i], tol * scale) << "position " << i;
      EXPECT_NEAR(a.target[i], b.target[i], tol * scale) << "target " << i;
      EXPECT_NEAR(a.up[i], b.up[i], tol) << "up " << i;
    }
    EXPECT_NEAR(a.va, b.va, tol);
  }
  // The camera a user action leaves equals the camera the expected operations make from the
  // same start.
  void expectActionDoes(const std::function<void()>& action,
                        const std::function<void()>& expected) {
    const Camera start = camera();
    action();
    const Camera got = camera();
    setCamera(start);
    expected();
    expectSameCamera(got, camera());
  }

  // Values equal to the bit, NaN equal to NaN (the model is NaN outside the data).
  static bool sameValue(const val::Value& a, const val::Value& b) {
    if (a.isStruct() && b.isStruct()) {
      if (a.fieldNames() != b.fieldNames() || a.numel() != b.numel()) return false;
      for (std::size_t i = 0; i < a.numel(); ++i)
        for (const std::string& f : a.fieldNames())
          if (!sameValue(a.field(f, i), b.field(f, i))) return false;
      return true;
    }
    if (!a.isNumeric() || !b.isNumeric() || a.dims() != b.dims()) return a == b;
    const auto x = a.numbers(), y = b.numbers();
    for (std::size_t k = 0; k < x.size(); ++k)
      if (!(x[k] == y[k] || (std::isnan(x[k]) && std::isnan(y[k])))) return false;
    return true;
  }

  bool hintTicked = true;
  // The camera reset by the user to the default 3-D view before the test, its view angle then
  // kept while the camera moves.
  bool startFromDefaultView = false;
  bool dataImported = false;
  double now = 1000;
};

}  // namespace calvian::test
