// How many polygons of each set cover every face of the one pass's arrangement.
#include <limits>
#include <tuple>
#include <vector>

#include "polygon/ring_winding.h"
#include "polygon/sweep_pass.h"

namespace calvian::polygon::sweep {
namespace {

// A face whose count is not known yet.
constexpr int kUnset = std::numeric_limits<int>::min();

// Rings up to which the winding around a point looks at every ring rather than at those filed
// in its cell.
constexpr std::size_t kFewRings = 64;

}  // namespace

bool SweepPass::windFaces() {
  const std::size_t faces = faceFirst_.size();
  roomFor(wind_[0], faces);
  roomFor(wind_[1], faces);
  roomFor(part_, nx_.size());
  roomFor(queue_, faces);
  wind_[0].assign(faces, kUnset);
  wind_[1].assign(faces, kUnset);
  auto& part = part_;
  auto& queue = queue_;
  part.assign(nx_.size(), kNone);
  auto& ringBoxes = boxes_;
  ringBoxes.clear();
  ringBoxes.reserve(rings_.size());
  for (Ring& r : rings_) {
    ringBoxes.push_back({r.xlo, r.xhi, r.ylo, r.yhi});
    // A node of the ring that some living piece reaches, to tell its part by.
    r.node = kNone;
    for (Id k = r.first; k < r.first + r.count && r.node == kNone; ++k) {
      if (degree_[edgeNode_[k]] > 0) r.node = edgeNode_[k];
    }
  }
  // A few rings are looked at one by one: filing them would cost more than the looks it saves.
  const bool fewRings = rings_.size() <= kFewRings;
  if (!fewRings) ringCells_.build(ringBoxes);
  const BoxCells& ringCells = ringCells_;
  Id parts = 0;
  for (Id f0 = 0; f0 < faces; ++f0) {
    if (wind_[0][f0] != kUnset) continue;
    // The faces of this part, across the pieces from f0 with its count taken as none, and its
    // lowest-leftmost node.
    const Id id = parts++;
    queue.assign(1, f0);
    wind_[0][f0] = 0, wind_[1][f0] = 0;
    Id lowest = kNone;
    double lx = 0, ly = 0;  // its coordinates
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const Id f = queue[q];
      Id h = faceFirst_[f];
      do {
        const Id n = other(h ^ 1u);
        part[n] = id;
        const double x = nx_[n], y = ny_[n];
        if (lowest == kNone || x < lx || (x == lx && y < ly)) lowest = n, lx = x, ly = y;
        const Piece& p = pieces_[h >> 1];
        const int s = (h & 1) ? -1 : 1;
        // From the face on the left of h to the one on its right, the weights of h go off.
        const Id g = face_[h ^ 1u];
        const int a = wind_[0][f] - s * p.w[0], b = wind_[1][f] - s * p.w[1];
        if (wind_[0][g] == kUnset) {
          wind_[0][g] = a, wind_[1][g] = b;
          queue.push_back(g);
        } else if (wind_[0][g] != a || wind_[1][g] != b) {
          return decline(SweepDecline::Inconsistent);
        }
        h = next(h);
      } while (h != faceFirst_[f]);
    }
    // The face west of the lowest-leftmost node: left of its last half-edge in the upper half.
    // (Lists of two are in no order: the later of the two is taken by comparing them.)
    const Id* list = adj_.data() + start_[lowest];
    const double ox = nx_[lowest], oy = ny_[lowest];
    auto later = [&](Id a, Id b) {  // whether b comes after a, the upper half first
      const Id ta = other(a), tb = other(b);
      const int ha = halfOf(ox, oy, nx_[ta], ny_[ta]), hb = halfOf(ox, oy, nx_[tb], ny_[tb]);
      if (ha != hb) return hb < ha;
      return sideOf(ox, oy, nx_[ta], ny_[ta], nx_[tb], ny_[tb]) > 0;
    };
    Id west = list[0];
    for (Id k = 1; k < degree_[lowest]; ++k) {
      if (later(west, list[k])) west = list[k];
    }
    int w[2] = {0, 0};
    if (!windAround(fewRings ? nullptr : &ringCells, nx_[lowest], ny_[lowest], id, part, w)) {
      return false;
    }
    // Every face of the part counted from there.
    const Id outer = face_[west];
    const int d0 = w[0] - wind_[0][outer], d1 = w[1] - wind_[1][outer];
    for (const Id f : queue) {
      const int a = wind_[0][f] + d0, b = wind_[1][f] + d1;
      if (a < 0 || a > 1 || b < 0 || b > 1) return decline(SweepDecline::Overlapping);
      wind_[0][f] = a, wind_[1][f] = b;
    }
  }
  return true;
}

bool SweepPass::windAround(const BoxCells* ringCells, double px, double py, Id id,
                           const LargeList<Id>& part, int w[2]) {
  const Id* first = nullptr;
  const Id* last = nullptr;
  if (ringCells != nullptr) std::tie(first, last) = ringCells->at(px, py);
  const Id count =
      ringCells != nullptr ? static_cast<Id>(last - first) : static_cast<Id>(rings_.size());
  for (Id k = 0; k < count; ++k) {
    const Ring& r = rings_[ringCells != nullptr ? first[k] : k];
    if (r.node != kNone && part[r.node] == id) continue;
    if (px < r.xlo || px > r.xhi || py < r.ylo || py > r.yhi) continue;
    bool on = false;
    const auto edgeAt = [&](std::size_t i, double& x0, double& y0, double& x1, double& y1) {
      const Edge& e = edges_[r.first + i];
      x0 = e.x0, y0 = e.y0, x1 = e.x1, y1 = e.y1;
    };
    const int wn = windingOf(r.count, edgeAt, px, py, on);
    if (on) return decline(SweepDecline::Inconsistent);
    w[r.set] += r.weight * wn;
  }
  if (w[0] < 0 || w[0] > 1 || w[1] < 0 || w[1] > 1) return decline(SweepDecline::Overlapping);
  return true;
}
}  // namespace calvian::polygon::sweep
