#pragma once

// A surveyor's million points at map coordinates: walked strings along the slopes (a point
// every metre or so, with hand jitter), scattered shots between them, and a share of points
// measured twice (the same position, sometimes a different height). The surface is curved
// terrain, not a plane or a dome.

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace calvian::calc::bench {

struct SurveyPoints {
  std::vector<double> x, y, z;
};

inline constexpr double kEast = 512000, kNorth = 4678000;

inline double surveyHeight(double x, double y) {
  const double u = (x - kEast) / 3000, v = (y - kNorth) / 2000;
  return 640 + 60 * u + 35 * std::sin(6.1 * v + 1.3 * u) + 20 * std::cos(9.7 * u) * (1 - v) +
         12 * std::sin(23 * u * v);
}

inline SurveyPoints millionSurvey(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::normal_distribution<double> jitter(0, 0.15);
  SurveyPoints s;
  s.x.reserve(n);
  s.y.reserve(n);
  s.z.reserve(n);
  const auto add = [&](double x, double y, double z) {
    s.x.push_back(x);
    s.y.push_back(y);
    s.z.push_back(z);
  };
  const auto measure = [&](double x, double y) {
    // Survey coordinates carry millimetres.
    x = std::round(x * 1000) / 1000;
    y = std::round(y * 1000) / 1000;
    add(x, y, std::round(surveyHeight(x, y) * 1000) / 1000);
  };
  while (s.x.size() < n) {
    const double pick = unit(random);
    if (pick < 0.6) {
      // A string: a curved walk of a few hundred metres.
      double x = kEast + 3000 * unit(random), y = kNorth + 2000 * unit(random);
      double heading = 6.283185307179586 * unit(random);
      const int steps = 200 + int(400 * unit(random));
      for (int k = 0; k < steps && s.x.size() < n; ++k) {
        heading += 0.02 * (unit(random) - 0.5);
        x += std::cos(heading) * (0.8 + 0.4 * unit(random)) + jitter(random);
        y += std::sin(heading) * (0.8 + 0.4 * unit(random)) + jitter(random);
        if (x < kEast || x > kEast + 3000 || y < kNorth || y > kNorth + 2000) break;
        measure(x, y);
      }
    } else {
      for (int k = 0; k < 100 && s.x.size() < n; ++k) {
        const double y = kNorth + 2000 * unit(random);
        measure(kEast + 3000 * unit(random), y);
      }
    }
    // Points measured again: the same row, or the same position with another height.
    if (s.x.size() > 10 && s.x.size() < n && unit(random) < 0.5) {
      const std::size_t k = std::size_t(unit(random) * double(s.x.size() - 1));
      add(s.x[k], s.y[k], unit(random) < 0.5 ? s.z[k] : s.z[k] + 0.05);
    }
  }
  return s;
}

// The placeholder, then `count` levels spanning the heights of the survey.
inline std::vector<double> surveyLevels(int count) {
  std::vector<double> levels{0};
  for (int k = 0; k < count; ++k) levels.push_back(560 + 3.5 * k);
  return levels;
}

}  // namespace calvian::calc::bench
