#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "fill_in_order.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_batch.h"
#include "platform/render/axes_painter.h"
#include "platform/render/color_mapping.h"
#include "platform/render/marker_sprites.h"
#include "platform/render/point_group.h"
#include "platform/render/thin_line_raster.h"
#include "render_fixture.h"
#include "thread_counts.h"

namespace calvian::render {
namespace {

using hg::create;
using hg::Type;

// What gather() handed on, in order: groups with their members, and objects on their own, laid
// into a paint order as the renderer lays them.
struct Gathered {
  struct Entry {
    PointGroup* group = nullptr;  // or one object
    hg::Handles handles;
  };
  std::vector<Entry> entries;
  AxesContent content;
  std::unordered_map<hg::Handle, std::unique_ptr<DrawnItem>> items;
  bool colored = false;
};

std::unique_ptr<Gathered> gatherOf(std::span<const hg::Handle> objects,
                                   std::span<const hg::Handle> passed, std::size_t chunk) {
  auto g = std::make_unique<Gathered>();
  g->colored = PointGroup::gather(
      objects, passed,
      [&](std::unique_ptr<PointGroup> group) {
        hg::Handles members;
        for (std::uint32_t m = 0; m < group->size(); ++m) members.push_back(group->handle(m));
        g->entries.push_back({group.get(), members});
        g->content.children.appendRun(group.get(), 0, group->size());
        g->content.groups.push_back(std::move(group));
      },
      [&](hg::Handle h) {
        g->entries.push_back({nullptr, {h}});
        // A child gone draws nothing: it takes no slot in the picture.
        if (hg::ishandle(h)) g->content.children.push_back({h, &g->items[h]});
      },
      chunk);
  return g;
}

// The plain walk the gathered order must match: each object on its own, read alone; runs of
// points the group can draw (passed objects left out, and not ending a run) grouped when long.
std::unique_ptr<Gathered> walkedOf(std::span<const hg::Handle> objects,
                                   std::span<const hg::Handle> passed) {
  auto w = std::make_unique<Gathered>();
  hg::Handles run;
  auto endRun = [&] {
    if (run.size() >= PointGroup::kGroupLeast) {
      w->entries.push_back({nullptr, run});
    } else {
      for (hg::Handle h : run) w->entries.push_back({nullptr, {h}});
    }
    run.clear();
  };
  for (hg::Handle h : objects) {
    if (std::find(passed.begin(), passed.end(), h) != passed.end()) continue;
    const bool alive = hg::ishandle(h);
    if (alive && usesColorData(hg::typeOf(h))) w->colored = true;
    if (alive && PointGroup::fits(h)) {
      run.push_back(h);
      continue;
    }
    endRun();
    w->entries.push_back({nullptr, {h}});
  }
  endRun();
  // Its picture: an item of its own for every child.
  for (const auto& entry : w->entries)
    for (hg::Handle h : entry.handles)
      if (hg::ishandle(h)) w->content.children.push_back({h, &w->items[h]});
  return w;
}

// A group made by adding its members one by one.
PointGroup walkedGroup(const hg::Handles& members) {
  PointGroup group;
  hg::ShownValues reader(PointGroup::readIds());
  hg::forEachObject(members, [&](const hg::ShownObject& o) { group.add(o, reader); });
  return group;
}

QImage pictureOf(hg::Handle axes, const AxesContent& content) {
  QImage img(400, 300, QImage::Format_RGB32);
  img.fill(Qt::white);
  ThinLineRaster raster(img);
  MarkerSprites sprites;
  const AxesFrame frame(axes, img.height());
  const ColorMapping colors(colormapOf(hg::figureOf(axes)), colorLimitsOf(axes));
  {
    QPainter painter(&img);
    PaintTarget target{painter, img.rect(), &raster, &sprites};
    paintAxes(target, frame, colors, Qt::white, content);
  }
  return img;
}

// The box of the pixels where two pictures differ; empty when they are the same.
QRect differing(const QImage& a, const QImage& b) {
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// A plan as an import, edits and a reopened job leave it, oldest first: an import whose points
// keep their coordinates and heights in the batch's columns, their marker size changing from
// block to block; points drawn one by one in several looks; a longer line; a short run of points;
// a broken line; a text; a second import in two batches, colour changing from block to block, with
// the title between them; a patch coloured by its data; then more points one by one, one of them
// broken. Some points are hidden, selected or deleted.
class GatherTest : public RenderTest {
 protected:
  GatherTest() {
    std::mt19937 rng(31337);
    std::uniform_real_distribution<double> east(0.4, 29.7), north(0.3, 9.6), jitter(-0.03, 0.03);
    auto take = [&](const hg::Handles& hs) { objects.insert(objects.end(), hs.begin(), hs.end()); };
    {
      constexpr std::size_t kImported = 700;
      std::vector<double> xs, ys, zs, sizes;
      for (std::size_t i = 0; i < kImported; ++i) {
        const bool again = i % 13 == 6;  // a shot taken twice
        xs.push_back(again ? xs[i - 5] + jitter(rng) : east(rng));
        ys.push_back(again ? ys[i - 5] : north(rng));
        zs.push_back(611.2 + 3.1 * std::sin(xs.back() * 0.41) + 0.07 * ys.back() * ys.back());
        sizes.push_back(std::array{3.0, 6.5, 4.0}[(i / 90 + i / 250) % 3]);
      }
      hg::CreationBatch batch;
      take(hg::createMany(Type::Line, ax, {{"LineStyle", "none"}, {"Marker", "+"}, {"Color", "k"}},
                          {}, {{"XData", xs}, {"YData", ys}, {"ZData", zs}, {"MarkerSize", sizes}},
                          kImported, [](std::size_t, hg::NewObject&) {}));
    }
    const hg::PropList looks[] = {
        {{"LineStyle", "none"}, {"Marker", "o"}, {"MarkerFaceColor", "r"}, {"Color", "b"}},
        {{"LineStyle", "none"}, {"Marker", "."}, {"Color", "g"}},
        {{"LineStyle", "none"}, {"Marker", "s"}, {"MarkerSize", 8}, {"Color", "m"}},
        {{"Marker", "x"}, {"Color", "k"}, {"Clipping", "off"}},
    };
    auto onesByOne = [&](std::size_t n, std::size_t every) {
      hg::Handles made;
      for (std::size_t i = 0; i < n; ++i) {
        hg::PropList props = looks[(i / every) % std::size(looks)];
        props.push_back(
            {"XData", i % 17 == 9 && !made.empty() ? hg::xdataOf(made[i - 2])[0] : east(rng)});
        props.push_back({"YData", north(rng)});
        if (i % 4 == 1) props.push_back({"ZData", 608.3 + 0.9 * static_cast<double>(i % 7)});
        made.push_back(create(Type::Line, ax, props));
      }
      take(made);
      return made;
    };
    const hg::Handles drawn = onesByOne(45, 9);
    objects.push_back(create(Type::Line, ax,
                             {{"XData", row({3.3, 11.8, 19.2})},
                              {"YData", row({7.1, 2.4, 6.6})},
                              {"Color", "c"},
                              {"LineWidth", 2}}));
    onesByOne(20, 3);
    objects.push_back(create(Type::Line, ax,
                             {{"XData", row({22.4, 24.9, std::nan(""), 27.3, 28.8})},
                              {"YData", row({0.9, 3.3, 4.1, 5.2, 8.7})},
                              {"LineStyle", "--"},
                              {"Marker", "o"}}));
    objects.push_back(
        create(Type::Text, ax, {{"String", "E-14 812.4"}, {"Position", row({14.2, 5.1})}}));
    auto importB = [&](std::size_t n, std::size_t shift) {
      hg::CreationBatch batch;
      return hg::createMany(
          Type::Line, ax, {{"LineStyle", "none"}, {"Marker", "o"}, {"MarkerSize", 4}},
          {"XData", "YData", "Color"}, n,
          test::fillInOrder(n, 3, [&](std::size_t i, hg::NewObject& o) {
            o.values[0] = east(rng);
            o.values[1] = north(rng);
            o.values[2] = std::array{row({0, 0, 1}), row({0.8, 0.2, 0.1}),
                                     row({0.1, 0.5, 0.2})}[((i + shift) / 70) % 3];
          }));
    };
    const hg::Handles first = importB(400, 0), second = importB(300, 400);
    take(first);
    title = hg::handlesOf(hg::get(ax, "Title"))[0];
    hg::set(title, "String", "Plan 1:500");
    objects.push_back(title);
    take(second);
    objects.push_back(create(Type::Patch, ax,
                             {{"XData", val::Value::column({21.4, 26.9, 24.3})},
                              {"YData", val::Value::column({1.2, 2.5, 6.8})},
                              {"CData", val::Value::column({602.0, 611.5, 618.9})},
                              {"FaceColor", "interp"}}));
    const hg::Handles last = onesByOne(50, 7);
    hg::set(last[21], "XData", std::numeric_limits<double>::quiet_NaN());
    hg::set(first[123], "Visible", "off");
    hg::set(first[250], "Selected", "on");
    hg::set(drawn[30], "Visible", "off");
    hg::set(last[40], "Selected", "on");
    hg::deleteObject(second[77]);
  }

  hg::Handles objects;
  hg::Handle title = hg::kRoot;
};

// Every child read once, in runs of any length on any number of threads, gives the paint order of
// the plain walk: the same groups, each the group its members added one by one make, the same
// objects on their own in their places, and the same picture as an item for every child.
TEST_F(GatherTest, OneReadGivesThePaintOrderAndPictureOfThePlainWalk) {
  const hg::Handle passed[] = {title};
  const std::unique_ptr<Gathered> walked = walkedOf(objects, passed);
  std::size_t grouped = 0;
  for (const auto& entry : walked->entries)
    if (entry.handles.size() > 1) ++grouped;
  ASSERT_GE(grouped, 4u);  // the plan splits into several groups and objects between them
  ASSERT_TRUE(walked->colored);
  hg::set(ax, "ZLim", row({600, 620}));
  walked->content.title = {title, &walked->items[title]};
  const QImage plain = pictureOf(ax, walked->content);
  // The renderer, reading the axes' children as it does, paints that picture too.
  EXPECT_EQ(differing(renderFigure(fig), plain), QRect()) << "renderer";
  hg::set(ax, "View", row({-37.5, 30}));
  const QImage plain3 = pictureOf(ax, walked->content);
  ASSERT_NE(differing(plain, plain3), QRect());
  hg::set(ax, "View", row({0, 90}));
  for (unsigned threads : testing::kThreadCounts) {
    const testing::ScopedThreadCount pool(threads);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{333},
                              PointGroup::kReadChunk}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, runs of " << chunk);
      const std::unique_ptr<Gathered> g = gatherOf(objects, passed, chunk);
      g->content.title = {title, &g->items[title]};
      EXPECT_EQ(g->colored, walked->colored);
      ASSERT_EQ(g->entries.size(), walked->entries.size());
      for (std::size_t e = 0; e < g->entries.size(); ++e) {
        const auto& got = g->entries[e];
        const auto& want = walked->entries[e];
        ASSERT_EQ(got.handles, want.handles) << "entry " << e;
        ASSERT_EQ(got.group != nullptr, want.handles.size() > 1) << "entry " << e;
        if (got.group) {
          EXPECT_TRUE(got.group->sameAs(walkedGroup(want.handles))) << "entry " << e;
        }
      }
      EXPECT_EQ(differing(pictureOf(ax, g->content), plain), QRect()) << "plan";
      hg::set(ax, "View", row({-37.5, 30}));
      EXPECT_EQ(differing(pictureOf(ax, g->content), plain3), QRect()) << "3-D view";
      hg::set(ax, "View", row({0, 90}));
    }
  }
}

// Another kind of object among the points ends their run: the points on either side are grouped
// only when there are enough of them, and none of the other object's values is read as a point's.
TEST_F(RenderTest, AnotherKindOfObjectAmongThePointsEndsTheirGroup) {
  hg::Handles points;
  for (int i = 0; i < 40; ++i)
    points.push_back(create(Type::Line, ax,
                            {{"XData", 5211.37 + 0.71 * i + 0.13 * std::sin(i * 1.7)},
                             {"YData", 8045.02 + 0.29 * i * i / 11.0},
                             {"LineStyle", "none"},
                             {"Marker", "+"}}));
  const hg::Handle others[] = {
      create(Type::Patch, ax,
             {{"XData", val::Value::column({5212.1, 5214.6, 5213.3})},
              {"YData", val::Value::column({8045.4, 8045.9, 8047.8})}}),
      create(Type::Surface, ax, {{"ZData", val::Value::zeros(2, 2)}}),
      create(Type::Text, ax,
             {{"String", "cota 812.4"}, {"Position", val::Value::row({5213, 8046})}}),
      create(Type::Rectangle, ax, {{"Position", val::Value::row({5212, 8045.5, 1.5, 0.75})}}),
  };
  for (hg::Handle other : others) {
    SCOPED_TRACE(hg::typeName(hg::typeOf(other)));
    // Where the other object lies, and the groups (sizes) it leaves on either side.
    const struct {
      std::size_t at;
      std::vector<std::size_t> groups;
    } cases[] = {{0, {40}}, {17, {}}, {40, {40}}};
    for (const auto& c : cases) {
      hg::Handles members = points;
      members.insert(members.begin() + static_cast<std::ptrdiff_t>(c.at), other);
      for (std::size_t chunk : {std::size_t{1}, std::size_t{8}, std::size_t{5000}}) {
        const std::unique_ptr<Gathered> g = gatherOf(members, {}, chunk);
        std::vector<std::size_t> groups;
        hg::Handles order;
        for (const auto& entry : g->entries) {
          if (entry.group) groups.push_back(entry.group->size());
          order.insert(order.end(), entry.handles.begin(), entry.handles.end());
        }
        EXPECT_EQ(groups, c.groups) << "at " << c.at << ", runs of " << chunk;
        EXPECT_EQ(order, members) << "at " << c.at << ", runs of " << chunk;
        EXPECT_EQ(g->colored, usesColorData(hg::typeOf(other)));
      }
    }
  }
  const std::unique_ptr<Gathered> alone = gatherOf(points, {}, PointGroup::kReadChunk);
  ASSERT_EQ(alone->entries.size(), 1u);
  ASSERT_TRUE(alone->entries[0].group);
  EXPECT_TRUE(alone->entries[0].group->sameAs(walkedGroup(points)));
}

}  // namespace
}  // namespace calvian::render
