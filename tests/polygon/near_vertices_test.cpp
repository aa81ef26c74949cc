#include "polygon/near_vertices.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_support.h"

namespace calvian::polygon {
namespace {

// Two survey parcels in a local frame (moved exactly by a whole number of metres): the second
// has two vertices rounded onto the west edge of the first, 7.9e-12 m and 1.6e-11 m from it.
constexpr double kEast = 431300, kNorth = 4472180;

Contour local(std::initializer_list<std::pair<double, double>> vertices) {
  return test::shiftedBy(test::ring(vertices), -kEast, -kNorth);
}

const Contour kFirst = local({{431358.30304514559, 4472214.5892762532},
                              {431352.80329020118, 4472154.1138570886},
                              {431278.55753490952, 4472144.1740821609},
                              {431276.12105315668, 4472219.4670463018},
                              {431358.30304514559, 4472214.5892762532}});
const Contour kSecond = local({{431242.554478998, 4472201.6295756912},
                               {431235.19749923289, 4472165.1966862231},
                               {431277.83259681129, 4472166.5763587924},
                               {431277.20406096469, 4472185.9995811917},
                               {431242.554478998, 4472201.6295756912}});

// kFirst with vertices put after its vertex 2, on its west edge.
Contour firstWith(std::initializer_list<std::pair<double, double>> onWestEdge) {
  Contour c;
  appendRange(c, kFirst, 0, 3);
  for (auto [x, y] : onWestEdge) appendVertex(c, x, y);
  appendRange(c, kFirst, 3, kFirst.size());
  return c;
}

TEST(NearVertices, VerticesOnTheOtherRingsEdgeBecomeVerticesOfBoth) {
  const auto joined = joinedNearVertices(kFirst, kSecond);
  ASSERT_TRUE(joined.has_value());
  // In order along the edge, which runs north from vertex 2.
  EXPECT_TRUE(test::sameContour(
      joined->first, firstWith({{kSecond.x[2], kSecond.y[2]}, {kSecond.x[3], kSecond.y[3]}})));
  EXPECT_TRUE(test::sameContour(joined->second, kSecond));
  // Joined rings are left as they are.
  EXPECT_FALSE(joinedNearVertices(joined->first, joined->second).has_value());
}

TEST(NearVertices, WhatIsNearDependsOnTheToleranceInForce) {
  // A vertex moved 1e-9 m off the west edge, outwards.
  const double ex = kFirst.x[3] - kFirst.x[2], ey = kFirst.y[3] - kFirst.y[2];
  const double len = std::hypot(ex, ey);
  Contour second = kSecond;
  second.x[2] += 1e-9 * ey / len;
  second.y[2] -= 1e-9 * ex / len;
  second.x[3] = second.x[2] - 10, second.y[3] = second.y[2] + 10;  // only one vertex near
  EXPECT_FALSE(joinedNearVertices(kFirst, second).has_value());
  const NearEdgeScope scope(4e-9);
  const auto joined = joinedNearVertices(kFirst, second);
  ASSERT_TRUE(joined.has_value());
  EXPECT_TRUE(test::sameContour(joined->first, firstWith({{second.x[2], second.y[2]}})));
}

TEST(NearVertices, AVertexNearAVertexTakesItAndIsNotPutOnTheEdgesBesideIt) {
  // Vertex 2 of the second ring 5e-11 m from the first ring's corner, near both edges there.
  Contour second = kSecond;
  second.x[2] = kFirst.x[3] + 3e-11;
  second.y[2] = kFirst.y[3] - 4e-11;
  second.x[3] = second.x[2] + 5, second.y[3] = second.y[2] + 20;
  const auto joined = joinedNearVertices(kFirst, second);
  ASSERT_TRUE(joined.has_value());
  EXPECT_TRUE(test::sameContour(joined->first, kFirst));
  EXPECT_EQ(joined->second.x[2], kFirst.x[3]);
  EXPECT_EQ(joined->second.y[2], kFirst.y[3]);
  EXPECT_EQ(joined->second.size(), second.size());
}

}  // namespace
}  // namespace calvian::polygon
