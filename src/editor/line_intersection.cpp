#include "editor/line_intersection.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "editor/intrsect.h"

namespace calvian::editor {
namespace {

struct Box {
  double x0, x1, y0, y1;
};

Box boxOf(const LineVertices& v, std::size_t i) {
  return {std::min(v.x[i], v.x[i + 1]), std::max(v.x[i], v.x[i + 1]), std::min(v.y[i], v.y[i + 1]),
          std::max(v.y[i], v.y[i + 1])};
}

bool overlap(const Box& a, const Box& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

void append(LineVertices& v, double x, double y, double z) {
  v.x.push_back(x);
  v.y.push_back(y);
  v.z.push_back(z);
}

// Vertices from..to-1 of v, after what `out` holds; `out` is made room for `room` vertices.
void appendRange(LineVertices& out, const LineVertices& v, std::size_t from, std::size_t to,
                 std::size_t room) {
  const auto take = [&](std::vector<double>& o, const std::vector<double>& w) {
    o.reserve(room);
    o.insert(o.end(), w.begin() + static_cast<std::ptrdiff_t>(from),
             w.begin() + static_cast<std::ptrdiff_t>(to));
  };
  take(out.x, v.x);
  take(out.y, v.y);
  take(out.z, v.z);
}

// The line cut at P on segment i: vertices 0..i then P, and P then vertices i+1..n-1; P's
// height runs linearly along the segment.
std::pair<LineVertices, LineVertices> cutLine(const LineVertices& v, std::size_t i, double px,
                                              double py) {
  const Vertex a = v.at(i), b = v.at(i + 1);
  const double len = planLength(a, b);
  const double pz = len == 0 ? a[2] : a[2] + (b[2] - a[2]) * std::hypot(px - a[0], py - a[1]) / len;
  LineVertices kept, piece;
  appendRange(kept, v, 0, i + 1, i + 2);
  append(kept, px, py, pz);
  append(piece, px, py, pz);
  appendRange(piece, v, i + 1, v.size(), v.size() - i);
  return {std::move(kept), std::move(piece)};
}

// The same crossing found from two segments (at a vertex they share) differs by the rounding of
// its coordinates: a few units in their last place, wherever they lie.
bool atPoint(const Crossing& c, double px, double py) {
  const double tol =
      16 * 0x1p-52 * std::max({std::abs(px), std::abs(py), std::abs(c.x), std::abs(c.y)});
  return std::abs(c.x - px) <= tol && std::abs(c.y - py) <= tol;
}

// Crossing of segment i of a with segment j of b, when their boxes overlap and they cross.
std::optional<Crossing> crossingOf(const LineVertices& a, std::size_t i, const LineVertices& b,
                                   std::size_t j) {
  if (!overlap(boxOf(a, i), boxOf(b, j))) return std::nullopt;
  Eigen::MatrixXd s1(1, 4), s2(1, 4);
  s1 << a.x[i], a.y[i], a.x[i + 1], a.y[i + 1];
  s2 << b.x[j], b.y[j], b.x[j + 1], b.y[j + 1];
  const Intersections hit = intrsect(s1, s2);
  if (!hit.intsct(0, 0)) return std::nullopt;
  return Crossing{i, j, hit.x(0, 0), hit.y(0, 0)};
}

// The full search of the pieces after the cut at c, built from the search before it: segment k
// > 0 of a piece is segment c.i + k (c.j + k) of the line before the cut, with the same ends, so
// only pairs with a piece's first segment are searched again. The order is that of the full
// search: by the segment of b, then by the segment of a.
std::vector<Crossing> crossingsAfterCut(const std::vector<Crossing>& before, const Crossing& c,
                                        const LineVertices& a, const LineVertices& b) {
  std::vector<Crossing> out;
  if (a.size() < 2 || b.size() < 2) return out;
  for (std::size_t i = 0; i + 1 < a.size(); ++i)
    if (const auto k = crossingOf(a, i, b, 0)) out.push_back(*k);
  std::vector<Crossing> firstRow;
  for (std::size_t j = 1; j + 1 < b.size(); ++j)
    if (const auto k = crossingOf(a, 0, b, j)) firstRow.push_back(*k);
  auto row = firstRow.begin();
  for (const Crossing& k : before) {
    if (k.i <= c.i || k.j <= c.j) continue;
    const Crossing moved{k.i - c.i, k.j - c.j, k.x, k.y};
    for (; row != firstRow.end() && row->j <= moved.j; ++row) out.push_back(*row);
    out.push_back(moved);
  }
  out.insert(out.end(), row, firstRow.end());
  return out;
}

}  // namespace

std::vector<Crossing> crossingsInOrder(const LineVertices& a, const LineVertices& b) {
  std::vector<Crossing> out;
  if (a.size() < 2 || b.size() < 2) return out;
  std::vector<Box> boxes;
  boxes.reserve(a.size() - 1);
  for (std::size_t i = 0; i + 1 < a.size(); ++i) boxes.push_back(boxOf(a, i));
  Eigen::MatrixXd s1(1, 4), s2(1, 4);
  for (std::size_t j = 0; j + 1 < b.size(); ++j) {
    const Box bj = boxOf(b, j);
    s2 << b.x[j], b.y[j], b.x[j + 1], b.y[j + 1];
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (!overlap(boxes[i], bj)) continue;
      s1 << a.x[i], a.y[i], a.x[i + 1], a.y[i + 1];
      const Intersections hit = intrsect(s1, s2);
      if (hit.intsct(0, 0)) out.push_back({i, j, hit.x(0, 0), hit.y(0, 0)});
    }
  }
  return out;
}

std::vector<Cut> cutAtCrossings(const LineVertices& a, const LineVertices& b) {
  std::vector<Cut> cuts;
  cutOneByOne(a, b, [&](Cut&& c) -> const Cut& { return cuts.emplace_back(std::move(c)); });
  return cuts;
}

std::size_t cutOneByOne(const LineVertices& aIn, const LineVertices& bIn,
                        const std::function<const Cut&(Cut&&)>& keep) {
  const LineVertices a0 = withHeights(aIn), b0 = withHeights(bIn);
  // `found` is what the full search gives for the current pieces; `list` drops the crossings
  // at the last cut point.
  std::vector<Crossing> found = crossingsInOrder(a0, b0);
  std::vector<Crossing> list = found;
  const std::size_t most = list.size();
  std::size_t made = 0;
  const LineVertices *a = &a0, *b = &b0;  // the current pieces, read where they are kept
  while (!list.empty() && made < most) {
    const Crossing c = list.front();
    Cut cut;
    std::tie(cut.kept1, cut.piece1) = cutLine(*a, c.i, c.x, c.y);
    std::tie(cut.kept2, cut.piece2) = cutLine(*b, c.j, c.x, c.y);
    cut.x = c.x;
    cut.y = c.y;
    const Cut& kept = keep(std::move(cut));
    ++made;
    a = &kept.piece1;
    b = &kept.piece2;
    found = crossingsAfterCut(found, c, *a, *b);
    list = found;
    std::erase_if(list, [&](const Crossing& k) { return atPoint(k, c.x, c.y); });
  }
  return made;
}

std::optional<SegmentMeeting> meetSingleSegments(const LineVertices& aIn, const LineVertices& bIn) {
  if (aIn.size() != 2 || bIn.size() != 2) return std::nullopt;
  const LineVertices a = withHeights(aIn), b = withHeights(bIn);
  // The crossing of the two straight lines, solved in a frame at a's first vertex.
  const double ox = a.x[0], oy = a.y[0];
  const double dax = a.x[1] - a.x[0], day = a.y[1] - a.y[0];
  const double dbx = b.x[1] - b.x[0], dby = b.y[1] - b.y[0];
  const double det = dax * dby - day * dbx;
  const double scale = std::hypot(dax, day) * std::hypot(dbx, dby);
  if (scale == 0 || std::abs(det) <= 1e-12 * scale) return std::nullopt;
  const double bx = b.x[0] - ox, by = b.y[0] - oy;
  const double t = (bx * dby - by * dbx) / det;
  SegmentMeeting m;
  m.x = ox + t * dax;
  m.y = oy + t * day;
  const auto meet = [&](const LineVertices& v, LineVertices& line,
                        std::optional<LineVertices>& piece) {
    const double dx = v.x[1] - v.x[0], dy = v.y[1] - v.y[0];
    // The position of P along the segment: 0 at vertex 1, 1 at vertex 2.
    const double s = ((m.x - v.x[0]) * dx + (m.y - v.y[0]) * dy) / (dx * dx + dy * dy);
    const double pz = v.z[0] + s * (v.z[1] - v.z[0]);
    line = {};
    if (s >= 1) {
      append(line, v.x[0], v.y[0], v.z[0]);
      append(line, m.x, m.y, pz);
    } else if (s <= 0) {
      append(line, m.x, m.y, pz);
      append(line, v.x[1], v.y[1], v.z[1]);
    } else {
      append(line, v.x[0], v.y[0], v.z[0]);
      append(line, m.x, m.y, pz);
      piece = LineVertices{};
      append(*piece, m.x, m.y, pz);
      append(*piece, v.x[1], v.y[1], v.z[1]);
    }
  };
  meet(a, m.line1, m.piece1);
  meet(b, m.line2, m.piece2);
  return m;
}

}  // namespace calvian::editor
