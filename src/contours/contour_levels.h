#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The level list of the contour window: "from", "step" and "to" as typed, turned into the list
// that the contour request sends, led by a placeholder 0 that is never a level.
namespace calvian::contours {

// Longer lists than this cannot be drawn in any useful time; the window refuses them.
inline constexpr std::size_t kMaxLevels = 2000;

enum class LevelsOutcome { Ok, Incomplete, Incorrect, TooMany };

struct Levels {
  LevelsOutcome outcome = LevelsOutcome::Ok;
  // [0, from:step:to]; [0] when the texts give no levels or too many.
  std::vector<double> list{0.0};
};

// Any empty text gives Incomplete (the list is then not meant to be stored). Texts that are not
// one number each, a zero step or a step away from `to` give Incorrect.
Levels contourLevels(const std::string& from, const std::string& step, const std::string& to);

}  // namespace calvian::contours
