// The rings of the one pass's result, each hole with its outer ring.
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "polygon/ring_winding.h"
#include "polygon/sweep_pass.h"

namespace calvian::polygon::sweep {
namespace {

Contour withHolesOf(Contour outer, const ContourList& holes) {
  for (const Contour& h : holes) {
    appendVertex(outer, std::nan(""), std::nan(""));
    appendRange(outer, h, 0, h.size());
  }
  return outer;
}

// Each hole with the smallest outer ring around it; none when a hole has every vertex on an
// outer ring that might hold it.
std::optional<PolygonSet> assemble(std::vector<Contour> outers, std::vector<Contour> holes) {
  std::vector<ContourList> holesOf(outers.size());
  if (!holes.empty()) {
    std::vector<double> area(outers.size());
    std::vector<Box> boxes(outers.size());
    for (std::size_t o = 0; o < outers.size(); ++o) {
      const Contour& c = outers[o];
      double s = 0;
      Box b{c.x[0], c.x[0], c.y[0], c.y[0]};
      for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        s += (c.x[i] - c.x[0]) * (c.y[i + 1] - c.y[0]) - (c.x[i + 1] - c.x[0]) * (c.y[i] - c.y[0]);
        b.xlo = std::min(b.xlo, c.x[i]), b.xhi = std::max(b.xhi, c.x[i]);
        b.ylo = std::min(b.ylo, c.y[i]), b.yhi = std::max(b.yhi, c.y[i]);
      }
      area[o] = s;
      boxes[o] = b;
    }
    const BoxCells cells(boxes);
    // Outer rings of many vertices get their edges filed in bands when a hole first asks.
    constexpr std::size_t kBandsFrom = 64;
    std::vector<std::unique_ptr<RingBands>> bands(outers.size());
    for (Contour& hole : holes) {
      std::size_t best = outers.size();
      bool decided = false;
      for (std::size_t v = 0; v + 1 < hole.size() && !decided; ++v) {
        const double px = hole.x[v], py = hole.y[v];
        decided = true;
        best = outers.size();
        const auto [first, last] = cells.at(px, py);
        for (const Id* it = first; it != last; ++it) {
          const Box& b = boxes[*it];
          if (px < b.xlo || px > b.xhi || py < b.ylo || py > b.yhi) continue;
          const Contour& c = outers[*it];
          bool on = false;
          int wn = 0;
          if (c.size() > kBandsFrom) {
            if (!bands[*it]) bands[*it] = std::make_unique<RingBands>(c);
            wn = bands[*it]->windingAt(px, py, on);
          } else {
            const auto edgeAt = [&](std::size_t i, double& x0, double& y0, double& x1, double& y1) {
              x0 = c.x[i], y0 = c.y[i], x1 = c.x[i + 1], y1 = c.y[i + 1];
            };
            wn = windingOf(c.size() - 1, edgeAt, px, py, on);
          }
          if (on) {
            decided = false;
            break;
          }
          if (wn != 0 && (best == outers.size() || area[*it] < area[best])) best = *it;
        }
      }
      if (!decided || best == outers.size()) return std::nullopt;
      holesOf[best].push_back(std::move(hole));
    }
  }
  PolygonSet out;
  out.reserve(outers.size());
  for (std::size_t o = 0; o < outers.size(); ++o) {
    out.push_back(withHolesOf(std::move(outers[o]), holesOf[o]));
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
  std::vector<char>& kept = kept_;
  kept.assign(adj_.size(), 0);
  for (Id h = 0; h < adj_.size(); ++h) {
    if (alive_[h >> 1] && inside(face_[h]) && !inside(face_[h ^ 1u])) kept[h] = 1;
  }
  // The result's rings: from each kept half-edge on to the first kept one clockwise from its
  // way back, split where a ring comes back to a node it passed.
  std::vector<Id>& stackAt = part_;
  std::vector<Id>& path = queue_;
  stackAt.assign(nx_.size(), kNone);
  path.clear();
  std::vector<Contour> outers, holes;
  std::vector<char>& used = used_;
  used.assign(adj_.size(), 0);
  for (Id h0 = 0; h0 < adj_.size(); ++h0) {
    if (!kept[h0] || used[h0]) continue;
    path.clear();
    Id h = h0;
    while (!used[h]) {
      used[h] = 1;
      const Id n = other(h ^ 1u);
      if (stackAt[n] != kNone) {
        emitLoop(path, stackAt[n], stackAt, outers, holes);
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
    emitLoop(path, 0, stackAt, outers, holes);
  }
  std::optional<PolygonSet> result = assemble(std::move(outers), std::move(holes));
  if (!result) decline(SweepDecline::Inconsistent);
  return result;
}

void SweepPass::emitLoop(std::vector<Id>& path, Id from, std::vector<Id>& stackAt,
                         std::vector<Contour>& outers, std::vector<Contour>& holes) {
  std::vector<Id>& loop = loop_;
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
  Contour ring;
  ring.x.reserve(loop.size() - b + 1);
  ring.y.reserve(loop.size() - b + 1);
  for (std::size_t k = b; k < loop.size(); ++k) appendVertex(ring, nx_[loop[k]], ny_[loop[k]]);
  std::vector<double>& x = ring.x;
  std::vector<double>& y = ring.y;
  const bool ccw = counterClockwise(x, y);
  appendVertex(ring, x.front(), y.front());
  (ccw ? outers : holes).push_back(std::move(ring));
}
}  // namespace calvian::polygon::sweep
