#pragma once

// The layouts surveyors make, at map coordinates, each drawn from a seed at about `points`
// points, in the order a survey would hand them over: scattered shots, clusters round features,
// square and turned lattices, road cross-sections (9 shots 2 m apart every half metre), a few
// long columns, parallel profiles, points along digitised contour lines, and a dense patch in a
// sparse survey. The tests take them at the small end (150 000 points), the benchmarks up to
// millions.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "test_points.h"

namespace calvian::num::testing {

enum class SurveyFamily {
  Scattered,
  Clustered,
  SquareLattice,
  TurnedLattice,
  RoadSections,
  Columns,
  Profiles,
  ContourLines,
  DensePatch,
};
inline constexpr int kSurveyFamilies = 9;

inline const char* familyName(SurveyFamily f) {
  static const char* const names[] = {"scattered",      "clustered",     "square lattice",
                                      "turned lattice", "road sections", "columns",
                                      "profiles",       "contour lines", "dense patch"};
  return names[int(f)];
}

namespace families {

// Rounded to the millimetre, as a survey hands its coordinates over.
inline double mm(double v) {
  return std::round(v * 1000) / 1000;
}

// The outline of a site: whether (u, v) in [0, 1]² lies in a blob whose border wanders.
inline bool inSite(double u, double v, double phase) {
  const double a = std::atan2(v - 0.5, u - 0.5);
  const double r = std::hypot(u - 0.5, v - 0.5);
  return r < 0.5 * (0.8 + 0.12 * std::sin(3 * a + phase) + 0.06 * std::cos(7 * a - 2 * phase));
}

inline void add(Scatter& s, double x, double y) {
  s.x.push_back(x);
  s.y.push_back(y);
}

// A lattice of `step` metres turned by `turn` radians, in rows, inside a site: a few stations
// missed, a few taken twice.
inline Scatter lattice(std::size_t points, std::mt19937_64& rng, double turn, double step) {
  std::uniform_real_distribution<double> u(0, 1);
  const double phase = 6.28 * u(rng);
  const int side = int(std::sqrt(double(points) / 0.5 / 0.99)) + 1;
  const double x0 = 431000 + std::floor(500 * u(rng)), y0 = 4472000 + std::floor(500 * u(rng));
  const double c = std::cos(turn), sn = std::sin(turn);
  Scatter s;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      if (!inSite(double(i) / side, double(j) / side, phase) || u(rng) < 0.01) continue;
      const double a = step * i, b = step * j;
      const double x = turn == 0 ? x0 + a : mm(x0 + c * a - sn * b);
      const double y = turn == 0 ? y0 + b : mm(y0 + sn * a + c * b);
      add(s, x, y);
      if (u(rng) < 0.005) add(s, x, y);
    }
  return s;
}

}  // namespace families

inline Scatter surveyFamily(SurveyFamily family, std::size_t points, unsigned seed) {
  using namespace families;
  std::mt19937_64 rng(seed * 2654435761u + unsigned(family));
  std::uniform_real_distribution<double> u(0, 1);
  std::normal_distribution<double> normal(0, 1);
  const double x0 = 431000 + std::floor(900 * u(rng)), y0 = 4472000 + std::floor(900 * u(rng));
  Scatter s;
  s.x.reserve(points + 64);
  s.y.reserve(points + 64);
  switch (family) {
    case SurveyFamily::Scattered: {
      // Shots about every 3 m over a site.
      const double side = 3 * std::sqrt(double(points));
      const double phase = 6.28 * u(rng);
      while (s.x.size() < points) {
        const double a = u(rng), b = u(rng);
        if (inSite(a, b, phase)) add(s, mm(x0 + side * a), mm(y0 + side * b));
      }
      break;
    }
    case SurveyFamily::Clustered: {
      // Shots round features: clusters of a few metres to a few tens, of a few dozen to a few
      // thousand shots, over a site, walked cluster by cluster.
      const double side = 4 * std::sqrt(double(points));
      while (s.x.size() < points) {
        const double cx = x0 + side * u(rng), cy = y0 + side * u(rng);
        const double spread = 2 + 30 * u(rng) * u(rng);
        const std::size_t count = 30 + std::size_t(3000 * u(rng) * u(rng) * u(rng));
        for (std::size_t k = 0; k < count && s.x.size() < points; ++k)
          add(s, mm(cx + spread * normal(rng)), mm(cy + spread * normal(rng)));
      }
      break;
    }
    case SurveyFamily::SquareLattice:
      s = lattice(points, rng, 0, 1);
      break;
    case SurveyFamily::TurnedLattice:
      s = lattice(points, rng, 0.2 + 0.9 * u(rng), 2);
      break;
    case SurveyFamily::RoadSections: {
      // A straight road running north: a cross-section every half metre of 9 shots 2 m apart,
      // section after section, a shot now and then missed.
      for (std::size_t k = 0; s.x.size() < points; ++k)
        for (int m = 0; m < 9; ++m)
          if (u(rng) >= 0.002) add(s, x0 + 2 * m, y0 + 0.5 * double(k));
      break;
    }
    case SurveyFamily::Columns: {
      // Three long columns of shots, each along one x, walked along y at uneven steps.
      const double xs[] = {x0, x0 + 10, x0 + 25};
      for (const double x : xs) {
        double y = y0;
        for (std::size_t k = 0; k < points / 3 + 1; ++k) {
          y = mm(y + 0.05 + 0.1 * u(rng));
          add(s, x, y);
        }
      }
      break;
    }
    case SurveyFamily::Profiles: {
      // Parallel profiles 20 m apart across a valley, turned, a shot about every metre along
      // each, profile after profile.
      const double turn = 0.3 + 0.5 * u(rng), c = std::cos(turn), sn = std::sin(turn);
      const std::size_t along = 500;
      for (std::size_t p = 0; s.x.size() < points; ++p) {
        double t = 0;
        for (std::size_t k = 0; k < along; ++k) {
          t += 0.6 + 0.8 * u(rng);
          const double a = 20.0 * double(p), b = t + 0.2 * normal(rng);
          add(s, mm(x0 + c * a - sn * b), mm(y0 + sn * a + c * b));
        }
      }
      break;
    }
    case SurveyFamily::ContourLines: {
      // Contour lines of a hill digitised from a map: closed wavy lines 5 m apart, a vertex
      // about every metre along each, line after line.
      const double p1 = 6.28 * u(rng), p2 = 6.28 * u(rng);
      for (int line = 1; s.x.size() < points; ++line) {
        const double r = 5.0 * line;
        const std::size_t vertices = std::size_t(6.28 * r) + 8;
        for (std::size_t k = 0; k < vertices; ++k) {
          const double a = 6.283185307179586 * double(k) / double(vertices);
          const double rr = r * (1 + 0.08 * std::sin(3 * a + p1) + 0.04 * std::cos(5 * a + p2)) +
                            0.05 * normal(rng);
          add(s, mm(x0 + rr * std::cos(a)), mm(y0 + rr * std::sin(a)));
        }
      }
      break;
    }
    case SurveyFamily::DensePatch: {
      // A sparse survey of a few kilometres, a shot every 30 m or so, then a patch of 50 m
      // surveyed densely (a shot every 15 cm or so).
      const std::size_t sparse = points / 10;
      const double side = 30 * std::sqrt(double(sparse));
      for (std::size_t k = 0; k < sparse; ++k)
        add(s, mm(x0 + side * u(rng)), mm(y0 + side * u(rng)));
      const double px = x0 + side * (0.3 + 0.4 * u(rng)), py = y0 + side * (0.3 + 0.4 * u(rng));
      const double patch = 0.15 * std::sqrt(double(points - sparse));
      while (s.x.size() < points) add(s, mm(px + patch * u(rng)), mm(py + patch * u(rng)));
      break;
    }
  }
  return s;
}

}  // namespace calvian::num::testing
