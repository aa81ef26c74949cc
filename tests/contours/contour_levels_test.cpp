// The level list of the contour window, from the three typed texts.
#include "contours/contour_levels.h"

#include <gtest/gtest.h>

namespace calvian::contours {
namespace {

// The list begins with a placeholder 0 ahead of the real levels, so a range starting at 0 shows
// two zeros. Any outcome but Ok leaves the placeholder alone.
TEST(ContourLevels, TypedTextsGiveTheListLedByThePlaceholder) {
  struct Case {
    const char *from, *step, *to;
    LevelsOutcome outcome;
    std::vector<double> list;
  };
  // The end is included only if a step lands on it: 0 by 3 to 10 stops at 9. An empty text is
  // Incomplete, a blank one Incorrect. The last row would need 1,000,001 levels.
  const std::vector<Case> cases = {
      {"0", "10", "50", LevelsOutcome::Ok, {0, 0, 10, 20, 30, 40, 50}},
      {"0", "3", "10", LevelsOutcome::Ok, {0, 0, 3, 6, 9}},
      {"50", "-10", "0", LevelsOutcome::Ok, {0, 50, 40, 30, 20, 10, 0}},
      {"6315.5", "2.5", "6321", LevelsOutcome::Ok, {0, 6315.5, 6318, 6320.5}},
      {"10", "10", "5", LevelsOutcome::Incorrect, {0}},
      {"0", "0", "10", LevelsOutcome::Incorrect, {0}},
      {"abc", "1", "10", LevelsOutcome::Incorrect, {0}},
      {"1-2", "1", "10", LevelsOutcome::Incorrect, {0}},
      {" ", "1", "10", LevelsOutcome::Incorrect, {0}},
      {"", "1", "10", LevelsOutcome::Incomplete, {0}},
      {"0", "", "10", LevelsOutcome::Incomplete, {0}},
      {"0", "0.001", "1000", LevelsOutcome::TooMany, {0}},
  };
  for (const Case& c : cases) {
    const Levels l = contourLevels(c.from, c.step, c.to);
    EXPECT_EQ(l.outcome, c.outcome) << c.from << " " << c.step << " " << c.to;
    EXPECT_EQ(l.list, c.list) << c.from << " " << c.step << " " << c.to;
  }
}

}  // namespace
}  // namespace calvian::contours
