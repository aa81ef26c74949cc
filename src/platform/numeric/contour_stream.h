#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/numeric/contour_matrix.h"

namespace calvian::num {

// Marching squares fed one grid row at a time, so memory holds two rows, the lines still open
// at the last row and the finished output. A node is "above" a level when its value is >= the
// level; a cell with a NaN (or infinite) corner has no lines, so lines end at its edges. Saddle
// cells are resolved by the mean of their four corners. Every finished line is oriented with
// the higher values on its left (for increasing x and y).
class ContourStream {
 public:
  // x: the column coordinates; levels: the requested levels (NaN ones are ignored, repeats
  // count once, the first value given of equal ones is the one written).
  ContourStream(std::span<const double> x, std::span<const double> levels);

  // Adds the next row of values (one per column) at coordinate y.
  void addRow(double y, std::span<const double> z);
  // Closes the open lines and returns the contour matrix: levels ascending, the pieces of each
  // level in the order they were finished.
  ContourMatrix finish();

 private:
  struct Line {
    std::deque<double> x, y;
    std::uint64_t startKey = 0, endKey = 0;
    int level = 0;
    bool startLive = true, endLive = true;
  };
  struct Point {
    std::uint64_t key;
    double x, y;
  };

  void processCellRow();
  void addSegment(int level, const Point& from, const Point& to);
  // Joins the line ending where a new segment starts (`tail`) to the one starting where it ends.
  void joinLines(int tail, int head);
  // The segment, with its end keys, begins a line of its own.
  void startLine(int level, const Point& from, const Point& to, std::uint64_t ka, std::uint64_t kb);
  void emit(int id, bool closed);
  void retireDeadEnds();
  std::uint64_t key(std::uint64_t edge, int level) const {
    return edge * static_cast<std::uint64_t>(levels_.size()) + static_cast<std::uint64_t>(level);
  }

  std::vector<double> x_;
  std::vector<double> levels_;
  std::vector<double> below_, above_;  // the previous and the current row of values
  double yBelow_ = 0, yAbove_ = 0;
  std::size_t rows_ = 0;

  std::vector<Line> lines_;
  std::vector<int> freeLines_;
  std::vector<int> activeLines_;
  std::vector<char> listed_;  // whether a line id has an entry in activeLines_
  std::unordered_map<std::uint64_t, int> byStart_, byEnd_;
  std::vector<std::vector<double>> outFirst_, outSecond_;  // per level
};

}  // namespace calvian::num
