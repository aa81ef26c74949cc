/*
 * Compares the colour tables with values worked out by hand, then checks properties that hold for
 * every map. Sample rows pin each formula at 64 entries, a sweep over names and lengths catches
 * bad sizes and out-of-range colours, and the last tests cover name lookup and the special case of
 * a short colorcube.
 */
#include "platform/numeric/colormaps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/value/error.h"

namespace calvian::num {
namespace {

struct Spot {
  const char* name;
  Rgb first, middle, last;  // rows 1, 32 and 64 of the 64-row map (rows 1, 9, 16 for vga)
};

TEST(Colormaps, FirstMiddleAndLastRowsOfEveryMap) {
  const double g = 31.0 / 63.0;  // the grey ramp at row 32
  // Some rows follow from others: bone is (7 * gray + hot with its channels reversed) / 8, and
  // pink is the square root of (2 * gray + hot) / 3. With hot at 1/24 in its first row, pink
  // starts at sqrt(1/72). The flag colours repeat every 4 rows, and indices 31 and 63 both leave
  // 3, hence black twice.
  const std::vector<Spot> spots = {
      {"jet", {0, 0, 0.5625}, {0.5, 1, 0.5}, {0.5, 0, 0}},
      {"hsv", {1, 0, 0}, {0, 1, 0.90625}, {1, 0, 0.09375}},
      {"hot", {1.0 / 24, 0, 0}, {1, 1.0 / 3, 0}, {1, 1, 1}},
      {"cool", {0, 1, 1}, {g, 1 - g, 1}, {1, 0, 1}},
      {"gray", {0, 0, 0}, {g, g, g}, {1, 1, 1}},
      {"bone", {0, 0, 1.0 / 192}, {7 * g / 8, (7 * g + 1.0 / 3) / 8, (7 * g + 1) / 8}, {1, 1, 1}},
      {"copper", {0, 0, 0}, {1.25 * g, 0.7812 * g, 0.4975 * g}, {1, 0.7812, 0.4975}},
      {"pink",
       {std::sqrt(1.0 / 72), 0, 0},
       {std::sqrt((2 * g + 1) / 3), std::sqrt((2 * g + 1.0 / 3) / 3), std::sqrt(2 * g / 3)},
       {1, 1, 1}},
      {"spring", {1, 0, 1}, {1, g, 1 - g}, {1, 1, 0}},
      {"summer", {0, 0.5, 0.4}, {g, 0.5 + g / 2, 0.4}, {1, 1, 0.4}},
      {"autumn", {1, 0, 0}, {1, g, 0}, {1, 1, 0}},
      {"winter", {0, 0, 1}, {0, g, 0.5 + (1 - g) / 2}, {0, 1, 0.5}},
      {"lines", {0, 0, 1}, {0, 0.75, 0.75}, {0, 0, 1}},
      {"colorcube", {1.0 / 3, 1.0 / 3, 0}, {2.0 / 3, 0, 1}, {1, 1, 1}},
      {"flag", {1, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"prism", {1, 0, 0}, {1, 0.5, 0}, {0, 1, 0}},
  };
  for (const Spot& s : spots) {
    const auto map = colormap(s.name, 64);
    ASSERT_EQ(map.size(), 64u) << s.name;
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(map[0][c], s.first[c], 1e-15) << s.name;
      EXPECT_NEAR(map[31][c], s.middle[c], 1e-15) << s.name;
      EXPECT_NEAR(map[63][c], s.last[c], 1e-15) << s.name;
    }
  }
  // The vga map is checked apart from the others because its default length is 16, not 64.
  const auto vga = colormap("vga", defaultColormapLength("vga"));
  ASSERT_EQ(vga.size(), 16u);
  EXPECT_EQ(vga[0], (Rgb{1, 1, 1}));
  EXPECT_EQ(vga[8], (Rgb{0, 0, 0}));
  EXPECT_EQ(vga[15], (Rgb{0.5, 0, 0.5}));
}

TEST(Colormaps, EveryNameWorksForAnyLengthWithinTheUnitCube) {
  // The 16 maps of the table above plus vga.
  EXPECT_EQ(colormapNames().size(), 17u);
  for (const auto& name : colormapNames()) {
    EXPECT_TRUE(isColormap(name));
    // Length 0 must give an empty map, and length 1 is where a ramp dividing by m - 1 would divide
    // by zero; a NaN fails both comparisons below.
    for (std::size_t m : {0u, 1u, 2u, 3u, 7u, 8u, 17u, 64u, 100u, 256u}) {
      const auto map = colormap(name, m);
      ASSERT_EQ(map.size(), m) << name << " " << m;
      for (const Rgb& row : map) {
        for (double v : row) {
          EXPECT_GE(v, 0.0) << name << " " << m;
          EXPECT_LE(v, 1.0) << name << " " << m;
        }
      }
    }
  }
}

TEST(Colormaps, NamesAreCaseInsensitiveAndUnknownOnesRefused) {
  EXPECT_EQ(colormap("JeT", 10), colormap("jet", 10));
  EXPECT_FALSE(isColormap("parula"));
  EXPECT_THROW(colormap("parula", 64), Error);
  EXPECT_EQ(defaultColormapLength("jet"), 64u);
}

TEST(Colormaps, ColorcubeBelowEightEntriesIsAGreyRamp) {
  EXPECT_EQ(colormap("colorcube", 5), colormap("gray", 5));
  // 256 entries: a 6 x 6 x 6 cube plus finer ramps.
  const auto cube = colormap("colorcube", 256);
  EXPECT_EQ(cube.back(), (Rgb{1, 1, 1}));
}

}  // namespace
}  // namespace calvian::num
