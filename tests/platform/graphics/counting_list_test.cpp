#include "platform/graphics/counting_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace calvian::hg {
namespace {

// Every place reads its number, every number of an increasing list its place, and numbers not in
// the list (in a gap, before the first, after the last) none, whatever the pages: numbers counting
// up over whole pages and across them, runs broken at any place, a page of scattered numbers, a
// last page part full, the largest numbers. Then places given other numbers read them, and the
// others read as before.
TEST(CountingList, ReadsBackItsNumbersFindsTheirPlacesAndTakesNewOnes) {
  std::mt19937 random(1215);
  const auto survey = [&](std::uint32_t from, std::size_t runs) {
    std::vector<std::uint32_t> s;
    std::uint32_t next = from;
    for (std::size_t r = 0; r < runs; ++r) {
      const std::uint32_t length = 1 + random() % 700;
      for (std::uint32_t k = 0; k < length; ++k) s.push_back(next++);
      next += random() % 4 == 0 ? 0 : 1 + random() % 9;  // lines drawn between imports
    }
    return s;
  };
  std::vector<std::uint32_t> scattered;
  for (std::uint32_t v = 17; scattered.size() < 600; v += 2 + random() % 50) scattered.push_back(v);
  std::vector<std::uint32_t> largest;
  for (std::uint32_t k = 0; k < 300; ++k) largest.push_back(UINT32_MAX - 300 + k);
  const struct {
    const char* name;
    std::vector<std::uint32_t> numbers;
  } cases[] = {{"none", {}},
               {"one", {4}},
               {"one page after another", survey(1, 1)},
               {"runs broken anywhere", survey(3, 60)},
               {"scattered", scattered},
               {"the largest", largest}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingList list(c.numbers);
    ASSERT_EQ(list.size(), c.numbers.size());
    for (std::size_t p = 0; p < c.numbers.size(); ++p) {
      ASSERT_EQ(list[p], c.numbers[p]) << p;
      ASSERT_EQ(list.find(c.numbers[p]), p) << p;
    }
    const std::uint32_t top =
        c.numbers.empty()
            ? 9
            : std::min<std::uint64_t>(std::uint64_t{c.numbers.back()} + 3, UINT32_MAX);
    const std::uint32_t bottom =
        c.numbers.empty() || c.numbers.front() < 3 ? 0 : c.numbers.front() - 3;
    for (std::uint64_t v = bottom; v <= top; ++v) {
      if (!std::binary_search(c.numbers.begin(), c.numbers.end(), std::uint32_t(v))) {
        ASSERT_EQ(list.find(std::uint32_t(v)), CountingList::npos) << v;
      }
    }

    // New numbers at some places: the number a place already has (a page counting up stays so),
    // the next one, and any other.
    std::vector<std::uint32_t> want = c.numbers;
    for (std::size_t k = 0; k < want.size() / 3; ++k) {
      const std::size_t p = random() % want.size();
      const std::uint32_t n = random() % 3 == 0 ? want[p] : random() % 2 ? want[p] + 1 : random();
      list.set(p, n);
      want[p] = n;
    }
    for (std::size_t p = 0; p < want.size(); ++p) ASSERT_EQ(list[p], want[p]) << p;
  }
}

}  // namespace
}  // namespace calvian::hg
