#pragma once

// Requests and answers of the volume helper, and the exact integrals of a plane over polygons
// that its results are checked against.

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "helper_exchange.h"

namespace calvian::calc::test {

struct Points {
  std::vector<double> x, y, z;
};

// n points over [0, 10]², the four corners among them, so the data hull is the square.
inline Points squareSurvey(int n, const std::function<double(double, double)>& height,
                           unsigned seed = 5) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(0, 10);
  Points p;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) {
    p.x.push_back(x);
    p.y.push_back(y);
  }
  while (int(p.x.size()) < n) {
    p.x.push_back(u(random));
    p.y.push_back(u(random));
  }
  for (std::size_t k = 0; k < p.x.size(); ++k) p.z.push_back(height(p.x[k], p.y[k]));
  return p;
}

// Everything a volume request carries after the credentials.
struct VolumeSettings {
  int mode = 1;
  Points data;
  double method = 3;
  std::vector<double> regionX, regionY;
  double order = 1, rule = 1;
  bool cutAreas = true;
  double detail = 10;
  double referenceCode = 0;
  std::string level = "0";  // the level line as written
  Points reference{{0}, {0}, {0}};
  std::vector<std::string> variogram{"1", "4", "4", "0", "1", "1"};  // Sill … linaje
};

inline std::string volumeRequest(const VolumeSettings& s) {
  RequestText r;
  r.line(std::to_string(s.mode)).vector(s.data.x).vector(s.data.y).vector(s.data.z);
  r.real(s.method).vector(s.regionX).vector(s.regionY).real(s.order).real(s.rule);
  r.line(s.cutAreas ? "1" : "0").real(s.detail).real(s.referenceCode).line(s.level);
  r.vector(s.reference.x).vector(s.reference.y).vector(s.reference.z);
  for (const std::string& line : s.variogram) r.line(line);
  return r.text();
}

struct VolumeAnswer {
  std::string firstLine;
  double status = 0;
  Block single, vols, estimate, deviation, cutAreas;
};

inline VolumeAnswer runVolumes(const VolumeSettings& s) {
  Answer a = runExchange("tavrop-volumenes", volumeRequest(s));
  VolumeAnswer v;
  v.firstLine = a.firstLine;
  if (!a.ok()) return v;
  v.status = a.next();
  v.single = a.block();
  v.vols = a.block();
  v.estimate = a.block();
  v.deviation = a.block();
  v.cutAreas = a.block();
  if (!a.atEnd()) throw std::runtime_error("numbers after the last block");
  return v;
}

// One cut area of CSdesmontes: its vertices and their heights.
struct CutArea {
  std::vector<double> x, y, z;
};

inline std::vector<CutArea> cutAreasOf(const Block& cs) {
  std::vector<CutArea> areas;
  for (std::size_t c = 0; c < cs.columns;) {
    const std::size_t k = std::size_t(cs.at(1, c));
    CutArea a;
    for (std::size_t j = c + 1; j <= c + k; ++j) {
      a.x.push_back(cs.at(0, j));
      a.y.push_back(cs.at(1, j));
      a.z.push_back(cs.at(2, j));
    }
    areas.push_back(a);
    c += k + 1;
  }
  return areas;
}

// A polygon as its vertices, closed implicitly.
struct Poly {
  std::vector<double> x, y;
};

// The part of a polygon where a·x + b·y + c >= 0. For a concave polygon the result may run along
// the line twice, which leaves its area and moments right.
inline Poly clipHalfPlane(const Poly& p, double a, double b, double c) {
  Poly out;
  const std::size_t n = p.x.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const double si = a * p.x[i] + b * p.y[i] + c, sj = a * p.x[j] + b * p.y[j] + c;
    if (si >= 0) {
      out.x.push_back(p.x[i]);
      out.y.push_back(p.y[i]);
    }
    if ((si > 0 && sj < 0) || (si < 0 && sj > 0)) {
      const double t = si / (si - sj);
      out.x.push_back(p.x[i] + t * (p.x[j] - p.x[i]));
      out.y.push_back(p.y[i] + t * (p.y[j] - p.y[i]));
    }
  }
  return out;
}

// ∫ over the polygon of a·x + b·y + c: area times the value at the centroid.
inline double planeIntegral(const Poly& p, double a, double b, double c) {
  double area = 0, mx = 0, my = 0;
  const std::size_t n = p.x.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const double cross = p.x[i] * p.y[j] - p.x[j] * p.y[i];
    area += cross / 2;
    mx += (p.x[i] + p.x[j]) * cross / 6;
    my += (p.y[i] + p.y[j]) * cross / 6;
  }
  return a * mx + b * my + c * area;
}

inline double polyArea(const Poly& p) {
  return planeIntegral(p, 0, 0, 1);
}

}  // namespace calvian::calc::test
