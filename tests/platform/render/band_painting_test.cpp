#include "platform/render/band_painting.h"

#include <random>

#include "platform/graphics/newest_children.h"
#include "platform/numeric/parallel_for.h"
#include "render_fixture.h"

namespace calvian::render {
namespace {

using hg::create;
using hg::Type;

// Where two pictures differ: the count of pixels and their bounding box.
std::string differences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  int n = 0;
  QRect where;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++n;
        where |= QRect(x, y, 1, 1);
      }
  if (n == 0) return {};
  return std::to_string(n) + " pixels in " + std::to_string(where.x()) + "," +
         std::to_string(where.y()) + " " + std::to_string(where.width()) + "x" +
         std::to_string(where.height());
}

// A plan as irregular as a survey, with enough vertices to be painted in bands: walked strings
// (thin, dashed and wide), a run of shots with markers, duplicates among them, texts turned and
// not, patches, and objects reaching out of the view and across band edges.
class BandPaintingTest : public CachedRenderTest {
 protected:
  BandPaintingTest() {
    std::mt19937 rng(4049);
    std::uniform_real_distribution<double> ux(-4, 34), uy(-1.5, 11.5), step(-0.9, 0.9);
    const char* colours[] = {"k", "b", "r", "g", "m"};
    const char* styles[] = {"-", "-", "--", ":", "-."};
    for (int i = 0; i < 2600; ++i) {
      std::vector<double> x(14), y(14);
      x[0] = ux(rng);
      y[0] = uy(rng);
      for (int k = 1; k < 14; ++k) {
        x[k] = x[k - 1] + step(rng);
        y[k] = y[k - 1] + step(rng) / 2.7;
      }
      if (i % 97 == 0) x[6] = NAN;  // a string broken in two
      create(Type::Line, ax,
             {{"XData", val::Value::row(x)},
              {"YData", val::Value::row(y)},
              {"Color", colours[i % 5]},
              {"LineStyle", styles[i % 5]},
              {"LineWidth", i % 11 == 0 ? 2.5 : 0.5},
              {"Marker", i % 13 == 0 ? "o" : "none"}});
    }
    std::vector<std::pair<double, double>> shots;
    for (int i = 0; i < 1500; ++i) {
      const double y = uy(rng);
      shots.emplace_back(ux(rng), y);
    }
    for (int i = 0; i < 200; ++i) shots.push_back(shots[i * 7]);  // measured twice
    for (std::size_t i = 0; i < shots.size(); ++i)
      create(Type::Line, ax,
             {{"XData", shots[i].first},
              {"YData", shots[i].second},
              {"Marker", i % 3 ? "+" : "o"},
              {"MarkerSize", 3 + static_cast<double>(i % 4)},
              {"Color", i % 5 ? "k" : "b"}});
    for (int i = 0; i < 40; ++i)
      create(Type::Text, ax,
             {{"Position", row({ux(rng), uy(rng)})},
              {"String", "P" + std::to_string(2000 + i * 37)},
              {"Rotation", i % 3 ? 0.0 : 33.0}});
    create(Type::Patch, ax,
           {{"XData", row({4.3, 17.9, 12.2, 6.1})},
            {"YData", row({1.1, 2.7, 8.6, 9.9})},
            {"FaceColor", row({0.8, 0.9, 1})}});
    // Strings drawn over the texts and the patch.
    for (int i = 0; i < 900; ++i) {
      std::vector<double> x(12), y(12);
      x[0] = ux(rng);
      y[0] = uy(rng);
      for (int k = 1; k < 12; ++k) {
        x[k] = x[k - 1] + step(rng) * 1.7;
        y[k] = y[k - 1] + step(rng) / 1.3;
      }
      create(Type::Line, ax,
             {{"XData", val::Value::row(x)}, {"YData", val::Value::row(y)}, {"Color", "g"}});
    }
  }
  ~BandPaintingTest() override { num::setThreadCount(0); }

  QImage freshOn(int threads) {
    num::setThreadCount(threads);
    return renderFigure(fig);
  }
};

TEST_F(BandPaintingTest, TheWorkDecidesHowManyBands) {
  num::setThreadCount(4);
  EXPECT_EQ(bandsFor(60000, 300), 4);
  EXPECT_EQ(bandsFor(20000, 300), 2);  // each band must get its share of work
  EXPECT_EQ(bandsFor(1000, 300), 1);   // a small plan stays on one thread
  EXPECT_EQ(bandsFor(60000, 100), 1);  // too few rows to share
  num::setThreadCount(1);
  EXPECT_EQ(bandsFor(60000, 300), 1);
}

TEST_F(BandPaintingTest, OneTwoAndFourThreadsPaintTheSamePixels) {
  const QImage one = freshOn(1);
  for (int threads : {2, 3, 4}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(differences(freshOn(threads), one), "");
  }
  // A zoom puts most strings across band edges and out of the view.
  hg::set(ax, {{"XLim", row({7.3, 13.9})}, {"YLim", row({2.2, 6.1})}});
  const QImage zoomed = freshOn(1);
  EXPECT_EQ(differences(freshOn(4), zoomed), "");
}

// Repainting parts of the picture in bands leaves what one thread painting everything gives.
TEST_F(BandPaintingTest, ChangesRepaintedInBandsMatchAFreshPicture) {
  num::setThreadCount(4);
  renderer.render();
  const hg::Handles children = hg::allChildren(ax);
  hg::set(children[1500], "Color", "r");
  hg::set(children[3100], "XData", row({2.5, 9.5, 20.5}));
  hg::set(children[3100], "YData", row({0.5, 9.2, 3.3}));
  hg::deleteObject(children[40]);
  renderer.render();
  EXPECT_EQ(differences(renderer.render(), freshOn(1)), "");
}

// A model observer that notes how far each reorder of the axes reached.
struct ReorderReach : hg::ModelObserver {
  hg::Handle axes;
  std::vector<std::size_t> seen;
  explicit ReorderReach(hg::Handle ax) : axes(ax) { hg::addObserver(this); }
  ~ReorderReach() override { hg::removeObserver(this); }
  void childrenReordered(hg::Handle parent) override {
    if (parent == axes) seen.push_back(hg::reorderedNewest(parent));
  }
};

// Tooltips brought back in front on every pointer motion: the renderer reads only the newest
// children, and the picture stays what a fresh renderer gives; a new order set through Children
// is read whole.
TEST_F(BandPaintingTest, BringingTheNewestChildrenToTheFrontReadsOnlyThem) {
  const hg::Handle tipA = create(Type::Text, ax, {{"String", "E"}, {"Position", row({3, 3})}});
  const hg::Handle tipB = create(Type::Text, ax, {{"String", "N"}, {"Position", row({3, 2})}});
  renderer.render();
  ReorderReach reach(ax);
  hg::Handle band = hg::kRoot;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> ux(0.5, 29.5), uy(0.3, 9.7);
  for (int i = 0; i < 12; ++i) {
    const double x = ux(rng), y = uy(rng);
    if (band != hg::kRoot) hg::deleteObject(band);
    band = create(Type::Line, ax, {{"XData", row({29, x})}, {"YData", row({0.5, y})}});
    hg::set(tipA, "Position", row({x + 0.3, y + 0.3}));
    hg::set(tipB, "Position", row({x + 0.3, y - 0.3}));
    hg::bringToFront(ax, {tipA, tipB});
    renderer.render();
  }
  ASSERT_EQ(reach.seen.size(), 12u);
  for (std::size_t n : reach.seen) EXPECT_EQ(n, 3u);  // the band and the two tooltips
  EXPECT_EQ(differences(renderer.render(), freshOn(1)), "");
  // An old string brought to the front, then the whole order turned round.
  const hg::Handle old = hg::allChildren(ax)[2000];
  hg::bringToFront(ax, {old});
  EXPECT_EQ(reach.seen.back(), 2001u);
  EXPECT_EQ(differences(renderer.render(), freshOn(1)), "");
  hg::Handles turned = hg::children(ax);
  std::reverse(turned.begin(), turned.end());
  hg::set(ax, "Children", hg::handlesValue(turned));
  EXPECT_EQ(reach.seen.back(), hg::childCount(ax));
  EXPECT_EQ(differences(renderer.render(), freshOn(1)), "");
  EXPECT_EQ(hg::newestChildren(ax, 2), (hg::Handles{turned[0], turned[1]}));
}

}  // namespace
}  // namespace calvian::render
