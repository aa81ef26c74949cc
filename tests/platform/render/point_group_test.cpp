#include "platform/render/point_group.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "fill_in_order.h"
#include "platform/graphics/change_batch.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/axes_frame.h"
#include "platform/render/figure_renderer.h"
#include "platform/render/marker_sprites.h"
#include "platform/render/point_item.h"
#include "platform/render/thin_line_raster.h"
#include "render_fixture.h"
#include "thread_counts.h"

namespace calvian::render {
namespace {

using hg::create;
using hg::Type;

// Looks a survey's points take: shots, filled stations, dots, squares with heights.
const hg::PropList kLooks[] = {
    {{"LineStyle", "none"}, {"Marker", "+"}, {"MarkerSize", 3}, {"Color", "k"}},
    {{"LineStyle", "none"}, {"Marker", "o"}, {"MarkerFaceColor", "r"}, {"Color", "b"}},
    {{"LineStyle", "none"}, {"Marker", "."}, {"Color", "g"}},
    {{"LineStyle", "none"}, {"Marker", "s"}, {"MarkerSize", 9}, {"Color", "m"}},
    {{"Marker", "x"}, {"Color", "k"}, {"Clipping", "off"}},
};

// Points as a survey has them: scattered shots and walked strings, many on the same pixel as an
// earlier one (same spot, or a few centimetres off), in every look, some with heights, some
// outside the view, a few broken. With `apart`, an invisible two-vertex line follows every few
// points, so that no points lie next to each other in numbers: each is drawn on its own.
hg::Handles makeSurvey(hg::Handle axes, bool apart) {
  std::mt19937 rng(4711);
  std::uniform_real_distribution<double> ux(-1.5, 31.5), uy(-0.7, 10.7), jitter(-0.02, 0.02);
  std::uniform_int_distribution<int> look(0, 4);
  std::vector<std::pair<double, double>> placed;
  hg::Handles points;
  for (int i = 0; i < 900; ++i) {
    double x = ux(rng), y = uy(rng);
    if (i % 3 == 1 && !placed.empty()) {
      const auto& p = placed[static_cast<std::size_t>(rng() % placed.size())];
      x = p.first + (i % 2 ? jitter(rng) : 0.0);
      y = p.second + (i % 2 ? jitter(rng) : 0.0);
    }
    if (i % 97 == 5) x = std::numeric_limits<double>::quiet_NaN();
    placed.emplace_back(x, y);
    hg::PropList props = kLooks[look(rng)];
    props.push_back({"XData", x});
    props.push_back({"YData", y});
    if (i % 5 == 0) props.push_back({"ZData", 412.5 + (i % 17) * 0.37});
    points.push_back(create(Type::Line, axes, props));
    if (i % 150 == 70)
      create(Type::Line, axes,
             {{"XData", row({x - 2.1, x + 1.7, x + 3.9})},
              {"YData", row({y + 0.4, y - 0.9, y + 0.2})},
              {"Color", "c"},
              {"LineWidth", 2}});
    if (apart && i % 7 == 6)
      create(Type::Line, axes,
             {{"XData", row({1, 2})}, {"YData", row({1, 2})}, {"Visible", "off"}});
  }
  return points;
}

bool sameImages(const QImage& a, const QImage& b, QRect* where = nullptr) {
  if (a.size() != b.size()) return false;
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  if (where) *where = box;
  return box.isEmpty();
}

// A second window like the fixture's, whose points are each drawn on their own.
class PointGroupTest : public CachedRenderTest {
 protected:
  PointGroupTest() {
    {
      hg::CreationBatch batch;
      points = makeSurvey(ax, false);
    }
    makeSurvey(apartAx, true);
  }

  void expectSameAsApart(const std::string& what) {
    QRect where;
    EXPECT_TRUE(sameImages(renderFigure(fig), renderFigure(apartFig), &where))
        << what << ": differs in " << where.x() << "," << where.y() << " " << where.width() << "x"
        << where.height();
  }

  hg::Handle apartFig =
      create(Type::Figure, hg::kRoot,
             {{"Visible", "off"}, {"Position", row({0, 0, 400, 300})}, {"Color", row({1, 1, 1})}});
  hg::Handle apartAx = create(Type::Axes, apartFig,
                              {{"Units", "pixels"},
                               {"Position", row({50, 50, 300, 200})},
                               {"XLim", row({0, 30})},
                               {"YLim", row({0, 10})}});
  hg::Handles points;
};

TEST_F(PointGroupTest, PointsDrawnTogetherLookAsPointsDrawnEachOnItsOwn) {
  expectSameAsApart("plan");
  for (hg::Handle a : {ax, apartAx})
    hg::set(a, {{"View", row({-37.5, 30})}, {"ZLim", row({400, 420})}});
  expectSameAsApart("3-D view");
  for (hg::Handle a : {ax, apartAx})
    hg::set(a, {{"View", row({0, 90})}, {"XLim", row({11.3, 13.8})}, {"YLim", row({4.1, 5.3})}});
  expectSameAsApart("zoomed in");
  // A screen of two device pixels per pixel: markers stamped through the painter.
  for (hg::Handle a : {ax, apartAx}) hg::set(a, {{"XLim", row({0, 30})}, {"YLim", row({0, 10})}});
  QImage images[2];
  int k = 0;
  for (hg::Handle f : {fig, apartFig}) {
    QImage& img = images[k++];
    img = QImage(800, 600, QImage::Format_RGB32);
    img.setDevicePixelRatio(2);
    FigureRenderer r(f);
    QPainter p(&img);
    r.paint(p, QSize(400, 300));
  }
  EXPECT_TRUE(sameImages(images[0], images[1])) << "two device pixels per pixel";
}

TEST_F(PointGroupTest, ChangedPointsRepaintTheirOwnBoxAndLookAsNew) {
  renderer.render();
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool small;  // repaints only around the point
  };
  const hg::Handle p = points[412], q = points[37];
  const Change changes[] = {
      {"colour", [&] { hg::set(p, "Color", "r"); }, true},
      {"moved", [&] { hg::set(p, "XData", 3.14); }, true},
      {"selected", [&] { hg::set(q, "Selected", "on"); }, true},
      {"hidden", [&] { hg::set(points[500], "Visible", "off"); }, true},
      {"deleted", [&] { hg::deleteObject(points[611]); }, false},
      {"brought to front", [&] { hg::bringToFront(ax, {points[3]}); }, false},
      {"many at once",
       [&] {
         hg::Handles some(points.begin() + 100, points.begin() + 400);
         hg::set(some, "MarkerSize", val::Value(12.0));
       },
       false},
  };
  for (const Change& c : changes) {
    requested.clear();
    c.apply();
    if (c.small) {
      for (const QRect& r : requested) {
        EXPECT_LE(r.width(), 40) << c.what;
        EXPECT_LE(r.height(), 40) << c.what;
      }
    }
    expectSameAsFresh();
    if (HasFailure()) FAIL() << c.what;
  }
}

// Contour lines and a further run of points made in one batch on top of a painted plan join its
// paint order; they and the points below them then change and go as in a fresh window.
TEST_F(PointGroupTest, BatchOnTopPaintsAsFreshAndItsMembersChange) {
  renderer.render();
  hg::Handles lines, added;
  {
    hg::CreationBatch batch;
    for (int k = 0; k < 6; ++k) {
      std::vector<double> xs, ys;
      for (int i = 0; i < 40; ++i) {
        xs.push_back(0.7 + i * 0.74 + 0.05 * k);
        ys.push_back(1.3 + k * 1.45 + 0.6 * std::sin(i * 0.37 + k));
      }
      lines.push_back(create(Type::Line, ax,
                             {{"XData", val::Value::row(xs)},
                              {"YData", val::Value::row(ys)},
                              {"Color", k % 2 ? "b" : "r"}}));
    }
    for (int i = 0; i < 45; ++i)
      added.push_back(create(Type::Line, ax,
                             {{"XData", 2.3 + i * 0.61},
                              {"YData", 8.9 - 0.13 * i},
                              {"LineStyle", "none"},
                              {"Marker", i % 3 ? "o" : "+"},
                              {"Color", "k"}}));
  }
  expectSameAsFresh();
  hg::set(added[17], "Color", "g");
  hg::set(points[205], "MarkerSize", 11);
  hg::set(lines[2], "LineWidth", 3);
  expectSameAsFresh();
  hg::deleteObject(lines[4]);
  hg::deleteObject(added[30]);
  expectSameAsFresh();
}

// The data choice: every point (and a few longer lines among them) shown as a red circle by one
// batched write, then each given its own look back, one write per look.
TEST_F(PointGroupTest, BatchedHighlightAndRestorePaintAsFresh) {
  renderer.render();
  hg::Handles chosen = points;
  for (hg::Handle h : hg::findobj(ax, hg::Query().type(Type::Line)))
    if (hg::xdataOf(h).size() > 1) chosen.push_back(h);
  std::sort(chosen.begin(), chosen.end());
  const std::vector<hg::PropId> look = {hg::prop::Marker, hg::prop::MarkerSize,
                                        hg::prop::MarkerFaceColor};
  std::vector<std::pair<std::vector<val::Value>, hg::Handles>> saved;
  for (hg::Handle h : chosen) {
    std::vector<val::Value> values;
    for (hg::PropId id : look) values.push_back(*hg::valueRef(h, id));
    auto it = std::find_if(saved.begin(), saved.end(), [&](const auto& g) {
      return std::equal(values.begin(), values.end(), g.first.begin(),
                        [](const val::Value& a, const val::Value& b) { return a.identical(b); });
    });
    if (it == saved.end()) it = saved.insert(saved.end(), {values, {}});
    it->second.push_back(h);
  }
  ASSERT_GT(saved.size(), 3u);
  {
    hg::ChangeBatch batch;
    hg::setMany(chosen,
                {{"Marker", "o"}, {"MarkerFaceColor", row({1, 0, 0})}, {"MarkerSize", 2.0}});
  }
  expectSameAsFresh();
  {
    hg::ChangeBatch batch;
    for (const auto& [values, owners] : saved)
      hg::setMany(
          owners,
          {{"Marker", values[0]}, {"MarkerSize", values[1]}, {"MarkerFaceColor", values[2]}});
  }
  expectSameAsFresh();
  // Chosen in the drawing's order, newest first, as the data choice gives them.
  std::reverse(chosen.begin(), chosen.end());
  {
    hg::ChangeBatch batch;
    hg::setMany(chosen, {{"Marker", "s"}, {"MarkerFaceColor", row({0.1, 0.3, 0.9})}});
  }
  expectSameAsFresh();
  // Outside a batch, and with a change that is no part of a look: the groups are made again.
  hg::setMany(points, {{"MarkerSize", 7.5}, {"ZData", 415.0}});
  expectSameAsFresh();
}

TEST_F(PointGroupTest, GroupDrawsWhatItsPointsDrawEachAlone) {
  PointGroup group(&watch);
  hg::Handles fitting;
  for (hg::Handle h : points)
    if (PointGroup::fits(h)) {
      group.add(h);
      fitting.push_back(h);
    }
  ASSERT_GT(fitting.size(), 800u);
  const AxesFrame frame(ax, 300);
  auto draw = [&](const std::function<void(PaintContext&)>& paint) {
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    ThinLineRaster raster(img);
    MarkerSprites sprites;
    {
      QPainter painter(&img);
      PaintContext ctx{painter, frame, img.rect(), img.rect(), &raster, &sprites};
      paint(ctx);
    }
    return img;
  };
  const QImage together = draw([&](PaintContext& ctx) { group.paint(ctx, 0, group.size()); });
  const QImage alone = draw([&](PaintContext& ctx) {
    for (hg::Handle h : fitting) PointItem(h).paint(ctx);
  });
  EXPECT_TRUE(sameImages(together, alone));
  hg::set(ax, {{"View", row({-37.5, 30})}, {"ZLim", row({400, 420})}});
  {
    const AxesFrame frame3(ax, 300);
    auto draw3 = [&](const std::function<void(PaintContext&)>& paint) {
      QImage img(400, 300, QImage::Format_RGB32);
      img.fill(Qt::white);
      ThinLineRaster raster(img);
      MarkerSprites sprites;
      {
        QPainter painter(&img);
        PaintContext ctx{painter, frame3, img.rect(), img.rect(), &raster, &sprites};
        paint(ctx);
      }
      return img;
    };
    const QImage t3 = draw3([&](PaintContext& ctx) { group.paint(ctx, 0, group.size()); });
    const QImage a3 = draw3([&](PaintContext& ctx) {
      for (hg::Handle h : fitting) PointItem(h).paint(ctx);
    });
    QRect w;
    EXPECT_TRUE(sameImages(t3, a3, &w)) << w.x() << "," << w.y();
  }
  EXPECT_EQ(group.find(fitting[123]), 123);
  EXPECT_EQ(group.find(points.front() - 0.5), -1);
}

// Members are found by handle however their handles come: made together, with other objects
// made between them, or taken newest first.
// A survey large enough for every step of the drawing and of a batched look change to be split
// among threads: the mapping of the group's points, the read of the changed looks, the search
// for objects deleted during the batch. Every thread count paints the same pixels.
TEST(LargeSurveyRendering, PaintsAndRepaintsALookChangeAlikeOnAnyThreadCount) {
  constexpr std::size_t kPoints = 140000;
  std::vector<QImage> first;
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const testing::ScopedThreadCount pool(threads);
    ensureGuiApp();
    hg::ScopedWorld world;
    const hg::Handle fig = create(
        Type::Figure, hg::kRoot,
        {{"Visible", "off"}, {"Position", row({0, 0, 400, 300})}, {"Color", row({1, 1, 1})}});
    const hg::Handle ax = create(Type::Axes, fig,
                                 {{"Units", "pixels"},
                                  {"Position", row({50, 50, 300, 200})},
                                  {"XLim", row({431800, 432100})},
                                  {"YLim", row({4581200, 4581400})},
                                  {"ZLim", row({600, 700})}});
    std::mt19937 rng(20240613);
    std::uniform_real_distribution<double> ux(431790, 432110), uy(4581190, 4581410);
    hg::Handles points;
    {
      hg::CreationBatch batch;
      for (std::size_t i = 0; i < kPoints; ++i) {
        const double x = ux(rng), y = uy(rng);
        points.push_back(create(Type::Line, ax,
                                {{"XData", x},
                                 {"YData", y},
                                 {"ZData", 640 + 0.1 * (x - 431800) - 0.05 * (y - 4581200)},
                                 {"LineStyle", "none"},
                                 {"Marker", i % 3 ? "." : "+"},
                                 {"Color", i % 5 ? "k" : "b"}}));
      }
    }
    FigureRenderer renderer(fig);
    std::vector<QImage> images{renderer.render()};
    hg::set(ax, "View", row({-37.5, 30}));
    images.push_back(renderer.render());
    {
      hg::ChangeBatch batch;
      hg::setMany(points, {{"Marker", "o"}, {"Color", "r"}, {"MarkerSize", 2.0}});
      for (std::size_t k = 17; k < kPoints; k += 9973) hg::deleteObject(points[k]);
    }
    images.push_back(renderer.render());
    EXPECT_EQ(images.back(), renderFigure(fig));
    if (first.empty()) first = images;
    for (std::size_t k = 0; k < images.size(); ++k) EXPECT_EQ(images[k], first[k]) << "image " << k;
  }
}

// A drawing as imports and edits leave it, oldest first: points made one by one on the plan (no
// heights), some hidden or chosen; an import whose points hold coordinates, height and layer in
// their rows of the batch's table and share their look; stations of other layers holding their
// marker size and colour in their rows too; longer lines here and there; then some points given
// another look, which takes them out of their batch's shared values.
hg::Handles makeLayeredDrawing(hg::Handle axes) {
  std::mt19937 rng(90210);
  std::uniform_real_distribution<double> east(-1.5, 31.5), north(-0.7, 10.7);
  hg::Handles made;
  for (int i = 0; i < 230; ++i) {
    hg::PropList props = kLooks[i % 5];
    props.push_back({"XData", east(rng)});
    props.push_back({"YData", north(rng)});
    if (i % 23 == 4) props.push_back({"Visible", "off"});
    if (i % 31 == 9) props.push_back({"Selected", "on"});
    made.push_back(create(Type::Line, axes, props));
    if (i % 90 == 50)
      create(Type::Line, axes, {{"XData", row({2.1, 7.7, 9.3})}, {"YData", row({1.4, 3.9, 2.2})}});
  }
  hg::CreationBatch batch;
  const hg::Handles shots = hg::createMany(
      Type::Line, axes,
      {{"LineStyle", "none"}, {"Marker", "+"}, {"MarkerSize", 3}, {"Color", row({0, 0, 0})}},
      {"XData", "YData", "ZData", "UserData"}, 1300,
      test::fillInOrder(1300, 4, [&](std::size_t i, hg::NewObject& o) {
        o.values[0] = i % 97 == 5 ? std::numeric_limits<double>::quiet_NaN() : east(rng);
        o.values[1] = north(rng);
        o.values[2] = i % 11 == 0 ? 0.0 : 412.5 + (i % 17) * 0.37 - (i % 5) * 1.9;
        o.values[3] = 1.0 + static_cast<double>(i % 4);
      }));
  made.insert(made.end(), shots.begin(), shots.end());
  create(Type::Line, axes, {{"XData", row({12.1, 17.7})}, {"YData", row({6.4, 8.9})}});
  const hg::Handles stations = hg::createMany(
      Type::Line, axes, {{"LineStyle", "none"}, {"Marker", "o"}, {"MarkerFaceColor", "auto"}},
      {"XData", "YData", "MarkerSize", "Color", "UserData"}, 600,
      test::fillInOrder(600, 5, [&](std::size_t i, hg::NewObject& o) {
        o.values[0] = east(rng);
        o.values[1] = north(rng);
        o.values[2] = i % 5 ? 6.0 : 4.5;
        o.values[3] = i % 7 ? row({0, 0, 1}) : row({0.2, 0.6, 0.1});
        o.values[4] = 5.0 + static_cast<double>(i % 3);
      }));
  made.insert(made.end(), stations.begin(), stations.end());
  hg::Handles moved;
  for (std::size_t k = 240; k < made.size(); k += 37) moved.push_back(made[k]);
  hg::setMany(moved, {{"Color", "r"}, {"Clipping", "off"}});
  return made;
}

// The groups gathered in runs on several cores, and the looks they read again after a change,
// are those one walk over the points gives: for any thread count and any length of run, and
// after members added one by one.
TEST_F(RenderTest, GroupsGatheredInRunsAreThoseOfOneWalk) {
  const hg::Handles drawing = makeLayeredDrawing(ax);
  hg::Handles members;
  for (hg::Handle h : drawing)
    if (PointGroup::fits(h)) members.push_back(h);
  ASSERT_GT(members.size(), 1900u);
  ASSERT_LT(members.size(), drawing.size());
  auto oneWalk = [&] {
    PointGroup group(&watch);
    hg::ShownValues reader(PointGroup::readIds());
    hg::forEachObject(members, [&](const hg::ShownObject& o) { group.add(o, reader); });
    return group;
  };
  const PointGroup walked = oneWalk();
  for (unsigned threads : testing::kThreadCounts) {
    const testing::ScopedThreadCount pool(threads);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{5000}}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, runs of " << chunk);
      PointGroup gathered(&watch);
      gathered.addAll(members, chunk);
      EXPECT_TRUE(gathered.sameAs(walked));
      // Gathered from objects that may not all fit, each read once: the same group, whole.
      std::vector<std::unique_ptr<PointGroup>> made;
      hg::Handles alone;
      PointGroup::gather(
          members, {}, [&](std::unique_ptr<PointGroup> g) { made.push_back(std::move(g)); },
          [&](hg::Handle h) { alone.push_back(h); }, chunk, &watch);
      ASSERT_EQ(made.size(), 1u);
      EXPECT_TRUE(alone.empty());
      EXPECT_TRUE(made[0]->sameAs(walked));
      // The first members (made one by one, with no heights) added alone, then the rest.
      PointGroup after(&watch);
      for (std::size_t i = 0; i < 150; ++i) after.add(members[i]);
      after.addAll(std::span<const hg::Handle>(members).subspan(150), chunk);
      EXPECT_TRUE(after.sameAs(walked));
    }
  }
  // Their looks changed by a batched write: read again, they are those of a fresh walk.
  std::vector<std::unique_ptr<PointGroup>> groups;
  for (unsigned threads : testing::kThreadCounts) {
    for (std::size_t chunk : {std::size_t{5}, std::size_t{300}}) {
      groups.push_back(std::make_unique<PointGroup>(&watch));
      const testing::ScopedThreadCount pool(threads);
      groups.back()->addAll(members, chunk);
    }
  }
  hg::Handles recoloured;
  for (std::size_t k = 3; k < members.size(); k += 5) recoloured.push_back(members[k]);
  hg::setMany(recoloured, {{"Marker", "s"}, {"MarkerSize", 2.5}});
  hg::setMany({members[10], members[1700]}, {{"LineStyle", ":"}});
  const PointGroup fresh = oneWalk();
  auto settleAll = [&] {
    std::size_t g = 0;
    for (unsigned threads : testing::kThreadCounts) {
      for (std::size_t chunk : {std::size_t{5}, std::size_t{300}}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads, runs of " << chunk);
        const testing::ScopedThreadCount pool(threads);
        PointGroup& group = *groups[g++];
        group.looksChanged();
        group.settleLooks(chunk);
      }
    }
  };
  settleAll();
  for (const auto& group : groups) EXPECT_TRUE(group->sameAs(fresh));
  // Some members leave their groups, some are deleted: those read no look.
  for (const auto& group : groups)
    for (std::uint32_t m : {0u, 4u, 999u, 1000u, 1001u, 1899u}) group->release(m);
  hg::deleteObject(members[77]);
  hg::deleteObject(members[1204]);
  settleAll();
  for (const auto& group : groups) EXPECT_TRUE(group->sameAs(*groups.front()));
}

TEST_F(RenderTest, GroupFindsItsMembersWhateverTheirHandles) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> east(0.3, 29.6), north(0.2, 9.8);
  auto point = [&] {
    return hg::create(
        Type::Line, ax,
        {{"XData", east(rng)}, {"YData", north(rng)}, {"Marker", "o"}, {"LineStyle", "none"}});
  };
  hg::Handles together, between, others;
  for (int i = 0; i < 150; ++i) together.push_back(point());
  for (int i = 0; i < 400; ++i) {
    between.push_back(point());
    // Runs of one, two or three others between the points.
    for (int k = 0; k <= i % 3; ++k) others.push_back(create(Type::Text, ax, {{"String", "B"}}));
  }
  hg::Handles newestFirst(between.rbegin(), between.rend());
  hg::Handles mixed = together;
  mixed.insert(mixed.end(), between.begin(), between.end());
  for (const hg::Handles* members : {&together, &between, &newestFirst, &mixed}) {
    PointGroup group(&watch);
    group.reserve(members->size());
    for (hg::Handle h : *members) group.add(h);
    ASSERT_EQ(group.size(), members->size());
    for (std::uint32_t m = 0; m < group.size(); ++m) {
      ASSERT_EQ(group.handle(m), (*members)[m]) << m;
      ASSERT_EQ(group.find((*members)[m]), m) << m;
    }
    for (hg::Handle h : {others.front(), others[217], others.back(), together.front() - 1.0,
                         between.back() + 0.25})
      EXPECT_EQ(group.find(h), -1) << h;
  }
}

}  // namespace
}  // namespace calvian::render
