/*
 * Turns three typed texts into contour levels, testing for empty, unreadable and too many before
 * the list is built: "10", "5", "20" give [0, 10, 15, 20].
 */
#include "contours/contour_levels.h"

#include <cmath>
#include <optional>

#include "platform/value/text_number.h"

namespace calvian::contours {

namespace {

std::optional<double> oneNumber(const std::string& text) {
  const std::optional<val::Value> v = val::str2num(text);
  if (!v || v->numel() != 1 || v->isChar()) return std::nullopt;
  const double x = v->number(0);
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

}  // namespace

Levels contourLevels(const std::string& from, const std::string& step, const std::string& to) {
  if (from.empty() || step.empty() || to.empty()) return {LevelsOutcome::Incomplete, {0.0}};
  const auto a = oneNumber(from), s = oneNumber(step), b = oneNumber(to);
  if (!a || !s || !b || *s == 0) return {LevelsOutcome::Incorrect, {0.0}};
  // Tested before colon() allocates: 0 to 1999 by 1 passes with 2000 levels, 0 to 2000 is refused.
  if (std::abs((*b - *a) / *s) >= static_cast<double>(kMaxLevels))
    return {LevelsOutcome::TooMany, {0.0}};
  std::vector<double> levels = val::colon(*a, *s, *b);
  // A step leading away from the end, such as 10, -5, 20, arrives here.
  if (levels.empty()) return {LevelsOutcome::Incorrect, {0.0}};
  levels.insert(levels.begin(), 0.0);
  return {LevelsOutcome::Ok, std::move(levels)};
}

}  // namespace calvian::contours
