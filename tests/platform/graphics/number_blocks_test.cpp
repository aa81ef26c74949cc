#include "platform/graphics/number_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace calvian::hg {
namespace {

constexpr std::size_t kBlock = NumberBlocks::kBlockRows;

// Columns of every length about a block's, grown number by number as a table read from a file
// grows, then copied as readers hold them and written at random rows between the copies, some
// copies let go on the way: each copy reads what it was given, the column reads every write, and
// the places a drawing was given before a write (whose numbers it keeps without holding the
// column as it was) can still be read after the copy it shared the block with is gone. Once the
// copies and the drawing let go, no block copied by a write is left but the column's own.
TEST(NumberBlocksTest, CopiesKeepWhatTheyWereGivenAndWritesLeaveEarlierPlacesReadable) {
  std::mt19937 rng(4127);
  const std::size_t copiedBefore = NumberBlocks::copiedBlocks();
  for (std::size_t n : {std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, 2 * kBlock + 9371}) {
    SCOPED_TRACE(n);
    NumberBlocks live;
    std::vector<double> oracle;
    for (std::size_t i = 0; i < n; ++i) {
      const double v = 4398211.37 + 0.713 * std::sin(0.0041 * static_cast<double>(i));
      live.push_back(v);
      oracle.push_back(v);
    }
    live.shrinkToFit();
    ASSERT_NE(live.run(), nullptr);
    std::vector<std::pair<std::unique_ptr<NumberBlocks>, std::vector<double>>> held;
    // Where a row lay, its row, what keeps it there, and whether it has been written since.
    struct Place {
      const double* at;
      std::size_t row;
      std::shared_ptr<const void> kept;
      bool written = false;
    };
    std::vector<Place> places;
    for (int round = 0; round < 12; ++round) {
      if (round % 3 == 0) held.emplace_back(std::make_unique<NumberBlocks>(live), oracle);
      for (int w = 0; w < 5; ++w) {
        const std::size_t r = w == 0 ? std::min(n - 1, kBlock) : rng() % n;
        const std::size_t beside = r == 0 ? r : r - 1;
        places.push_back({live.place(beside), beside, live.keep(beside >> NumberBlocks::kShift)});
        oracle[r] = 600.0 + static_cast<double>(rng() % 90000) / 1000.0;
        live.write(r, oracle[r]);
        for (Place& p : places) p.written = p.written || p.row == r;
      }
      if (round % 4 == 3) held.erase(held.begin());
      // Read as a drawing reads them: a row not written since holds what the column holds.
      for (const Place& p : places) {
        if (p.written) continue;
        ASSERT_EQ(*p.at, oracle[p.row]) << p.row;
      }
    }
    for (std::size_t r = 0; r < n; ++r) ASSERT_EQ(live[r], oracle[r]) << r;
    for (const auto& [copy, numbers] : held)
      for (std::size_t r = 0; r < n; ++r) ASSERT_EQ((*copy)[r], numbers[r]) << r;
    // A single block lies in one run whatever was copied; more blocks no longer do.
    EXPECT_EQ(live.run() != nullptr, n <= kBlock);
    // Grown again, the column is one run of its own, the copies untouched.
    live.push_back(-1.5);
    ASSERT_NE(live.run(), nullptr);
    EXPECT_EQ(live[n], -1.5);
    for (std::size_t r = 0; r < n; r += 7) ASSERT_EQ(live[r], oracle[r]) << r;
    for (const auto& [copy, numbers] : held) EXPECT_EQ((*copy)[n - 1], numbers[n - 1]);
    held.clear();
    places.clear();
    EXPECT_EQ(NumberBlocks::copiedBlocks(), copiedBefore);  // grown: one run again
  }
}

// A write copies only the block it falls in, and only while another column holds that block: a
// reader that keeps the numbers where they lie (a drawing) has every write in place, and keeps
// the block a write copied for another column after the column let go of it.
TEST(NumberBlocksTest, AWriteCopiesOnlyItsBlockAndOnlyWhileItIsShared) {
  std::vector<double> numbers(2 * kBlock + kBlock / 2);
  for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = 0.25 * static_cast<double>(i % 977);
  NumberBlocks live(std::move(numbers));
  const double* run = live.run();
  ASSERT_NE(run, nullptr);
  live.write(kBlock, 7.0);  // held by none: in place
  EXPECT_EQ(live.run(), run);
  const NumberBlocks held = live;
  live.write(kBlock + 5, 8.0);
  EXPECT_EQ(live.run(), nullptr);
  EXPECT_EQ(live.block(0), held.block(0));
  EXPECT_NE(live.block(1), held.block(1));
  EXPECT_EQ(live.block(2), held.block(2));
  const double* copied = live.block(1);
  live.write(kBlock + 6, 9.0);  // its own now: in place
  EXPECT_EQ(live.block(1), copied);
  EXPECT_EQ(held[kBlock], 7.0);
  EXPECT_EQ(held[kBlock + 5], 0.25 * static_cast<double>((kBlock + 5) % 977));
  EXPECT_EQ(live[kBlock + 5], 8.0);
  EXPECT_EQ(live.blockRows(2), kBlock / 2);

  const std::size_t copiedBefore = NumberBlocks::copiedBlocks();
  std::shared_ptr<const void> kept = live.keep(1);
  for (int motion = 0; motion < 40; ++motion) live.write(kBlock + 6, 9.0 + 0.125 * motion);
  EXPECT_EQ(live.block(1), copied);
  EXPECT_EQ(NumberBlocks::copiedBlocks(), copiedBefore);
  {
    const NumberBlocks again = live;
    live.write(kBlock + 9, 11.0);
  }
  EXPECT_NE(live.block(1), copied);
  EXPECT_EQ(NumberBlocks::copiedBlocks(), copiedBefore + 1);  // the old block, kept by the reader
  EXPECT_EQ(copied[6], 9.0 + 0.125 * 39);
  kept.reset();
  EXPECT_EQ(NumberBlocks::copiedBlocks(), copiedBefore);
}

// A column whose every block a write has copied (a whole survey moved while a choice held it)
// lets go of the run it was built in: the run lives as long as the copies and readers that still
// read it, not as long as the column. The column then grows and is filled as one run of its own.
TEST(NumberBlocksTest, AColumnLetsGoOfItsRunOnceEveryBlockIsCopied) {
  for (std::size_t n : {std::size_t{1}, kBlock, 3 * kBlock + 4711}) {
    SCOPED_TRACE(n);
    std::vector<double> numbers(n);
    for (std::size_t i = 0; i < n; ++i) numbers[i] = 4601234.5 + 0.37 * std::cos(0.003 * double(i));
    std::vector<double> oracle = numbers;
    NumberBlocks live(std::move(numbers));
    const std::weak_ptr<const void> run = live.keep(0);
    auto held = std::make_unique<NumberBlocks>(live);
    const std::size_t last = live.blocks() - 1;
    for (std::size_t k = 0; k < last; ++k) {
      const std::size_t r = k * kBlock + (k * 7919) % kBlock;
      live.write(r, oracle[r] = -1.5 - double(k));
    }
    EXPECT_FALSE(run.expired());  // the last block still lies in it
    // A drawing keeping the last block's numbers where they lie, then the last block copied.
    std::shared_ptr<const void> drawing = live.keep(last);
    const double* drawn = live.place(n - 1);
    live.write(n - 1, -3.25);
    held.reset();
    EXPECT_FALSE(run.expired());  // the drawing reads it still
    EXPECT_EQ(*drawn, oracle[n - 1]);
    oracle[n - 1] = -3.25;
    drawing.reset();
    EXPECT_TRUE(run.expired());
    for (std::size_t r = 0; r < n; ++r) ASSERT_EQ(live[r], oracle[r]) << r;
    live.push_back(7.0);
    ASSERT_NE(live.run(), nullptr);
    EXPECT_EQ(live[n], 7.0);
    live.data()[0] = 2.0;
    EXPECT_EQ(live[0], 2.0);
    for (std::size_t r = 1; r < n; ++r) ASSERT_EQ(live[r], oracle[r]) << r;
  }
}

}  // namespace
}  // namespace calvian::hg
