// Kriging outside the contour window: a variogram typed in the contour window (the power model
// picked in its list) serves the profile and volume windows, whose answers agree with the
// kriging surface of the contour helper at the same places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "calc/data_points.h"
#include "calc/kriging_surface.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "profile_window_fixture.h"
#include "state/drawing_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/volumes_state.h"
#include "volume_window_fixture.h"

namespace calvian {
namespace {

using test::PlanPoint;
using val::Value;

// The contour helper's kriging of the program's data points with the program's variogram.
calc::KrigingSurface contourKriging() {
  calc::DataPoints points;
  for (hg::Handle h : drawingState().puntosDatoMDT.owners()) {
    points.x.push_back(hg::xdataOf(h)[0]);
    points.y.push_back(hg::ydataOf(h)[0]);
    points.z.push_back(hg::zdataOf(h)[0]);
  }
  const Value& v = terrainState().variograma;
  terrain::VariogramRecord record;
  record.Sill = v.field("Sill").number(0);
  record.Range = v.field("Range").number(0);
  record.model = v.field("model").number(0);
  record.b = v.field("b").number(0);
  record.r = v.field("r").number(0);
  return calc::KrigingSurface(calc::mergedDataPoints(points), record);
}

// A calculation window's fixture with the contour window's variogram block at hand.
template <class Window>
class WithTypedVariogram : public Window {
 protected:
  // Calculate › Contour lines, kriging, the variogram specified by hand: the power model picked
  // in the model list, then range and sill typed.
  void typePowerVariogram(const char* range, const char* sill) {
    this->menu("menucnivel");
    const hg::Handle w = toolWindows().cniv_fig;
    this->user.in(w).pick("popupmenu1", 2).press("radiobutton8").pick("popupmenu2", 7);
    this->user.type("edit4", range).type("edit5", sill).in(hg::kRoot).run();
  }

  // The power model picked by hand has no fitted exponent: the linear one, and the user is told.
  void expectDefaultPowerExponent() {
    const Value& v = terrainState().variograma;
    ASSERT_TRUE(v.isStruct());
    EXPECT_EQ(v.field("model").number(0), 7);
    EXPECT_EQ(v.field("b").number(0), 1);
    EXPECT_EQ(this->status(), texto("INFOExponentePotenciaPorDefecto"));
  }
};

class KrigedProfileTest : public WithTypedVariogram<test::ProfileWindowTest> {};

TEST_F(KrigedProfileTest, FollowsTheContourHelpersKrigingOfTheTypedPowerModel) {
  importPoints(survey(120, 29));
  press(fig(), "BTNmenuPerfiles");
  chooseData();
  typePowerVariogram("45.5", "9.2");
  expectDefaultPowerExponent();

  choose("popupmenu1", 2);
  const hg::Handle trace = profile({6.2, 79.1}, {47.5, 88.3}, {{14.6, 9.3}, {101.7, 58.2}});
  const auto tx = hg::xdataOf(trace), ty = hg::ydataOf(trace);
  const double length = std::hypot(tx[1] - tx[0], ty[1] - ty[0]);
  // The profile itself is the line drawn in the profile colour (black); the band is green.
  hg::Handle line = 0;
  for (hg::Handle h : linesIn(row(0).axes))
    if (hg::get(h, "Color") == Value::row({0, 0, 0})) line = h;
  ASSERT_NE(line, 0);
  const auto s = hg::xdataOf(line), z = hg::ydataOf(line);
  ASSERT_GT(s.size(), 10u);
  std::vector<double> px, py;
  for (double d : s) {
    px.push_back(tx[0] + d / length * (tx[1] - tx[0]));
    py.push_back(ty[0] + d / length * (ty[1] - ty[0]));
  }
  const calc::KrigingEstimate expected = contourKriging().at(px, py);
  for (std::size_t k = 0; k < s.size(); ++k)
    EXPECT_NEAR(z[k], expected.z[k], 1e-6) << "station " << s[k];
}

class KrigedVolumeTest : public WithTypedVariogram<test::VolumeWindowFixture> {};

TEST_F(KrigedVolumeTest, StandardAndAdvancedIntegrateTheContourHelpersKriging) {
  survey(70);
  openWindow();
  chooseData();
  typePowerVariogram("14.3", "3.1");
  expectDefaultPowerExponent();

  choose("popupmenu1", 2);
  chooseRegion(concave);
  level("121.5");
  push("pushbutton5");
  const Value standard = volumesState().SingleVolEstimate;
  ASSERT_EQ(standard.numel(), 2u);
  pushResult("pushbutton4");
  push("pushbutton6");
  const Value advanced = volumesState().VolEstimate;
  ASSERT_EQ(advanced.rows(), 2u);

  // The region as the plan holds it, and the kriged ground over the level integrated on it.
  const hg::Handle border = volumesState().regionIntegrationBorder.number(0);
  const auto bx = hg::xdataOf(border), by = hg::ydataOf(border);
  Ring region;
  for (std::size_t k = 0; k < bx.size(); ++k) region.push_back({bx[k] - X0, by[k] - Y0});
  // The midpoint rule of the fixture, its cell centres gathered and kriged in batches.
  std::vector<double> qx, qy;
  const double area = integral(region, [&](double x, double y) {
    qx.push_back(X0 + x), qy.push_back(Y0 + y);
    return 1.0;
  });
  const calc::KrigingSurface kriging = contourKriging();
  double sum = 0;
  for (std::size_t from = 0; from < qx.size(); from += 20000) {
    const std::size_t n = std::min<std::size_t>(20000, qx.size() - from);
    const calc::KrigingEstimate e =
        kriging.at(std::span(qx).subspan(from, n), std::span(qy).subspan(from, n));
    for (double z : e.z) sum += z - 121.5;
  }
  const double expected = sum * area / double(qx.size());
  EXPECT_NEAR(standard.number(0), expected, 0.01 * area);
  EXPECT_NEAR(advanced.number(0, 1), expected, 0.01 * area);
}

}  // namespace
}  // namespace calvian
