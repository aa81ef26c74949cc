#include "calc/drop_path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>

namespace calvian::calc {

namespace {

constexpr std::size_t kMostSteps = 20000;
constexpr std::size_t kLoopGap = 10;
// A failed step is halved at most this often before the path stops.
constexpr int kMostHalvings = 6;

struct Point {
  double x, y;
};

// Whether p lies in the convex counter-clockwise hull, its border included: on the inner side of
// every edge.
bool inHull(const Ring& hull, Point p) {
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const std::size_t j = (i + 1) % hull.size();
    const double s =
        (hull.x[j] - hull.x[i]) * (p.y - hull.y[i]) - (hull.y[j] - hull.y[i]) * (p.x - hull.x[i]);
    if (s < 0) return false;
  }
  return true;
}

// Where the segment from a (inside) to b (outside) leaves the convex hull.
Point exitPoint(const Ring& hull, Point a, Point b) {
  double t = 1;
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const std::size_t j = (i + 1) % hull.size();
    const auto side = [&](Point p) {
      return (hull.x[j] - hull.x[i]) * (p.y - hull.y[i]) -
             (hull.y[j] - hull.y[i]) * (p.x - hull.x[i]);
    };
    const double sa = side(a), sb = side(b);
    if (sb < 0 && sa >= 0) t = std::min(t, sa / (sa - sb));
  }
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// Points already passed, bucketed by cells of h/2 for the loop test.
class PassedPoints {
 public:
  explicit PassedPoints(double radius) : radius_(radius) {}

  void add(Point p, std::size_t index) { cells_[key(cell(p.x), cell(p.y))].push_back({p, index}); }

  // Whether p lies within the radius of a point whose index is at most `latest`.
  bool near(Point p, std::size_t latest) const {
    const long long cx = cell(p.x), cy = cell(p.y);
    for (long long i = cx - 1; i <= cx + 1; ++i)
      for (long long j = cy - 1; j <= cy + 1; ++j) {
        const auto it = cells_.find(key(i, j));
        if (it == cells_.end()) continue;
        for (const auto& [q, index] : it->second)
          if (index <= latest && std::hypot(q.x - p.x, q.y - p.y) <= radius_) return true;
      }
    return false;
  }

 private:
  // Cell numbers stay well inside the range of long long, so their neighbours do too.
  long long cell(double v) const {
    const double c = std::floor(v / radius_);
    constexpr double kLimit = 4.0e18;
    return static_cast<long long>(std::isnan(c) ? 0 : std::clamp(c, -kLimit, kLimit));
  }
  // Mixed in unsigned arithmetic, where wrapping around is defined.
  static unsigned long long key(long long i, long long j) {
    return static_cast<unsigned long long>(i) * 73856093ULL ^
           static_cast<unsigned long long>(j) * 19349663ULL;
  }

  double radius_;
  std::unordered_map<unsigned long long, std::vector<std::pair<Point, std::size_t>>> cells_;
};

// The unit vector along which the path moves: down the gradient for a drop, up for a bubble.
// nullopt on flat ground.
std::optional<Point> direction(const DropSurface& s, Point p, bool downhill) {
  const std::array<double, 2> g = s.gradient(p.x, p.y);
  const double norm = std::hypot(g[0], g[1]);
  if (!(norm > 0) || !std::isfinite(norm)) return std::nullopt;
  const double sign = downhill ? -1 : 1;
  return Point{sign * g[0] / norm, sign * g[1] / norm};
}

// One proposed step from p; nullopt when the surface gives no direction.
std::optional<Point> heuristicStep(const DropSurface& s, Point p, double h, bool downhill) {
  std::optional<Point> best;
  double bestZ = 0;
  for (int k = 0; k < 16; ++k) {
    const double angle = 2 * std::numbers::pi * k / 16;
    const Point q{p.x + h * std::cos(angle), p.y + h * std::sin(angle)};
    const double z = s.height(q.x, q.y);
    if (!best || (downhill ? z < bestZ : z > bestZ)) {
      best = q;
      bestZ = z;
    }
  }
  return best;
}

std::optional<Point> eulerStep(const DropSurface& s, Point p, double h, bool downhill) {
  const std::optional<Point> d = direction(s, p, downhill);
  if (!d) return std::nullopt;
  return Point{p.x + h * d->x, p.y + h * d->y};
}

std::optional<Point> rungeKuttaStep(const DropSurface& s, Point p, double h, bool downhill) {
  const auto at = [&](Point q) { return direction(s, q, downhill); };
  const std::optional<Point> k1 = at(p);
  if (!k1) return std::nullopt;
  const std::optional<Point> k2 = at({p.x + 0.5 * h * k1->x, p.y + 0.5 * h * k1->y});
  if (!k2) return std::nullopt;
  const std::optional<Point> k3 = at({p.x + 0.5 * h * k2->x, p.y + 0.5 * h * k2->y});
  if (!k3) return std::nullopt;
  const std::optional<Point> k4 = at({p.x + h * k3->x, p.y + h * k3->y});
  if (!k4) return std::nullopt;
  return Point{p.x + h / 6 * (k1->x + 2 * k2->x + 2 * k3->x + k4->x),
               p.y + h / 6 * (k1->y + 2 * k2->y + 2 * k3->y + k4->y)};
}

// One step of the algorithm from p with the given length; nullopt when the surface gives no
// direction there.
std::optional<Point> proposedStep(DropAlgorithm algorithm, const DropSurface& s, Point p, double h,
                                  bool downhill) {
  switch (algorithm) {
    case DropAlgorithm::Heuristic:
      return heuristicStep(s, p, h, downhill);
    case DropAlgorithm::FirstOrder:
      return eulerStep(s, p, h, downhill);
    case DropAlgorithm::FourthOrder:
      return rungeKuttaStep(s, p, h, downhill);
  }
  return std::nullopt;
}

}  // namespace

DropPath dropPath(const DropSurface& surface, const Ring& hull, DropAlgorithm algorithm,
                  bool downhill, double x0, double y0, double h) {
  DropPath path;
  const auto append = [&](Point p, double z) {
    path.x.push_back(p.x);
    path.y.push_back(p.y);
    path.z.push_back(z);
  };
  Point p{x0, y0};
  double z = surface.height(p.x, p.y);
  append(p, z);
  PassedPoints passed(h / 2);
  passed.add(p, 0);
  const auto better = [downhill](double candidate, double current) {
    return downhill ? candidate < current : candidate > current;
  };

  // A step that does not go down (up) is halved and tried again, by every method: a full step
  // may cross a valley floor (ridge) on a slope. Only when the shortest step fails too is the
  // point a pit (peak). After a step that goes, the length grows back towards h.
  double stepLength = h;
  const double shortest = std::ldexp(h, -kMostHalvings);
  for (std::size_t step = 1; step <= kMostSteps; ++step) {
    std::optional<Point> next;
    double nextZ = 0;
    while (true) {
      next = proposedStep(algorithm, surface, p, stepLength, downhill);
      if (next) nextZ = surface.height(next->x, next->y);
      // Stages that disagree (the step straddles the stop) move the point less than half the
      // step: that counts as no progress, as does a step that does not go down (up).
      if (next && better(nextZ, z) && std::hypot(next->x - p.x, next->y - p.y) >= 0.5 * stepLength)
        break;
      next.reset();
      if (stepLength / 2 < shortest) break;
      stepLength /= 2;
    }
    if (!next) {
      path.stop = DropStop::PitOrPeak;
      return path;
    }
    if (!inHull(hull, *next)) {
      const Point border = exitPoint(hull, p, *next);
      append(border, surface.height(border.x, border.y));
      path.stop = DropStop::LeftHull;
      return path;
    }
    p = *next;
    z = nextZ;
    append(p, z);
    // Short steps near a stop come back close to their own trail; only full steps can loop.
    if (stepLength == h && step >= kLoopGap && passed.near(p, step - kLoopGap)) {
      path.stop = DropStop::Loop;
      return path;
    }
    passed.add(p, step);
    stepLength = std::min(2 * stepLength, h);
  }
  path.stop = DropStop::StepLimit;
  return path;
}

}  // namespace calvian::calc
