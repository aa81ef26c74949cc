/*
 * Cuts the lower-right corner out of a button picture and then paints a white triangle over the
 * copy, leaving the host picture unchanged.
 */
#include "mainwin/corner_picture.h"

#include "platform/value/error.h"

namespace calvian {

val::Value cornerPicture(const val::Value& host, int h, int w, int a) {
  const val::Dims& d = host.dims();
  const std::size_t rows = d[0], cols = d[1];
  const std::size_t planes = d.size() > 2 ? d[2] : 1;
  // Requiring 0 <= a < h and a < w keeps the offsets below from going negative before they are
  // cast to an unsigned type.
  if (!host.isNumeric() || a < 0 || a >= h || a >= w || rows < static_cast<std::size_t>(h) ||
      cols < static_cast<std::size_t>(w))
    throw Error("a corner button needs a picture of at least the button size");
  const std::size_t n = static_cast<std::size_t>(a) + 1;
  std::vector<double> out(n * n * planes);
  // Counted from 0: with h = 20 and a = 5 the copy starts at row 14 and its 6 rows end at row 19,
  // the last of the button.
  const std::size_t r0 = static_cast<std::size_t>(h - a - 1);
  const std::size_t c0 = static_cast<std::size_t>(w - a - 1);
  for (std::size_t p = 0; p < planes; ++p)
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t r = 0; r < n; ++r)
        out[r + n * c + n * n * p] = host.number(r0 + r + rows * (c0 + c) + rows * cols * p);
  // Row r (from 1) gets the columns a - r + 2 .. a: a triangle with its right angle at (a, a).
  for (int r = 1; r <= a; ++r)
    for (int c = a - r + 2; c <= a; ++c)
      for (std::size_t p = 0; p < planes; ++p)
        out[static_cast<std::size_t>(r - 1) + n * static_cast<std::size_t>(c - 1) + n * n * p] =
            1.0;
  // A picture with a single plane stays a plain matrix, without a third dimension.
  val::Dims dims{n, n};
  if (planes > 1) dims.push_back(planes);
  return val::Value::array(dims, std::move(out));
}

}  // namespace calvian
