/*
 * Cuts lines and contour matrices down to the model area. A line is split into runs by testing the
 * middle of each stretch between crossings, and a closed line then has its first and last runs
 * joined where they meet. The matrix version does this for each contour piece in parallel and puts
 * the results together again in the original order.
 */
#include "calc/area_clipping.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric/parallel_for.h"

namespace calvian::calc {

namespace {

bool isClosed(std::span<const double> x, std::span<const double> y) {
  return x.size() > 2 && x.front() == x.back() && y.front() == y.back();
}

// Splits the line into its runs inside A. `startsInside` and `endsInside` tell whether the first
// and the last bit of the line are in A.
struct Runs {
  std::vector<Polyline> pieces;
  bool startsInside = false, endsInside = false;
};

Runs insideRuns(const ModelArea& area, std::span<const double> x, std::span<const double> y) {
  Runs runs;
  Polyline current;
  bool first = true, inside = false;
  // Ends the current run. Fewer than two vertices make no line and are dropped.
  const auto flush = [&] {
    if (current.x.size() >= 2) runs.pieces.push_back(std::move(current));
    current = {};
  };
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    const double ax = x[i], ay = y[i], bx = x[i + 1], by = y[i + 1];
    // A segment of zero length has no direction to cut and adds no new vertex.
    if (ax == bx && ay == by) continue;
    std::vector<ModelArea::Crossing> cuts = area.crossings(ax, ay, bx, by);
    // With the two ends added, consecutive cuts bound the stretches of the segment. This relies on
    // crossings coming in ascending t.
    cuts.insert(cuts.begin(), {0.0, ax, ay});
    cuts.push_back({1.0, bx, by});
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      // No crossing lies within a stretch, so its middle decides for all of it: cuts at 0, 0.25
      // and 1 are tested at 0.125 and 0.625.
      const double mid = 0.5 * (cuts[k].t + cuts[k + 1].t);
      inside = area.contains(ax + mid * (bx - ax), ay + mid * (by - ay));
      if (first) runs.startsInside = inside;
      first = false;
      if (!inside) {
        flush();
        continue;
      }
      // Only a new run needs its starting point; later stretches begin where the previous one
      // ended.
      if (current.x.empty()) {
        current.x.push_back(cuts[k].x);
        current.y.push_back(cuts[k].y);
      }
      current.x.push_back(cuts[k + 1].x);
      current.y.push_back(cuts[k + 1].y);
    }
  }
  runs.endsInside = inside;
  flush();
  return runs;
}

}  // namespace

std::vector<Polyline> clipToArea(const ModelArea& area, std::span<const double> x,
                                 std::span<const double> y) {
  if (area.empty() || x.size() < 2) return {};
  Runs runs = insideRuns(area, x, y);
  auto& pieces = runs.pieces;
  // A closed line cut by A: its first and last runs are one piece through the first vertex.
  if (isClosed(x, y) && pieces.size() > 1 && runs.startsInside && runs.endsInside) {
    Polyline& last = pieces.back();
    const Polyline& head = pieces.front();
    // The head's first vertex is the one the last run ends on, so it is skipped to avoid a
    // duplicate.
    last.x.insert(last.x.end(), head.x.begin() + 1, head.x.end());
    last.y.insert(last.y.end(), head.y.begin() + 1, head.y.end());
    pieces.erase(pieces.begin());
  }
  return pieces;
}

num::ContourMatrix clipToArea(const ModelArea& area, const num::ContourMatrix& contours) {
  const std::vector<num::ContourPiece> pieces = num::contourPieces(contours);
  // Each task writes only its own slot, so no lock is needed and the order does not depend on the
  // threads.
  std::vector<std::vector<Polyline>> clipped(pieces.size());
  num::parallelFor(pieces.size(),
                   [&](std::size_t k) { clipped[k] = clipToArea(area, pieces[k].x, pieces[k].y); });
  num::ContourMatrix out;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    for (const Polyline& p : clipped[k]) {
      // Each piece starts with a column of level and vertex count: level 5 with three vertices
      // gives 5, x1, x2, x3 over 3, y1, y2, y3.
      out.first.push_back(pieces[k].level);
      out.second.push_back(double(p.x.size()));
      out.first.insert(out.first.end(), p.x.begin(), p.x.end());
      out.second.insert(out.second.end(), p.y.begin(), p.y.end());
    }
  }
  return out;
}

std::vector<double> contourLevels(const num::ContourMatrix& contours) {
  std::vector<double> levels;
  for (const num::ContourPiece& p : num::contourPieces(contours)) levels.push_back(p.level);
  std::sort(levels.begin(), levels.end());
  // unique removes only neighbouring equals, hence the sort before it.
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

}  // namespace calvian::calc
