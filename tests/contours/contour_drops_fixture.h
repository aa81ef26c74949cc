#pragma once

// Drop and bubble paths as their user makes them: survey points of a curved ground imported,
// Calculate › Drop and bubble paths, the data polygon clicked, kriging with the variogram typed
// in the window, and start points clicked in the plan after the drop or bubble button.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "contour_window_fixture.h"
#include "state/contour_state.h"

namespace calvian::test {

class ContourDropsFixture : public ContourWindowFixture {
 protected:
  ContourDropsFixture() { contourState().Gotas.clear(); }
  ~ContourDropsFixture() override { contourState().Gotas.clear(); }

  using Ground = double (*)(double, double);

  // A hollow lowest near (14, 16), steeper to the east, with a ripple.
  static double bowl(double x, double y) {
    return 431.7 + 0.1 * ((x - 14) * (x - 14) + 0.8 * (y - 16) * (y - 16)) +
           0.3 * std::sin(0.4 * x + 0.2 * y);
  }
  // A rounded top near (15, 13).
  static double dome(double x, double y) {
    return 472.2 - 0.1 * ((x - 15) * (x - 15) + 1.2 * (y - 13) * (y - 13)) +
           0.2 * std::cos(0.3 * x - 0.5 * y);
  }

  // Survey points of a ground over the plan square [0, 30]² shifted by `dx` (relative to X0,
  // Y0), at irregular places, with two shots at one place; imported through the File menu.
  hg::Handles surveyOf(Ground z, double dx = 0, unsigned seed = 11, const char* file = "gr.csv") {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<SurveyPoint> pts;
    for (int i = 0; i < 64; ++i) {
      const double x = 0.4 + 29.3 * u(rng), y = 0.3 + 29.5 * u(rng);
      pts.push_back({X0 + dx + x, Y0 + y, z(x, y)});
    }
    for (const auto& [x, y] : {std::pair{0.2, 0.1}, {29.9, 0.4}, {29.6, 29.8}, {0.3, 29.7}})
      pts.push_back({X0 + dx + x, Y0 + y, z(x, y)});
    pts.push_back({X0 + dx + 20.5, Y0 + 9.25, z(20.5, 9.25)});
    pts.push_back({X0 + dx + 20.5, Y0 + 9.25, z(20.5, 9.25)});
    return importPoints(pts, file);
  }

  // The data polygon around the ground imported at `dx`.
  void chooseGround(double dx = 0) {
    choosePolygon({{dx - 1.2, -1.1}, {dx + 31.3, -0.8}, {dx + 30.9, 31.2}, {dx - 0.9, 30.8}});
  }

  // Kriging, with the variogram typed in the window ("Especificar", sill, range).
  void typedKriging(const std::string& sill, const std::string& range) {
    chooseMethod(2);
    press("radiobutton8");
    type("edit5", sill);
    type("edit4", range);
  }

  // Levels over the bowl and the calculate button.
  void calculateBowl() {
    typeLevels("432", "2", "470");
    calculate();
  }

  // The drop (pushbutton19) or bubble (pushbutton26) button, start points clicked in the plan
  // (relative to X0, Y0), then Enter.
  void tracePaths(const char* button, const Vertices& starts) {
    user.in(window()).press(button).in(hg::kRoot);
    for (const auto& s : starts) user.click("QUELVARAXES", X0 + s[0], Y0 + s[1]);
    user.key("\r", "return");
    user.run();
  }

  // A path line deleted in the drawing: Edit › Select › By picking, a press on it, Edit › Delete.
  void deletePath(hg::Handle path) {
    const auto x = hg::xdataOf(path), y = hg::ydataOf(path);
    menu("seleccionPorPicado");
    click(x[x.size() / 3], y[y.size() / 3]);
    menu("menuEliminar");
  }

  // File › New, not saving the changes.
  void newJobWithoutSaving() { user.in(hg::kRoot).menu("nuevo").press("Btn2").run(); }
};

}  // namespace calvian::test
