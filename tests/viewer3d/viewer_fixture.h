#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "mainwin/make_menu.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/events.h"
#include "started_program.h"
#include "state/viewer_state.h"
#include "viewer3d/camera_motion.h"
#include "viewer3d/mycameratoolbar.h"

namespace calvian::test {

// The started program with its 3-D view shown at 640 x 480 pixels, an irregular terrain drawn
// into DEMax, the controller's clock in the test's hands and the aspect-ratio hint already
// answered for this run.
class ViewerTest : public StartedProgramTest {
 protected:
  ViewerTest() {
    viewerState() = ViewerState{};
    viewerState().clock = [this] { return now; };
    installSubsystems();
    startProgram();
    viewerState().mycameratoolbarInfoDialogShown = 1;
  }
  // The window shown and the terrain drawn, as the terrain-model dialog does.
  void SetUp() override {
    hg::set(demfig(), {{"Units", "pixels"}, {"Position", val::Value::row({50, 60, 640, 480})}});
    hg::set(demfig(),
            {{"Units", "normalized"}, {"Visible", "on"}});  // units as the start-up left them
    drawTerrain();
  }
  ~ViewerTest() override { viewerState() = ViewerState{}; }

  static hg::Handle demfig() { return viewerState().DEMfig; }
  static hg::Handle demax() { return viewerState().DEMax; }
  static CameraUdata& udata() {
    CameraUdata* u = viewer3d::getUdata();
    if (!u) throw std::runtime_error("the viewer has no camera record");
    return *u;
  }
  static std::string mode() { return viewer3d::mycameratoolbar("getmode").str(); }

  // A 25 x 25 surface over survey coordinates, unevenly spaced, with a ridge and some noise.
  void drawTerrain() {
    std::vector<double> x, y, z;
    const int n = 25;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const double xi = 352100.37 + i * 12.5 + (j % 3) * 0.71;
        const double yj = 6182040.12 + j * 11.9 + (i % 4) * 0.53;
        x.push_back(xi);
        y.push_back(yj);
        z.push_back(812.4 + 14 * std::sin(i * 0.37) * std::cos(j * 0.21) +
                    ((i * 7 + j * 13) % 5) * 0.3);
      }
    const std::size_t un = static_cast<std::size_t>(n);
    hg::create(hg::Type::Surface, demax(),
               {{"XData", val::Value::matrix(un, un, x)},
                {"YData", val::Value::matrix(un, un, y)},
                {"ZData", val::Value::matrix(un, un, z)}});
    hg::set(demax(), {{"XLimMode", "auto"},
                      {"YLimMode", "auto"},
                      {"Units", "pixels"},
                      {"Position", val::Value::row({40, 30, 560, 420})}});
    hg::view(demax(), 3);
  }

  // The centre of the axes in window pixels.
  static viewer3d::Offset centre() {
    const val::Value p = hg::get(demax(), "Position");
    return {p.number(0) + p.number(2) / 2, p.number(1) + p.number(3) / 2};
  }

  // A drag from the centre by the given offsets (each a motion event 0.05 s after the last),
  // released at the last one `releaseAfter` seconds later.
  void drag(std::initializer_list<viewer3d::Offset> offsets, double releaseAfter = 1.0,
            viewer3d::Offset from = {}) {
    const viewer3d::Offset c = centre();
    const viewer3d::Offset start{c[0] + from[0], c[1] + from[1]};
    hg::mousePress(demfig(), start[0], start[1]);
    viewer3d::Offset last = start;
    for (const viewer3d::Offset& o : offsets) {
      now += 0.05;
      last = {start[0] + o[0], start[1] + o[1]};
      hg::mouseMotion(demfig(), last[0], last[1]);
    }
    now += releaseAfter;
    hg::mouseRelease(demfig(), last[0], last[1]);
  }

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

  // A menu item of the Tools menu by its language key.
  static hg::Handle menuItem(const std::string& key) {
    return hg::getappdata(demfig(), "menuHandles").field(key).number(0);
  }
  static hg::Handle tool(const std::string& field) {
    return hg::getappdata(demfig(), "handles").field(field).number(0);
  }
  // A context-menu item, posting the menu with a right press first.
  void contextItem(const std::string& tag) {
    const viewer3d::Offset c = centre();
    hg::mousePress(demfig(), c[0], c[1], hg::MouseButton::Right);
    hg::mouseRelease(demfig(), c[0], c[1]);
    const hg::Handles items = hg::findall(demfig(), hg::Query().tag(tag));
    ASSERT_EQ(items.size(), 1u) << tag;
    hg::menuActivated(items.front());
  }
  static void key(char c) { hg::keyPress(demfig(), std::string(1, c), std::string(1, c)); }

  double now = 1000;
};

}  // namespace calvian::test
