#include "platform/graphics/batch_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics_fixture.h"
#include "platform/graphics/change_batch.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/hit_test.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/world.h"
#include "scratch_folder.h"

namespace calvian::hg {
namespace {

using val::Value;

// An import's points: shots along a traverse turned off the grid, on a hillside with a gully,
// some taken twice at one place, identifiers of every length (some too long to lie in an object),
// three layers and points of none.
struct Survey {
  std::vector<double> x, y, z, layer;
  std::vector<std::string> tags;
};

Survey survey(std::size_t n) {
  Survey s;
  for (std::size_t i = 0; i < n; ++i) {
    const double along = 3.7 * static_cast<double>(i % 61) + 0.9 * std::sin(0.7 * double(i));
    const double across = 5.3 * static_cast<double>(i / 61) + 0.4 * std::cos(1.3 * double(i));
    double x = 412015.91 + along * 0.8829 - across * 0.4695;
    double y = 6171308.013 + along * 0.4695 + across * 0.8829;
    if (i % 97 == 5) {  // taken again
      x = s.x[i - 3];
      y = s.y[i - 3];
    }
    s.x.push_back(x);
    s.y.push_back(y);
    s.z.push_back(91.7 + 0.021 * along + 0.0004 * across * across -
                  3.5 * std::exp(-std::pow((along - 110.0) / 14.0, 2)));
    s.layer.push_back(i % 11 == 0 ? 0.0 : static_cast<double>(1 + i % 3));
    std::string tag = "P" + std::to_string(i) + ": ";
    tag += i % 7 == 0 ? "BORDE DE CAMINO PAVIMENTADO NORTE" : i % 5 == 0 ? "" : "CERCO";
    s.tags.push_back(std::move(tag));
  }
  return s;
}

class BatchRowsTest : public GraphicsTest {
 protected:
  BatchRowsTest() {
    fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
    ax = create(Type::Axes, fig);
  }
  // The points made as an import makes them: their numbers in columns, their tags filled.
  Handles import(const Survey& s) {
    std::vector<NumberColumn> columns;
    columns.push_back({"XData", s.x});
    columns.push_back({"YData", s.y});
    columns.push_back({"ZData", s.z});
    columns.push_back({"UserData", s.layer});
    CreationBatch batch;
    return createMany(Type::Line, ax,
                      {{"Color", Value::row({0, 0, 0})},
                       {"Marker", "+"},
                       {"MarkerSize", Value(3.0)},
                       {"LineStyle", "none"}},
                      {}, std::move(columns), s.x.size(),
                      [&](std::size_t i, NewObject& o) { o.tag = s.tags[i]; });
  }
  static std::size_t wholeAmong(const Handles& hs) {
    std::size_t n = 0;
    for (Handle h : hs) n += world().findWhole(h) != nullptr;
    return n;
  }
  Handle fig = kRoot, ax = kRoot;
};

// Every way of reading the points, of choosing and restyling them by the thousand, of saving and
// of deleting some leaves the others rows: none is made a whole object to be read or restyled.
// Each point reads, before and after it is made whole, the very same properties.
TEST_F(BatchRowsTest, ReadingRestylingSavingAndDeletingLeaveRowsRowsThatReadAsWholeObjects) {
  const Survey s = survey(3001);
  const Handles points = import(s);
  ASSERT_EQ(points.size(), s.x.size());
  ASSERT_EQ(wholeAmong(points), 0U);
  const Handle p = points[1400], longTag = points[1400 - 1400 % 7];
  calvian::test::ScratchFolder scratch;
  const std::vector<std::pair<const char*, std::function<void()>>> uses = {
      {"get", [&] { EXPECT_EQ(get(p, "XData").number(0), s.x[1400]); }},
      {"getAll", [&] { EXPECT_EQ(getAll(longTag).field("Tag").str(), s.tags[1400 - 1400 % 7]); }},
      {"typed reads",
       [&] {
         EXPECT_EQ(tagOf(p), s.tags[1400]);
         EXPECT_TRUE(isVisible(p));
         EXPECT_FALSE(isSelected(p));
         EXPECT_EQ(userDataOf(p).number(0), s.layer[1400]);
         EXPECT_EQ(zdataOf(p)[0], s.z[1400]);
         EXPECT_EQ(wordOf(p, prop::Marker), "+");
         EXPECT_EQ(typeOf(p), Type::Line);
         EXPECT_EQ(parentOf(p), ax);
         EXPECT_EQ(figureOf(p), fig);
         EXPECT_EQ(axesOf(p), ax);
         EXPECT_TRUE(ishandle(p));
       }},
      {"children", [&] { EXPECT_EQ(children(ax).size(), points.size()); }},
      {"findobj",
       [&] {
         std::size_t second = 0;
         for (double l : s.layer) second += l == 2.0;
         EXPECT_EQ(findobj(ax, Query().where("UserData", Value(2.0))).size(), second);
         EXPECT_EQ(findobj(ax, Query().tag(s.tags[7])), Handles{points[7]});
       }},
      {"walks",
       [&] {
         std::size_t shown = 0;
         forEachShown(ax, [&](const ShownObject&) { ++shown; });
         EXPECT_EQ(shown, points.size() + 1);
         forEachShownInParts(ax, 256, [&](std::size_t, const ShownObject&) {});
         forEachObject(points, [](const ShownObject&) {});
       }},
      {"limits", [&] { EXPECT_LT(get(ax, "XLim").number(0), 412015.91); }},
      {"clicks", [&] { hitTest(fig, 300, 200); }},
      {"restyle",
       [&] {
         setMany(Handles(points.begin(), points.begin() + 2000),
                 {{"Marker", "o"}, {"MarkerFaceColor", Value::row({1, 0, 0})}});
         setMany(Handles(points.begin() + 1000, points.end()), {{"Selected", "on"}});
         setMany(Handles(points.begin() + 1500, points.begin() + 1600), {{"Visible", "off"}});
         // Given out of order: set one after another.
         setMany(Handles{points[2500], points[10], points[2400], points[10]},
                 {{"MarkerSize", Value(6.0)}, {"Color", "b"}});
       }},
      {"delete", [&] { deleteObjects(Handles(points.begin() + 2990, points.end())); }},
      {"show and select one by one",
       [&] {
         set(points[5], "Visible", "off");
         set(Handles{points[6], points[8]}, "Selected", Value("on"));
         set(points[7], {{"Selected", Value("on")}, {"Visible", Value("off")}});
         set(points[7], prop::Visible, Value("on"));
       }},
      {"save", [&] { hgsave(fig, scratch.path() / "plan.fig"); }},
  };
  for (const auto& [name, use] : uses) {
    SCOPED_TRACE(name);
    use();
    EXPECT_EQ(wholeAmong(points), 0U);
  }
  EXPECT_EQ(wordOf(points[1999], prop::Marker), "o");
  EXPECT_EQ(wordOf(points[2000], prop::Marker), "+");
  EXPECT_TRUE(isSelected(points[1000]));
  EXPECT_FALSE(isSelected(points[999]));
  EXPECT_FALSE(isVisible(points[1550]));
  EXPECT_FALSE(isVisible(points[5]));
  EXPECT_EQ(numberOf(points[10], prop::MarkerSize), 6.0);
  EXPECT_EQ(numberOf(points[2400], prop::MarkerSize), 6.0);
  EXPECT_EQ(numberOf(points[11], prop::MarkerSize), 3.0);
  EXPECT_EQ(*colorOf(points[2500]), (Rgb{0, 0, 1}));
  EXPECT_TRUE(isVisible(points[7]));
  EXPECT_TRUE(isSelected(points[7]));
  EXPECT_TRUE(isSelected(points[8]));
  EXPECT_FALSE(ishandle(points[2995]));
  EXPECT_EQ(findobj(ax, Query().where("Selected", "on")).size(), 2990U - 1000U + 3U);

  // Read as rows, then made whole one after another: the same properties.
  const Handles live(points.begin(), points.begin() + 2990);
  std::vector<Value> asRows;
  for (std::size_t i = 0; i < live.size(); i += 13) asRows.push_back(getAll(live[i]));
  for (Handle h : live) ASSERT_NE(world().find(h), nullptr);
  EXPECT_EQ(wholeAmong(live), live.size());
  for (std::size_t i = 0, k = 0; i < live.size(); i += 13, ++k)
    EXPECT_TRUE(getAll(live[i]).identical(asRows[k])) << i;

  // The plan saved from rows loads as the points are now, whole.
  const Handles loaded = findobj(hgload(scratch.path() / "plan.fig"), Query().type(Type::Line));
  const Handles now = findobj(fig, Query().type(Type::Line));
  ASSERT_EQ(loaded.size(), now.size());
  for (std::size_t i = 0; i < now.size(); i += 7) {
    Value a = getAll(loaded[i]), b = getAll(now[i]);
    a.removeField("Parent");
    b.removeField("Parent");
    EXPECT_TRUE(a.identical(b)) << i;
  }
}

// Changing a point makes that point whole and no other; it then changes, deletes and reads as an
// object, while its neighbours keep reading from their rows.
TEST_F(BatchRowsTest, AChangedPointAloneIsMadeWhole) {
  const Survey s = survey(700);
  const Handles points = import(s);
  const std::size_t liveBefore = world().liveCount();
  set(points[300], "MarkerSize", Value(7.0));
  set(points[301], "Tag", Value("P301: HITO"));
  EXPECT_EQ(wholeAmong(points), 2U);
  EXPECT_EQ(numberOf(points[300], prop::MarkerSize), 7.0);
  EXPECT_EQ(numberOf(points[299], prop::MarkerSize), 3.0);
  EXPECT_EQ(tagOf(points[301]), "P301: HITO");
  EXPECT_EQ(tagOf(points[302]), s.tags[302]);
  EXPECT_EQ(xdataOf(points[300])[0], s.x[300]);
  deleteObject(points[300]);
  deleteObject(points[299]);
  EXPECT_FALSE(ishandle(points[300]));
  EXPECT_FALSE(ishandle(points[299]));
  EXPECT_EQ(children(ax).size(), points.size() - 2);
  EXPECT_EQ(world().liveCount(), liveBefore - 2);
  EXPECT_EQ(wholeAmong(points), 1U);
}

// Restyled again and again, in order and out of it, the points keep reading the look last given
// and stay rows: the looks no point reads any more are let go.
TEST_F(BatchRowsTest, ManyRestylingsKeepTheLastLookAndTheRows) {
  const Survey s = survey(900);
  const Handles points = import(s);
  for (int round = 0; round < 300; ++round) {
    const double size = 2.0 + 0.01 * round;
    const std::size_t from = static_cast<std::size_t>(round * 7) % 600;
    Handles some(points.begin() + static_cast<std::ptrdiff_t>(from),
                 points.begin() + static_cast<std::ptrdiff_t>(from + 250));
    if (round % 3 == 0) std::swap(some.front(), some.back());  // out of order: one after another
    setMany(some, {{"MarkerSize", Value(size)}});
  }
  std::vector<double> want(points.size(), 3.0);
  for (int round = 0; round < 300; ++round) {
    const std::size_t from = static_cast<std::size_t>(round * 7) % 600;
    for (std::size_t i = from; i < from + 250; ++i) want[i] = 2.0 + 0.01 * round;
  }
  for (std::size_t i = 0; i < points.size(); ++i)
    ASSERT_EQ(numberOf(points[i], prop::MarkerSize), want[i]) << i;
  EXPECT_EQ(wholeAmong(points), 0U);
}

}  // namespace
}  // namespace calvian::hg
