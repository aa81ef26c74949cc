/*
 * Turns the grid of a contour answer into one record shape, either from a matrix already read or
 * from numbers still to be taken off a cursor. Both ways end with heights stored column-major, one
 * row per y value.
 */
#include "remote/terrain_model_record.h"

#include <string>
#include <vector>

#include "platform/value/error.h"

namespace calvian::remote {

using val::Value;

Value layoutARecord(const Value& block) {
  const std::size_t rows = block.rows(), cols = block.cols();
  std::vector<double> x, y, z;
  for (std::size_t j = 1; j < cols; ++j) x.push_back(block.number(0, j));
  for (std::size_t i = 1; i < rows; ++i) y.push_back(block.number(i, 0));
  // Walks down each column to match that storage: a 3 x 4 block gives a 2 x 3 ZI, filled (1,1),
  // (2,1), (1,2) and so on.
  for (std::size_t j = 1; j < cols; ++j)
    for (std::size_t i = 1; i < rows; ++i) z.push_back(block.number(i, j));
  Value record = Value::structure();
  record.setField("ValoresX", Value::matrix(1, x.size(), x));
  record.setField("ValoresY", Value::matrix(y.size(), 1, y));
  record.setField("ZI", Value::matrix(y.size(), x.size(), std::move(z)));
  record.setField("tipo", Value(block.number(0, 0)));
  return record;
}

Value layoutBRecord(AnswerCursor& cursor) {
  const std::size_t mX = cursor.size("mdt"), mY = cursor.size("mdt");
  // Tested before the counts size anything, and in double so that a huge product cannot wrap. Four
  // grids of 10 x 20 need 800 numbers.
  if (4.0 * double(mX) * double(mY) > double(cursor.remaining()))
    throw Error("The terrain grid of the answer announces " + std::to_string(mX) + " x " +
                std::to_string(mY) + " nodes, more than the answer holds");
  const std::vector<double> x = cursor.numbers(mX, "mdt");
  const std::vector<double> y = cursor.numbers(mY, "mdt");
  // A grid sent x-major holds (x_i, y_j) at i * mY + j; stored column-major with one row per
  // y value, that is element (j, i) at i * mY + j: the same order.
  const auto grid = [&] { return Value::matrix(mY, mX, cursor.numbers(mX * mY, "mdt")); };
  Value record = Value::structure();
  record.setField("ValoresX", Value::matrix(1, mX, x));
  record.setField("ValoresY", Value::matrix(mY, 1, y));
  // Each grid() call moves the cursor on, so these calls must keep the order in which the grids
  // were sent.
  record.setField("ZI", grid());
  record.setField("tipo", Value(2.0));
  record.setField("errZI", grid());
  record.setField("slopeZI", grid());
  record.setField("AngleSlopeZI", grid());
  return record;
}

}  // namespace calvian::remote
