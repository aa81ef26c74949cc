/*
 * Expands symmetry orbits of barycentric points into quadrature rules for a triangle and hands
 * them out from a table built once. makeRule picks the orbits for a degree and sends them through
 * normalised, while triangleRule returns references into the finished table. Since triangleRule
 * throws for a degree outside that table, an arbitrary requested order has to pass through
 * supportedOrder first.
 */
#include "calc/triangle_rule.h"

#include <cmath>
#include <string>

#include "platform/value/error.h"

namespace calvian::calc {

namespace {

// The points of one symmetry orbit: the centroid, the three permutations of (a, b, b) or the
// six of (a, b, c).
void addCentroid(TriangleRule& rule, double w) {
  rule.points.push_back({{1.0 / 3, 1.0 / 3, 1.0 / 3}, w});
}

// The weight w belongs to one point, not to the orbit. With a = 2/3, b becomes 1/6, and three
// weights of 1/3 add up to one.
void addOrbit3(TriangleRule& rule, double a, double w) {
  const double b = 0.5 * (1 - a);
  rule.points.push_back({{a, b, b}, w});
  rule.points.push_back({{b, a, b}, w});
  rule.points.push_back({{b, b, a}, w});
}

void addOrbit6(TriangleRule& rule, double a, double b, double w) {
  const double c = 1 - a - b;
  for (const auto& p : {std::array{a, b, c}, std::array{a, c, b}, std::array{b, a, c},
                        std::array{b, c, a}, std::array{c, a, b}, std::array{c, b, a}})
    rule.points.push_back({p, w});
}

// Rounding in the tabulated weights must not change the area a rule sees.
TriangleRule normalised(TriangleRule rule) {
  double sum = 0;
  for (const TrianglePoint& p : rule.points) sum += p.weight;
  for (TrianglePoint& p : rule.points) p.weight /= sum;
  return rule;
}

// Symmetric Gaussian rules of the triangle (Strang-Fix, Radon, Dunavant).
TriangleRule makeRule(int degree) {
  TriangleRule rule;
  rule.degree = degree;
  switch (degree) {
    case 1:
      addCentroid(rule, 1);
      break;
    case 2:
      addOrbit3(rule, 2.0 / 3, 1.0 / 3);
      break;
    case 5: {
      const double s = std::sqrt(15.0);
      addCentroid(rule, 9.0 / 40);
      addOrbit3(rule, (9 - 2 * s) / 21, (155 + s) / 1200);
      addOrbit3(rule, (9 + 2 * s) / 21, (155 - s) / 1200);
      break;
    }
    case 7:
      // This weight is negative, so summing a positive function can involve cancellation.
      addCentroid(rule, -0.149570044467682);
      addOrbit3(rule, 0.479308067841920, 0.175615257433208);
      addOrbit3(rule, 0.869739794195568, 0.053347235608838);
      addOrbit6(rule, 0.048690315425316, 0.312865496004874, 0.077113760890257);
      break;
    default:
      throw Error("there is no triangle rule of degree " + std::to_string(degree));
  }
  return normalised(std::move(rule));
}

}  // namespace

// An order of 2.5 gives 5. NaN fails all three comparisons and gives 7.
int supportedOrder(double requested) {
  if (requested <= 1) return 1;
  if (requested <= 2) return 2;
  if (requested <= 5) return 5;
  return 7;
}

const TriangleRule& triangleRule(int degree) {
  // Initialised on the first call, thread-safely, and kept until the program ends, so returned
  // references stay valid. The order here must match the indices in the switch.
  static const TriangleRule rules[] = {makeRule(1), makeRule(2), makeRule(5), makeRule(7)};
  switch (degree) {
    case 1:
      return rules[0];
    case 2:
      return rules[1];
    case 5:
      return rules[2];
    case 7:
      return rules[3];
    default:
      throw Error("there is no triangle rule of degree " + std::to_string(degree));
  }
}

}  // namespace calvian::calc
