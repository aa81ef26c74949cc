/*
 * Points reach the benchmarks either parsed from text or drawn from a seed, with heights taken
 * from one fixed formula, and in both cases as three parallel arrays of equal length. A smaller
 * set is cut from the front of a larger one. Raw doubles go to and from disk in the machine's own
 * byte order, with no header. A file that cannot be opened throws.
 */
#include "bench_inputs.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace calvian::num::bench {

PointSet readPointsCsv(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  PointSet points;
  std::string line;
  while (std::getline(in, line)) {
    double v[3] = {0, 0, 0};
    int count = 0;
    const char* p = line.data();
    const char* end = line.data() + line.size();
    while (p < end && count < 3) {
      while (p < end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\r')) ++p;
      if (p == end) break;
      const auto r = std::from_chars(p, end, v[count]);
      // A failed parse leaves v[count] at 0, so "5,6,abc" still gives the point (5, 6, 0), while a
      // header fails at count 0.
      if (r.ec != std::errc()) break;
      ++count;
      p = r.ptr;
    }
    if (count < 2) continue;  // header or blank line
    points.x.push_back(v[0]);
    points.y.push_back(v[1]);
    points.z.push_back(v[2]);
  }
  return points;
}

double terrain(double x, double y) {
  return std::sin(6 * x) * std::cos(5 * y) + 0.5 * std::sin(17 * x + 3 * y) +
         2 * std::exp(-((x - 0.3) * (x - 0.3) + (y - 0.6) * (y - 0.6)) * 8);
}

PointSet randomPoints(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  PointSet points;
  points.x.reserve(n);
  points.y.reserve(n);
  points.z.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Separate declarators fix the order of the draws, x before y, so a seed repeats its points.
    const double x = u(rng), y = u(rng);
    points.x.push_back(x);
    points.y.push_back(y);
    points.z.push_back(terrain(x, y));
  }
  return points;
}

PointSet firstPoints(const PointSet& points, std::size_t n) {
  n = std::min(n, points.x.size());
  return {{points.x.begin(), points.x.begin() + n},
          {points.y.begin(), points.y.begin() + n},
          {points.z.begin(), points.z.begin() + n}};
}

std::vector<double> readDoubles(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot open " + path);
  const auto bytes = static_cast<std::size_t>(in.tellg());
  // Opening at the end made tellg the file size; division drops a partial value, so 20 bytes give
  // 2 doubles.
  std::vector<double> values(bytes / sizeof(double));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(values.data()), values.size() * sizeof(double));
  return values;
}

void writeDoubles(const std::string& path, const std::vector<double>& values) {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
}

}  // namespace calvian::num::bench
