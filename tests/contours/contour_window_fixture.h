#pragma once

// The contour window as its user meets it: the program started as it starts, survey points
// imported from a file, the window opened from Calculate › Contour lines or its toolbar button,
// and every step after that taken through the window's own controls and clicks in the plan by
// the scripted user.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "contours/dibujarcnivel.h"
#include "contours/draw_contour.h"
#include "contours/launchers.h"
#include "contours/menucnivel_export.h"
#include "dialogs/gui_handles.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "pointer_at.h"
#include "shown_texts.h"
#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "terrain/default_variogram.h"
#include "user_program.h"

namespace calvian::test {

class ContourWindowFixture : public UserProgramTest {
 public:
  using Vertices = std::vector<std::array<double, 2>>;

  // The corner of the surveyed ground; plan coordinates of the helpers are relative to it.
  static constexpr double X0 = 431218.37, Y0 = 4472106.52;

  // A valley side: rising to the east, a shallow hollow along y = 14, a gentle swell.
  static double height(double x, double y) {
    return 612.4 + 0.85 * x + 0.011 * (y - 14) * (y - 14) + 1.6 * std::sin(x / 9.0);
  }

 protected:
  // With `duplicatePlace` every survey ends with two more points at one place.
  explicit ContourWindowFixture(bool duplicatePlace = false) : duplicatePlace_(duplicatePlace) {
    contourState().results = ContourResults{};
    contourState().H_TINspline = val::Value();
    contourState().CS_TINspline = val::Value();
    contourState().clabelTINspline.clear();
    terrainState().Agujeros.clear();
    terrainState().PoligonalPuntosDatoMDT = 0;
  }
  ~ContourWindowFixture() override { contourState().results = ContourResults{}; }

  static hg::Handle window() { return toolWindows().cniv_fig; }
  static dialogs::GuiHandles handles() { return dialogs::GuiHandles::of(window()); }
  static hg::Handle control(const std::string& tag) { return handles()[tag]; }
  static bool enabled(const std::string& tag) { return UserProgramTest::enabled(control(tag)); }
  static bool visible(const std::string& tag) { return UserProgramTest::visible(control(tag)); }
  static bool shown() { return UserProgramTest::visible(window()); }
  using UserProgramTest::enabled;
  using UserProgramTest::visible;

  // Survey points of the valley side at irregular places (x in [5, 30], y in [4, 24] relative
  // to X0, Y0), imported through the File menu; the point objects in the file's order.
  hg::Handles survey(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<SurveyPoint> pts;
    for (int i = 0; i < n; ++i) {
      const double x = 5 + 25 * u(rng) + 0.013 * i, y = 4 + 20 * u(rng);
      pts.push_back({X0 + x, Y0 + y, height(x, y)});
    }
    if (duplicatePlace_) {
      pts.push_back({X0 + 17.2, Y0 + 14.1, height(17.2, 14.1)});
      pts.push_back({X0 + 17.2, Y0 + 14.1, height(17.2, 14.1)});
    }
    return importPoints(pts);
  }

  // Calculate › Contour lines, or the window's toolbar button.
  void openWindow() { menu("menucnivel"); }
  void openByToolbar() { press(fig(), "BTNmenuCNivel"); }

  // The window's controls, pressed, typed and picked by the user.
  using UserProgramTest::pick;
  using UserProgramTest::press;
  using UserProgramTest::type;
  void press(const std::string& tag) { UserProgramTest::press(window(), tag); }
  void type(const std::string& tag, const std::string& text) {
    UserProgramTest::type(window(), tag, text);
  }
  void pick(const std::string& tag, double entry) { UserProgramTest::pick(window(), tag, entry); }

  // Clicks in the plan relative to X0, Y0.
  void clickAt(double x, double y) { click(X0 + x, Y0 + y); }
  void rightClickAt(double x, double y) { rightClick(X0 + x, Y0 + y); }

  // A closed polygon in the plan: a left click per vertex, a right click on the last.
  void clickPolygon(const Vertices& v) {
    user.in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
      user.click("QUELVARAXES", X0 + v[i][0], Y0 + v[i][1]);
    user.click("QUELVARAXES", X0 + v.back()[0], Y0 + v.back()[1], hg::MouseButton::Right);
  }

  // The data polygon: the window's define button, the polygon clicked in the plan, and the
  // summary of the chosen points closed.
  void choosePolygon(const Vertices& v) {
    user.in(window()).press("pushbutton10");
    clickPolygon(v);
    user.press("OKButton");
    user.run();
  }

  // A hole: the window's add-hole button and the polygon clicked in the plan.
  void addHole(const Vertices& v) {
    user.in(window()).press("pushbutton21");
    clickPolygon(v);
    user.run();
  }

  void typeLevels(const std::string& from, const std::string& step, const std::string& to) {
    user.in(window()).type("edit1", from).type("edit2", step).type("edit3", to).in(hg::kRoot).run();
  }

  // 1 cubic, 2 kriging, 3 linear over a triangulation.
  void chooseMethod(double method) { pick("popupmenu1", method); }

  // The calculate button.
  void calculate() { press("pushbutton4"); }

  // The levels of the contour layer's lines now drawn as the results of `set`.
  static std::vector<double> levelsOf(const hg::Handles& set) {
    std::vector<double> out;
    for (hg::Handle h : set)
      if (hg::ishandle(h) && !hg::zdataOf(h).empty()) out.push_back(hg::zdataOf(h)[0]);
    return out;
  }

 private:
  bool duplicatePlace_;
};

}  // namespace calvian::test

namespace calvian::contours {

using val::Value;

// The window's own tests survey with a duplicate place.
class ContourWindowTest : public test::ContourWindowFixture {
 protected:
  ContourWindowTest() : ContourWindowFixture(true) {}
};

}  // namespace calvian::contours
