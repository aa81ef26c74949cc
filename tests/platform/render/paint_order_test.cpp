/*
 * Applies one sequence of edits to a PaintOrder and to a plain vector of slots, then compares the
 * two through indexing, forEach, findFromTop and forEachEntry. The push lambdas write to both
 * lists, while erase and truncate are paired by hand where they are called, so an edit made to one
 * side alone fails the next check. Slots hold raw pointers into group and items, so both are
 * complete before the first push.
 */
#include "platform/render/paint_order.h"

#include <random>
#include <vector>

#include "render_fixture.h"

namespace calvian::render {
namespace {

// The order kept as runs must read, child by child, as the same order kept one slot per child,
// through any mix of appends, deletions (inside runs, at their ends, of singles) and cuts.
TEST_F(RenderTest, PaintOrderReadsAsOneSlotPerChild) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> east(512034.1, 512390.7), north(4419870.2, 4420133.9);
  PointGroup group;
  hg::Handles points;
  for (int i = 0; i < 240; ++i) {
    const double x = i % 9 == 4 && i > 0 ? hg::xdataOf(points[i - 3])[0] : east(rng);
    points.push_back(
        hg::create(hg::Type::Line, ax,
                   {{"XData", x}, {"YData", north(rng)}, {"Marker", "+"}, {"LineStyle", "none"}}));
    group.add(points.back());
  }
  // The items stay null, since only their addresses are compared; point 101 takes items[101 % 40],
  // which is items[21].
  std::vector<std::unique_ptr<DrawnItem>> items(40);
  PaintOrder order;
  std::vector<ChildSlot> plain;
  auto pushSingle = [&](int i) {
    const ChildSlot s{points[static_cast<std::size_t>(i)], &items[i % items.size()], nullptr, 0};
    order.push_back(s);
    plain.push_back(s);
  };
  auto pushRun = [&](std::uint32_t from, std::uint32_t to) {
    order.appendRun(&group, from, to);
    for (std::uint32_t m = from; m < to; ++m)
      plain.push_back({group.handle(m), nullptr, &group, m});
  };
  auto same = [](const ChildSlot& a, const ChildSlot& b) {
    return a.handle == b.handle && a.item == b.item && a.group == b.group &&
           (!a.group || a.member == b.member);
  };
  auto check = [&](const char* step) {
    ASSERT_EQ(order.size(), plain.size()) << step;
    for (std::size_t k = 0; k < plain.size(); ++k)
      ASSERT_TRUE(same(order[k], plain[k])) << step << " at " << k;
    std::size_t next = 0;
    order.forEach(0, plain.size(), [&](std::size_t k, const ChildSlot& s) {
      EXPECT_EQ(k, next++) << step;
      EXPECT_TRUE(same(s, plain[k])) << step << " at " << k;
    });
    EXPECT_EQ(next, plain.size()) << step;
    // Each point is found from the top where it lies last within reach, or not at all.
    for (std::size_t reach : {std::size_t{1}, plain.size() / 2, plain.size() + 64}) {
      for (hg::Handle h : points) {
        std::size_t want = plain.size();
        // Walks down from the top slot to size - reach. Capping reach at the size keeps the
        // unsigned subtraction from wrapping when reach is size + 64.
        for (std::size_t k = plain.size(); k-- > plain.size() - std::min(reach, plain.size());)
          if (plain[k].handle == h) {
            want = k;
            break;
          }
        ASSERT_EQ(order.findFromTop(h, reach), want) << step << " reach " << reach;
      }
    }
    // Pieces of entries within a window cover it exactly, in order.
    const std::size_t from = plain.size() / 3, to = plain.size() - plain.size() / 5;
    next = from;
    order.forEachEntry(from, to, [&](std::size_t k, const ChildSlot& first, std::uint32_t count) {
      EXPECT_EQ(k, next) << step;
      EXPECT_TRUE(same(first, plain[k])) << step << " at " << k;
      if (count > 1) {
        EXPECT_EQ(first.member + count - 1, plain[k + count - 1].member) << step;
      }
      next += count;
    });
    EXPECT_EQ(next, std::max(from, to)) << step;
  };

  // Points 3, 101 and 7 are also members of the group, so their handles lie in the order twice and
  // the search must return the higher slot.
  pushSingle(3);
  pushRun(0, 70);
  pushSingle(101);
  pushRun(70, 71);
  pushRun(71, 160);
  pushSingle(7);
  pushRun(160, 240);
  check("built");
  struct Erase {
    const char* what;
    std::size_t at;
  };
  // Positions count after the erasures before them: the first run fills slots 1 to 70, and two
  // erasures leave its last member at 68.
  const Erase erases[] = {{"inside a run", 30},   {"first of a run", 1}, {"last of a run", 68},
                          {"a single", 69},       {"a run of one", 69},  {"next to a split", 29},
                          {"the very last", 999}, {"the very first", 0}};
  for (const Erase& e : erases) {
    const std::size_t k = std::min(e.at, plain.size() - 1);
    order.erase(k);
    plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(k));
    check(e.what);
  }
  for (int round = 0; round < 60; ++round) {
    std::uniform_int_distribution<std::size_t> anywhere(0, plain.size() - 1);
    const std::size_t k = anywhere(rng);
    order.erase(k);
    plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(k));
  }
  check("scattered deletions");
  // The three lengths are worked out before the loop starts, from the 175 slots left: 174, 90 and
  // 5. The order holds 175, 210 and 126 slots when each is applied, so every cut removes
  // something.
  for (std::size_t cut : {plain.size() - 1, plain.size() / 2 + 3, std::size_t{5}}) {
    order.truncate(cut);
    plain.resize(cut);
    check("cut");
    pushSingle(static_cast<int>(cut));
    pushRun(12, 47);
    check("appended after a cut");
  }
  order.truncate(0);
  plain.clear();
  check("emptied");
  pushRun(200, 240);
  check("run on an empty order");
}

}  // namespace
}  // namespace calvian::render
