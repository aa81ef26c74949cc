/*
 * Checks the argument check and the word-driven entry to the polygon operations, from error texts
 * to areas and exact rings. Small helpers wrap numbers and strings as operands, and the entry
 * tests turn two rings into the operand list a caller would pass. Small shapes with areas that can
 * be worked out by hand are shared by the tests, so a change to one of them alters expected values
 * in several places. The last tests repeat operations far from the origin, where coordinates are
 * rounded more coarsely, and compare with the results near it.
 */
#include "polygon/polybool.h"

#include <gtest/gtest.h>

#include "platform/value/error.h"
#include "polygon/inputcheck.h"
#include "polygon/polysplit.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

using test::kNaN;
using test::ring;
using test::sameContour;
using test::sameList;
using test::shiftedBy;
using test::xy;

using O = Operand;

// Takes the vector by value, so a ring's x or y can be passed straight in and the ring stays
// intact for the next call.
O col(std::vector<double> v) {
  return O::column(std::move(v));
}
O text(const char* s) {
  return O::textOf(s);
}

// --- Argument checks --------------------------------------------------------------------------

TEST(Inputcheck, MessagesOfEveryType) {
  // Plays two parts below: a non-vector for the vector types, and a valid map for "rmm" and "gmm".
  const O map = O::matrix(2, 2, {1, 2, 3, 4});
  // An empty message means the arguments are accepted.
  struct Case {
    const char* type;
    std::vector<O> args;
    const char* message;
  };
  // Some rows break two rules at once and so fix the order of the checks. A logical row against a
  // column is wrong in both type and shape, and the type message is expected. Orientation counts
  // as well as length: a row of 3 against a column of 3 is inconsistent. For "scalar", an empty
  // operand beside a single number passes.
  const Case cases[] = {
      {"xyvector", {O::row({1, 2, 3}), O::row({4, 5, 6})}, ""},
      {"xyvector", {col({5}), col({6})}, ""},
      {"xyvector",
       {O::row({1, kNaN, 3}), O::row({4, 5, kNaN})},
       "Inconsistent NaN locations in x and y input"},
      {"xyvector", {O::row({1, 2}), O::row({1, 2, 3})}, "Inconsistent dimensions on x and y input"},
      {"xyvector", {O::row({1, 2, 3}), col({1, 2, 3})}, "Inconsistent dimensions on x and y input"},
      {"xyvector", {text("ab"), text("cd")}, "x and y must be numeric vectors"},
      {"xyvector", {O::logical({1, 0}), col({1, 2})}, "x and y must be numeric vectors"},
      {"xyvector", {O::empty(), O::empty()}, "x and y inputs must be vectors"},
      {"xyvector", {map, map}, "x and y inputs must be vectors"},
      {"xyvector",
       {O::array({1, 1, 2}, {1, 2}), O::array({1, 1, 2}, {1, 2})},
       "x and y inputs must be vectors"},
      {"vector", {text("a"), col({1})}, "Latitude and longitude must be numeric vectors"},
      {"vector", {map, map}, "Latitude and longitude inputs must be vectors"},
      {"vector",
       {col({1, 2}), col({1})},
       "Inconsistent dimensions on latitude and longitude input"},
      {"vector",
       {col({kNaN}), col({1})},
       "Inconsistent NaN locations in latitude and longitude input"},
      {"cellxyvector", {O::cellColumn({col({1, 2})}), O::cellColumn({col({3, 4})})}, ""},
      {"cellxyvector",
       {O::cellColumn({col({1, 2})}), O::cellColumn({col({3, 4, 5})})},
       "Inconsistent x and y dimensions within a cell"},
      {"cellxyvector",
       {O::cellColumn({col({1, 2})}), O::cellRow({col({1, 2}), col({3, 4})})},
       "Inconsistent dimensions on x and y input"},
      {"cellxyvector",
       {O::cellRow({col({1, 2}), col({1})}), O::cellRow({col({1, 2}), col({1, 2})})},
       "Inconsistent x and y dimensions within a cell"},  // the cell mismatch wins
      {"cellxyvector", {col({1, 2}), O::cellColumn({col({1, 2})})}, "X and y must be cell arrays"},
      {"cellvector", {col({1}), col({1})}, "Latitude and longitude must be cell arrays"},
      {"cellvector",
       {O::cellColumn({col({1})}), O::cellColumn({col({1, 2})})},
       "Inconsistent latitude and longitude dimensions within a cell"},
      {"scalar", {col({5}), col({7})}, ""},
      {"scalar", {O::empty(), col({7})}, ""},
      {"scalar", {O::row({1, 2}), col({7})}, "Latitude and longitude must be scalars"},
      {"rmm", {map, O::row({1, 2, 3})}, ""},
      {"rmm", {map, col({1, 2, 3})}, ""},
      {"rmm", {map, O::row({1, 2})}, "Input maplegend must be a 3 element vector"},
      {"rmm",
       {O::array({2, 2, 2}, std::vector<double>(8)), col({1, 2, 3})},
       "Input map can not have pages"},
      {"gmm", {map, map, map}, ""},
      {"gmm",
       {O::row({1, 2, 3}), O::row({1, 2, 3}), map},
       "Latitude and longitude inputs must be two-dimensional matrices"},
      {"gmm",
       {map, text("x"), map},
       "Latitude and longitude  and map matrices must be numeric vectors"},
      {"geostruct", {O::record()}, ""},
      {"mstruct", {O::record()}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + ": " + c.message);
    // A failed check comes back as a returned string, not as an exception. The whole text is
    // compared, so spacing, spelling and capitals in the table are part of what is tested.
    EXPECT_EQ(inputcheck(c.type, c.args), c.message);
  }
}

// A misuse of the check itself, by an unknown type or too few operands, is thrown as an Error,
// unlike bad data, which is reported through the return value.
TEST(Inputcheck, WrongCallsRaise) {
  // Gives "" when nothing is thrown, so a call that wrongly succeeds fails the comparison with the
  // expected text. Exceptions of other types pass through and fail the test.
  auto raised = [](const char* type, std::vector<O> args) -> std::string {
    try {
      inputcheck(type, args);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  };
  // Type names are matched with their case: "xyvector" is accepted above, its capitals are not.
  // The operation and format words of the entry are more lenient.
  EXPECT_EQ(raised("XYVECTOR", {col({1}), col({1})}), "Unrecognized argument type");
  EXPECT_EQ(raised("xyvector", {}), "Incorrect number of input arguments");
  EXPECT_EQ(raised("xyvector", {col({1})}), "Incorrect number of input arguments");
}

// --- The entry --------------------------------------------------------------------------------

const Contour kA = ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
// Overlaps kA in the unit square from (1, 1) to (2, 2). Both squares have area 4, which gives 1
// for the intersection, 7 for the union, 3 for the difference and 6 for the exclusive or.
const Contour kB = ring({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}});
// A 3 by 3 square with a notch 1 wide and 2 deep cut from the top, leaving two arms.
const Contour kU = ring({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}});
// Crosses the notch of kU and ends inside both arms, so their intersection falls into two separate
// squares of side 0.5.
const Contour kBar = ring({{0.5, 2}, {2.5, 2}, {2.5, 2.5}, {0.5, 2.5}, {0.5, 2}});

// Operands go in the order flag, x and y of the first ring, x and y of the second, then the
// format. A null format leaves five operands, which exercises the call without a format word.
std::vector<O> args(const char* flag, const Contour& a, const Contour& b,
                    const char* format = nullptr) {
  std::vector<O> v{text(flag), col(a.x), col(a.y), col(b.x), col(b.y)};
  if (format) v.push_back(text(format));
  return v;
}

std::string failure(const std::vector<O>& a) {
  try {
    polybool(a);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

TEST(Polybool, ArgumentErrors) {
  std::vector<O> four = args("and", kA, kB);
  four.pop_back();
  std::vector<O> seven = args("and", kA, kB, "vector");
  seven.push_back(text("x"));
  // Both words are numbers here, and the format message is expected, so the format operand is
  // checked ahead of the operation operand.
  std::vector<O> numericBoth = args("and", kA, kB);
  numericBoth[0] = col({1});
  numericBoth.push_back(col({3}));
  std::vector<O> numericFlag = args("and", kA, kB);
  numericFlag[0] = col({1});
  // An unknown operation together with x of length 2 and y of length 3: the dimension message must
  // win, so coordinates are checked before the operation word is looked up.
  std::vector<O> badPair = args("nand", kA, kB);
  badPair[1] = O::row({1, 2});
  badPair[2] = O::row({1, 2, 3});
  // In this case and the next, x decides which check applies: numeric x with cell y is reported as
  // a numeric mismatch, cell x with numeric y as a cell mismatch.
  std::vector<O> cellY = args("and", kA, kB);
  cellY[2] = O::cellColumn({col(kA.y)});
  std::vector<O> cellX = args("and", kA, kB);
  cellX[1] = O::cellColumn({col(kA.x)});

  // "nand" with "list" has two bad words and must report the format. "and " shows that a trailing
  // blank is not trimmed from the operation word.
  const std::pair<std::vector<O>, const char*> cases[] = {
      {four, "Incorrect number of input arguments"},
      {seven, "Incorrect number of input arguments"},
      {numericBoth, "Output format flag must be a string"},
      {numericFlag, "Boolean operation flag must be a string"},
      {args("nand", kA, kB, "list"), "Unrecognized ouput format flag"},
      {args("nand", kA, kB), "Unrecognized boolean operation"},
      {args("and ", kA, kB), "Unrecognized boolean operation"},
      {badPair, "Inconsistent dimensions on x and y input"},
      {cellY, "x and y must be numeric vectors"},
      {cellX, "X and y must be cell arrays"},
  };
  for (const auto& [a, message] : cases) {
    SCOPED_TRACE(message);
    EXPECT_EQ(failure(a), message);
  }
}

TEST(Polybool, OperationAndFormatWordsInAnyCase) {
  const Contour expected = xy({2, 2, 1, 1, 2}, {1, 2, 2, 1, 1});
  for (const char* word : {"AND", "And", "and", "intersection", "&"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(sameContour(polybool(args(word, kA, kB)).vector, expected));
  }
  for (const char* word : {"union", "or", "|", "+", "plus"}) {
    EXPECT_EQ(test::setArea({polybool(args(word, kA, kB)).vector}), 7);
  }
  for (const char* word : {"subtraction", "minus", "-"}) {
    EXPECT_EQ(test::setArea({polybool(args(word, kA, kB)).vector}), 3);
  }
  // The region is two L-shapes of area 3 that touch only at (2, 1) and (1, 2).
  for (const char* word : {"exclusiveor", "xor"}) {
    EXPECT_EQ(test::setArea(polybool(args(word, kA, kB, "cell")).cells), 6);
  }
  EXPECT_EQ(polybool(args("and", kA, kB, "Vector")).format, OutputFormat::Vector);
  EXPECT_EQ(polybool(args("and", kA, kB, "CELL")).format, OutputFormat::Cell);
  EXPECT_EQ(polybool(args("and", kA, kB, "cutVector")).format, OutputFormat::CutVector);
}

TEST(Polybool, NumericInputIsOnePolygonPerRingAndCellsCarryHoles) {
  const Contour outer = ring({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  // Runs clockwise, against the counter-clockwise outer ring, as a hole does.
  const Contour inner = ring({{1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}});
  const Contour both = polyjoin({outer, inner});
  const Contour cover = ring({{-1, -1}, {5, -1}, {5, 5}, {-1, 5}, {-1, -1}});
  // Two polygons without holes: the intersection with a cover gives both back.
  const PolyboolResult numeric = polybool(args("and", both, cover, "cell"));
  // The inner ring counts as a polygon of its own in numeric input, even though it runs clockwise.
  EXPECT_EQ(numeric.cells.size(), 2u);
  // One polygon with a hole.
  const std::vector<O> cell{text("and"),
                            O::cellColumn({col(both.x)}),
                            O::cellColumn({col(both.y)}),
                            col(cover.x),
                            col(cover.y),
                            text("cell")};
  const PolyboolResult holed = polybool(cell);
  ASSERT_EQ(holed.cells.size(), 1u);
  // 4 * 4 less the 2 * 2 hole; 16 would mean the hole was lost.
  EXPECT_EQ(test::setArea(holed.cells), 12);
}

TEST(Polybool, ResultForms) {
  const Contour outer = ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  const Contour inner = ring({{7, 7}, {7, 9}, {9, 9}, {9, 7}, {7, 7}});
  const Contour cover = ring({{-1, -1}, {11, -1}, {11, 11}, {-1, 11}, {-1, -1}});
  const Contour holed = polyjoin({outer, inner});
  // The cover encloses the whole polygon, so the intersection leaves it unchanged and the three
  // formats differ only in how they write the same region.
  auto run = [&](const char* format) {
    const std::vector<O> a{text("and"),
                           O::cellColumn({col(holed.x)}),
                           O::cellColumn({col(holed.y)}),
                           col(cover.x),
                           col(cover.y),
                           text(format)};
    return polybool(a);
  };
  EXPECT_TRUE(sameContour(run("vector").vector, holed));
  EXPECT_TRUE(sameList(run("cell").cells, {holed}));
  // The clockwise hole is cut in at the nearest vertices: one ring of 12 vertices.
  const Contour cut = ring({{0, 0},
                            {10, 0},
                            {10, 10},
                            {9, 9},
                            {9, 7},
                            {7, 7},
                            {7, 9},
                            {9, 9},
                            {9, 9},
                            {10, 10},
                            {0, 10},
                            {0, 0}});
  // The cut runs from (10, 10) to (9, 9) and back, so the first appears twice and the second three
  // times. It encloses nothing, and the area stays 100 - 4 = 96.
  EXPECT_TRUE(sameContour(run("cutvector").vector, cut));
  // An empty result is two empty vectors in both vector forms.
  const Contour far = ring({{20, 20}, {21, 20}, {21, 21}, {20, 20}});
  EXPECT_TRUE(polybool(args("and", kA, far)).vector.empty());
  EXPECT_TRUE(polybool(args("and", kA, far, "cutvector")).vector.empty());
}

TEST(Polybool, TheRegionSelectionFormTakesTwoRingVectors) {
  // The square in the right arm comes first, then the one in the left, with a NaN at the same
  // place in x and y between them.
  EXPECT_TRUE(sameContour(polybool("intersection", kU, kBar),
                          xy({2, 2, 2.5, 2.5, 2, kNaN, 1, 1, 0.5, 0.5, 1},
                             {2.5, 2, 2, 2.5, 2.5, kNaN, 2, 2.5, 2.5, 2, 2})));
  // An empty ring vector is an error in this form, not an empty region.
  EXPECT_THROW(polybool("intersection", Contour{}, kBar), Error);
}

// --- Survey coordinates -----------------------------------------------------------------------

constexpr double kEast = 512345.67, kNorth = 4612345.89;

ContourList shiftedList(const ContourList& list) {
  ContourList out;
  for (const Contour& c : list) out.push_back(shiftedBy(c, kEast, kNorth));
  return out;
}

PolygonSet cells(const char* flag, const Contour& a, const Contour& b) {
  return polybool(args(flag, a, b, "cell")).cells;
}

TEST(Polybool, TheWorkedExamplesGiveTheSameResultsShiftedToSurveyCoordinates) {
  const std::pair<Contour, Contour> pairs[] = {{kA, kB}, {kU, kBar}};
  for (const char* flag : {"intersection", "union", "minus", "xor"}) {
    for (const auto& [a, b] : pairs) {
      SCOPED_TRACE(flag);
      const PolygonSet here = cells(flag, a, b);
      // Both inputs move by the same offset, so the result near the origin, moved likewise, is the
      // expected one. This shows that the two agree; the hand-worked values in the other tests
      // show that they are right.
      const PolygonSet there =
          cells(flag, shiftedBy(a, kEast, kNorth), shiftedBy(b, kEast, kNorth));
      EXPECT_TRUE(sameList(there, shiftedList(here)));
    }
  }
}

TEST(Polybool, RotatedSquaresSharingHalfAnEdgeAtSurveyCoordinates) {
  // Squares of side 10 along the direction (3, 4); the second is moved half an edge along it.
  const Contour a = ring({{0, 0}, {6, 8}, {-2, 14}, {-8, 6}, {0, 0}});
  // Each side is 10 long, since 6 and 8 are the legs of a 6-8-10 triangle, and the shift (3, 4) is
  // 5 long. The squares share a 5 by 10 strip, and their edges overlap along the same line from
  // (3, 4) to (6, 8).
  const Contour b = ring({{3, 4}, {9, 12}, {1, 18}, {-5, 10}, {3, 4}});
  const std::pair<const char*, double> expected[] = {
      {"intersection", 50}, {"union", 150}, {"minus", 50}, {"xor", 100}};
  for (const auto& [flag, area] : expected) {
    SCOPED_TRACE(flag);
    EXPECT_NEAR(test::setArea(cells(flag, a, b)), area, 1e-9);
    // The tolerance is wider than at the origin because doubles near 4.6 million are about 9.3e-10
    // apart; over sides of length 10, such rounding can shift the area by more than 1e-9.
    EXPECT_NEAR(
        test::setArea(cells(flag, shiftedBy(a, kEast, kNorth), shiftedBy(b, kEast, kNorth))), area,
        1e-6);
  }
}

}  // namespace
}  // namespace calvian::polygon
