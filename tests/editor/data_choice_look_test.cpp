// Choosing the data points by a polygon in the contour window, as its user does it: the chosen
// points show as small red circles while the summary is read and get back the look each had,
// and the drawing is told of each of the two changes of look at once, not point by point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "platform/graphics/backend.h"
#include "platform/graphics/object_api.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"
#include "state/tool_windows_state.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

// Counts what the model tells about the marker properties of a set of points.
class MarkerChanges : public hg::ModelObserver {
 public:
  explicit MarkerChanges(hg::Handles watched) : watched_(watched.begin(), watched.end()) {
    hg::addObserver(this);
  }
  ~MarkerChanges() override { hg::removeObserver(this); }
  void propertyChanged(hg::Handle h, hg::PropId id) override {
    if (watched_.count(h) && isMarker(id)) ++single;
  }
  void propertiesChanged(std::span<const hg::PropertyChange> changes) override {
    ++batches;
    for (const hg::PropertyChange& c : changes)
      if (watched_.count(c.object) && isMarker(c.id)) ++batched;
  }
  void objectsChanged(std::span<const hg::Handle> objects,
                      std::span<const hg::PropId> ids) override {
    ++records;
    for (hg::Handle h : objects)
      if (watched_.count(h))
        for (hg::PropId id : ids) batched += isMarker(id);
  }
  int single = 0, batches = 0, records = 0, batched = 0;

 private:
  static bool isMarker(hg::PropId id) {
    return id == hg::prop::Marker || id == hg::prop::MarkerSize || id == hg::prop::MarkerFaceColor;
  }
  std::set<hg::Handle> watched_;
};

struct Look {
  std::string marker;
  double size;
  std::string face;
  bool operator==(const Look&) const = default;
};
Look lookOf(hg::Handle h) {
  return {hg::get(h, "Marker").str(), hg::get(h, "MarkerSize").number(0),
          val::mat2str(hg::get(h, "MarkerFaceColor"))};
}

class DataChoiceLookTest : public test::UserProgramTest {
 protected:
  static constexpr double X0 = 2604317.62, Y0 = 1251208.35;
  static double ground(double x, double y) {
    return 612.4 + 0.31 * x - 0.012 * (y - 14) * (y - 14) + 2.1 * std::sin(x / 5.7);
  }
  // Shots along a walked string and scattered ones over a site about 40 x 30, one shot twice.
  hg::Handles survey() {
    std::mt19937 rng(811);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> pts;
    auto shot = [&](double x, double y) { pts.push_back({X0 + x, Y0 + y, ground(x, y)}); };
    for (int i = 0; i < 23; ++i) shot(2.3 + 1.61 * i + 0.4 * u(rng), 5.1 + 0.83 * i + u(rng));
    for (int i = 0; i < 41; ++i) shot(1 + 38 * u(rng), 1 + 28 * u(rng));
    shot(17.77, 12.31);
    shot(17.77, 12.31);
    return importPoints(pts);
  }
  void at(double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    user.click("QUELVARAXES", X0 + x, Y0 + y, b);
  }
};

TEST_F(DataChoiceLookTest, ChosenPointsAreHighlightedTogetherAndGetTheirOwnLookBack) {
  const hg::Handles points = survey();
  ASSERT_EQ(points.size(), 66u);
  // A few points already drawn otherwise (as a job may bring them): other marker, size, face.
  hg::set(points[3], {{"Marker", Value("s")}, {"MarkerSize", Value(7.5)}});
  hg::set(points[30], {{"MarkerFaceColor", Value::row({0, 0.5, 1})}});
  hg::set(points[64], {{"Marker", Value("^")}, {"MarkerFaceColor", Value("none")}});
  std::map<hg::Handle, Look> before;
  for (hg::Handle h : points) before[h] = lookOf(h);

  MarkerChanges told(points);
  std::vector<hg::Handle> shownRed;
  std::size_t shownOther = 0;
  menu("menucnivel");
  user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
  // A quadrilateral over most of the site, leaving out its western strip.
  at(6.2, -0.4);
  at(40.3, 0.6);
  at(39.1, 30.4);
  at(5.4, 29.7, hg::MouseButton::Right);
  user.then("read the summary", [&] {
    const Look red{"o", 2, "[1 0 0]"};
    for (hg::Handle h : drawingState().puntosDatoMDT)
      if (lookOf(h) == red)
        shownRed.push_back(h);
      else
        ++shownOther;
  });
  user.press("OKButton").run();

  const hg::Handles& chosen = drawingState().puntosDatoMDT;
  std::size_t inside = 0;
  for (hg::Handle h : points) inside += hg::xdataOf(h)[0] > X0 + 6.3;
  ASSERT_GE(chosen.size(), inside);
  ASSERT_LT(chosen.size(), points.size());
  EXPECT_EQ(shownRed.size(), chosen.size());
  EXPECT_EQ(shownOther, 0u);
  for (hg::Handle h : points) EXPECT_EQ(lookOf(h), before[h]) << "point " << h;
  // One record for the highlight and one per look given back, each with the three properties of
  // its points, and no change told on its own.
  std::vector<Look> looks;
  for (hg::Handle h : chosen)
    if (std::find(looks.begin(), looks.end(), before[h]) == looks.end()) looks.push_back(before[h]);
  EXPECT_EQ(told.single, 0);
  EXPECT_EQ(told.batches, 0);
  EXPECT_EQ(told.records, 1 + static_cast<int>(looks.size()));
  EXPECT_EQ(told.batched, static_cast<int>(6 * chosen.size()));
}

}  // namespace
}  // namespace calvian
