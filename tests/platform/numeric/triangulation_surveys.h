#pragma once

// Surveys at map coordinates of the kinds that stress the triangulation made in strips: a
// lattice (every cut between strips runs through points on one circle), points nearly on one
// circle everywhere, points taken twice and nearly twice, runs of points along the cuts, and
// points all on a few lines (a road). Each is irregular, so that the strips differ, and drawn
// from a seed; `points` is about how many it has.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "test_points.h"

namespace calvian::num::testing {

// An irregular outline: whether (u, v) in [0, 1]² lies in a blob whose border wanders.
inline bool inBlob(double u, double v, double phase) {
  const double a = std::atan2(v - 0.5, u - 0.5);
  const double r = std::hypot(u - 0.5, v - 0.5);
  return r < 0.5 * (0.8 + 0.12 * std::sin(3 * a + phase) + 0.06 * std::cos(7 * a - 2 * phase));
}

// A 1 m lattice at survey coordinates inside an irregular outline, a few stations missing and a
// few taken twice, in a shuffled order.
inline Scatter latticeSurvey(std::size_t points, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  const double phase = 6.28 * u(rng);
  const int side = int(std::sqrt(double(points) / 0.62)) + 1;
  const int across = int(side * (0.8 + 0.4 * u(rng)));
  const double x0 = 431000 + std::floor(500 * u(rng)), y0 = 4472000 + std::floor(500 * u(rng));
  Scatter s;
  for (int i = 0; i < across; ++i)
    for (int j = 0; j < side; ++j) {
      if (!inBlob(double(i) / across, double(j) / side, phase) || u(rng) < 0.01) continue;
      s.x.push_back(x0 + i);
      s.y.push_back(y0 + j);
      if (u(rng) < 0.01) s.x.push_back(x0 + i), s.y.push_back(y0 + j);
    }
  std::vector<std::size_t> order(s.x.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), rng);
  Scatter out;
  for (const std::size_t k : order) out.x.push_back(s.x[k]), out.y.push_back(s.y[k]);
  return out;
}

// Moves v by `steps` units in the last place.
inline double ulps(double v, int steps) {
  for (; steps > 0; --steps) v = std::nextafter(v, HUGE_VAL);
  for (; steps < 0; ++steps) v = std::nextafter(v, -HUGE_VAL);
  return v;
}

// Points nearly on one circle everywhere, so that every cut passes between them: a half-metre
// lattice, not aligned with the axes' steps, each station moved by a few units in the last
// place, and rings of five to eight shots round stations (nearly on one circle after rounding).
inline Scatter nearCircleSurvey(std::size_t points, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::uniform_int_distribution<int> nudge(-3, 3);
  const double phase = 6.28 * u(rng);
  const int side = int(std::sqrt(double(points) * 0.8 / 0.62)) + 1;
  const double x0 = 431000.125 + 300 * u(rng), y0 = 4472000.375 + 300 * u(rng);
  Scatter s;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      if (!inBlob(double(i) / side, double(j) / side, phase)) continue;
      s.x.push_back(ulps(x0 + 0.5 * i, nudge(rng)));
      s.y.push_back(ulps(y0 + 0.5 * j, nudge(rng)));
    }
  const std::size_t lattice = s.x.size();
  const double w = 0.5 * side;
  while (s.x.size() < lattice + points / 5) {
    const double cx = x0 + w * u(rng), cy = y0 + w * u(rng), r = 0.05 + 0.4 * u(rng);
    const int k = 5 + int(4 * u(rng));
    const double turn = 6.28 * u(rng);
    for (int m = 0; m < k; ++m)
      s.x.push_back(cx + r * std::cos(turn + 6.283185307179586 * m / k)),
          s.y.push_back(cy + r * std::sin(turn + 6.283185307179586 * m / k));
  }
  return s;
}

// Walked strings along curved lines and scattered shots, every shot taken twice with a near twin
// either side (one unit in the last place, a nanometre, a tenth of a micrometre away), each
// twin also taken twice, in
// a shuffled order: the cuts between strips fall on positions taken twice with near twins beside
// them.
inline Scatter twiceTakenSurvey(std::size_t points, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::normal_distribution<double> jitter(0, 0.4);
  std::vector<double> bx, by;
  const std::size_t base = points / 6;
  while (bx.size() < base / 2) {
    const double x0 = 431000 + 900 * u(rng), y0 = 4472000 + 700 * u(rng), turn = u(rng) - 0.5;
    const double heading = 6.28 * u(rng);
    for (int i = 0; i < 800; ++i) {
      const double a = heading + turn * i / 300;
      bx.push_back(x0 + 1.3 * i * std::cos(a) + jitter(rng));
      by.push_back(y0 + 1.3 * i * std::sin(a) + jitter(rng));
    }
  }
  while (bx.size() < base) {
    bx.push_back(430800 + 1300 * u(rng));
    by.push_back(4471900 + 900 * std::sqrt(u(rng)));
  }
  Scatter s;
  const double nears[] = {0, 1e-9, 1e-7};
  for (std::size_t k = 0; k < bx.size(); ++k) {
    s.x.push_back(bx[k]), s.y.push_back(by[k]);
    s.x.push_back(bx[k]), s.y.push_back(by[k]);
    for (const int side : {-1, 1}) {
      const double by2 = by[k], bx2 = bx[k];
      const double near = nears[std::size_t(3 * u(rng))];
      const bool alongY = u(rng) < 0.5;
      for (int taken = 0; taken < 2; ++taken) {
        if (alongY)
          s.x.push_back(bx2), s.y.push_back(near == 0 ? ulps(by2, side) : by2 + side * near);
        else
          s.x.push_back(near == 0 ? ulps(bx2, side) : bx2 + side * near), s.y.push_back(by2);
      }
    }
  }
  std::vector<std::size_t> order(s.x.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), rng);
  Scatter out;
  for (const std::size_t k : order) out.x.push_back(s.x[k]), out.y.push_back(s.y[k]);
  return out;
}

// Profiles across a valley: shots on lines of one x each, unevenly spaced along them (on a grid of
// an eighth of a metre, so that shots of neighbouring lines meet on circles), the lines spread
// wider than they are long, so that every cut between strips falls inside a line; lines of one y
// each across all of them, and a few scattered shots.
inline Scatter profileRunSurvey(std::size_t points, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  const int lines = 40 + int(40 * u(rng));
  const std::size_t perLine = points * 19 / 20 / std::size_t(lines);
  const double x0 = 512300 + 100 * u(rng), y0 = 4399000 + 100 * u(rng);
  Scatter s;
  std::vector<double> xs;
  double x = x0;
  for (int line = 0; line < lines; ++line) {
    x += 11 + 6 * u(rng);
    xs.push_back(x);
    const double length = 300 + 100 * u(rng);
    for (std::size_t k = 0; k < perLine; ++k)
      s.x.push_back(x),
          s.y.push_back(y0 + 0.125 * std::floor(8 * (length * u(rng) * u(rng) + 20 * u(rng))));
  }
  // Lines of one y across the profiles, their shots where they cross.
  while (s.x.size() + 20 < points) {
    const double y = y0 + 0.125 * std::floor(8 * 400 * u(rng));
    for (const double at : xs) s.x.push_back(at), s.y.push_back(y);
  }
  while (s.x.size() < points)
    s.x.push_back(x0 + (x - x0) * u(rng)), s.y.push_back(y0 + 400 * u(rng));
  return s;
}

// A road survey: every shot on one of a few straight lines along the road (its edges, shoulders
// and centre line, each exactly straight at map coordinates), unevenly spaced, the road not
// along either axis; and a few cross profiles, also exactly straight.
inline Scatter roadSurvey(std::size_t points, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  const int lines = 4 + int(4 * u(rng));
  const double x0 = 431000 + 16 * std::floor(20 * u(rng)),
               y0 = 4472000 + 16 * std::floor(20 * u(rng));
  const std::size_t perLine = points * 9 / 10 / std::size_t(lines);
  const std::size_t steps = perLine * 4 / 3;
  Scatter s;
  // Along (1, 2), a quarter of a metre at a time: every coordinate exact.
  for (int line = 0; line < lines; ++line) {
    const double ox = 3.0 * line, oy = -1.5 * line;  // across the road, (2, -1) / 1.34
    for (std::size_t k = 0; k < steps; ++k) {
      if (u(rng) < 0.25) continue;
      s.x.push_back(x0 + ox + 0.25 * double(k));
      s.y.push_back(y0 + oy + 0.5 * double(k));
    }
  }
  // Cross profiles along (2, -1), half a metre at a time.
  while (s.x.size() < points) {
    const double k = std::floor(double(steps) * u(rng));
    for (int m = -8; m < 8 * lines; ++m) {
      if (u(rng) < 0.3) continue;
      s.x.push_back(x0 + 0.25 * k + 0.5 * m);
      s.y.push_back(y0 + 0.5 * k - 0.25 * m);
    }
  }
  return s;
}

// A survey of one of the kinds above, by number.
inline Scatter surveyOfKind(int kind, std::size_t points, unsigned seed) {
  switch (kind % 5) {
    case 0:
      return latticeSurvey(points, seed);
    case 1:
      return nearCircleSurvey(points, seed);
    case 2:
      return twiceTakenSurvey(points, seed);
    case 3:
      return profileRunSurvey(points, seed);
    default:
      return roadSurvey(points, seed);
  }
}

inline const char* kindName(int kind) {
  static const char* const names[] = {"lattice", "near-circle", "twice-taken", "profile-runs",
                                      "road"};
  return names[kind % 5];
}

}  // namespace calvian::num::testing
