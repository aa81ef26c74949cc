#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/graphics/find_objects.h"
#include "render_fixture.h"

namespace calvian::render {
namespace {

using hg::create;
using hg::Type;
using val::Value;

constexpr int kRows = 23, kCols = 31;

// Survey coordinates on uneven spacing, a rough lit terrain with a few blank nodes.
struct Terrain {
  std::vector<double> x, y, z;
  Terrain() {
    for (int c = 0; c < kCols; ++c) x.push_back(352417.3 + 7.1 * c + 2.3 * std::sin(c * 1.7));
    for (int r = 0; r < kRows; ++r) y.push_back(6213880.6 + 5.3 * r + 1.9 * std::cos(r * 2.3));
    for (int c = 0; c < kCols; ++c)
      for (int r = 0; r < kRows; ++r)
        z.push_back(412.0 + 6 * std::sin(0.37 * c + 0.11 * r) + 3 * std::cos(0.53 * r * r / 7.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int k : {5, 6, 5 + kRows, 200, 201, 450}) z[k] = nan;
  }
  Value zData() const { return Value::matrix(kRows, kCols, z); }
};

class SurfaceCacheTest : public RenderTest {
 protected:
  // A 3-D view in its own window, with a light, the terrain in it and the same fixed limits.
  hg::Handle view(hg::Handle axes, const Terrain& t,
                  std::vector<std::pair<std::string, Value>> more = {}) {
    hg::set(axes, {{"XLim", row({352410, 352640})},
                   {"YLim", row({6213875, 6214000})},
                   {"ZLim", row({395, 430})},
                   {"CLim", row({400, 425})},
                   {"View", row({-37.5, 30})}});
    create(Type::Light, axes, {{"Position", row({1, 0.4, 1})}});
    std::vector<std::pair<std::string, Value>> props = {
        {"XData", Value::row(t.x)}, {"YData", Value::row(t.y)}, {"ZData", t.zData()},
        {"CData", t.zData()},       {"FaceColor", "interp"},    {"EdgeColor", "none"},
        {"FaceLighting", "gouraud"}};
    for (auto& p : more) props.push_back(p);
    hg::Handle s = create(Type::Surface, axes, {});
    for (const auto& [name, value] : props) hg::set(s, name, value);
    return s;
  }
  hg::Handle otherAxes() {
    const hg::Handle f = create(
        Type::Figure, hg::kRoot,
        {{"Visible", "off"}, {"Position", row({0, 0, 400, 300})}, {"Color", row({1, 1, 1})}});
    return create(Type::Axes, f, {{"Units", "pixels"}, {"Position", row({50, 50, 300, 200})}});
  }
  static int differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
};

// The data a picture keeps for the next one must never show once the object has changed: each
// change made to a drawn surface gives the picture of a new surface made with it.
TEST_F(SurfaceCacheTest, APictureAfterAChangeIsThatOfASurfaceMadeWithIt) {
  const Terrain t;
  Terrain raised = t;
  raised.z[300] += 9;  // one node inside
  Terrain moved = t;
  moved.x[12] += 3.5;
  Terrain blank = t;
  blank.z[333] = std::numeric_limits<double>::quiet_NaN();
  struct Change {
    const char* what;
    std::vector<std::pair<std::string, Value>> props;
  };
  const std::vector<Change> changes = {
      {"one height", {{"ZData", raised.zData()}}},
      {"one colour value", {{"CData", raised.zData()}}},
      {"one column's x", {{"XData", Value::row(moved.x)}}},
      {"a node blanked", {{"ZData", blank.zData()}}},
      {"flat faces", {{"FaceColor", Value("flat")}}},
      {"edges drawn", {{"EdgeColor", Value("k")}}},
      {"flat lighting", {{"FaceLighting", Value("flat")}}},
      {"direct colours", {{"CDataMapping", Value("direct")}}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const hg::Handle s = view(ax, t);
    const QImage before = renderFigure(fig);
    EXPECT_EQ(differences(before, renderFigure(fig)), 0);
    for (const auto& [name, value] : change.props) hg::set(s, name, value);
    const QImage after = renderFigure(fig);
    const hg::Handle fresh = otherAxes();
    view(fresh, t, change.props);
    const QImage made = renderFigure(hg::figureOf(fresh));
    EXPECT_GT(differences(before, made), 0);
    EXPECT_EQ(differences(after, made), 0);
    hg::deleteObject(hg::figureOf(fresh));
    hg::deleteObjects(hg::children(ax));
  }
}

// What a frame keeps of the projection and the shading follows the camera, the light and the
// surface's material.
TEST_F(SurfaceCacheTest, TheCameraTheLightAndTheMaterialShowInTheNextPicture) {
  const Terrain t;
  const hg::Handle s = view(ax, t);
  const hg::Handle light = hg::findall(ax, hg::Query().type(Type::Light)).front();
  FigureRenderer window(fig);  // keeps the surface's data in use, as an open window does
  const QImage first = window.render().copy();
  struct Step {
    const char* what;
    std::function<void(hg::Handle axes, hg::Handle surface, hg::Handle light)> apply;
  };
  const std::vector<Step> steps = {
      {"light moved",
       [](auto, auto, auto l) {
         hg::set(l, "Position", row({-1, 0.2, 0.3}));
       }},
      {"view turned",
       [](auto a, auto, auto) {
         hg::set(a, "View", row({20, 55}));
       }},
      {"perspective", [](auto a, auto, auto) { hg::set(a, "Projection", "perspective"); }},
      {"duller", [](auto, auto sf, auto) { hg::set(sf, "SpecularStrength", 0.1); }},
  };
  QImage previous = first;
  const hg::Handle fresh = otherAxes();
  const hg::Handle freshSurface = view(fresh, t);
  const hg::Handle freshLight = hg::findall(fresh, hg::Query().type(Type::Light)).front();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply(ax, s, light);
    step.apply(fresh, freshSurface, freshLight);
    const QImage now = renderFigure(fig);
    EXPECT_GT(differences(previous, now), 0);
    EXPECT_EQ(differences(now, window.render()), 0);
    EXPECT_EQ(differences(now, renderFigure(hg::figureOf(fresh))), 0);
    previous = now;
  }
}

// Two windows showing the same surface data share what they keep; each still gets its own view.
TEST_F(SurfaceCacheTest, WindowsWithTheSameDataGetTheirOwnViews) {
  const Terrain t;
  view(ax, t);
  const hg::Handle other = otherAxes();
  view(other, t);
  hg::set(other, "View", row({50, 20}));
  const QImage first = renderFigure(fig);
  const QImage second = renderFigure(hg::figureOf(other));
  EXPECT_GT(differences(first, second), 100);
  EXPECT_EQ(differences(first, renderFigure(fig)), 0);
  hg::set(other, "View", row({-37.5, 30}));
  EXPECT_EQ(differences(first, renderFigure(hg::figureOf(other))), 0);
}

}  // namespace
}  // namespace calvian::render
