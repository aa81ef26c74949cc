#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/dxf_line_work.h"

namespace calvian::exchange {
namespace {

// Group pairs as a DXF text.
std::string dxf(const std::vector<std::pair<int, std::string>>& groups) {
  std::string text;
  for (const auto& [code, value] : groups) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

struct FlagCase {
  std::string entity;  // LWPOLYLINE, POLYLINE or VERTEX: where the flags stand
  std::string flags;
};

class BadFlags : public ::testing::TestWithParam<FlagCase> {};

// A flag that is no whole number in range skips its entity with a reason; the next one is read.
TEST_P(BadFlags, SkipTheirEntityAndKeepTheRest) {
  const FlagCase& c = GetParam();
  std::vector<std::pair<int, std::string>> g = {{0, "SECTION"}, {2, "ENTITIES"}};
  if (c.entity == "LWPOLYLINE") {
    g.insert(g.end(), {{0, "LWPOLYLINE"},
                       {70, c.flags},
                       {10, "512.3"},
                       {20, "61.7"},
                       {10, "518.9"},
                       {20, "64.2"},
                       {10, "515.1"},
                       {20, "70.4"}});
  } else {
    g.insert(g.end(), {{0, "POLYLINE"},
                       {70, c.entity == "POLYLINE" ? c.flags : "9"},
                       {0, "VERTEX"},
                       {10, "512.3"},
                       {20, "61.7"},
                       {30, "101.2"},
                       {70, c.entity == "VERTEX" ? c.flags : "32"},
                       {0, "VERTEX"},
                       {10, "518.9"},
                       {20, "64.2"},
                       {30, "99.8"},
                       {0, "SEQEND"}});
  }
  g.insert(g.end(),
           {{0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}, {0, "ENDSEC"}, {0, "EOF"}});
  const DxfLineWork work = readDxfLineWork(dxf(g));
  ASSERT_TRUE(work.readable);
  ASSERT_EQ(work.polylines.size(), 1u) << c.entity << " " << c.flags;
  EXPECT_EQ(work.polylines[0].type, "LINE");
  ASSERT_EQ(work.skipped.size(), 1u);
  const std::string& why = work.skipped[0];
  EXPECT_NE(
      why.find("DXF line 5: the " + std::string(c.entity == "VERTEX" ? "POLYLINE" : c.entity) +
               " entity is skipped: the flags \"" + c.flags + "\" of group 70"),
      std::string::npos)
      << why;
}

INSTANTIATE_TEST_SUITE_P(Flags, BadFlags,
                         ::testing::Values(FlagCase{"LWPOLYLINE", "1e20"},
                                           FlagCase{"POLYLINE", "1e20"},
                                           FlagCase{"POLYLINE", "-3e9"}, FlagCase{"VERTEX", "2.5"},
                                           FlagCase{"LWPOLYLINE", "65536"}));

}  // namespace
}  // namespace calvian::exchange
