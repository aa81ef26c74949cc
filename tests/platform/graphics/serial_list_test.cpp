#include "platform/graphics/serial_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace calvian::hg {
namespace {

// Every place reads its serial number and every serial number its place, and numbers not in the
// list (in a gap, before the first, after the last) none, whatever the pages: serials one after
// another over whole pages and across them, runs broken at any place, a page of scattered numbers,
// a last page part full, the largest serial numbers.
TEST(SerialList, ReadsBackItsSerialsAndFindsTheirPlaces) {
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
    std::vector<std::uint32_t> serials;
  } cases[] = {{"none", {}},
               {"one", {4}},
               {"one page after another", survey(1, 1)},
               {"runs broken anywhere", survey(3, 60)},
               {"scattered", scattered},
               {"the largest", largest}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SerialList list(c.serials);
    ASSERT_EQ(list.size(), c.serials.size());
    for (std::size_t p = 0; p < c.serials.size(); ++p) {
      ASSERT_EQ(list[p], c.serials[p]) << p;
      ASSERT_EQ(list.find(c.serials[p]), p) << p;
    }
    const std::uint32_t top =
        c.serials.empty()
            ? 9
            : std::min<std::uint64_t>(std::uint64_t{c.serials.back()} + 3, UINT32_MAX);
    const std::uint32_t bottom =
        c.serials.empty() || c.serials.front() < 3 ? 0 : c.serials.front() - 3;
    for (std::uint64_t v = bottom; v <= top; ++v)
      if (!std::binary_search(c.serials.begin(), c.serials.end(), std::uint32_t(v)))
        ASSERT_EQ(list.find(std::uint32_t(v)), SerialList::npos) << v;
  }
}

}  // namespace
}  // namespace calvian::hg
