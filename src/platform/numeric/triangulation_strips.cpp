#include "platform/numeric/triangulation_strips.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/numeric/beside.h"
#include "platform/numeric/freed_memory.h"
#include "platform/numeric/orientation_expansion.h"
#include "platform/numeric/parallel_for.h"
#include "platform/numeric/triangulation_cgal.h"
#include "platform/numeric/triangulation_order.h"

namespace calvian::num::detail {

namespace {

// The least number of points made in strips, and the most strips: a power of two, each strip
// holding at least half the least number.
constexpr std::size_t kStripPoints = std::size_t{1} << 17;
constexpr std::size_t kMostStrips = 16;
std::atomic<std::size_t> gStripPoints{kStripPoints};
std::atomic<std::size_t> gStripTriangulations{0};
std::atomic<bool> gStripsAlways{false};

// The most of a strip's first rounds (see Strip::begin) that may lie on the seam for the strips
// to win over the whole.
constexpr double kMostSeamInFirstRounds = 0.5;

}  // namespace

// Made in strips side by side: the points are cut across the longer side of their extent into
// strips, each triangulated on a core of its own. A triangle of a strip whose circle lies within
// the strip's reach along the strips (no point of another strip in or on it) is a triangle of the
// whole, and so is an edge of the strip's hull with no point of another strip beyond it. The
// corners of the other triangles, and of the other hull edges, are triangulated together once
// more: of that seam, the triangles that lie
// where the strips' sure triangles do not are those of the whole there. Reached from the strips'
// sure triangles across the edges that bound them, they complete the triangulation. CGAL decides
// points on one circle by a perturbation that depends on their positions only, so the triangles
// are those of the points inserted whole, in any order.

std::size_t stripCount(std::size_t points) {
  const std::size_t least = gStripPoints.load();
  if (points < least || !kOwnRecords) return 1;
  const std::size_t perStrip = std::max<std::size_t>(1, least / 2);
  std::size_t strips = 1;
  while (strips < kMostStrips && points / perStrip >= 2 * strips) strips *= 2;
  return strips;
}

StripCuts stripCuts(std::span<const double> x, std::span<const double> y, std::size_t count) {
  using Position = std::pair<double, double>;
  const std::size_t n = x.size(), step = std::max<std::size_t>(1, n / 8192);
  std::vector<Position> sample;
  for (std::size_t i = 0; i < n; i += step) sample.push_back({x[i], y[i]});
  StripCuts cuts;
  if (sample.empty()) return cuts;
  const auto [left, right] =
      std::minmax_element(sample.begin(), sample.end(),
                          [](const Position& a, const Position& b) { return a.first < b.first; });
  const auto [low, high] =
      std::minmax_element(sample.begin(), sample.end(),
                          [](const Position& a, const Position& b) { return a.second < b.second; });
  cuts.axis = high->second - low->second > right->first - left->first ? 1 : 0;
  if (cuts.axis)
    for (Position& p : sample) std::swap(p.first, p.second);
  std::sort(sample.begin(), sample.end());
  for (std::size_t s = 1; s < count; ++s) cuts.at.push_back(sample[s * sample.size() / count]);
  return cuts;
}

namespace {

// The circle through a, b and c, with b - a = (bx, by) and c - a = (cx, cy), has its centre at
// a + (nx, ny) / 2d and its radius squared (nx² + ny²) / 4d², where d = bx cy - by cx,
// nx = cy |b - a|² - by |c - a|² and ny = bx |c - a|² - cx |b - a|². With s the sign of d, the
// disc lies beyond x = left, by more than its radius, exactly when s·l > 0 and l² > nx² + ny²,
// where l = 2d (a.x - left) + nx; before x = right likewise with r = 2d (right - a.x) - nx. These
// polynomials in the coordinates are what is decided, no division taken.
//
// In floating point each difference of two coordinates is rounded once, relative to itself, and
// each product and sum once more: a polynomial of depth k (here at most 9) evaluated so is off
// by at most γ_k = k·u / (1 - k·u) (u = 2⁻⁵³) times its magnitude, the same polynomial evaluated
// on the absolute values of its terms. A sign is taken from floating point when the value exceeds
// 2⁻⁴⁶ times the magnitude (more than ten times that bound, which also covers the rounding of the
// magnitude itself), and the magnitude lies where no product underflows or overflows; otherwise
// the polynomial is evaluated exactly, in expansions of doubles.
constexpr double kRelativeError = 0x1p-46;
constexpr double kLeastMagnitude = 0x1p-900, kMostMagnitude = 0x1p+900;

// The sign of a value known to within kRelativeError of `magnitude`: -1, 0 or 1, or nothing when
// floating point cannot tell.
std::optional<int> signOf(double value, double magnitude) {
  if (!(magnitude >= kLeastMagnitude && magnitude <= kMostMagnitude)) return std::nullopt;
  const double bound = kRelativeError * magnitude;
  if (value > bound) return 1;
  if (value < -bound) return -1;
  return std::nullopt;
}

// The same decision in exact arithmetic (a, b, c finite; the bounds given as the distances
// a.x - left and right - a.x, each exact and not infinite when asked).
bool discBetweenExactly(std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c,
                        double left, double right) {
  const Expansion bx = Expansion::difference(b[0], a[0]), by = Expansion::difference(b[1], a[1]);
  const Expansion cx = Expansion::difference(c[0], a[0]), cy = Expansion::difference(c[1], a[1]);
  const Expansion d = bx * cy - by * cx;
  const int s = d.sign();
  if (s == 0) return false;
  const Expansion b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const Expansion nx = cy * b2 - by * c2, ny = bx * c2 - cx * b2;
  const Expansion n2 = nx * nx + ny * ny;
  const Expansion twoD = d.scaled(2);
  const auto beyond = [&](const Expansion& side) {
    return side.sign() == s && (side * side - n2).sign() > 0;
  };
  if (std::isfinite(left) && !beyond(twoD * Expansion::difference(a[0], left) + nx)) return false;
  if (std::isfinite(right) && !beyond(twoD * Expansion::difference(right, a[0]) - nx)) return false;
  return true;
}

}  // namespace

bool discBetween(std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c,
                 double left, double right) {
  const double bx = b[0] - a[0], by = b[1] - a[1], cx = c[0] - a[0], cy = c[1] - a[1];
  const double d = bx * cy - by * cx;
  const double dMagnitude = std::fabs(bx * cy) + std::fabs(by * cx);
  const std::optional<int> s = signOf(d, dMagnitude);
  if (!s) return discBetweenExactly(a, b, c, left, right);
  if (*s == 0) return false;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double nx = cy * b2 - by * c2, ny = bx * c2 - cx * b2;
  const double nxMagnitude = std::fabs(cy) * b2 + std::fabs(by) * c2;
  const double nyMagnitude = std::fabs(bx) * c2 + std::fabs(cx) * b2;
  const double n2 = nx * nx + ny * ny;
  const double n2Magnitude = nxMagnitude * nxMagnitude + nyMagnitude * nyMagnitude;
  // Whether the disc lies beyond the line at `gap` (a.x - left, or right - a.x) from a on the
  // side of its centre given by `toward` (1 for left, -1 for right); nothing when floating point
  // cannot tell.
  const auto beyond = [&](double gap, double toward) -> std::optional<bool> {
    const double side = 2 * d * gap + toward * nx;
    const double sideMagnitude = 2 * dMagnitude * std::fabs(gap) + nxMagnitude;
    const std::optional<int> sideSign = signOf(side, sideMagnitude);
    if (!sideSign) return std::nullopt;
    if (*sideSign != *s) return false;
    const std::optional<int> past =
        signOf(side * side - n2, sideMagnitude * sideMagnitude + n2Magnitude);
    if (!past) return std::nullopt;
    return *past > 0;
  };
  for (const auto& [bound, toward] : {std::pair{left, 1.0}, std::pair{right, -1.0}}) {
    if (std::isinf(bound)) continue;
    const std::optional<bool> clear = beyond(toward > 0 ? a[0] - bound : bound - a[0], toward);
    if (!clear) return discBetweenExactly(a, b, c, left, right);
    if (!*clear) return false;
  }
  return true;
}

#if CALVIAN_CGAL_PLAIN

// CGAL's plain face records keep nothing of their own: the points are made whole (stripCount).
std::optional<TriangulationState> stripTriangulation(std::span<const double>,
                                                     std::span<const double>, std::size_t,
                                                     IndexTriples&, IndexTriples&, PointTriangles&,
                                                     TriangulationWork&) {
  return std::nullopt;
}

#else

namespace {

// Corner k of face f as the strips along `axis` read it: its coordinate along them first.
std::array<double, 2> corner(FaceHandle f, int k, int axis) {
  const Kernel::Point_2& p = f->vertex(k)->point();
  return axis ? std::array{p.y(), p.x()} : std::array{p.x(), p.y()};
}

// Whether face f, not infinite, lies with its circle strictly between `left` and `right` along
// `axis`.
bool circleBetween(FaceHandle f, int axis, double left, double right) {
  return discBetween(corner(f, 0, axis), corner(f, 1, axis), corner(f, 2, axis), left, right);
}

// What a strip's face keeps over its corners once they are read: its corners' points (-1 for
// the vertex at infinity) and its number among the strip's sure faces, or kOther, or kSureHull
// for a face at infinity whose edge is an edge of the whole's hull.
constexpr int kOther = -1, kSureHull = -2;
struct StripFace {
  std::array<int, 3> corners;
  int number;

  static StripFace of(FaceHandle f) {
    std::array<int, 6> kept;
    std::memcpy(kept.data(), f->kept(), sizeof kept);
    return {{kept[0], kept[1], kept[2]}, kept[3]};
  }
};

// The least and greatest x and y of a strip's points (all infinite for none).
struct Box {
  double x0, y0, x1, y1;
};

// A strip of the points and what its triangulation gives the whole. A vertex's lastFace marks
// it a corner of the seam.
struct Strip {
  MappedList<IndexedPoint> points;
  // The boxes of every strip's points, and its own number among them.
  std::span<const Box> boxes;
  std::size_t number = 0;
  int axis = 0;  // the coordinate the strips follow each other along
  // The greatest coordinate along the strips of the points in the strips before it and the least
  // of those after it.
  double left = -std::numeric_limits<double>::infinity();
  double right = std::numeric_limits<double>::infinity();
  TriangulationWork work;  // what its triangulation took
  // The room its records are taken from, and then its triangulation.
  std::unique_ptr<RecordRoom> room;
  std::optional<Delaunay> dt;
  std::size_t vertices = 0;        // its distinct positions
  std::size_t sure = 0;            // its faces that are the whole's
  std::size_t sureHull = 0;        // its hull's edges that are the whole's
  std::size_t first = 0;           // the whole's number of its first sure face
  std::vector<IndexedPoint> seam;  // the corners of its other faces and of its hull
  // The sure faces' edges to the others, as they run counter-clockwise round the sure face.
  struct Border {
    int from, to, face;
  };
  std::vector<Border> borders;

  // Puts the strip's points in insertion order and triangulates its first rounds on their own:
  // about one point in 16, drawn at random, which tell how much of the strip the seam will take.
  // Their triangles are larger than the strip's, by about 4 across, and so is the band along the
  // strip's sides where a triangle's circle reaches beyond the strips beside it. Gives the share
  // of their positions that are corners of those triangles or of the hull (1 when they span no
  // triangle): over kMostSeamInFirstRounds, the seam would hold an eighth of the strip's points or
  // more, and the strips and their seam together would cost more than the whole. So it is with
  // points on a few lines far apart across the strips (the two edges of a wide cutting): a strip
  // of them has few triangles whose circle keeps clear of the next strip.
  //
  // Every strip is sampled before any is built, so the sample's records go as soon as it is
  // read: a strip's room, sized for all its points, is taken only when the strip is built, and
  // the rooms of the strips then made at once are those of a core each, never all of them (ten
  // million points in 16 strips held 2.5 GB of address space when every strip kept its room
  // from its first rounds on). The sample's points are inserted again with the rest; their
  // work, about a sixteenth of the strip's, is counted.
  // Whether the edge of face f at infinity is an edge of the whole's hull: no point of another
  // strip lies strictly beyond it (its box has no corner there). Then the whole has no triangle
  // beyond it, and a corner of the strip's hull whose faces are all sure is no corner of the
  // seam: a few long columns or a road's edges, each exactly straight, are not all taken into it.
  // No point of another strip lies on the edge between its ends, as the strips follow each other.
  bool hullEdgeSure(const Delaunay& dt, FaceHandle f) const {
    const int i = f->index(dt.infinite_vertex());
    const Kernel::Point_2 &p = f->vertex(dt.ccw(i))->point(), &q = f->vertex(dt.cw(i))->point();
    const CGAL::Orientation inner = CGAL::orientation(p, q, dt.mirror_vertex(f, i)->point());
    if (inner == CGAL::COLLINEAR) return false;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      if (k == number) continue;
      const Box& b = boxes[k];
      if (!std::isfinite(b.x0)) continue;
      for (const auto& [cx, cy] : {std::pair{b.x0, b.y0}, std::pair{b.x1, b.y0},
                                   std::pair{b.x0, b.y1}, std::pair{b.x1, b.y1}})
        if (CGAL::orientation(p, q, Kernel::Point_2(cx, cy)) == -inner) return false;
    }
    return true;
  }

  // Whether face f of the strip's triangulation `dt` is the whole's: a finite face whose circle
  // keeps clear of the strips beside it, or a face at infinity beyond an edge of the whole's hull.
  bool isSure(const Delaunay& dt, FaceHandle f) const {
    return dt.is_infinite(f) ? hullEdgeSure(dt, f) : circleBetween(f, axis, left, right);
  }

  double begin() {
    orderForInsertion(points);
    const PointIterator all = points.data(), end = all + points.size();
    const auto firstRounds =
        std::size_t(HilbertOrder::lastRound(all, HilbertOrder::lastRound(all, end)) - all);
    RecordRoom sampleRoom = recordRoom(firstRounds);
    std::optional<Delaunay> sample;
    makeIn(sampleRoom, sample, work);
    FaceHandle hint;
    Inserted inserted;
    for (std::size_t k = 0; k < firstRounds; ++k) insertOne(*sample, points[k], hint, inserted);
    if (sample->dimension() < 2) return 1;
    for (auto v = sample->finite_vertices_begin(); v != sample->finite_vertices_end(); ++v)
      v->info().lastFace = 0;
    for (auto f = sample->all_faces_begin(); f != sample->all_faces_end(); ++f)
      if (!isSure(*sample, f))
        for (int k = 0; k < 3; ++k)
          if (!sample->is_infinite(f->vertex(k))) f->vertex(k)->info().lastFace = 1;
    std::size_t onSeam = 0;
    for (auto v = sample->finite_vertices_begin(); v != sample->finite_vertices_end(); ++v)
      onSeam += std::size_t(v->info().lastFace);
    return double(onSeam) / double(sample->number_of_vertices());
  }

  // Triangulates the strip, its points in insertion order, and sorts its faces. A face's corners
  // are not read once it is sorted: it keeps its points and its number over them (StripFace).
  void build() {
    room.reset(new RecordRoom(recordRoom(points.size())));
    makeIn(*room, dt, work);
    FaceHandle hint;
    Inserted inserted;
    for (const IndexedPoint& p : points) insertOne(*dt, p, hint, inserted);
    MappedList<IndexedPoint>().swap(points);
    const bool flat = dt->dimension() < 2;
    for (auto v = dt->finite_vertices_begin(); v != dt->finite_vertices_end(); ++v)
      v->info().lastFace = flat ? 1 : 0;
    if (!flat) {
      // The faces at infinity are told first, in the order the faces are visited: telling one
      // reads its neighbour's corners, which a face no longer holds once it keeps its numbers.
      std::vector<char> hullSure;
      for (auto f = dt->all_faces_begin(); f != dt->all_faces_end(); ++f)
        if (dt->is_infinite(f)) hullSure.push_back(hullEdgeSure(*dt, f));
      std::size_t hullFace = 0;
      for (auto f = dt->all_faces_begin(); f != dt->all_faces_end(); ++f) {
        int number = kOther;
        if (dt->is_infinite(f))
          number = hullSure[hullFace++] ? kSureHull : kOther;
        else if (circleBetween(f, axis, left, right))
          number = int(sure++);
        if (number == kOther)
          for (int k = 0; k < 3; ++k)
            if (!dt->is_infinite(f->vertex(k))) f->vertex(k)->info().lastFace = 1;
        f->keep({f->vertex(0)->info().index, f->vertex(1)->info().index, f->vertex(2)->info().index,
                 number, 0, 0});
      }
      // The borders, found from the other faces, which are few: an edge runs one way round one
      // face and the other way round the other.
      for (auto f = dt->all_faces_begin(); f != dt->all_faces_end(); ++f) {
        const StripFace face = StripFace::of(f);
        // An edge of the whole's hull beside a sure face; beside another face, the seam has it.
        if (face.number == kSureHull) {
          const int k = face.corners[0] < 0 ? 0 : face.corners[1] < 0 ? 1 : 2;
          sureHull += StripFace::of(f->neighbor(k)).number >= 0;
        }
        if (face.number != kOther) continue;
        for (int k = 0; k < 3; ++k)
          if (const int sureFace = StripFace::of(f->neighbor(k)).number; sureFace >= 0)
            borders.push_back({face.corners[std::size_t((k + 2) % 3)],
                               face.corners[std::size_t((k + 1) % 3)], sureFace});
      }
    }
    for (auto v = dt->finite_vertices_begin(); v != dt->finite_vertices_end(); ++v)
      if (v->info().lastFace) seam.push_back({v->point().x(), v->point().y(), v->info().index});
    vertices = dt->number_of_vertices();
    // No vertex is read once the faces keep their points: the vertex records go before the faces
    // are written.
    if (!flat) {
      dt->tds().vertices().clear();
      room->releaseBack();
    }
  }

  // Writes its sure faces from number `at` on, each neighbour among them by its number there,
  // and their last face for its points, then lets its triangulation go. The neighbour across a
  // border is written -1: the seam's face there, if any, is written over it once the seam is made.
  void write(std::size_t at, IndexTriples& triangles, IndexTriples& neighbours,
             PointTriangles& lastTriangle) {
    if (sure > 0)
      for (auto f = dt->all_faces_begin(); f != dt->all_faces_end(); ++f) {
        const StripFace face = StripFace::of(f);
        if (face.number < 0) continue;
        const std::size_t t = at + std::size_t(face.number);
        triangles[t] = face.corners;
        for (const int p : face.corners) lastTriangle[std::size_t(p)] = int(t);
        for (int k = 0; k < 3; ++k) {
          const int next = StripFace::of(f->neighbor(k)).number;
          neighbours[t][std::size_t(k)] = next >= 0 ? int(at) + next : -1;
        }
      }
    // Clearing a face record writes only where its container marks it, away from what it kept,
    // and reads no corner; the vertices are gone.
    if (dt->dimension() == 2) dt->tds().faces().clear();
    dt.reset();
    room.reset();
  }
};

// The points cut into `count` strips at the cuts, and the box of each strip's points in `boxes`,
// which the strips read.
std::vector<Strip> stripsOf(std::span<const double> x, std::span<const double> y, std::size_t count,
                            std::vector<Box>& boxes) {
  const std::size_t n = x.size();
  const StripCuts cuts = stripCuts(x, y, count);
  const auto stripOf = [&](std::size_t i) { return cuts.stripOf(x[i], y[i]); };
  constexpr std::size_t kChunk = 65536;
  const std::size_t chunks = (n + kChunk - 1) / kChunk;
  // Chunk c, strip s: at[c * count + s], and so for the box of its points below. A chunk
  // counts, places and spans its points in lists of its own and writes its rows once: the short
  // rows of neighbouring chunks share cache lines.
  std::vector<std::size_t> at(chunks * count, 0);
  parallelFor(chunks, [&](std::size_t c) {
    std::vector<std::size_t> counted(count, 0);
    for (std::size_t i = c * kChunk; i < std::min(n, (c + 1) * kChunk); ++i) ++counted[stripOf(i)];
    std::copy(counted.begin(), counted.end(), at.begin() + std::ptrdiff_t(c * count));
  });
  std::vector<Strip> strips(count);
  // Each strip's list is made on a core of its own: the system clears its fresh pages as it is
  // first written, millions of points' worth.
  parallelFor(count, [&](std::size_t s) {
    std::size_t total = 0;
    for (std::size_t c = 0; c < chunks; ++c) total += std::exchange(at[c * count + s], total);
    strips[s].points.resize(total);
  });
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr Box kNoBox{kInfinity, kInfinity, -kInfinity, -kInfinity};
  const auto widen = [](Box& b, double x, double y) {
    b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
  };
  std::vector<Box> chunkBoxes(chunks * count);
  parallelFor(chunks, [&](std::size_t c) {
    const std::ptrdiff_t row = std::ptrdiff_t(c * count);
    std::vector<std::size_t> next(at.begin() + row, at.begin() + row + std::ptrdiff_t(count));
    std::vector<Box> spans(count, kNoBox);
    for (std::size_t i = c * kChunk; i < std::min(n, (c + 1) * kChunk); ++i) {
      const std::size_t s = stripOf(i);
      strips[s].points[next[s]++] = {x[i], y[i], int(i)};
      widen(spans[s], x[i], y[i]);
    }
    std::copy(spans.begin(), spans.end(), chunkBoxes.begin() + row);
  });
  boxes.assign(count, kNoBox);
  for (std::size_t s = 0; s < count; ++s)
    for (std::size_t c = 0; c < chunks; ++c) {
      const Box& b = chunkBoxes[c * count + s];
      if (b.x0 <= b.x1) widen(boxes[s], b.x0, b.y0), widen(boxes[s], b.x1, b.y1);
    }
  for (std::size_t s = 0; s < count; ++s) {
    strips[s].axis = cuts.axis;
    strips[s].boxes = boxes;
    strips[s].number = s;
  }
  // The reach of a strip's points along the strips.
  const auto least = [&](const Box& b) { return cuts.axis ? b.y0 : b.x0; };
  const auto greatest = [&](const Box& b) { return cuts.axis ? b.y1 : b.x1; };
  for (std::size_t s = 1; s < count; ++s)
    strips[s].left = std::max(strips[s - 1].left, greatest(boxes[s - 1]));
  for (std::size_t s = count - 1; s-- > 0;)
    strips[s].right = std::min(strips[s + 1].right, least(boxes[s + 1]));
  return strips;
}

}  // namespace

std::optional<TriangulationState> stripTriangulation(std::span<const double> x,
                                                     std::span<const double> y, std::size_t count,
                                                     IndexTriples& triangles,
                                                     IndexTriples& neighbours,
                                                     PointTriangles& lastTriangle,
                                                     TriangulationWork& work) {
  std::vector<Box> boxes;
  std::vector<Strip> strips = stripsOf(x, y, count, boxes);
  // Each strip's sample, then the strips themselves once every one is known to win.
  std::vector<double> seamShare(count);
  parallelFor(
      count, [&](std::size_t s) { seamShare[s] = strips[s].begin(); }, 1);
  // What putting the strips in order and sampling them took lies freed in the heap of each core
  // that did it (a third of the points' worth again, at ten million): given back now, before the
  // strips' rooms or the whole's are taken, which would otherwise come on top of it.
  if (!gStripsAlways &&
      *std::max_element(seamShare.begin(), seamShare.end()) > kMostSeamInFirstRounds) {
    for (Strip& s : strips) work += s.work;
    strips.clear();
    returnFreedMemory();
    return std::nullopt;
  }
  returnFreedMemory();
  resizeReady(lastTriangle, x.size());
  std::fill(lastTriangle.begin(), lastTriangle.end(), -1);
  // Each strip writes its sure faces as soon as it is made and lets its records go before its
  // core makes another, whose records then take the pages just given back rather than fresh
  // ones, which the system is slow to clear. How many sure faces the strips before it have is
  // not known yet: it writes them from twice the points of those strips on, where no other strip
  // writes (a triangulation of v positions has fewer than 2v triangles), and they are moved
  // together once all are made. The lists never move: the seam's triangles join theirs within
  // that room.
  std::vector<std::size_t> placed(count + 1, 0);
  for (std::size_t s = 0; s < count; ++s) placed[s + 1] = placed[s] + 2 * strips[s].points.size();
  triangles.resize(placed[count]);
  neighbours.resize(placed[count]);
  parallelFor(
      count,
      [&](std::size_t s) {
        strips[s].build();
        strips[s].write(placed[s], triangles, neighbours, lastTriangle);
      },
      1);
  std::size_t vertices = 0, sure = 0, borders = 0;
  std::vector<IndexedPoint> seamPoints;
  for (Strip& s : strips) {
    work += s.work;
    s.first = sure;
    vertices += s.vertices;
    sure += s.sure;
    borders += s.borders.size();
    seamPoints.insert(seamPoints.end(), s.seam.begin(), s.seam.end());
    std::vector<IndexedPoint>().swap(s.seam);
  }
  // The strips' faces move to their numbers in the whole on another core while the seam is
  // triangulated on this one. A strip's faces move towards the front and land before where the
  // next strip's were written: moved strip after strip, front to back, each face is read before
  // anything is written over it.
  num::Beside stripsWritten([&] {
    for (std::size_t s = 0; s < count; ++s) {
      const std::size_t from = placed[s], to = strips[s].first;
      const int by = int(from - to);
      for (std::size_t k = 0; k < strips[s].sure; ++k) {
        triangles[to + k] = triangles[from + k];
        std::array<int, 3> next = neighbours[from + k];
        for (int& n : next) n -= n >= 0 ? by : 0;
        neighbours[to + k] = next;
      }
    }
    // And the points' last faces to theirs.
    parallelChunks(lastTriangle.size(), 65536, std::max(1u, threadCount() - 1),
                   [&](std::size_t begin, std::size_t end) {
                     for (std::size_t p = begin; p < end; ++p) {
                       int& t = lastTriangle[p];
                       if (t < 0) continue;
                       const auto after =
                           std::upper_bound(placed.begin(), placed.end(), std::size_t(t));
                       const Strip& s = strips[std::size_t(after - placed.begin()) - 1];
                       t -= int(*(after - 1) - s.first);
                     }
                   });
  });
  // The seam's own triangulation, its records taken from a room of their own: a face's place in
  // the room tells it from the others.
  orderForInsertion(seamPoints);
  TriangulationWork seamWork;
  struct Counted {
    TriangulationWork &from, &to;
    ~Counted() { to += from; }
  } const counted{seamWork, work};
  RecordRoom seamRoom = recordRoom(seamPoints.size());
  std::optional<Delaunay> made;
  makeIn(seamRoom, made, seamWork);
  Delaunay& seam = *made;
  {
    FaceHandle hint;
    Inserted inserted;
    for (const IndexedPoint& p : seamPoints) insertOne(seam, p, hint, inserted);
    if (!inserted.unused.empty()) return std::nullopt;
  }
  if (seam.dimension() < 2) {
    if (sure > 0) return std::nullopt;
    stripsWritten.wait();
    triangles.clear();
    neighbours.clear();
    ++gStripTriangulations;
    return vertices < 3 ? TriangulationState::TooFewPoints : TriangulationState::Collinear;
  }
  if (!seamRoom.holdsAll()) return std::nullopt;
  // Its faces beyond the sure ones, numbered after them: reached from the far side of the
  // borders, without crossing one. A kept face notes the sure face across each of its edges
  // that is a border (-1 across the others), and each border its far face's number (-1 when
  // that face is infinite), in the borders' order.
  std::vector<int> numberAt(seamRoom.size() / sizeof(Face), -1);
  const auto numberOf = [&](const Face& f) -> int& {
    return numberAt[std::size_t(reinterpret_cast<const std::byte*>(&f) - seamRoom.begin()) /
                    sizeof(Face)];
  };
  std::vector<FaceHandle> kept;
  std::vector<std::array<int, 3> > sureAcross;
  std::vector<int> farOf;
  const auto keep = [&](FaceHandle f) {
    if (seam.is_infinite(f)) return -1;
    int& number = numberOf(*f);
    if (number < 0) {
      number = int(sure + kept.size());
      kept.push_back(f);
      sureAcross.push_back({-1, -1, -1});
    }
    return number;
  };
  const auto cornerOf = [](FaceHandle f, int k) { return f->vertex(k % 3)->info().index; };
  if (sure == 0) {
    for (auto f = seam.finite_faces_begin(); f != seam.finite_faces_end(); ++f) keep(f);
  } else {
    std::unordered_map<int, Delaunay::Vertex_handle> vertexOf;
    vertexOf.reserve(seam.number_of_vertices());
    for (auto v = seam.finite_vertices_begin(); v != seam.finite_vertices_end(); ++v)
      vertexOf.emplace(v->info().index, v);
    farOf.reserve(borders);
    for (const Strip& s : strips)
      for (const Strip::Border& e : s.borders) {
        const auto a = vertexOf.find(e.from), b = vertexOf.find(e.to);
        FaceHandle f;
        int k = 0;
        if (a == vertexOf.end() || b == vertexOf.end() || !seam.is_edge(a->second, b->second, f, k))
          return std::nullopt;
        // The far side runs from b to a counter-clockwise: the edge is its edge `j`.
        const bool isFar = f->vertex(seam.ccw(k)) == b->second;
        const FaceHandle far = isFar ? f : f->neighbor(k);
        const int j = isFar ? k : seam.mirror_index(f, k);
        const int number = keep(far);
        farOf.push_back(number);
        if (number >= 0)
          sureAcross[std::size_t(number) - sure][std::size_t(j)] = int(s.first) + e.face;
      }
    for (std::size_t next = 0; next < kept.size(); ++next) {
      const FaceHandle f = kept[next];
      for (int k = 0; k < 3; ++k)
        if (sureAcross[next][std::size_t(k)] < 0) keep(f->neighbor(k));
    }
  }
  // A triangulation of v positions with h edges on its hull has 2v - 2 - h triangles. The whole's
  // hull edges are those of the strips beside their sure faces, the borders with nothing beyond
  // them in the seam, and the kept faces' edges with nothing beyond them, neither in the seam
  // nor in a strip.
  std::size_t hull = std::size_t(std::count(farOf.begin(), farOf.end(), -1));
  for (const Strip& s : strips) hull += s.sureHull;
  for (std::size_t k = 0; k < kept.size(); ++k)
    for (int j = 0; j < 3; ++j)
      hull += sureAcross[k][std::size_t(j)] < 0 && seam.is_infinite(kept[k]->neighbor(j));
  if (sure + kept.size() + 2 + hull != 2 * vertices) return std::nullopt;
  stripsWritten.wait();
  // Across a border, a sure face meets the seam's face beyond it, if any.
  std::size_t border = 0;
  for (const Strip& s : strips)
    for (const Strip::Border& e : s.borders) {
      const int far = farOf[border++];
      if (far < 0) continue;
      const std::size_t t = s.first + std::size_t(e.face);
      for (std::size_t k = 0; k < 3; ++k)
        if (triangles[t][(k + 1) % 3] == e.from && triangles[t][(k + 2) % 3] == e.to)
          neighbours[t][k] = far;
    }
  triangles.resize(sure + kept.size());
  neighbours.resize(sure + kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const FaceHandle f = kept[k];
    triangles[sure + k] = {cornerOf(f, 0), cornerOf(f, 1), cornerOf(f, 2)};
    for (const int p : triangles[sure + k]) lastTriangle[std::size_t(p)] = int(sure + k);
    for (int j = 0; j < 3; ++j) {
      const FaceHandle g = f->neighbor(j);
      int number = sureAcross[k][std::size_t(j)];
      if (number < 0 && !seam.is_infinite(g)) {
        number = numberOf(*g);
        if (number < 0) return std::nullopt;
      }
      neighbours[sure + k][std::size_t(j)] = number;
    }
  }
  ++gStripTriangulations;
  return TriangulationState::Ok;
}

#endif
}  // namespace calvian::num::detail

namespace calvian::num {

void setStripPoints(std::size_t points) {
  detail::gStripPoints = points ? points : detail::kStripPoints;
}

void setStripsAlways(bool always) {
  detail::gStripsAlways = always;
}

std::size_t stripTriangulations() {
  return detail::gStripTriangulations.load();
}

bool stripsBuilt() {
  return detail::kOwnRecords;
}

}  // namespace calvian::num
