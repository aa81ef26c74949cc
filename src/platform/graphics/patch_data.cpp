/*
 * Keeps the two forms of a patch's shape in step. A change to any coordinate column rebuilds the
 * vertex list and faces, and a change to Vertices or Faces rebuilds the columns; other properties
 * do nothing. Both directions read stored values or defaults and write their results through
 * storeQuiet. Matrices are laid out column by column, and face indices count from 1.
 */
#include "platform/graphics/patch_data.h"

#include <cmath>
#include <limits>

#include "platform/graphics/model.h"

namespace calvian::hg::detail {

using val::Value;

namespace {

// A value identical to the property's default is erased rather than stored, so the object holds
// only what differs from it.
void storeQuiet(Object& o, PropId id, Value v) {
  if (v.identical(defOf(o, id).defaultValue)) {
    o.eraseValue(id);
  } else {
    o.storeValue(id, std::move(v));
  }
}

// XData/YData/ZData (m vertices per face by n faces) -> Vertices (m*n by 2 or 3), Faces (n by m).
void facesFromColumns(Object& o) {
  const StoredValue x = storedOrDefault(o, prop::XData);
  const StoredValue y = storedOrDefault(o, prop::YData);
  const StoredValue z = storedOrDefault(o, prop::ZData);
  // While XData and YData differ in size, as between setting one and then the other, the old
  // Vertices and Faces stay.
  if (x->numel() != y->numel()) return;
  const std::size_t m = verticesPerFace(x), n = x->numel() == 0 ? 0 : x->numel() / m;
  const std::size_t count = m * n;
  // Heights count only when there is one per vertex; otherwise the vertices get two columns.
  const bool hasZ = z->numel() == count && count > 0;
  const std::size_t cols = hasZ ? 3 : 2;
  std::vector<double> v(count * cols);
  for (std::size_t i = 0; i < count; ++i) {
    v[i] = x->number(i);
    v[count + i] = y->number(i);
    if (hasZ) v[2 * count + i] = z->number(i);
  }
  std::vector<double> f(n * m);
  // Vertices are not shared between faces. With m = 3 and n = 2, the second face gets vertices 4,
  // 5, 6 at f[1], f[3], f[5], its row in a 2 by 3 matrix.
  for (std::size_t face = 0; face < n; ++face)
    for (std::size_t k = 0; k < m; ++k) f[k * n + face] = static_cast<double>(face * m + k + 1);
  storeQuiet(o, prop::Vertices, Value::matrix(count, cols, std::move(v)));
  storeQuiet(o, prop::Faces, Value::matrix(n, m, std::move(f)));
}

// Vertices and Faces -> XData/YData/ZData columns (NaN where a face has fewer vertices).
void columnsFromFaces(Object& o) {
  const StoredValue v = storedOrDefault(o, prop::Vertices);
  const StoredValue f = storedOrDefault(o, prop::Faces);
  const std::size_t nv = v->rows(), vc = v->numel() == 0 ? 0 : v->numel() / nv;
  const std::size_t nf = f->rows(), m = f->numel() == 0 ? 0 : f->numel() / nf;
  if (vc < 2) return;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> xs(m * nf, nan), ys(m * nf, nan), zs;
  if (vc >= 3) zs.assign(m * nf, nan);
  for (std::size_t face = 0; face < nf; ++face) {
    for (std::size_t k = 0; k < m; ++k) {
      const double idx = f->number(face + k * nf);
      // Written as a negation so that NaN, which pads shorter faces, is skipped too; the entry
      // then keeps its NaN coordinates.
      if (!(idx >= 1) || idx > static_cast<double>(nv)) continue;
      const auto row = static_cast<std::size_t>(idx) - 1;
      const std::size_t at = k + face * m;
      xs[at] = v->number(row);
      ys[at] = v->number(row + nv);
      if (vc >= 3) zs[at] = v->number(row + 2 * nv);
    }
  }
  storeQuiet(o, prop::XData, Value::matrix(m, nf, std::move(xs)));
  storeQuiet(o, prop::YData, Value::matrix(m, nf, std::move(ys)));
  // Without a third vertex column ZData is set to an empty value, so heights from an earlier shape
  // do not linger.
  storeQuiet(o, prop::ZData, vc >= 3 ? Value::matrix(m, nf, std::move(zs)) : Value());
}

}  // namespace

std::size_t verticesPerFace(const Value& xdata) {
  if (xdata.numel() == 0) return 0;
  // A single row is one face: 1 by 4 data gives 4 vertices, where 3 by 4 data gives 3 for each of
  // four faces.
  return xdata.rows() == 1 ? xdata.numel() : xdata.rows();
}

void syncPatchData(Object& patch, PropId changed) {
  switch (changed) {
    case prop::XData:
    case prop::YData:
    case prop::ZData:
      facesFromColumns(patch);
      break;
    case prop::Faces:
    case prop::Vertices:
      columnsFromFaces(patch);
      break;
    default:
      break;
  }
}

}  // namespace calvian::hg::detail
