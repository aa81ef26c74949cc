#include <functional>
#include <random>

#include "render_fixture.h"

namespace calvian::render {
namespace {

using hg::create;
using hg::Type;

// A drawing under the band as irregular as a survey: polylines with random turns, markers,
// texts, a patch, all partly outside the view.
class TopBandTest : public CachedRenderTest {
 protected:
  TopBandTest() {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> ux(-3, 33), uy(-1, 11), step(-2.5, 2.5);
    const char* colours[] = {"k", "b", "g", "m"};
    for (int i = 0; i < 60; ++i) {
      std::vector<double> x(7), y(7);
      x[0] = ux(rng);
      y[0] = uy(rng);
      for (int k = 1; k < 7; ++k) {
        x[k] = x[k - 1] + step(rng);
        y[k] = y[k - 1] + step(rng) / 3;
      }
      create(Type::Line, ax,
             {{"XData", val::Value::row(x)},
              {"YData", val::Value::row(y)},
              {"Color", colours[i % 4]},
              {"LineWidth", 1 + i % 3}});
    }
    for (int i = 0; i < 80; ++i)
      create(Type::Line, ax,
             {{"XData", ux(rng)}, {"YData", uy(rng)}, {"Marker", i % 2 ? "+" : "o"}});
    for (int i = 0; i < 12; ++i)
      create(Type::Text, ax,
             {{"Position", row({ux(rng), uy(rng)})}, {"String", "P" + std::to_string(i)}});
    create(Type::Patch, ax,
           {{"XData", row({4.3, 17.9, 12.2})},
            {"YData", row({1.1, 2.7, 8.6})},
            {"FaceColor", row({0.8, 0.9, 1})}});
    tipX = create(Type::Text, ax, {{"String", "x"}, {"Position", row({1, 1})}});
    tipY = create(Type::Text, ax, {{"String", "y"}, {"Position", row({1, 0.5})}});
    renderer.render();
  }

  // One pointer motion as the editor makes it: the rubber line from (29, 0.5) to the pointer made
  // again, the two tooltips moved and brought back in front of the children.
  void motion(double x, double y) {
    if (band != hg::kRoot) hg::deleteObject(band);
    band =
        create(Type::Line, ax, {{"XData", row({29, x})}, {"YData", row({0.5, y})}, {"Color", "r"}});
    hg::set(tipX, {{"Position", row({x + 0.3, y + 0.3})}, {"String", std::to_string(x)}});
    hg::set(tipY, {{"Position", row({x + 0.3, y - 0.3})}, {"String", std::to_string(y)}});
    hg::Handles children = hg::children(ax);
    std::erase_if(children, [&](hg::Handle h) { return h == tipX || h == tipY; });
    children.insert(children.begin(), {tipX, tipY});
    hg::set(ax, "Children", hg::handlesValue(children));
  }

  // Where the band and the tooltips lie on the device, a few pixels wider.
  QRegion topBoxes() const {
    auto box = [](double x0, double y0, double x1, double y1) {
      return QRect(at(x0, y0), at(x1, y1)).normalized().adjusted(-4, -4, 4, 4);
    };
    const val::Value bx = hg::get(band, "XData"), by = hg::get(band, "YData");
    QRegion r = box(bx.number(0), by.number(0), bx.number(1), by.number(1));
    // A tooltip's text starts at its position and is at most 80 pixels long.
    for (hg::Handle tip : {tipX, tipY}) {
      const val::Value p = hg::get(tip, "Position");
      r += QRect(at(p.number(0), p.number(1)) - QPoint(4, 14), QSize(88, 28));
    }
    return r;
  }

  hg::Handle tipX = hg::kRoot, tipY = hg::kRoot, band = hg::kRoot;
};

TEST_F(TopBandTest, FiftyMotionsLeaveThePictureAFreshRenderGives) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> ux(0.5, 29.5), uy(0.3, 9.7);
  for (int i = 0; i < 50; ++i) {
    const double y = uy(rng);
    motion(ux(rng), y);
    renderer.render();
  }
  expectSameAsFresh();
  // Objects below the band still show their own changes.
  hg::set(hg::allChildren(ax).back(), "Color", "r");
  motion(3.7, 4.4);
  expectSameAsFresh();
}

// Each motion asks for the band's old and new places only, never for the drawing under them.
TEST_F(TopBandTest, AMotionAsksForTheOldAndNewBoxesOfTheBandOnly) {
  motion(20, 7);
  renderer.render();
  motion(21, 6.5);
  renderer.render();
  for (const auto& [x, y] :
       std::vector<std::pair<double, double>>{{22.5, 6.1}, {5.2, 8.8}, {6.1, 1.3}, {28.1, 9.4}}) {
    const QRegion before = topBoxes();
    requested.clear();
    motion(x, y);
    const QRegion allowed = before + topBoxes();
    ASSERT_FALSE(requested.empty());
    for (const QRect& r : requested)
      EXPECT_TRUE((QRegion(r) - allowed).isEmpty())
          << "asked " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    renderer.render();
    expectSameAsFresh();
  }
}

TEST_F(TopBandTest, ANewOrderOfHiddenObjectsRepaintsNothing) {
  const hg::Handle hiddenA = create(Type::Line, ax, {{"XData", row({1, 9})}, {"Visible", "off"}});
  const hg::Handle hiddenB = create(Type::Text, ax, {{"String", "h"}, {"Visible", "off"}});
  motion(12, 3);
  renderer.render();
  requested.clear();
  hg::Handles children = hg::children(ax);
  std::erase_if(children, [&](hg::Handle h) { return h == hiddenA || h == hiddenB; });
  children.insert(children.begin(), hiddenA);
  children.insert(children.begin() + 2, hiddenB);
  hg::set(ax, "Children", hg::handlesValue(children));
  EXPECT_TRUE(requested.empty());
  expectSameAsFresh();
}

// Objects deep in the paint order that change, move down or come up stay painted in order.
TEST_F(TopBandTest, ChangesBelowTheBandAndDeepReordersKeepThePaintOrder) {
  motion(15, 5);
  renderer.render();
  const hg::Handles all = hg::children(ax);
  const std::vector<std::function<void()>> edits = {
      [&] {
        hg::set(all[all.size() - 10], "XData", row({0, 30}));
      },
      [&] {
        hg::Handles c = hg::children(ax);
        std::rotate(c.begin(), c.begin() + 1, c.end());  // the newest goes to the bottom
        hg::set(ax, "Children", hg::handlesValue(c));
      },
      [&] {
        hg::Handles c = hg::children(ax);
        std::rotate(c.rbegin(), c.rbegin() + 1, c.rend());  // the oldest comes to the top
        hg::set(ax, "Children", hg::handlesValue(c));
      },
      [&] { motion(16, 4); },
      [&] { hg::deleteObject(all[all.size() - 3]); },
      [&] { hg::set(all[4], "Visible", "off"); },
      [&] { motion(2, 2); },
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    SCOPED_TRACE(i);
    edits[i]();
    expectSameAsFresh();
  }
}

// Random edits as an editor makes them, near the top and deep down, each followed by a paint of
// what was asked: the picture always equals a fresh one.
TEST_F(TopBandTest, RandomEditsKeepThePictureAFreshRenderGives) {
  std::mt19937 rng(2026);
  std::uniform_real_distribution<double> ux(-1, 31), uy(-0.5, 10.5);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE(step);
    hg::Handles kids = hg::children(ax);
    const auto some = [&](bool nearTop) {
      const std::size_t n = kids.size();
      std::uniform_int_distribution<std::size_t> at(
          0, nearTop ? std::min<std::size_t>(n, 6) - 1 : n - 1);
      return kids[at(rng)];
    };
    switch (pick(rng)) {
      case 0:
      case 1: {
        const double y = uy(rng);
        motion(ux(rng), y);
        break;
      }
      case 2:
        create(Type::Line, ax,
               {{"XData", row({ux(rng), ux(rng)})},
                {"YData", row({uy(rng), uy(rng)})},
                {"Color", "g"}});
        break;
      case 3:
        if (kids.size() > 20) {
          const hg::Handle h = some(step % 2 == 0);
          if (h != tipX && h != tipY && h != band) hg::deleteObject(h);
        }
        break;
      case 4: {
        const hg::Handle h = some(true);
        if (hg::typeOf(h) == Type::Line) hg::set(h, "XData", row({ux(rng), ux(rng)}));
        break;
      }
      case 5: {
        const hg::Handle h = some(false);
        hg::set(h, "Visible", hg::isVisible(h) ? "off" : "on");
        break;
      }
      case 6: {
        std::uniform_int_distribution<std::size_t> at(0, kids.size() - 1);
        std::swap(kids[at(rng)], kids[std::min<std::size_t>(kids.size() - 1, step % 5)]);
        hg::set(ax, "Children", hg::handlesValue(kids));
        break;
      }
      case 7: {
        const hg::Handle h = some(false);
        if (hg::typeOf(h) != Type::Patch) hg::set(h, "Color", row({0.9, 0.3, 0.1}));
        break;
      }
      default:
        renderer.render();
        break;
    }
    if (step % 3 == 0) expectSameAsFresh();
  }
  expectSameAsFresh();
}

// Points made in one batch ask for one repaint, and the picture has all of them.
TEST_F(TopBandTest, ABatchOfObjectsAsksForOneRepaint) {
  motion(8, 8);
  renderer.render();
  requested.clear();
  {
    hg::CreationBatch batch;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> ux(-1, 31), uy(-1, 11);
    for (int i = 0; i < 300; ++i)
      create(Type::Line, ax, {{"XData", ux(rng)}, {"YData", uy(rng)}, {"Marker", "x"}});
    EXPECT_TRUE(requested.empty());
  }
  EXPECT_EQ(requested.size(), 1u);
  expectSameAsFresh();
  motion(9, 7);
  expectSameAsFresh();
}

}  // namespace
}  // namespace calvian::render
