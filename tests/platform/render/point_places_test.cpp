#include "platform/render/point_places.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "irregular_plan.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/number_blocks.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/object_batch.h"
#include "platform/render/axes_frame.h"
#include "platform/render/figure_renderer.h"
#include "platform/render/marker_sprites.h"
#include "platform/render/point_group.h"
#include "platform/render/thin_line_raster.h"
#include "render_fixture.h"
#include "thread_counts.h"

namespace calvian::render {
namespace {

using hg::Handle;
using hg::Type;
using val::Value;

constexpr double X0 = 431807.25, Y0 = 4581213.5;

// What a member's copy is made of: its coordinates and the properties of its look.
const char* const kCopied[] = {"XData",           "YData",           "ZData",   "LineStyle",
                               "LineWidth",       "Color",           "Marker",  "MarkerSize",
                               "MarkerEdgeColor", "MarkerFaceColor", "Clipping"};

bool sameRect(const QRectF& a, const QRectF& b) {
  const double u[] = {a.x(), a.y(), a.width(), a.height()};
  const double v[] = {b.x(), b.y(), b.width(), b.height()};
  return std::memcmp(u, v, sizeof u) == 0;
}

// The points of a survey plan as imports and edits leave them, read by a group where their
// batches' tables hold them, against copies of the same points made one by one, which a group
// can only copy: both must map, measure and paint bit for bit alike.
class InPlaceGroupTest : public RenderTest {
 protected:
  InPlaceGroupTest() {
    planFig = window(planAx);
    copyFig = window(copyAx);
  }

  Handle window(Handle& axes) {
    const Handle f = hg::create(
        Type::Figure, hg::kRoot,
        {{"Visible", "off"}, {"Position", row({0, 0, 400, 300})}, {"Color", row({1, 1, 1})}});
    axes = hg::create(Type::Axes, f,
                      {{"Units", "pixels"},
                       {"Position", row({50, 50, 300, 200})},
                       {"XLim", row({X0 - 6, X0 + 306})},
                       {"YLim", row({Y0 - 4, Y0 + 296})},
                       {"ZLim", row({-3, 640})}});
    return f;
  }

  // Batches the plan does not make: a survey large enough for its mapping to be split among
  // threads, heights of 0 with and without a sign among others, a plan without heights with a
  // few broken points, and points sharing one height.
  void importMore() {
    hg::createMany(Type::Line, planAx,
                   {{"LineStyle", "none"}, {"Marker", "."}, {"Color", row({0.6, 0.2, 0})}},
                   {"XData", "YData", "ZData"}, 100000, [](std::size_t i, hg::NewObject& o) {
                     const double t = static_cast<double>(i);
                     const double x = 150 + 148 * std::sin(0.0123 * t) * std::cos(0.00071 * t);
                     const double y = 145 + 143 * std::sin(0.00913 * t + 0.4);
                     o.values[0] = Value(X0 + x);
                     o.values[1] = Value(Y0 + y);
                     o.values[2] = Value(601.3 + 0.02 * x - 0.0003 * (y - 120) * (y - 120));
                   });
    const hg::PropList look = {{"LineStyle", "none"}, {"Marker", "o"}, {"Color", row({0, 0.5, 0})}};
    hg::createMany(Type::Line, planAx, look, {"XData", "YData", "ZData"}, 300,
                   [](std::size_t i, hg::NewObject& o) {
                     o.values[0] = Value(X0 + 3.7 + 0.97 * static_cast<double>(i));
                     o.values[1] = Value(Y0 + 140 + 60 * std::sin(0.05 * static_cast<double>(i)));
                     o.values[2] = Value(i == 77      ? HUGE_VAL
                                         : i == 78    ? std::nan("")
                                         : i % 3 == 0 ? -0.0
                                         : i % 3 == 1 ? 0.0
                                                      : 608.5 + 0.01 * i);
                   });
    hg::createMany(Type::Line, planAx, {{"LineStyle", "none"}, {"Marker", "s"}}, {"XData", "YData"},
                   250, [](std::size_t i, hg::NewObject& o) {
                     const double t = 0.031 * static_cast<double>(i);
                     o.values[0] = Value(i == 40 ? -HUGE_VAL : X0 + 150 + 90 * std::cos(t));
                     o.values[1] = Value(i == 41 ? std::nan("") : Y0 + 150 + 70 * std::sin(2 * t));
                   });
    // One height for the whole batch, shared rather than in the table.
    hg::createMany(Type::Line, planAx, {{"LineStyle", "none"}, {"Marker", "x"}, {"ZData", 47.5}},
                   {"XData", "YData"}, 120, [](std::size_t i, hg::NewObject& o) {
                     o.values[0] = Value(X0 + 20 + 2.3 * static_cast<double>(i));
                     o.values[1] = Value(Y0 + 250 - 0.07 * static_cast<double>(i * i % 97));
                   });
  }

  // The plan's children a group draws, oldest first.
  hg::Handles members() const {
    hg::Handles all = hg::allChildren(planAx);
    std::reverse(all.begin(), all.end());
    hg::Handles fitting;
    for (Handle h : all)
      if (PointGroup::fits(h)) fitting.push_back(h);
    return fitting;
  }

  // A copy of each member made on its own, in the other window.
  hg::Handles copiesOf(const hg::Handles& points) {
    hg::Handles made;
    for (Handle h : points) {
      hg::PropList props;
      for (const char* name : kCopied) props.push_back({name, hg::get(h, name)});
      made.push_back(hg::create(Type::Line, copyAx, props));
    }
    return made;
  }

  // Both groups map, measure and paint alike in the windows' present views (the in-place group
  // in `axes`, by default the plan's).
  void expectSameDrawing(PointGroup& inPlace, PointGroup& copied, const std::string& what,
                         Handle axes = hg::kRoot) {
    SCOPED_TRACE(what);
    ASSERT_EQ(inPlace.size(), copied.size());
    const AxesFrame a(axes == hg::kRoot ? planAx : axes, 300), b(copyAx, 300);
    inPlace.prepare(a);
    copied.prepare(b);
    EXPECT_TRUE(sameRect(inPlace.bounds(a), copied.bounds(b)));
    std::size_t drawn = 0;
    for (std::uint32_t m = 0; m < inPlace.size(); ++m) {
      ASSERT_TRUE(sameRect(inPlace.memberBounds(m), copied.memberBounds(m))) << "member " << m;
      drawn += !inPlace.memberBounds(m).isEmpty();
    }
    EXPECT_GT(drawn, inPlace.size() / 2);
    // Painted whole, and in runs that start and end inside the runs of table rows, with sprites
    // (markers read from the top down) and without (in order).
    const std::uint32_t n = inPlace.size();
    const std::vector<std::uint32_t> cuts = {0, 1, 4999, 9002, 61234, n - 3, n};
    for (const bool sprites : {true, false})
      for (const bool whole : {true, false}) {
        SCOPED_TRACE(::testing::Message()
                     << (sprites ? "sprites" : "painter") << (whole ? ", whole" : ", in runs"));
        QImage images[2];
        for (int k = 0; k < 2; ++k) {
          images[k] = QImage(400, 300, QImage::Format_RGB32);
          images[k].fill(Qt::white);
          ThinLineRaster raster(images[k]);
          MarkerSprites markers;
          QPainter painter(&images[k]);
          PaintContext ctx{painter,          k == 0 ? a : b, images[k].rect(),
                           images[k].rect(), &raster,        sprites ? &markers : nullptr};
          PointGroup& g = k == 0 ? inPlace : copied;
          if (whole) {
            g.paint(ctx, 0, n);
          } else {
            for (std::size_t c = 0; c + 1 < cuts.size(); ++c) g.paint(ctx, cuts[c], cuts[c + 1]);
          }
        }
        EXPECT_EQ(images[0], images[1]);
      }
  }

  // The same views in both windows, the plan seen whole, zoomed in, and in 3-D.
  void forEachView(const std::function<void(const std::string&)>& check) {
    auto both = [&](const hg::PropList& props) {
      for (Handle axes : {planAx, copyAx})
        if (hg::ishandle(axes)) hg::set(axes, props);
    };
    check("plan");
    both({{"XLim", row({X0 + 101.3, X0 + 112.8})}, {"YLim", row({Y0 + 88.1, Y0 + 95.9})}});
    check("zoomed in");
    both({{"XLim", row({X0 - 6, X0 + 306})},
          {"YLim", row({Y0 - 4, Y0 + 296})},
          {"View", row({-37.5, 30})}});
    check("3-D");
    both({{"View", row({0, 90})}});
  }

  Handle planFig = hg::kRoot, planAx = hg::kRoot, copyFig = hg::kRoot, copyAx = hg::kRoot;
};

// A survey of more than two blocks of rows, moved at a block's edge and inside the next block
// while a reader holds its table (as the choice of terrain data does), draws as copies of its
// points made one by one: the group reads every point where the model says it lies, the moved
// blocks and the one still shared, without copying any.
TEST_F(InPlaceGroupTest, ASurveyMovedWhileItsTableIsHeldDrawsAsCopiesOfItsPoints) {
  constexpr std::size_t kShots = 150000;
  const hg::Handles made = hg::createMany(
      Type::Line, planAx, {{"LineStyle", "none"}, {"Marker", "+"}, {"Color", row({0.1, 0.3, 0.7})}},
      {"XData", "YData", "ZData"}, kShots, [](std::size_t i, hg::NewObject& o) {
        const double t = static_cast<double>(i);
        const double x = 151 + 147 * std::sin(0.00731 * t + 0.2) * std::cos(0.000413 * t);
        const double y = 148 + 141 * std::sin(0.00517 * t) * std::cos(0.0000291 * t * t / kShots);
        o.values[0] = Value(X0 + x);
        o.values[1] = Value(Y0 + y);
        o.values[2] =
            Value(598.7 + 0.031 * x - 0.00041 * (y - 90) * (y - 90) + 1.7 * std::sin(x / 13.1));
      });
  hg::HeldTable held;
  hg::forEachObject(hg::Handles{made[70001]},
                    [&](const hg::ShownObject& o) { held = o.holdTable(); });
  for (std::size_t r : {std::size_t{65535}, std::size_t{65536}, std::size_t{70001}}) {
    const double x = hg::get(made[r], "XData").number(0);
    hg::set(made[r], {{"XData", Value(x + 7.25)}, {"YData", Value(Y0 + 17.5)}, {"ZData", 604.1}});
  }
  const hg::Handles points = members();
  ASSERT_EQ(points.size(), kShots);
  const hg::Handles copies = copiesOf(points);
  PointGroup inPlace(&watch), copied(&watch);
  inPlace.addAll(points);
  copied.addAll(copies);
  EXPECT_EQ(inPlace.copies(), 0u);
  forEachView([&](const std::string& view) { expectSameDrawing(inPlace, copied, view); });
}

TEST_F(InPlaceGroupTest, GroupReadingTablesDrawsAsGroupOfCopies) {
  const Handle elsewhere =
      hg::create(Type::Axes, planFig, {{"Position", row({0.9, 0.9, 0.05, 0.05})}});
  test::IrregularPlan plan(planAx, elsewhere, X0, Y0, 5171);
  importMore();
  // Shots moved, deleted, hidden, taken out and back, given a shared height, brought to the
  // front, and the children reordered: some members hold values of their own.
  for (auto& [what, change] : plan.changes()) change();
  hg::Handles points = members();
  ASSERT_GT(points.size(), 132000u);
  hg::Handles copies = copiesOf(points);
  // Members gone before the group reads them.
  for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{9000},
                        std::size_t{9001}, std::size_t{20417}, points.size() - 1}) {
    hg::deleteObject(points[k]);
    hg::deleteObject(copies[k]);
  }

  PointGroup inPlace(&watch), copied(&watch);
  inPlace.addAll(points);
  copied.addAll(copies);
  // Those copied hold a coordinate outside their table: the plan changed them after their batch.
  EXPECT_LT(inPlace.copies(), points.size() / 4);
  EXPECT_EQ(copied.copies(), copies.size());
  forEachView([&](const std::string& view) { expectSameDrawing(inPlace, copied, view); });
  // A point with a coordinate that is not finite draws nothing, even where a flat view would not
  // need its height.
  inPlace.prepare(AxesFrame(planAx, 300));
  std::size_t broken = 0;
  for (std::uint32_t m = 0; m < copies.size(); ++m) {
    if (!hg::ishandle(copies[m])) continue;
    const Value z = hg::get(copies[m], "ZData");
    if (std::isfinite(hg::get(copies[m], "XData").number(0)) &&
        std::isfinite(hg::get(copies[m], "YData").number(0)) &&
        (z.isEmpty() || std::isfinite(z.number(0))))
      continue;
    ++broken;
    EXPECT_TRUE(inPlace.memberBounds(m).isEmpty()) << "member " << m;
  }
  EXPECT_GE(broken, 7u);

  // Read in runs on any number of threads, one by one, or in two calls, the group is the same.
  for (unsigned threads : testing::kThreadCounts) {
    const testing::ScopedThreadCount pool(threads);
    for (std::size_t chunk : {std::size_t{7}, std::size_t{4096}}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, runs of " << chunk);
      PointGroup again(&watch);
      again.addAll(std::span<const Handle>(points).first(9001), chunk);
      again.addAll(std::span<const Handle>(points).subspan(9001), chunk);
      EXPECT_TRUE(again.sameAs(inPlace));
    }
  }
  PointGroup oneByOne(&watch);
  for (Handle h : points)
    if (hg::ishandle(h)) oneByOne.add(h);
  PointGroup live(&watch);
  hg::Handles alive;
  std::copy_if(points.begin(), points.end(), std::back_inserter(alive),
               [](Handle h) { return hg::ishandle(h); });
  live.addAll(alive);
  EXPECT_TRUE(oneByOne.sameAs(live));

  // Taken newest first, rows no longer follow each other: the group copies them.
  const hg::Handles newestFirst(points.rbegin(), points.rend());
  const hg::Handles copiesNewestFirst(copies.rbegin(), copies.rend());
  PointGroup backwards(&watch), copiedBackwards(&watch);
  backwards.addAll(newestFirst);
  copiedBackwards.addAll(copiesNewestFirst);
  forEachView(
      [&](const std::string& view) { expectSameDrawing(backwards, copiedBackwards, view); });

  // The tables outlive the points that held them while the group reads them.
  hg::deleteObject(planFig);
  forEachView([&](const std::string& view) { expectSameDrawing(inPlace, copied, view, copyAx); });
}

// The choice of terrain data held while points of a survey of three blocks are moved, then let
// go, again and again, as in a long editing session: the window draws the survey as the same
// shots drawn one by one through every cycle (windows kept open, drawing what changed, and
// windows opened anew while the choice holds), also once the choice lets go, and the blocks the
// moves copied do not pile up: what is left is the table's own and what the drawing reads.
TEST_F(InPlaceGroupTest, ChoicesAndMovesCycleWithoutKeepingReplacedBlocks) {
  constexpr std::size_t kBlock = hg::NumberBlocks::kBlockRows;
  constexpr std::size_t kShots = 2 * kBlock + 9371;
  // A winding road surveyed along its banks, leaving the upper part of the view empty.
  const hg::Handles points = hg::createMany(
      Type::Line, planAx, {{"LineStyle", "none"}, {"Marker", "."}, {"Color", row({0.2, 0.1, 0.6})}},
      {"XData", "YData", "ZData"}, kShots, [](std::size_t i, hg::NewObject& o) {
        const double t = static_cast<double>(i) / kShots;
        const double side = (i * 7919) % 5 < 2 ? -1 : 1;
        const double x = 4 + 291 * t + 0.37 * std::sin(0.0173 * static_cast<double>(i));
        const double y = 95 + 55 * std::sin(7.1 * t) + side * (6 + 2.5 * std::cos(41 * t));
        o.values[0] = Value(X0 + x);
        o.values[1] = Value(Y0 + y);
        o.values[2] = Value(611.4 + 0.027 * x - 0.0009 * (y - 80) * (y - 80));
      });
  ASSERT_EQ(points.size(), kShots);
  const hg::Handles copies = copiesOf(points);
  const std::size_t copiedBefore = hg::NumberBlocks::copiedBlocks();
  auto plan = std::make_unique<FigureRenderer>(planFig);
  FigureRenderer drawnAlone(copyFig);
  const auto expectSamePicture = [&](const std::string& when) {
    const QImage a = plan->render(), b = drawnAlone.render();
    EXPECT_TRUE(a == b) << when;
  };
  expectSamePicture("imported");
  const QImage imported = drawnAlone.render();
  std::size_t moves = 0;
  const auto move = [&](std::size_t r) {
    const double k = static_cast<double>(moves++);
    const hg::PropList to = {{"XData", Value(X0 + 9.5 + std::fmod(37.3 * k, 281))},
                             {"YData", Value(Y0 + 236.25 + std::fmod(13.1 * k, 52))},
                             {"ZData", Value(604.5 + 0.25 * k)}};
    hg::set(points[r], to);
    hg::set(copies[r], to);
  };
  for (std::size_t cycle = 0; cycle < 16; ++cycle) {
    const std::string when = "cycle " + std::to_string(cycle);
    hg::HeldTable held;
    hg::forEachObject(hg::Handles{points[(cycle * 4099) % kShots]},
                      [&](const hg::ShownObject& o) { held = o.holdTable(); });
    ASSERT_TRUE(held);
    // Moved in every block, at and beside a block's edge on some cycles.
    move((cycle * 7919) % kBlock);
    move(kBlock + (cycle * 104729) % kBlock);
    if (cycle % 2 == 0) move(kBlock - 1 + cycle % 4 / 2);
    if (cycle % 3 == 1) plan = std::make_unique<FigureRenderer>(planFig);  // opened anew
    expectSamePicture(when + ", choice held");
    // Written in place now, into a block the table still shares with the choice.
    move(2 * kBlock + (cycle * 811) % 9371);
    expectSamePicture(when + ", moved again");
    held.reset();
    expectSamePicture(when + ", choice let go");
    // A point dragged while only the drawing keeps the table: every motion writes in place.
    const std::size_t copied = hg::NumberBlocks::copiedBlocks();
    const std::size_t dragged = (cycle * 52361) % kShots;
    for (int motion = 0; motion < 12; ++motion) move(dragged);
    EXPECT_EQ(hg::NumberBlocks::copiedBlocks(), copied) << when;
    expectSamePicture(when + ", dragged");
    // The table's own copies and those the drawing reads: at most two of each column's blocks.
    EXPECT_LE(hg::NumberBlocks::copiedBlocks() - copiedBefore, 2 * 3 * 3) << when;
  }
  EXPECT_EQ(hg::world().rowRecords(), 0U);
  EXPECT_FALSE(plan->render() == imported) << "the moves were drawn";
  plan.reset();
  EXPECT_LE(hg::NumberBlocks::copiedBlocks() - copiedBefore, 3 * 3);
}

}  // namespace
}  // namespace calvian::render
