#include "polygon/set_operations.h"

namespace calvian::polygon {

// The two differences rather than the union minus the intersection: every piece of the
// intersection touches the union's boundary at each crossing, and cutting such pieces out turns
// the pockets between them into islands that no list of holes can hold. The two differences
// only ever cut by the given polygons.
PolygonSet cpxor(const PolygonSet& p1, const PolygonSet& p2) {
  PolygonSet out = cpsub(p1, p2);
  const PolygonSet back = cpsub(p2, p1);
  out.insert(out.end(), back.begin(), back.end());
  return out;
}

}  // namespace calvian::polygon
