/*
 * Checks the forms of sparea, uniqueerr and ismembererr that take their arguments as a list of
 * Values, as to shapes, tolerances, flags and errors. Areas are compared with the plain-vector
 * sparea run on one ring at a time, while the two tolerant calls are held against results written
 * out by hand. Matrices are given column by column, so the expected lists read down the columns.
 * Refused calls go through errorOf, which turns the exception into text that can be compared.
 */
#include "polygon/tolerant_calls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/value/error.h"
#include "polygon/sparea.h"
#include "polygon/tolerances.h"

namespace calvian::polygon {
namespace {

using val::Value;

// The tests build near and far values as multiples of this and mostly pass it as the tolerance
// too, so they hold whatever its size, provided it stays small beside the gaps between the other
// values.
constexpr double kErr = kCoarseTol;
const double kNaN = std::nan("");

// Only Error is caught; another exception type escapes and fails the test. The text for a call
// that returns normally lets a test demand some error without fixing its wording.
std::string errorOf(auto call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

std::vector<std::size_t> dims(const Value& v) {
  return {v.dims().begin(), v.dims().end()};
}

// Two survey parcels, not aligned with anything, as columns of one matrix: the first runs
// clockwise and is closed by repeating its first vertex, the second runs counter-clockwise.
const std::vector<double> kParcelX = {4612.37, 4618.91, 4633.05, 4627.48, 4612.37,
                                      4710.02, 4741.66, 4736.19, 4705.83, 4702.10};
const std::vector<double> kParcelY = {2281.14, 2297.63, 2290.72, 2270.08, 2281.14,
                                      2311.40, 2309.95, 2338.27, 2342.61, 2330.00};

// `column` counts from 0: column 1 takes elements 5 to 9 of both lists.
double areaOf(std::size_t column) {
  const auto from = kParcelX.begin() + 5 * column;
  const std::vector<double> x(from, from + 5),
      y(kParcelY.begin() + 5 * column, kParcelY.begin() + 5 * column + 5);
  return sparea(x, y);
}

TEST(SpareaCall, AMatrixGivesOneAreaPerColumnAndDimChoosesTheDirection) {
  const Value x = Value::matrix(5, 2, kParcelX), y = Value::matrix(5, 2, kParcelY);
  const Value columns = sparea(std::vector<Value>{x, y});
  ASSERT_EQ(dims(columns), (std::vector<std::size_t>{1, 2}));
  // Exact equality on doubles: the matrix form must give the very same result as the vector form,
  // not merely a close one.
  EXPECT_EQ(columns.number(0), areaOf(0));
  EXPECT_EQ(columns.number(1), areaOf(1));
  EXPECT_GT(columns.number(0), 0);  // clockwise
  EXPECT_LT(columns.number(1), 0);
  EXPECT_EQ(sparea(std::vector<Value>{x, y, Value(1.0)}), columns);

  // The same rings laid along the rows of the transposed arrays, by dim and by the first
  // dimension of a row vector.
  std::vector<double> xt(10), yt(10);
  for (std::size_t r = 0; r < 5; ++r)
    for (std::size_t c = 0; c < 2; ++c) {
      // Vertex r of ring c moves from r + 5c to c + 2r: for r = 3, c = 1, element 8 (4705.83) goes
      // to element 7. The same buffer also serves as the 1 x 2 x 5 array below.
      xt[c + 2 * r] = kParcelX[r + 5 * c];
      yt[c + 2 * r] = kParcelY[r + 5 * c];
    }
  const Value rows =
      sparea(std::vector<Value>{Value::matrix(2, 5, xt), Value::matrix(2, 5, yt), Value(2.0)});
  ASSERT_EQ(dims(rows), (std::vector<std::size_t>{2, 1}));
  EXPECT_EQ(rows.number(0), areaOf(0));
  EXPECT_EQ(rows.number(1), areaOf(1));
  const std::vector<double> rx(kParcelX.begin(), kParcelX.begin() + 5),
      ry(kParcelY.begin(), kParcelY.begin() + 5);
  EXPECT_EQ(sparea(std::vector<Value>{Value::row(rx), Value::row(ry)}).scalarValue(), areaOf(0));

  // Three dimensions: rings along the third; and a dimension past the last, of length one.
  const Value cube = sparea(
      std::vector<Value>{Value::array({1, 2, 5}, xt), Value::array({1, 2, 5}, yt), Value(3.0)});
  ASSERT_EQ(dims(cube), (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(cube.number(1), areaOf(1));
  // Along the third dimension each element is a ring of one vertex, hence ten zero areas in the
  // shape of the input.
  const Value flat = sparea(std::vector<Value>{x, y, Value(3.0)});
  EXPECT_EQ(dims(flat), (std::vector<std::size_t>{5, 2}));
  EXPECT_EQ(flat.toVector(), std::vector<double>(10, 0.0));

  EXPECT_EQ(sparea(std::vector<Value>{Value(), Value()}).scalarValue(), 0.0);
}

TEST(SpareaCall, ArgumentsAreCountedBeforeTheirSizes) {
  const Value column = Value::column({0, 1, 1}), row = Value::row({0, 1, 1});
  EXPECT_EQ(errorOf([&] { sparea(std::vector<Value>{column}); }), "Not enough inputs.");
  EXPECT_EQ(errorOf([&] { sparea(std::vector<Value>{}); }), "Not enough inputs.");
  EXPECT_EQ(errorOf([&] {
              sparea(std::vector<Value>{column, row});
            }),
            "X and Y must be the same size.");
  // A dimension of 0 is refused, since dimensions count from 1.
  EXPECT_NE(errorOf([&] { sparea(std::vector<Value>{column, column, Value(0.0)}); }), "(no error)");
}

TEST(UniqueerrCall, ElementsAndRowsCountFromOneAndOtherFlagsAreRefused) {
  const Value a = Value::column({3, 1, 1 + 0.5 * kErr, 2});
  const UniqueCall u = uniqueerr(std::vector<Value>{a, Value(), Value(kErr)});
  // Sorted, the input is 1, 1 + 0.5 kErr, 2, 3. The first two merge and the last of them stands
  // for both, so ndx starts with 3, and pos sends elements 2 and 3 to entry 1.
  EXPECT_EQ(u.b, Value::column({1 + 0.5 * kErr, 2, 3}));
  EXPECT_EQ(u.ndx, Value::column({3, 4, 1}));
  EXPECT_EQ(u.pos, Value::column({3, 1, 1, 2}));

  // A single row gives rows; a matrix is taken column by column.
  const UniqueCall r =
      uniqueerr(std::vector<Value>{Value::row({0, 0.6e-11, 1.2e-11}), Value(), Value(1e-11)});
  // Nearness chains: the ends are 1.2e-11 apart, beyond the tolerance, yet each step of 0.6e-11 is
  // within it, so one value remains.
  EXPECT_EQ(r.b, Value::row({1.2e-11}));
  EXPECT_EQ(r.pos, Value::row({1, 1, 1}));
  EXPECT_EQ(uniqueerr(std::vector<Value>{Value::matrix(2, 2, {5, 7, 5, kNaN})}).ndx,
            Value::column({3, 2, 4}));

  // Rows of three columns: near rows merge into the last of their run.
  const Value pts = Value::matrix(
      3, 3, {812.4, 812.4 + 0.5 * kErr, 790.1, 55.2, 55.2, 60.0, 101.7, 101.7 - 0.5 * kErr, 99.0});
  const UniqueCall rows = uniqueerr(std::vector<Value>{pts, Value("rows"), Value(kErr)});
  EXPECT_EQ(rows.b,
            Value::matrix(2, 3, {790.1, 812.4 + 0.5 * kErr, 60.0, 55.2, 99.0, 101.7 - 0.5 * kErr}));
  // Sorted by first column, row 3 (790.1) leads; rows 1 and 2 follow and merge into row 2.
  EXPECT_EQ(rows.ndx, Value::column({3, 2}));
  EXPECT_EQ(rows.pos, Value::column({2, 2, 1}));

  for (const Value& flag : {Value("Rows"), Value("none"), Value(1.0)})
    EXPECT_EQ(errorOf([&] { uniqueerr(std::vector<Value>{a, flag}); }), "Unknown flag.");
  // With empty input the flag that was refused above raises no error.
  const UniqueCall none = uniqueerr(std::vector<Value>{Value(), Value("Rows")});
  EXPECT_TRUE(none.b.isEmpty() && none.ndx.isEmpty() && none.pos.isEmpty());
}

TEST(IsmembererrCall, ElementsKeepTheShapeOfAAndRowsAreSquares) {
  const Value a = Value::matrix(2, 2, {1, 2 + 0.9 * kErr, kNaN, 4});
  const Value s = Value::row({2, 4 + 2 * kErr, kNaN, 1});
  const Value expected = Value::logicalMatrix(2, 2, {1, 1, 0, 0});
  // In column order: 1 is found, 2 + 0.9 kErr lies within kErr of 2, NaN doesn't match even NaN,
  // and 4 is 2 kErr away from its nearest.
  EXPECT_EQ(ismembererr(std::vector<Value>{a, s, Value(), Value(kErr)}), expected);
  EXPECT_EQ(ismembererr(std::vector<Value>{a, s, Value("none"), Value(kErr)}), expected);
  // Without a tolerance argument the default is tighter than 0.9 kErr, so the second element drops
  // out.
  EXPECT_EQ(ismembererr(std::vector<Value>{a, s}), Value::logicalMatrix(2, 2, {1, 0, 0, 0}));
  EXPECT_EQ(ismembererr(std::vector<Value>{a, s, Value(), Value(3 * kErr)}),
            Value::logicalMatrix(2, 2, {1, 1, 0, 1}));

  const Value origin = Value::row({0, 0});
  // Each coordinate is compared by itself: (kErr, kErr) is about 1.41 kErr away in a straight line
  // and still matches.
  EXPECT_EQ(
      ismembererr(std::vector<Value>{origin, Value::row({kErr, kErr}), Value("rows"), Value(kErr)}),
      Value::logicalMatrix(1, 1, {1}));
  EXPECT_EQ(ismembererr(
                std::vector<Value>{origin, Value::row({2 * kErr, 0}), Value("rows"), Value(kErr)}),
            Value::logicalMatrix(1, 1, {0}));

  EXPECT_NE(errorOf([&] { ismembererr(std::vector<Value>{a}); }), "(no error)");
  EXPECT_NE(errorOf([&] { ismembererr(std::vector<Value>{a, s, Value("Rows")}); }), "(no error)");
  // Rows of three columns can't be looked up among rows of four.
  EXPECT_NE(errorOf([&] {
              ismembererr(std::vector<Value>{Value::row({1, 2, 3}), s, Value("rows")});
            }),
            "(no error)");
}

}  // namespace
}  // namespace calvian::polygon
