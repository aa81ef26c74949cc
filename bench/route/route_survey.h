#pragma once

// The survey of the route benchmark: walked strings, scattered shots and some shots taken twice
// over a hillside at survey coordinates, generated from a fixed seed and written once as an
// "id,x,y,z" file that the program and the comparison script both read.
#include <cstddef>
#include <filesystem>
#include <string>

namespace calvian::bench {

// The file of n points ($CALVIAN_ROUTE_FILE, else one per size in the temporary folder),
// written when it is missing.
std::filesystem::path routeSurveyFile(std::size_t n);

// Fifty contour levels spanning the survey's heights, as typed into the contour window: the first
// level, the step and the last, each with two decimals. The comparison script derives the same.
struct LevelRange {
  std::string first, step, last;
};
LevelRange fiftyLevels(const std::filesystem::path& file);

}  // namespace calvian::bench
