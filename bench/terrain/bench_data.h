#pragma once

// Seeded inputs of the terrain benchmarks, reproducible on any platform so that other tools can
// be timed on the same data (see gstat_kriging.R and compare_gstat.py).

#include <Eigen/Core>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <limits>
#include <random>
#include <string>

namespace calvian::terrain::bench {

struct Scatter {
  Eigen::VectorXd x, y, z;
};

// Uniform in [0, 1) from the raw 64-bit engine output (the same on every standard library).
inline double unit(std::mt19937_64& random) {
  return double(random() >> 11) * 0x1.0p-53;
}

// n survey points over a square of side `extent`: a smooth terrain plus a little noise.
inline Scatter surveyPoints(Eigen::Index n, double extent, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  Scatter s{Eigen::VectorXd(n), Eigen::VectorXd(n), Eigen::VectorXd(n)};
  for (Eigen::Index i = 0; i < n; ++i) {
    const double x = extent * unit(random), y = extent * unit(random);
    const double u = x / extent, v = y / extent;
    s.x(i) = x;
    s.y(i) = y;
    s.z(i) = 100 + 20 * std::sin(6 * u) * std::cos(4 * v) + 15 * u * v + 0.5 * (unit(random) - 0.5);
  }
  return s;
}

// The nodes of an nx × ny grid covering [0, extent]², x varying fastest.
inline void gridNodes(Eigen::Index nx, Eigen::Index ny, double extent, Eigen::VectorXd& xt,
                      Eigen::VectorXd& yt) {
  xt.resize(nx * ny);
  yt.resize(nx * ny);
  for (Eigen::Index j = 0; j < ny; ++j)
    for (Eigen::Index i = 0; i < nx; ++i) {
      xt(j * nx + i) = extent * double(i) / double(nx - 1);
      yt(j * nx + i) = extent * double(j) / double(ny - 1);
    }
}

inline void writeColumns(const std::string& path, const char* header,
                         std::initializer_list<const Eigen::VectorXd*> columns) {
  std::ofstream out(path);
  out << header << "\n" << std::setprecision(std::numeric_limits<double>::max_digits10);
  const Eigen::Index n = (*columns.begin())->size();
  for (Eigen::Index i = 0; i < n; ++i) {
    bool first = true;
    for (const Eigen::VectorXd* c : columns) {
      out << (first ? "" : ",") << (*c)(i);
      first = false;
    }
    out << "\n";
  }
}

}  // namespace calvian::terrain::bench
