// The rings of the one pass's result, each hole with its outer ring.
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "polygon/ring_winding.h"
#include "polygon/sweep_pass.h"

namespace calvian::polygon::sweep {
namespace {

// Outer rings up to which a hole looks for its own among all of them rather than among those
// filed in its cell.
constexpr std::size_t kFewOuters = 32;

// Each hole with the smallest outer ring around it; none when a hole has every vertex on an
// outer ring that might hold it. The rings lie one after another in (x, y), closed.
std::optional<PolygonSet> assemble(const LargeList<double>& x, const LargeList<double>& y,
                                   const LargeList<RingSpan>& outers,
                                   const LargeList<RingSpan>& holes) {
  // Scratch of this thread, kept from call to call.
  thread_local std::vector<std::size_t> ownerOf;
  thread_local std::vector<double> area;
  thread_local std::vector<Box> boxes;
  thread_local BoxCells cells;
  ownerOf.resize(holes.size());
  if (!holes.empty()) {
    area.resize(outers.size());
    boxes.resize(outers.size());
    for (std::size_t o = 0; o < outers.size(); ++o) {
      const std::size_t f = outers[o].first, n = outers[o].count;
      double s = 0;
      Box b{x[f], x[f], y[f], y[f]};
      for (std::size_t i = f; i + 1 < f + n; ++i) {
        s += (x[i] - x[f]) * (y[i + 1] - y[f]) - (x[i + 1] - x[f]) * (y[i] - y[f]);
        b.xlo = std::min(b.xlo, x[i]), b.xhi = std::max(b.xhi, x[i]);
        b.ylo = std::min(b.ylo, y[i]), b.yhi = std::max(b.yhi, y[i]);
      }
      area[o] = s;
      boxes[o] = b;
    }
    // A few outer rings are looked at one by one, without filing them.
    const bool few = outers.size() <= kFewOuters;
    if (!few) cells.build(boxes);
    // Outer rings of many vertices get their edges filed in bands when a hole first asks.
    constexpr std::size_t kBandsFrom = 64;
    std::vector<std::unique_ptr<Contour>> copies(outers.size());
    std::vector<std::unique_ptr<RingBands>> bands(outers.size());
    for (std::size_t h = 0; h < holes.size(); ++h) {
      const RingSpan& hole = holes[h];
      std::size_t best = outers.size();
      bool decided = false;
      for (std::size_t v = hole.first; v + 1 < hole.first + hole.count && !decided; ++v) {
        const double px = x[v], py = y[v];
        decided = true;
        best = outers.size();
        const Id* first = nullptr;
        const Id* last = nullptr;
        if (!few) std::tie(first, last) = cells.at(px, py);
        const std::size_t count = few ? outers.size() : static_cast<std::size_t>(last - first);
        for (std::size_t k = 0; k < count; ++k) {
          const Id o = few ? static_cast<Id>(k) : first[k];
          const Id* it = &o;
          const Box& b = boxes[*it];
          if (px < b.xlo || px > b.xhi || py < b.ylo || py > b.yhi) continue;
          const RingSpan& c = outers[*it];
          bool on = false;
          int wn = 0;
          if (c.count > kBandsFrom) {
            if (!bands[*it]) {
              copies[*it] = std::make_unique<Contour>();
              copies[*it]->x.assign(x.begin() + c.first, x.begin() + c.first + c.count);
              copies[*it]->y.assign(y.begin() + c.first, y.begin() + c.first + c.count);
              bands[*it] = std::make_unique<RingBands>(*copies[*it]);
            }
            wn = bands[*it]->windingAt(px, py, on);
          } else {
            const auto edgeAt = [&](std::size_t i, double& x0, double& y0, double& x1, double& y1) {
              x0 = x[c.first + i], y0 = y[c.first + i], x1 = x[c.first + i + 1],
              y1 = y[c.first + i + 1];
            };
            wn = windingOf(c.count - 1, edgeAt, px, py, on);
          }
          if (on) {
            decided = false;
            break;
          }
          if (wn != 0 && (best == outers.size() || area[*it] < area[best])) best = *it;
        }
      }
      if (!decided || best == outers.size()) return std::nullopt;
      ownerOf[h] = best;
    }
  }
  // Each polygon's room at once: its outer ring, then a NaN and the ring of each hole.
  thread_local std::vector<std::size_t> size;
  size.resize(outers.size());
  for (std::size_t o = 0; o < outers.size(); ++o) size[o] = outers[o].count;
  for (std::size_t h = 0; h < holes.size(); ++h) size[ownerOf[h]] += 1 + holes[h].count;
  PolygonSet out(outers.size());
  auto append = [&](Contour& to, const RingSpan& r) {
    to.x.insert(to.x.end(), x.begin() + r.first, x.begin() + r.first + r.count);
    to.y.insert(to.y.end(), y.begin() + r.first, y.begin() + r.first + r.count);
  };
  for (std::size_t o = 0; o < outers.size(); ++o) {
    out[o].x.reserve(size[o]);
    out[o].y.reserve(size[o]);
    append(out[o], outers[o]);
  }
  for (std::size_t h = 0; h < holes.size(); ++h) {
    Contour& to = out[ownerOf[h]];
    appendVertex(to, std::nan(""), std::nan(""));
    append(to, holes[h]);
  }
  // The scratch of many polygons goes back: a thread keeps only what sets of a few need.
  if (size.capacity() + ownerOf.capacity() > (std::size_t{1} << 14)) {
    ownerOf = {}, area = {}, boxes = {}, size = {}, cells = BoxCells();
  }
  return out;
}

}  // namespace

bool SweepPass::inside(Id f) const {
  const bool a = wind_[0][f] > 0, b = wind_[1][f] > 0;
  switch (op_) {
    case BooleanOp::Intersection:
      return a && b;
    case BooleanOp::Union:
      return a || b;
    case BooleanOp::Subtraction:
      return a && !b;
    case BooleanOp::ExclusiveOr:
      return a != b;
  }
  return false;
}

std::optional<PolygonSet> SweepPass::linkResult() {
  auto& kept = kept_;
  roomFor(kept, adj_.size());
  roomFor(used_, adj_.size());
  kept.assign(adj_.size(), 0);
  // Whether each face lies in the result, told once.
  auto& in = in_;
  roomFor(in, faceFirst_.size());
  in.resize(faceFirst_.size());
  for (Id f = 0; f < faceFirst_.size(); ++f) in[f] = inside(f) ? 1 : 0;
  std::size_t keptCount = 0;
  for (Id h = 0; h < adj_.size(); ++h) {
    if (alive_[h >> 1] && in[face_[h]] && !in[face_[h ^ 1u]]) kept[h] = 1, ++keptCount;
  }
  // A vertex of a ring for each kept half-edge and one to close it, rings of three at least.
  roomFor(ringX_, keptCount + keptCount / 3 + 1);
  roomFor(ringY_, keptCount + keptCount / 3 + 1);
  // The result's rings: from each kept half-edge on to the first kept one clockwise from its
  // way back, split where a ring comes back to a node it passed.
  auto& stackAt = part_;
  auto& path = queue_;
  stackAt.assign(nx_.size(), kNone);
  path.clear();
  ringX_.clear();
  ringY_.clear();
  outers_.clear();
  holes_.clear();
  auto& used = used_;
  used.assign(adj_.size(), 0);
  for (Id h0 = 0; h0 < adj_.size(); ++h0) {
    if (!kept[h0] || used[h0]) continue;
    path.clear();
    Id h = h0;
    while (!used[h]) {
      used[h] = 1;
      const Id n = other(h ^ 1u);
      if (stackAt[n] != kNone) {
        emitLoop(path, stackAt[n], stackAt);
      }
      stackAt[n] = static_cast<Id>(path.size());
      path.push_back(n);
      const Id v = other(h), d = degree_[v];
      const Id* around = adj_.data() + start_[v];
      Id g = kNone;
      for (Id j = 1, k = pos_[h ^ 1u]; j <= d; ++j) {
        k = k == 0 ? d - 1 : k - 1;
        if (kept[around[k]]) {
          g = around[k];
          break;
        }
      }
      if (g == kNone) {
        decline(SweepDecline::Inconsistent);
        return std::nullopt;
      }
      h = g;
    }
    if (h != h0) {
      decline(SweepDecline::Inconsistent);
      return std::nullopt;
    }
    emitLoop(path, 0, stackAt);
  }
  std::optional<PolygonSet> result = assemble(ringX_, ringY_, outers_, holes_);
  if (!result) decline(SweepDecline::Inconsistent);
  return result;
}

void SweepPass::emitLoop(LargeList<Id>& path, Id from, LargeList<Id>& stackAt) {
  auto& loop = loop_;
  loop.clear();
  for (std::size_t k = from; k < path.size(); ++k) {
    const Id n = path[k];
    stackAt[n] = kNone;
    while (loop.size() >= 2 && sideOf(nx_[loop[loop.size() - 2]], ny_[loop[loop.size() - 2]],
                                      nx_[loop.back()], ny_[loop.back()], nx_[n], ny_[n]) == 0) {
      loop.pop_back();
    }
    loop.push_back(n);
  }
  path.resize(from);
  // Straight runs across the start.
  std::size_t b = 0;
  for (bool again = true; again && loop.size() - b >= 3;) {
    again = false;
    const std::size_t m = loop.size();
    if (sideOf(nx_[loop[m - 2]], ny_[loop[m - 2]], nx_[loop[m - 1]], ny_[loop[m - 1]], nx_[loop[b]],
               ny_[loop[b]]) == 0) {
      loop.pop_back();
      again = true;
    } else if (sideOf(nx_[loop[m - 1]], ny_[loop[m - 1]], nx_[loop[b]], ny_[loop[b]],
                      nx_[loop[b + 1]], ny_[loop[b + 1]]) == 0) {
      ++b;
      again = true;
    }
  }
  if (loop.size() - b < 3) return;
  auto& x = loopX_;
  auto& y = loopY_;
  x.clear();
  y.clear();
  for (std::size_t k = b; k < loop.size(); ++k)
    x.push_back(nx_[loop[k]]), y.push_back(ny_[loop[k]]);
  const bool ccw = counterClockwise(x, y);
  (ccw ? outers_ : holes_).push_back({ringX_.size(), x.size() + 1});
  ringX_.insert(ringX_.end(), x.begin(), x.end());
  ringY_.insert(ringY_.end(), y.begin(), y.end());
  ringX_.push_back(x.front());
  ringY_.push_back(y.front());
}
}  // namespace calvian::polygon::sweep
