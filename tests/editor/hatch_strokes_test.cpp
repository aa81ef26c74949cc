/*
 * Checks the pure geometry of hatching: outlines, an angle, a step in screen points and a view go
 * in, and a flat vertex list in data units comes out. Most tests cut that list into strokes with
 * one helper and compare their number, ends and spacing. The rest cover outlines without area, the
 * refusal of too dense a hatch, and the splitting of a colour text into colour and line style.
 */
#include "editor/hatch_strokes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace calvian::editor {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Stroke {
  double x1, y1, x2, y2;
};

// Splits a hatch vertex list into its segments, checking the NaN after each.
std::vector<Stroke> strokesOf(const XYData& d) {
  std::vector<Stroke> out;
  EXPECT_EQ(d.size() % 3, 0u);
  // The bound i + 2 skips an incomplete last group, so a wrong length is reported above without
  // reading past the end.
  for (std::size_t i = 0; i + 2 < d.size(); i += 3) {
    EXPECT_TRUE(std::isnan(d.x[i + 2]) && std::isnan(d.y[i + 2]));
    out.push_back({d.x[i], d.y[i], d.x[i + 1], d.y[i + 1]});
  }
  return out;
}

// Axes of 100 x 100 points showing [0, 10] x [0, 10]: 10 points per data unit.
HatchView squareView() {
  // The last two flags mark the x and y axes as logarithmic.
  return {100, 100, {0, 10}, {0, 10}, false, false};
}

const XYData kClockwise{{0, 0, 10, 10, 0}, {0, 10, 10, 0, 0}};
const XYData kCounterClockwise{{0, 10, 10, 0, 0}, {0, 0, 10, 10, 0}};

TEST(HatchStrokes, SquareInBothOrientationsGivesStraightStrokesFromSideToSide) {
  for (const XYData& square : {kClockwise, kCounterClockwise}) {
    const std::vector<Stroke> horizontal = strokesOf(hatchStrokes({square}, 0, 10, squareView()));
    // 100 points at a step of 10 give ten strokes, not eleven: they cannot lie on both the bottom
    // and the top edge.
    ASSERT_EQ(horizontal.size(), 10u);
    for (std::size_t i = 0; i < horizontal.size(); ++i) {
      const Stroke& s = horizontal[i];
      EXPECT_NEAR(s.y1, s.y2, 1e-9);
      // Min and max leave the drawing direction of a stroke open, since it may differ between the
      // two orientations.
      EXPECT_NEAR(std::min(s.x1, s.x2), 0, 1e-9);
      EXPECT_NEAR(std::max(s.x1, s.x2), 10, 1e-9);
      if (i > 0) {
        EXPECT_NEAR(s.y1 - horizontal[i - 1].y1, 1, 1e-9);  // 10 points apart
      }
    }
    const std::vector<Stroke> vertical = strokesOf(hatchStrokes({square}, 90, 10, squareView()));
    ASSERT_EQ(vertical.size(), 10u);
    for (const Stroke& s : vertical) {
      EXPECT_NEAR(s.x1, s.x2, 1e-9);
      EXPECT_NEAR(std::min(s.y1, s.y2), 0, 1e-9);
      EXPECT_NEAR(std::max(s.y1, s.y2), 10, 1e-9);
    }
  }
}

TEST(HatchStrokes, StepIsInScreenPointsWhateverTheAxisScales) {
  // The same square shown in 200 x 100 points: 20 points per unit across, 10 up.
  const HatchView wide{200, 100, {0, 10}, {0, 10}, false, false};
  const std::vector<Stroke> vertical = strokesOf(hatchStrokes({kClockwise}, 90, 10, wide));
  // Across the strokes the square now measures 200 points, so 200 / 10 = 20 strokes, each 10 / 20
  // = 0.5 units from the next.
  ASSERT_EQ(vertical.size(), 20u);
  EXPECT_NEAR(std::abs(vertical[1].x1 - vertical[0].x1), 0.5, 1e-9);
}

TEST(HatchStrokes, OpenOutlinesAndNaNBreaksAreClosedIntoOneOutline) {
  const XYData open{{0, 0, 10, 10}, {0, 10, 10, 0}};  // closed back to its first vertex
  EXPECT_EQ(strokesOf(hatchStrokes({open}, 0, 10, squareView())).size(), 10u);
  // Without its NaN vertices this is the same square. Taken as separate pieces, each side would be
  // a bare two-point line without area.
  const XYData broken{{kNaN, 0, 0, kNaN, 10, 10}, {kNaN, 0, 10, kNaN, 10, 0}};
  const std::vector<Stroke> s = strokesOf(hatchStrokes({broken}, 0, 10, squareView()));
  ASSERT_EQ(s.size(), 10u);
  // Reaching x = 10 shows that the strokes span to the piece after the break.
  EXPECT_NEAR(std::max(s[0].x1, s[0].x2), 10, 1e-9);
}

TEST(HatchStrokes, OutlineWithoutAreaGivesNothing) {
  EXPECT_TRUE(hatchStrokes({}, 0, 10, squareView()).empty());
  // A vertex with a single NaN coordinate, here (NaN, 1), does not count as a point either.
  EXPECT_TRUE(hatchStrokes({XYData{{kNaN, kNaN}, {1, kNaN}}}, 0, 10, squareView()).empty());
  EXPECT_TRUE(hatchStrokes({XYData{{3}, {4}}}, 30, 10, squareView()).empty());
}

TEST(HatchStrokes, LogarithmicAxesGiveEvenlySpacedStraightLinesInTheDisplay) {
  const HatchView logY{100, 100, {0, 10}, {1, 100}, false, true};
  const XYData square{{0, 0, 10, 10, 0}, {1, 100, 100, 1, 1}};
  const std::vector<Stroke> s = strokesOf(hatchStrokes({square}, 0, 10, logY));
  ASSERT_GE(s.size(), 3u);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The tolerance grows with y because the values run from 1 to 100.
    EXPECT_NEAR(s[i].y1, s[i].y2, 1e-9 * s[i].y1);
    if (i > 0) {
      // Two decades fill 100 points, so a step of 10 points is 10 / 50 = 0.2 decades; in data
      // units the gaps widen upwards.
      EXPECT_NEAR(std::log10(s[i].y1) - std::log10(s[i - 1].y1), 0.2, 1e-9);
    }
  }
}

TEST(HatchStrokes, AHatchOfMoreStrokesThanTheMostIsRefusedBeforeAnyIsMade) {
  // The square is 100 points high on the screen: a step of 100 / N points makes about N strokes.
  const double most = static_cast<double>(kMostHatchStrokes);
  // Just below the limit the hatch is still made in full; the margin of 2 allows for rounding at
  // the edges.
  EXPECT_NEAR(strokesOf(hatchStrokes({kClockwise}, 0, 100 / (0.9 * most), squareView())).size(),
              0.9 * most, 2);
  struct Case {
    const char* what;
    double step;
    HatchView view;
  } cases[] = {
      {"a tenth more than the most", 100 / (1.1 * most), squareView()},
      {"a step of no width", 1e-300, squareView()},
      // A parcel 10 units wide seen through a view of a micrometre at the default step.
      {"a deep zoom", 3, {600, 400, {5, 5 + 1e-6}, {5, 5 + 1e-6}, false, false}},
  };
  // At 30 degrees the square measures 100 * (0.5 + 0.866) = 136.6 points across the strokes, so
  // the first case asks for about 1.5 times the most. The second asks for about 1e302 strokes,
  // more than any built-in integer type can hold, so the count has to be compared as a
  // floating-point number before it is converted. The deep zoom asks for about two thousand
  // million.
  for (const Case& c : cases) {
    try {
      (void)hatchStrokes({kCounterClockwise}, 30, c.step, c.view);
      ADD_FAILURE() << c.what << ": made";
    } catch (const HatchTooDense& e) {
      EXPECT_GT(e.strokes(), most) << c.what;
    }
  }
}

TEST(SplitColorText, ColourLettersAndLineStyles) {
  struct Case {
    const char* text;
    const char* color;
    const char* style;
  } cases[] = {
      {"r--", "r", "--"}, {"g", "g", ":"}, {"bx", "b", ":"}, {"k-.", "k", "-."}, {"m-", "m", "-"}};
  for (const Case& c : cases) {
    // The second argument is the fallback style: "g" has none of its own, and the "x" in "bx" is
    // not a line style, so both get ":". "k-." has to match as a whole, not stop at "-".
    const ColorText t = splitColorText(c.text, ":");
    EXPECT_EQ(t.color, c.color) << c.text;
    EXPECT_EQ(t.style, c.style) << c.text;
  }
}

}  // namespace
}  // namespace calvian::editor
