#include "platform/graphics/batch_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "graphics_fixture.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/change_batch.h"
#include "platform/graphics/child_index.h"
#include "platform/graphics/copy_object.h"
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
  Handles import(const Survey& s) { return import(s, ax); }
  Handles import(const Survey& s, Handle into) {
    std::vector<NumberColumn> columns;
    columns.push_back({"XData", s.x});
    columns.push_back({"YData", s.y});
    columns.push_back({"ZData", s.z});
    columns.push_back({"UserData", s.layer});
    CreationBatch batch;
    return createMany(Type::Line, into,
                      {{"Color", Value::row({0, 0, 0})},
                       {"Marker", "+"},
                       {"MarkerSize", Value(3.0)},
                       {"LineStyle", "none"}},
                      {}, std::move(columns), s.x.size(),
                      [&](std::size_t i, NewObject& o) { o.tag = s.tags[i]; });
  }
  // Where the point `h` lies in its table, as a reader of points is given it.
  static PointInTable placeOf(Handle h) {
    PointInTable at;
    ShownValues reader({prop::XData, prop::YData, prop::ZData});
    forEachObject(Handles{h}, [&](const ShownObject& o) {
      reader.read(o);
      at = reader.pointInTable();
    });
    return at;
  }
  static std::size_t wholeAmong(const Handles& hs) {
    std::size_t n = 0;
    for (Handle h : hs) n += world().findWhole(h) != nullptr;
    return n;
  }
  Handle fig = kRoot, ax = kRoot;
};

// Every way of reading the points, of choosing and restyling them by the thousand, of saving and
// of deleting some leaves the others rows: none is given a record to be read or restyled.
// Each point reads, before and after it is given a record, the very same properties.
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

  // Read as rows, then each given its record: the same properties.
  const Handles live(points.begin(), points.begin() + 2990);
  std::vector<Value> asRows;
  for (std::size_t i = 0; i < live.size(); i += 13) asRows.push_back(getAll(live[i]));
  for (Handle h : live) ASSERT_NE(world().find(h), nullptr);
  EXPECT_EQ(wholeAmong(live), live.size());
  for (std::size_t i = 0, k = 0; i < live.size(); i += 13, ++k)
    EXPECT_TRUE(getAll(live[i]).identical(asRows[k])) << i;

  // The plan saved from rows loads as rows again, which read as the points are now, whole, and
  // change, copy, delete and save again as they do.
  const std::size_t madeBefore = world().rowRecords();
  const Handle loadedFig = hgload(scratch.path() / "plan.fig");
  const Handles loaded = findobj(loadedFig, Query().type(Type::Line));
  const Handles now = findobj(fig, Query().type(Type::Line));
  ASSERT_EQ(loaded.size(), now.size());
  EXPECT_EQ(wholeAmong(loaded), 0U);
  const auto expectSame = [&](const char* when) {
    SCOPED_TRACE(when);
    const Handles a = findobj(loadedFig, Query().type(Type::Line));
    const Handles b = findobj(fig, Query().type(Type::Line));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      Value x = getAll(a[i]), y = getAll(b[i]);
      x.removeField("Parent");
      y.removeField("Parent");
      ASSERT_TRUE(x.identical(y)) << i << " " << tagOf(b[i]);
    }
  };
  expectSame("loaded");
  EXPECT_EQ(world().rowRecords(), madeBefore);  // read as rows
  EXPECT_EQ(wholeAmong(loaded), 0U);
  // The handles of the loaded and the present points, in the same order.
  const auto inOrder = [](Handle within) {
    Handles hs = findobj(within, Query().type(Type::Line));
    std::reverse(hs.begin(), hs.end());
    return hs;
  };
  for (const Handles& h : {inOrder(loadedFig), inOrder(fig)}) {
    setMany(Handles(h.begin() + 100, h.begin() + 900), {{"MarkerSize", Value(4.5)}});
    setMany(Handles(h.begin() + 1200, h.begin() + 1300), {{"Selected", "off"}});
    set(h[50], "XData", Value(412300.5));
    set(h[51], "Tag", Value("P51: HITO"));
    setappdata(h[52], "nota", Value("revisar"));
    set(h[53], "UserData", Value::row({3, 3.5}));
    deleteObjects(Handles(h.begin() + 2000, h.begin() + 2100));
    copyobj(h[1000], get(h[1000], "Parent").number(0));
  }
  expectSame("changed");
  hgsave(loadedFig, scratch.path() / "again.fig");
  const Handle twice = hgload(scratch.path() / "again.fig");
  const Handles a = findobj(twice, Query().type(Type::Line));
  const Handles b = findobj(fig, Query().type(Type::Line));
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); i += 11) {
    Value x = getAll(a[i]), y = getAll(b[i]);
    x.removeField("Parent");
    y.removeField("Parent");
    EXPECT_TRUE(x.identical(y)) << i;
  }
}

// A saved plan holding, beside its imported points, polylines, labels and points drawn one by one
// each of a look of its own loads every point as a row and the rest as whole objects: each reads
// as it was saved.
TEST_F(BatchRowsTest, ALoadedPlanKeepsItsPointsAsRowsAndTheRestWhole) {
  const Survey s = survey(400);
  const Handles points = import(s);
  Handles polylines, labels, odd;
  for (std::size_t i = 0; i < 120; ++i) {
    const double x = s.x[i], y = s.y[i];
    polylines.push_back(create(Type::Line, ax,
                               {{"XData", Value::row({x, x + 3.1, x + 4.7})},
                                {"YData", Value::row({y, y - 1.3, y + 2.2})},
                                {"LineWidth", Value(i % 3 == 0 ? 2.0 : 1.5)},
                                {"Tag", "borde " + std::to_string(i)}}));
  }
  for (std::size_t i = 0; i < 90; ++i)
    labels.push_back(create(Type::Text, ax,
                            {{"Position", Value::row({s.x[i], s.y[i], 0})},
                             {"String", s.tags[i]},
                             {"FontSize", Value(8.0)}}));
  // Points drawn one by one, each of a colour of its own.
  for (std::size_t i = 0; i < 80; ++i)
    odd.push_back(create(Type::Line, ax,
                         {{"XData", Value(s.x[i] + 0.5)},
                          {"YData", Value(s.y[i] - 0.5)},
                          {"Marker", "o"},
                          {"Color", Value::row({0.01 * double(i), 0.3, 0.5})}}));
  calvian::test::ScratchFolder scratch;
  hgsave(fig, scratch.path() / "plan.fig");
  const Handle loadedFig = hgload(scratch.path() / "plan.fig");
  const Handles loaded = findobj(loadedFig, Query().anyType({Type::Line, Type::Text}));
  const Handles saved = findobj(fig, Query().anyType({Type::Line, Type::Text}));
  ASSERT_EQ(loaded.size(), saved.size());
  std::size_t rows = 0;
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    rows += world().findWhole(loaded[i]) == nullptr;
    Value x = getAll(loaded[i]), y = getAll(saved[i]);
    x.removeField("Parent");
    y.removeField("Parent");
    ASSERT_TRUE(x.identical(y)) << i << " " << tagOf(saved[i]);
  }
  EXPECT_EQ(rows, points.size() + odd.size());
}

// A point given what its row cannot hold (application data, a second vertex) is given a record,
// and no other; it then changes, deletes and reads as an object, while its neighbours keep
// reading from their rows. A new look or tag of one point keeps it a plain row.
TEST_F(BatchRowsTest, AChangedPointAloneIsGivenARecord) {
  const Survey s = survey(700);
  const Handles points = import(s);
  const std::size_t liveBefore = world().liveCount();
  const Handles order = children(ax);
  set(points[298], "MarkerSize", Value(7.0));
  set(points[297], prop::Color, Value::row({0.5, 0.25, 0}));
  set(points[301], "Tag", Value("P301: HITO"));
  set(points[301], "Tag", Value("P301: HITO NUEVO"));
  EXPECT_EQ(wholeAmong(points), 0U);
  setappdata(points[300], "nota", Value("revisar"));
  set(points[302], {{"XData", Value::row({s.x[302], s.x[302] + 0.5})},
                    {"YData", Value::row({s.y[302], s.y[302]})}});
  EXPECT_EQ(wholeAmong(points), 2U);
  // Still rows of the import, in their places among the axes' children.
  std::size_t r = 0;
  EXPECT_NE(world().keptRow(points[300], r), nullptr);
  EXPECT_EQ(world().keptRow(points[302], r), world().keptRow(points[301], r));
  EXPECT_EQ(world().rowRecords(), 2U);
  EXPECT_EQ(children(ax), order);
  EXPECT_EQ(parentOf(points[302]), ax);
  EXPECT_EQ(numberOf(points[298], prop::MarkerSize), 7.0);
  EXPECT_EQ(numberOf(points[299], prop::MarkerSize), 3.0);
  EXPECT_EQ(*colorOf(points[297]), (Rgb{0.5, 0.25, 0}));
  EXPECT_EQ(*colorOf(points[296]), (Rgb{0, 0, 0}));
  EXPECT_EQ(tagOf(points[301]), "P301: HITO NUEVO");
  EXPECT_EQ(tagOf(points[303]), s.tags[303]);
  EXPECT_EQ(getappdata(points[300], "nota").str(), "revisar");
  EXPECT_EQ(xdataOf(points[300])[0], s.x[300]);
  deleteObject(points[300]);
  deleteObject(points[299]);
  EXPECT_FALSE(ishandle(points[300]));
  EXPECT_FALSE(ishandle(points[299]));
  EXPECT_EQ(children(ax).size(), points.size() - 2);
  EXPECT_EQ(world().liveCount(), liveBefore - 2);
  EXPECT_EQ(wholeAmong(points), 1U);
}

// Moving points writes their numbers into their rows: they stay rows and read where they were
// put, their neighbours where they were, and whatever held them before keeps what it held: a
// reader holding the table as it was, a copy of a point, and a point of the same look given a
// record before. What a row cannot take (two vertices, a bad value) goes to its record.
TEST_F(BatchRowsTest, AMovedPointIsWrittenIntoItsRowAndWhatHeldItKeepsWhatItHeld) {
  const Survey s = survey(1300);
  const Handles points = import(s);
  set(points[40], "Tag", Value("P40: HITO"));
  const Handle copy = copyobj(points[41], ax);
  // Read as the choice of terrain data reads it: the table held as it is.
  const auto heldAt = [&](Handle h) {
    std::pair<HeldTable, PointInTable> held;
    ShownValues reader({prop::XData, prop::YData, prop::ZData});
    forEachObject(Handles{h}, [&](const ShownObject& o) {
      reader.read(o);
      held = {o.holdTable(), reader.pointInTable()};
    });
    return held;
  };
  auto [held, at] = heldAt(points[42]);
  ASSERT_TRUE(at);
  const std::size_t madeBefore = world().rowRecords();
  set(points[42], {{"XData", Value(s.x[42] + 2.5)}, {"YData", Value(s.y[42] - 1.25)}});
  set(points[43], "ZData", Value(101.75));
  set(points[44], prop::XData, Value(s.x[44] - 0.5));
  set(points[45], {{"XData", Value(412999.0)}, {"YData", Value(6171999.0)}});
  set(points[45], {{"XData", Value(s.x[45])}, {"YData", Value(s.y[45])}});  // back, as undone
  EXPECT_EQ(world().rowRecords(), madeBefore);
  for (std::size_t i = 42; i <= 45; ++i) EXPECT_NE(world().waitingRow(points[i]), nullptr) << i;
  EXPECT_EQ(xdataOf(points[42])[0], s.x[42] + 2.5);
  EXPECT_EQ(ydataOf(points[42])[0], s.y[42] - 1.25);
  EXPECT_EQ(zdataOf(points[42])[0], s.z[42]);
  EXPECT_EQ(zdataOf(points[43])[0], 101.75);
  EXPECT_EQ(xdataOf(points[44])[0], s.x[44] - 0.5);
  EXPECT_EQ(xdataOf(points[45])[0], s.x[45]);
  for (std::size_t i : {0, 39, 46, 1299}) {
    EXPECT_EQ(xdataOf(points[i])[0], s.x[i]) << i;
    EXPECT_EQ(zdataOf(points[i])[0], s.z[i]) << i;
  }
  EXPECT_EQ(at.x[at.row], s.x[42]);  // the held table as it was
  EXPECT_EQ(at.y[at.row], s.y[42]);
  EXPECT_EQ(xdataOf(points[40])[0], s.x[40]);
  EXPECT_EQ(tagOf(points[40]), "P40: HITO");

  // Once no reader holds it, the table the rows read now is written in place.
  held.reset();
  const PointInTable now = heldAt(points[46]).second;
  set(points[46], "XData", Value(s.x[46] + 1));
  const PointInTable after = heldAt(points[46]).second;
  EXPECT_TRUE(now.sameColumns(after));
  EXPECT_EQ(after.x[after.row], s.x[46] + 1);

  // A copy keeps the point as it was copied, and so does a copy of the copy.
  const Handle copyOfCopy = copyobj(copy, ax);
  set(points[41], "XData", Value(s.x[41] + 9.0));
  set(points[41], "YData", Value(s.y[41] + 3.0));
  EXPECT_EQ(xdataOf(copy)[0], s.x[41]);
  EXPECT_EQ(ydataOf(copyOfCopy)[0], s.y[41]);
  EXPECT_EQ(xdataOf(points[41])[0], s.x[41] + 9.0);
  EXPECT_EQ(world().rowRecords(), madeBefore);

  set(points[47], {{"XData", Value::row({s.x[47], s.x[47] + 1})},
                   {"YData", Value::row({s.y[47], s.y[47] + 1})}});
  EXPECT_EQ(xdataOf(points[47]).size(), 2U);
  EXPECT_EQ(world().rowRecords(), madeBefore + 1);
  EXPECT_THROW(set(points[48], "XData", Value("lejos")), Error);
  EXPECT_EQ(xdataOf(points[48])[0], s.x[48]);

  // A bad value among several: the pairs before it are set, on a row as on an object drawn alone.
  const Handle drawn =
      create(Type::Line, ax, {{"XData", Value(s.x[49])}, {"YData", Value(s.y[49])}});
  for (Handle h : {points[49], drawn}) {
    EXPECT_THROW(set(h, {{"Marker", "o"}, {"MarkerSize", Value(-1.0)}}), Error);
    EXPECT_EQ(wordOf(h, prop::Marker), "o");
    EXPECT_THROW(set(h, {{"XData", Value(s.x[49] + 1)}, {"YData", Value("lejos")}}), Error);
    EXPECT_EQ(xdataOf(h)[0], s.x[49] + 1);
    EXPECT_EQ(ydataOf(h)[0], s.y[49]);
  }
  EXPECT_NE(world().waitingRow(points[49]), nullptr);
}

// A reader that keeps points' arrays hears of every point its store writes in place, before the
// numbers change, and every observer hears of the change after: in place or into a copy of the
// table that a holder made, one number or several. A change the row's record takes writes nothing
// in place and is told as any change. Only a watch the world tells can keep arrays.
TEST_F(BatchRowsTest, AWatchIsToldOfEveryPointWrittenInPlaceBeforeItsNumbersChange) {
  const Survey s = survey(700);
  const Handles points = import(s);
  struct Heard : PointWatch, ModelObserver {
    std::vector<std::string> told;
    void pointMoving(Handle h) override {
      told.push_back("moving " + std::to_string(h) + " at " + std::to_string(xdataOf(h)[0]));
    }
    void propertyChanged(Handle h, PropId id) override {
      told.push_back("changed " + std::to_string(h) + " " + std::string(propName(id)));
    }
  } heard;
  addObserver(&heard);
  const auto moving = [&](std::size_t i, double x) {
    return "moving " + std::to_string(points[i]) + " at " + std::to_string(x);
  };
  const auto changed = [&](std::size_t i, const char* name) {
    return "changed " + std::to_string(points[i]) + " " + name;
  };
  set(points[3], "XData", Value(s.x[3] + 1.5));
  HeldTable held;
  forEachObject(Handles{points[0]}, [&](const ShownObject& o) { held = o.holdTable(); });
  set(points[4], {{"XData", Value(s.x[4] - 2)}, {"ZData", Value(99.5)}});
  set(points[5], {{"XData", Value::row({1, 2})}, {"YData", Value::row({3, 4})}});
  const std::vector<std::string> expected = {
      moving(3, s.x[3]),   changed(3, "XData"), moving(4, s.x[4]),  changed(4, "XData"),
      changed(4, "ZData"), changed(5, "XData"), changed(5, "YData")};
  EXPECT_EQ(heard.told, expected);
  removeObserver(&heard);

  ShownValues reader({prop::XData, prop::YData, prop::ZData});
  forEachObject(Handles{points[6]}, [&](const ShownObject& o) {
    reader.read(o);
    EXPECT_TRUE(reader.keepPoint(heard));
    ScopedWorld elsewhere;
    EXPECT_THROW(reader.keepPoint(heard), std::logic_error);
  });
}

// A survey of two and a half blocks of rows, held twice as the choice of terrain data holds it,
// its points moved at the edges of the blocks before and after each hold: each holder keeps the
// numbers it held, the live table reads the newest, and a write copies only the block it falls
// in while a holder shares it (the blocks nobody wrote since stay shared, and the table held
// first still lies in one run).
TEST_F(BatchRowsTest, AMoveCopiesOnlyItsBlockOfTheTableWhileReadersHoldIt) {
  constexpr std::size_t kBlock = NumberBlocks::kBlockRows;
  const Survey s = survey(2 * kBlock + kBlock / 2 + 37);
  const Handles points = import(s);
  const std::size_t last = points.size() - 1;
  const std::vector<std::size_t> edges = {0, kBlock - 1, kBlock, 2 * kBlock - 1, 2 * kBlock, last};
  struct Held {
    HeldTable table;
    std::vector<PointInTable> at;  // per edge
    std::vector<double> x, y;      // per edge, as held
  };
  const auto hold = [&] {
    Held held;
    forEachObject(Handles{points[0]}, [&](const ShownObject& o) { held.table = o.holdTable(); });
    for (std::size_t r : edges) {
      held.at.push_back(placeOf(points[r]));
      held.x.push_back(xdataOf(points[r])[0]);
      held.y.push_back(ydataOf(points[r])[0]);
    }
    return held;
  };
  std::vector<double> x = s.x, y = s.y;
  const auto move = [&](std::size_t r, double dx, double dy) {
    x[r] += dx, y[r] += dy;
    set(points[r], {{"XData", Value(x[r])}, {"YData", Value(y[r])}});
  };
  const auto expectReads = [&](const Held& held, const char* who) {
    for (std::size_t e = 0; e < edges.size(); ++e) {
      const PointInTable& at = held.at[e];
      ASSERT_TRUE(at) << who << " row " << edges[e];
      EXPECT_EQ(at.table, held.table.get()) << who;
      EXPECT_EQ(at.numbering.handleOf(at.row), points[edges[e]]) << who << " row " << edges[e];
      EXPECT_EQ(at.x[at.row], held.x[e]) << who << " row " << edges[e];
      EXPECT_EQ(at.y[at.row], held.y[e]) << who << " row " << edges[e];
      ASSERT_NE(at.z, nullptr) << who << " row " << edges[e];  // never written: read alike
      EXPECT_EQ(at.z[at.row], s.z[edges[e]]) << who << " row " << edges[e];
    }
  };

  const PointInTable before = placeOf(points[last]);
  move(0, 0.75, -1.5);  // held by nobody: written in place
  move(last, -2.25, 0.5);
  EXPECT_TRUE(placeOf(points[last]).sameColumns(before));
  EXPECT_TRUE(placeOf(points[kBlock]).sameColumns(before));  // one run

  const Held first = hold();
  move(kBlock - 1, 3.5, 1.25);  // block 0, then block 1, each shared with the first holder
  move(kBlock, -0.5, 4.0);
  const Held second = hold();
  move(0, 1.0, 1.0);               // block 0 again, now shared with the second holder
  move(2 * kBlock, 0.25, -0.125);  // block 2, shared with both
  move(last, 0.5, 0.5);

  expectReads(first, "first holder");
  expectReads(second, "second holder");
  EXPECT_EQ(first.x[0], s.x[0] + 0.75);
  EXPECT_EQ(first.x[1], s.x[kBlock - 1]);
  EXPECT_EQ(second.x[1], x[kBlock - 1]);
  EXPECT_EQ(second.y[2], y[kBlock]);
  EXPECT_EQ(second.x[4], s.x[2 * kBlock]);
  for (std::size_t r : edges) {
    EXPECT_EQ(xdataOf(points[r])[0], x[r]) << r;
    EXPECT_EQ(ydataOf(points[r])[0], y[r]) << r;
    EXPECT_EQ(zdataOf(points[r])[0], s.z[r]) << r;
  }
  for (std::size_t r = 1; r < points.size(); r += 4099) EXPECT_EQ(xdataOf(points[r])[0], x[r]);
  EXPECT_EQ(world().rowRecords(), 0U);

  // The arrays each reads a block in: the first holder's are one run, untouched since.
  const auto arrays = [&](const std::vector<PointInTable>& at) {
    std::vector<const double*> xs;
    for (const PointInTable& p : at) xs.push_back(p.x);
    return xs;
  };
  std::vector<PointInTable> live;
  for (std::size_t r : edges) {
    live.push_back(placeOf(points[r]));
    const PointInTable& at = live.back();
    ASSERT_TRUE(at && at.z) << r;
    EXPECT_EQ(at.numbering.handleOf(at.row), points[r]);
    EXPECT_EQ(at.x[at.row], x[r]) << r;
    EXPECT_EQ(at.y[at.row], y[r]) << r;
    EXPECT_EQ(at.z[at.row], s.z[r]) << r;
  }
  const auto a = arrays(first.at), b = arrays(second.at), now = arrays(live);
  for (std::size_t e = 1; e < edges.size(); ++e) EXPECT_EQ(a[e], a[0]) << edges[e];
  EXPECT_EQ(first.at[4].row, 2 * kBlock);
  // Block 0 (edges 0, 1) was written after each hold: three copies apart.
  EXPECT_NE(b[0], a[0]);
  EXPECT_NE(now[0], b[0]);
  EXPECT_EQ(b[1], b[0]);
  EXPECT_EQ(now[1], now[0]);
  // Block 1 (edges 2, 3) was written once, before the second hold: the live table shares it.
  EXPECT_EQ(now[2], b[2]);
  EXPECT_EQ(now[3], b[2]);
  EXPECT_NE(b[2], b[0]);
  // Block 2 (edges 4, 5) was written after the second hold: the holders share the first run.
  EXPECT_EQ(b[4], a[0] + 2 * kBlock);
  EXPECT_NE(now[4], a[0]);
  EXPECT_EQ(now[5], now[4]);
  EXPECT_EQ(live[4].row, 0U);
  EXPECT_EQ(live[5].row, last - 2 * kBlock);
}

// Points of one survey restyled into several looks, one of them given a record, read one table,
// their store's: a move while a reader holds it gives the store a copy, which every look and the
// record read from then on, and in which a later move of a point of any look is written in place.
TEST_F(BatchRowsTest, EveryLookOfAStoreReadsTheCopyOfItsTableOnceAMoveMakesOne) {
  const Survey s = survey(611);
  const Handles points = import(s);
  set(points[10], "MarkerSize", Value(7.5));
  setMany({points[200], points[201], points[333]}, {{"Marker", "o"}, {"MarkerFaceColor", "r"}});
  set(points[500], "Color", Value::row({0.5, 0.25, 0}));
  setappdata(points[201], "nota", Value("revisar"));
  ASSERT_EQ(world().rowRecords(), 1U);
  ASSERT_EQ(world().waitingRow(points[201]), nullptr);
  const std::vector<std::size_t> seen = {0, 10, 200, 201, 333, 500, 610};
  const auto tableOf = [&](std::size_t i) { return placeOf(points[i]).table; };
  for (std::size_t i : seen) EXPECT_EQ(tableOf(i), tableOf(0)) << i;

  HeldTable held;
  forEachObject(Handles{points[333]}, [&](const ShownObject& o) { held = o.holdTable(); });
  ASSERT_EQ(held.get(), tableOf(0));
  const PointInTable wasAt = placeOf(points[333]);
  std::vector<double> x = s.x;
  const auto move = [&](std::size_t i, double dx) {
    x[i] += dx;
    set(points[i], "XData", Value(x[i]));
  };
  move(10, 1.5);
  const void* copy = tableOf(0);
  EXPECT_NE(copy, held.get());
  for (std::size_t i : seen) EXPECT_EQ(tableOf(i), copy) << i;
  const std::size_t copied = NumberBlocks::copiedBlocks();
  move(333, -0.75);
  move(500, 2.25);
  move(610, -3.0);
  EXPECT_EQ(NumberBlocks::copiedBlocks(), copied);
  for (std::size_t i : seen) {
    EXPECT_EQ(tableOf(i), copy) << i;
    EXPECT_EQ(xdataOf(points[i])[0], x[i]) << i;
  }
  EXPECT_EQ(world().rowRecords(), 1U);
  EXPECT_EQ(wasAt.x[wasAt.row], s.x[333]);  // the held table as it was
  EXPECT_EQ(wasAt.x[wasAt.row - 323], s.x[10]);
}

// A survey of more than three blocks of rows, moved at the first and last rows of blocks while a
// reader holds its table, is found by the click grid laid afterwards as the same survey imported
// as it lies now (its columns in one run) and as the same shots drawn one by one are: the grid
// reads the moved blocks and the shared ones where they lie, its runs of children split at the
// blocks' edges.
TEST_F(BatchRowsTest, TheGridFindsAMovedSurveyAsItsShotsDrawnOneByOne) {
  constexpr std::size_t kBlock = NumberBlocks::kBlockRows;
  Survey s = survey(3 * kBlock + 18711);
  const Handles points = import(s);
  const Handle drawnAx = create(Type::Axes, fig), runAx = create(Type::Axes, fig);
  HeldTable held;
  forEachObject(Handles{points[kBlock + 17]}, [&](const ShownObject& o) { held = o.holdTable(); });
  // Block 2 is left shared.
  const std::vector<std::size_t> moved = {
      0, kBlock - 1, kBlock, kBlock + 4409, 3 * kBlock - 1, 3 * kBlock, s.x.size() - 1};
  for (std::size_t k = 0; k < moved.size(); ++k) {
    const std::size_t r = moved[k];
    s.x[r] += 3.25 - 1.5 * double(k), s.y[r] -= 0.75 + double(k), s.z[r] += 0.5;
    set(points[r], {{"XData", Value(s.x[r])}, {"YData", Value(s.y[r])}, {"ZData", Value(s.z[r])}});
  }
  EXPECT_EQ(world().rowRecords(), 0U);
  ASSERT_EQ(placeOf(points[2 * kBlock + 5]).first, 2 * kBlock);  // read in blocks now
  const Handles inOneRun = import(s, runAx);
  Handles drawn;
  {
    CreationBatch batch;
    for (std::size_t i = 0; i < s.x.size(); ++i)
      drawn.push_back(create(Type::Line, drawnAx,
                             {{"XData", Value(s.x[i])},
                              {"YData", Value(s.y[i])},
                              {"ZData", Value(s.z[i])},
                              {"Marker", "+"},
                              {"LineStyle", "none"}}));
  }
  // Probes at the moved shots, where they were, at block edges and over the survey.
  std::vector<std::array<double, 2>> probes;
  for (std::size_t r : moved) {
    probes.push_back({s.x[r] + 0.01, s.y[r] - 0.02});
    probes.push_back({s.x[r] - 3.25, s.y[r] + 0.9});
  }
  for (std::size_t r :
       {std::size_t{0}, kBlock - 2, kBlock + 1, 2 * kBlock - 1, 2 * kBlock, 3 * kBlock + 1})
    probes.push_back({s.x[r] + 0.3, s.y[r] + 0.1});
  for (std::size_t r = 5; r < s.x.size(); r += 997) probes.push_back({s.x[r] - 0.7, s.y[r] + 1.1});
  const auto indexOf = [](const Handles& list, Handle h) {
    return std::find(list.begin(), list.end(), h) - list.begin();
  };
  for (const auto& [px, py] : probes) {
    const GridPoint a = nearestGridPoint(ax, px, py, kRoot);
    const GridPoint b = nearestGridPoint(drawnAx, px, py, kRoot);
    const GridPoint c = nearestGridPoint(runAx, px, py, kRoot);
    ASSERT_TRUE(a.found && b.found && c.found) << px << " " << py;
    for (const GridPoint* o : {&b, &c}) {
      EXPECT_EQ(a.d, o->d) << px << " " << py;
      EXPECT_EQ(a.x, o->x) << px << " " << py;
      EXPECT_EQ(a.y, o->y) << px << " " << py;
      EXPECT_EQ(a.z, o->z) << px << " " << py;
    }
    EXPECT_EQ(indexOf(points, a.handle), indexOf(inOneRun, c.handle)) << px << " " << py;
  }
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

// The chosen points highlighted and then each given its own look back, group by group as the
// region's summary does it, read again the very look they read before, round after round, so the
// batch keeps no more looks and its rows are drawn by look as before: in order (on several cores)
// and out of it (one after another).
TEST_F(BatchRowsTest, AHighlightAndItsRestoringGiveEveryRowItsVeryLookBack) {
  const Survey s = survey(4000);
  const Handles points = import(s);
  // Several looks: every third a square, a stretch red, a few enlarged one at a time.
  Handles squares, stretch;
  for (std::size_t i = 0; i < points.size(); i += 3) squares.push_back(points[i]);
  setMany(squares, {{"Marker", "s"}});
  stretch.assign(points.begin() + 1500, points.begin() + 2700);
  setMany(stretch, {{"Color", "r"}, {"MarkerFaceColor", Value::row({0.2, 0.6, 0.1})}});
  for (std::size_t i = 17; i < points.size(); i += 211) set(points[i], "MarkerSize", Value(5.5));
  auto lookOf = [](Handle h) {
    std::size_t r = 0;
    const BatchRows* rows = world().waitingRow(h, r);
    return rows ? rows->look(r) : nullptr;
  };
  std::vector<const SharedValues*> before;
  for (Handle h : points) before.push_back(lookOf(h));
  // The chosen points by the look they read, each group with the values it gets back.
  struct Group {
    const SharedValues* look;
    Handles owners;
    PropList values;
  };
  for (bool inOrder : {true, false}) {
    SCOPED_TRACE(inOrder ? "in order" : "out of order");
    Handles chosen;
    for (std::size_t i = 0; i < points.size(); ++i)
      if (i % 5 != 2) chosen.push_back(points[i]);
    if (!inOrder) std::reverse(chosen.begin() + 100, chosen.begin() + 900);
    std::vector<Group> groups;
    for (Handle h : chosen) {
      const SharedValues* look = lookOf(h);
      auto g = std::find_if(groups.begin(), groups.end(),
                            [&](const Group& e) { return e.look == look; });
      if (g == groups.end())
        g = groups.insert(groups.end(), {look,
                                         {},
                                         {{"Marker", get(h, "Marker")},
                                          {"MarkerSize", get(h, "MarkerSize")},
                                          {"MarkerFaceColor", get(h, "MarkerFaceColor")}}});
      g->owners.push_back(h);
    }
    ASSERT_GE(groups.size(), 4U);
    for (int round = 0; round < 30; ++round) {
      setMany(chosen, {{"Marker", "o"},
                       {"MarkerFaceColor", Value::row({1, 0, 0})},
                       {"MarkerSize", Value(2.0)}});
      ASSERT_NE(lookOf(chosen[0]), before[0]);
      ChangeBatch batch;
      for (const Group& g : groups) setMany(g.owners, g.values);
    }
    for (std::size_t i = 0; i < points.size(); ++i) ASSERT_EQ(lookOf(points[i]), before[i]) << i;
    EXPECT_EQ(wholeAmong(points), 0U);
  }
}

// Copies of points made by an import and of the same points drawn one by one, each in a world of
// its own made alike: the plan, what was copied and how, and what follows.
struct CopyOutcome {
  Handles copies;
  std::vector<Value> values;  // every point's properties, children of every axes in order
  std::string saved;
  Handles picks;
  std::vector<std::string> errors;
};

// A second survey, without heights: a road's edge shot on a curve, every third point twice.
Survey edgeOfRoad(std::size_t n) {
  Survey s;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = 0.013 * static_cast<double>(i - i % 3 / 2);
    s.x.push_back(412080.37 + 140.0 * std::sin(t) + 0.07 * double(i % 5));
    s.y.push_back(6171352.8 - 95.0 * std::cos(1.3 * t));
    s.layer.push_back(static_cast<double>(4 + i % 2));
    s.tags.push_back(i % 4 == 0 ? "" : "BORDE " + std::to_string(i));
  }
  return s;
}

std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using CopySteps = std::function<Handles(Handle fig, Handle ax, const Handles& points,
                                        const Handles& edge, const Survey& s)>;

CopyOutcome copiedIn(bool asRows, const CopySteps& steps) {
  ScopedWorld scoped;
  const Handle fig = create(Type::Figure, kRoot,
                            {{"Visible", "off"}, {"Position", Value::row({20, 30, 640, 480})}});
  const Handle ax = create(Type::Axes, fig);
  const Survey s = survey(1300), e = edgeOfRoad(240);
  const PropList look = {{"Color", Value::row({0, 0, 0})},
                         {"Marker", "+"},
                         {"MarkerSize", Value(3.0)},
                         {"LineStyle", "none"}};
  const PropList edgeLook = {{"Color", Value::row({0.6, 0.2, 0.1})}, {"Marker", "o"}};
  Handles points, edge;
  if (asRows) {
    CreationBatch batch;
    points = createMany(Type::Line, ax, look, {},
                        {{"XData", s.x}, {"YData", s.y}, {"ZData", s.z}, {"UserData", s.layer}},
                        s.x.size(), [&](std::size_t i, NewObject& o) { o.tag = s.tags[i]; });
    edge = createMany(Type::Line, ax, edgeLook, {},
                      {{"XData", e.x}, {"YData", e.y}, {"UserData", e.layer}}, e.x.size(),
                      [&](std::size_t i, NewObject& o) { o.tag = e.tags[i]; });
  } else {
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      PropList props = look;
      props.insert(props.end(), {{"XData", Value(s.x[i])},
                                 {"YData", Value(s.y[i])},
                                 {"ZData", Value(s.z[i])},
                                 {"UserData", Value(s.layer[i])},
                                 {"Tag", s.tags[i]}});
      points.push_back(create(Type::Line, ax, props));
    }
    for (std::size_t i = 0; i < e.x.size(); ++i) {
      PropList props = edgeLook;
      props.insert(props.end(), {{"XData", Value(e.x[i])},
                                 {"YData", Value(e.y[i])},
                                 {"UserData", Value(e.layer[i])},
                                 {"Tag", e.tags[i]}});
      edge.push_back(create(Type::Line, ax, props));
    }
  }
  set(ax, {{"XLim", Value::row({412000, 412260})}, {"YLim", Value::row({6171250, 6171450})}});
  CopyOutcome out;
  try {
    out.copies = steps(fig, ax, points, edge, s);
  } catch (const Error& error) {
    out.errors.push_back(error.what());
  }
  for (Handle a : findobj(kRoot, Query().type(Type::Axes)))
    for (Handle h : children(a)) out.values.push_back(getAll(h));
  calvian::test::ScratchFolder scratch;
  hgsave(fig, scratch.path() / "plan.fig");
  // All but the header's text, which tells when the file was written.
  out.saved = fileBytes(scratch.path() / "plan.fig").substr(116);
  for (double py = 7; py < 480; py += 9.5)
    for (double px = 5; px < 640; px += 8.25) out.picks.push_back(hitTest(fig, px, py));
  return out;
}

// Sources chosen as a user chooses them: runs, gaps, out of order, one taken twice.
Handles chosenOf(const Handles& points, std::size_t from, std::size_t to, std::size_t step) {
  Handles hs;
  for (std::size_t i = from; i < to; i += step + i % 3) hs.push_back(points[i]);
  std::reverse(hs.begin() + static_cast<std::ptrdiff_t>(hs.size() / 2), hs.end());
  hs.push_back(points[from]);
  return hs;
}

// Copies of an import's points read, save and click exactly as copies of the same points drawn
// one by one: the same handles in the same order, the same properties, the same file, the same
// picks; and a move of an original or of a copy moves nothing else. Copied together, rows are
// copied as rows of a table of their own; the originals stay rows and their table is not held.
TEST_F(BatchRowsTest, CopiesOfRowsReadSaveAndClickAsCopiesOfPointsDrawnOneByOne) {
  const std::vector<std::pair<const char*, CopySteps>> cases = {
      {"many rows of one batch, then moves",
       [](Handle, Handle ax, const Handles& p, const Handles&, const Survey& s) {
         Handles copies = copyobj(chosenOf(p, 17, 1210, 3), ax);
         set(p[17], {{"XData", Value(s.x[17] + 4.5)}, {"YData", Value(s.y[17] - 2.0)}});
         set(copies[3], "ZData", Value(77.125));
         set(copies[4], {{"XData", Value(412111.5)}, {"YData", Value(6171333.5)}});
         return copies;
       }},
      {"a single row, then moves",
       [](Handle, Handle ax, const Handles& p, const Handles&, const Survey& s) {
         Handles copies = copyobj(Handles{p[640]}, ax);
         set(p[640], "XData", Value(s.x[640] - 3.0));
         set(copies[0], "YData", Value(s.y[640] + 1.5));
         return copies;
       }},
      {"rows changed every way a row keeps",
       [](Handle, Handle ax, const Handles& p, const Handles& e, const Survey&) {
         set(Handles{p[100], p[104], p[230]}, "Selected", Value("on"));
         set(Handles{p[101], p[231]}, "Visible", Value("off"));
         set(p[102], "Tag", Value("P102: ESTACA"));
         set(p[103], "UserData", Value(9.0));
         set(e[12], "UserData", Value::row({2, 7}));
         setMany(Handles{p[105], p[106], p[232]}, {{"MarkerSize", Value(6.5)}, {"Color", "r"}});
         set(p[107], "ZData", Value(90.25));
         Handles hs;
         for (std::size_t i = 99; i < 110; ++i) hs.push_back(p[i]);
         hs.insert(hs.end(), {p[230], p[231], p[232], e[12], e[13]});
         return copyobj(hs, ax);
       }},
      {"two batches and whole objects in one list",
       [](Handle, Handle ax, const Handles& p, const Handles& e, const Survey& s) {
         setappdata(p[52], "nota", Value("revisar"));
         set(p[53], {{"XData", Value::row({s.x[53], s.x[53] + 1.5})},
                     {"YData", Value::row({s.y[53], s.y[53] - 0.5})}});
         const Handle drawn =
             create(Type::Line, ax,
                    {{"XData", Value(412150.75)}, {"YData", Value(6171390.5)}, {"Marker", "x"}});
         const Handle label = create(
             Type::Text, ax, {{"Position", Value::row({s.x[9], s.y[9], 0})}, {"String", "P9"}});
         return copyobj(Handles{p[50], p[51], p[52], e[30], e[31], e[32], p[53], p[54], drawn,
                                p[55], e[33], e[33], label, p[56], p[57]},
                        ax);
       }},
      {"copied, deleted as undone, copied again",
       [](Handle, Handle ax, const Handles& p, const Handles& e, const Survey&) {
         Handles hs = chosenOf(p, 400, 700, 1);
         hs.insert(hs.end(), e.begin() + 40, e.begin() + 90);
         deleteObjects(copyobj(hs, ax));
         return copyobj(Handles(hs.begin() + 20, hs.end()), ax);
       }},
      {"an axes with its points",
       [](Handle fig, Handle ax, const Handles& p, const Handles&, const Survey& s) {
         set(p[3], "Selected", Value("on"));
         set(p[4], "XData", Value(s.x[4] + 0.75));
         const Handle second = create(Type::Figure, kRoot, {{"Visible", "off"}});
         const Handle copy = copyobj(ax, second);
         set(p[5], "XData", Value(s.x[5] + 0.25));
         create(Type::Text, ax,
                {{"String", "Planta"}, {"Position", Value::row({s.x[6], s.y[6], 0})}});
         return Handles{copy, copyobj(ax, fig)};
       }},
      {"refused by the parent",
       [](Handle fig, Handle, const Handles& p, const Handles&, const Survey&) {
         return copyobj(Handles{p[1], p[2], p[3]}, fig);
       }},
  };
  for (const auto& [name, steps] : cases) {
    SCOPED_TRACE(name);
    const CopyOutcome drawn = copiedIn(false, steps), rows = copiedIn(true, steps);
    ASSERT_EQ(rows.copies, drawn.copies);
    ASSERT_EQ(rows.values.size(), drawn.values.size());
    for (std::size_t i = 0; i < rows.values.size(); ++i)
      ASSERT_TRUE(rows.values[i].identical(drawn.values[i])) << i << " " << [&] {
        std::string differ;
        for (const std::string& f : rows.values[i].fieldNames())
          if (!rows.values[i].field(f).identical(drawn.values[i].field(f))) differ += f + " ";
        return differ;
      }();
    EXPECT_TRUE(rows.saved == drawn.saved);
    EXPECT_EQ(rows.picks, drawn.picks);
    EXPECT_EQ(rows.errors, drawn.errors);
  }
}

// Many rows copied together are rows of a table holding only theirs: the originals' table is not
// held, so a move of an original writes it in place; no original is made whole. A refused list
// leaves nothing behind.
TEST_F(BatchRowsTest, CopiedRowsAreRowsOfATableOfTheirOwn) {
  const Survey s = survey(5000);
  const Handles points = import(s);
  const PointInTable before = placeOf(points[10]);
  ASSERT_TRUE(before);
  const Handles sources = chosenOf(points, 5, 4000, 37);
  const Handles copies = copyobj(sources, ax);
  EXPECT_EQ(wholeAmong(copies), 0U);
  EXPECT_EQ(wholeAmong(points), 0U);
  EXPECT_EQ(world().rowRecords(), 0U);
  const PointInTable copied = placeOf(copies[1]);
  ASSERT_TRUE(copied);
  EXPECT_NE(copied.table, before.table);
  EXPECT_EQ(copied.row, 1U);
  EXPECT_EQ(copied.x[copied.row], s.x[5 + 37 + 5 % 3]);
  set(points[10], "XData", Value(s.x[10] + 1.0));
  EXPECT_TRUE(placeOf(points[10]).sameColumns(before));  // written in place
  EXPECT_EQ(before.x[before.row], s.x[10] + 1.0);

  const std::size_t live = world().liveCount(), kids = children(ax).size();
  EXPECT_THROW(copyobj(Handles{points[1], points[2], ax}, ax), Error);
  EXPECT_THROW(copyobj(Handles{points[1], points[2], points[3]}, fig), Error);
  EXPECT_EQ(world().liveCount(), live);
  EXPECT_EQ(children(ax).size(), kids);
}

}  // namespace
}  // namespace calvian::hg
