#pragma once

// Requests and answers of the contour helper: polygon blocks, the request, the pieces of a
// contour matrix and the terrain grid of layout A.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "helper_exchange.h"

namespace calvian::calc::test {

struct Survey {
  std::vector<double> x, y, z;
};

// A polygon block [marker; n] followed by the vertices, for one or more polygons.
struct PolygonBlock {
  std::vector<double> first, second;
  PolygonBlock& add(std::vector<std::pair<double, double>> vertices, double marker = 1234) {
    first.push_back(marker);
    second.push_back(double(vertices.size()));
    for (auto [x, y] : vertices) {
      first.push_back(x);
      second.push_back(y);
    }
    return *this;
  }
};

inline PolygonBlock none() {
  return {{123456}, {0}};
}

inline std::vector<std::pair<double, double>> square(double a, double b) {
  return {{a, a}, {b, a}, {b, b}, {a, b}, {a, a}};
}

inline RequestText contourRequest(const std::string& method, const Survey& s,
                                  const std::vector<double>& levels, double detail,
                                  const PolygonBlock& dentro, const PolygonBlock& fuera) {
  RequestText r;
  std::vector<double> withPlaceholder{0};
  withPlaceholder.insert(withPlaceholder.end(), levels.begin(), levels.end());
  r.line(method).vector(s.x).vector(s.y).vector(s.z).vector(withPlaceholder).real(detail);
  r.twoRows(dentro.first, dentro.second).twoRows(fuera.first, fuera.second);
  return r;
}

// Sill, Rango, modelo, P, Polin code, r, b.
inline RequestText& variogram(RequestText& r, double sill, double range, double model, double P,
                              double polin = 1) {
  return r.real(sill).real(range).real(model).real(P).real(polin).real(0).real(0);
}

struct Piece {
  double level;
  std::vector<double> x, y;
};

inline std::vector<Piece> piecesOf(const Block& cs) {
  std::vector<Piece> pieces;
  if (cs.empty()) return pieces;
  EXPECT_EQ(cs.rows, 2u);
  for (std::size_t c = 0; c < cs.columns;) {
    Piece p{cs.at(0, c), {}, {}};
    const std::size_t n = std::size_t(cs.at(1, c));
    for (std::size_t k = 1; k <= n; ++k) {
      p.x.push_back(cs.at(0, c + k));
      p.y.push_back(cs.at(1, c + k));
    }
    pieces.push_back(p);
    c += n + 1;
  }
  return pieces;
}

// Layout A: corner code, x row, y column, heights one row per y.
struct LayoutA {
  double code;
  std::vector<double> x, y;
  std::vector<std::vector<double>> z;
};

inline LayoutA layoutA(const Block& m) {
  LayoutA a{m.at(0, 0), {}, {}, {}};
  for (std::size_t j = 1; j < m.columns; ++j) a.x.push_back(m.at(0, j));
  for (std::size_t i = 1; i < m.rows; ++i) {
    a.y.push_back(m.at(i, 0));
    a.z.emplace_back();
    for (std::size_t j = 1; j < m.columns; ++j) a.z.back().push_back(m.at(i, j));
  }
  return a;
}

}  // namespace calvian::calc::test
