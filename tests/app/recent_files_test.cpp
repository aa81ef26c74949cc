#include "app/recent_files.h"

#include <gtest/gtest.h>

namespace calvian {
namespace {

using List = std::vector<std::string>;

TEST(RecentFiles, MovingToTheFront) {
  const List l{"a", "b", "c", "d"};
  struct Case {
    const char* path;
    List want;
  } cases[] = {
      {"e", {"e", "a", "b", "c"}},  // new: the last entry drops out
      {"c", {"c", "a", "b", "1"}},  // among the first N - 1: removed, last slot emptied
      {"a", {"a", "b", "c", "1"}},
      {"d", {"d", "a", "b", "c"}},  // the last entry: it simply drops out
  };
  for (const Case& c : cases) EXPECT_EQ(moveToFront(l, c.path, 4), c.want) << c.path;
  EXPECT_EQ(moveToFront({"1", "1", "1"}, "x", 3), (List{"x", "1", "1"}));
  EXPECT_EQ(moveToFront({"a"}, "b", 3), (List{"b", "a", "1"}));  // a short list is padded
}

TEST(RecentFiles, MarkingInPlace) {
  const List l{"a", "b", "c", "d"};
  EXPECT_EQ(markInPlace(l, "c", 4), (List{"c", "a", "b", "1"}));
  EXPECT_EQ(markInPlace(l, "e", 4), (List{"e", "a", "b", "c"}));
  EXPECT_EQ(markInPlace(l, "a", 4), (List{"a", "1", "b", "c"}));
  EXPECT_EQ(markInPlace({"a", "b", "a", "d"}, "a", 4), (List{"a", "1", "b", "1"}));
}

}  // namespace
}  // namespace calvian
