#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace calvian::num::bench {

// Scattered survey-like points: x, y and a height.
struct PointSet {
  std::vector<double> x, y, z;
};

// Reads "x,y,z" lines (a header line and blank lines are skipped; z defaults to 0).
PointSet readPointsCsv(const std::string& path);

// n points uniformly in the unit square with a smooth height field, from a seed.
PointSet randomPoints(std::size_t n, std::uint64_t seed);

// The first n points of a set.
PointSet firstPoints(const PointSet& points, std::size_t n);

// The smooth height field used for generated inputs (hills and valleys over the unit square).
double terrain(double x, double y);

// Reads a whole file of raw little-endian doubles; writes one.
std::vector<double> readDoubles(const std::string& path);
void writeDoubles(const std::string& path, const std::vector<double>& values);

}  // namespace calvian::num::bench
