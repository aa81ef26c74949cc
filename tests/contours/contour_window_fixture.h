#pragma once

// The contour window as the started program makes it, with the real contour helper, and the
// scripted steps of a user: a data polygon clicked in the plan, levels typed, a method chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/shell_actions.h"
#include "app/tool_windows.h"
#include "contours/dibujarcnivel.h"
#include "contours/draw_contour.h"
#include "contours/launchers.h"
#include "contours/menucnivel_export.h"
#include "mainwin/tool_window_controls.h"
#include "mainwin/traducir_textos.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/events.h"
#include "remote/exchange_folders.h"
#include "scratch_folder.h"
#include "shown_texts.h"
#include "state/contour_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "terrain/default_variogram.h"
#include "tool_windows_fixture.h"

namespace calvian::test {

// The started program with its tool windows, the contour window reachable through its
// callbacks, and the real contour helper of the build.
class ContourWindowFixture : public ToolWindowsTest {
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
  static dialogs::GuiHandles handles() { return toolWindowHandles(window()); }
  static void callback(const char* tag) {
    contours::menucnivel().call(std::string(tag) + "_Callback", handles()[tag]);
  }
  static void setValue(const char* tag, double v) {
    hg::set(handles()[tag], "Value", val::Value(v));
  }

  // Survey points of the plane z = x at irregular places (x, y relative to X0, Y0).
  hg::Handles survey(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    hg::Handles pts;
    for (int i = 0; i < n; ++i) {
      const double x = 5 + 25 * u(rng) + 0.013 * i, y = 4 + 20 * u(rng);
      pts.push_back(point(x, y, X0 + x));
    }
    if (duplicatePlace_) {
      pts.push_back(point(17.2, 14.1, X0 + 17.2));
      pts.push_back(point(17.2, 14.1, X0 + 17.2));
    }
    return pts;
  }

  // The data polygon, clicked in the plan after the window's define button.
  void choosePolygon(const std::vector<std::array<double, 2>>& v) {
    user.press("OKButton");  // the summary of the chosen points
    callback("pushbutton10");
    for (std::size_t i = 0; i + 1 < v.size(); ++i) left(v[i][0], v[i][1]);
    right(v.back()[0], v.back()[1]);
  }

  void typeLevels(const std::string& from, const std::string& step, const std::string& to) {
    hg::set(handles()["edit1"], "String", val::Value(from));
    hg::set(handles()["edit2"], "String", val::Value(step));
    hg::set(handles()["edit3"], "String", val::Value(to));
    callback("edit3");
  }

  void chooseMethod(double method) {
    setValue("popupmenu1", method);
    callback("popupmenu1");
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
