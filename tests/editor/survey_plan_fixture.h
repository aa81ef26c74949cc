#pragma once

// The plan of a small site at survey coordinates off any grid, as the line and annotation tools
// meet it in the started program: two layers added so that layer 3 is current, the lines to work
// on brought in by File › Import › DXF onto layer 2, the snap tolerance dragged to about 0.4
// after the first import (which sets its own), each tool chosen from its menu row after its lines
// are in (an import ends the tool in use), and every press, motion and release played by the
// scripted user.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "plan_user_fixture.h"
#include "platform/graphics/typed_access.h"

namespace calvian::test {

class SurveyPlanTest : public PlanUserTest {
 protected:
  void SetUp() override {
    PlanUserTest::SetUp();
    if (HasFatalFailure()) return;
    addLayers({"Kerbs", "Fences"});
    showPlan();
  }
  static void showPlan() { setView(5030.2, 5050.7, 7210.1, 7226.5); }

  // File › Import › DXF of one 3-D polyline onto layer 2: the line drawn.
  hg::Handle line3d(const std::vector<double>& x, const std::vector<double>& y,
                    const std::vector<double>& z) {
    pick(fig(), "PopUpDeCapas", 2);
    const hg::Handle h = importLine3d(x, y, z);
    pick(fig(), "PopUpDeCapas", 3);
    showPlan();
    return h;
  }
  // File › Import › DXF of one polyline without heights onto layer 2: the line drawn.
  hg::Handle line2d(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<std::array<double, 2>> vertices;
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) vertices.push_back({x[i], y[i]});
    pick(fig(), "PopUpDeCapas", 2);
    const hg::Handle h = importPolyline(vertices);
    pick(fig(), "PopUpDeCapas", 3);
    showPlan();
    return h;
  }
  // File › Preferences › Snap tolerance, dragged to about 0.4.
  void snapTolerance() {
    PlanUserTest::snapTolerance(5040.0, 7218.0, 0.2, 0.1);
    ASSERT_NEAR(programState().valoresPorDefecto.field("tol").number(0), 0.4, 0.1);
  }

  void left(double x, double y) { pressAt(x, y); }
  void right(double x, double y) { pressAt(x, y, hg::MouseButton::Right); }
  void move(double x, double y) { moveTo(x, y); }
  static std::vector<double> xs(hg::Handle h) { return hg::get(h, "XData").toVector(); }
  static std::vector<double> ys(hg::Handle h) { return hg::get(h, "YData").toVector(); }
  static std::vector<double> zs(hg::Handle h) { return hg::get(h, "ZData").toVector(); }
  static double userdata(hg::Handle h) { return hg::userDataOf(h).number(0); }
  static std::size_t undoCount() { return programState().undoList.size(); }
};

}  // namespace calvian::test
