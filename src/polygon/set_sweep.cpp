#include "polygon/set_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "polygon/ring_winding.h"
#include "polygon/sweep_pass.h"

namespace calvian::polygon {
namespace sweep {

void SweepPass::roomForSets(const PolygonSet& a, const PolygonSet& b) {
  std::size_t vertices = 0, rings = 0;
  for (const PolygonSet* set : {&a, &b}) {
    for (const Contour& p : *set) {
      vertices += p.size();
      rings += 1 + static_cast<std::size_t>(std::count_if(p.x.begin(), p.x.end(),
                                                          [](double v) { return std::isnan(v); }));
    }
  }
  roomFor(edges_, vertices);
  roomFor(rings_, rings);
  // Small sets reserve about what they use: the room reserved beyond it would set the lists
  // after it on further fresh pages.
  roomFor(splits_, (arena_.size() != 0 ? 4 : 1) * vertices);
}

bool SweepPass::readSet(const PolygonSet& set, int s) {
  auto& x = loopX_;
  auto& y = loopY_;
  for (const Contour& p : set) {
    int ringInPolygon = 0;
    std::size_t k = 0;
    while (k <= p.size()) {
      x.clear();
      y.clear();
      for (; k < p.size() && !std::isnan(p.x[k]); ++k) {
        const double px = (p.x[k] - ox_) + 0.0, py = (p.y[k] - oy_) + 0.0;
        if (!std::isfinite(px) || !std::isfinite(py)) return decline(SweepDecline::NotFinite);
        if (!x.empty() && x.back() == px && y.back() == py) continue;
        x.push_back(px);
        y.push_back(py);
      }
      ++k;  // past the NaN, or the end
      while (x.size() > 1 && x.back() == x.front() && y.back() == y.front()) {
        x.pop_back();
        y.pop_back();
      }
      const bool outer = ringInPolygon++ == 0;
      if (x.size() < 3) {
        if (outer) break;  // no polygon: its holes go with it
        continue;
      }
      addRing(x, y, s, outer == counterClockwise(x, y) ? 1 : -1);
    }
  }
  return true;
}

void SweepPass::addRing(const std::vector<double>& x, const std::vector<double>& y, int s,
                        int weight) {
  // The box in values of their own and the ring written whole at the end: fields of a ring on
  // the stack written one by one in the loop, then the ring copied, would wait for those writes.
  double xlo = x[0], xhi = x[0], ylo = y[0], yhi = y[0];
  const Id ring = static_cast<Id>(rings_.size()), first = static_cast<Id>(edges_.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const std::size_t j = i + 1 == x.size() ? 0 : i + 1;
    edges_.push_back({x[i], y[i], x[j], y[j], ring, static_cast<std::int8_t>(s),
                      static_cast<std::int8_t>(weight)});
    xlo = std::min(xlo, x[i]), xhi = std::max(xhi, x[i]);
    ylo = std::min(ylo, y[i]), yhi = std::max(yhi, y[i]);
  }
  rings_.push_back({first, static_cast<Id>(x.size()), kNone, kNone, static_cast<std::int8_t>(s),
                    static_cast<std::int8_t>(weight), xlo, xhi, ylo, yhi});
}

}  // namespace sweep

namespace {
thread_local PairFinding tPairFinding = PairFinding::Chosen;
}  // namespace

PairFindingScope::PairFindingScope(PairFinding how) : outer_(tPairFinding) {
  tPairFinding = how;
}
PairFindingScope::~PairFindingScope() {
  tPairFinding = outer_;
}
PairFinding pairFinding() {
  return tPairFinding;
}

SweepOutcome sweepOperation(BooleanOp op, const PolygonSet& a, const PolygonSet& b, double tol,
                            double ox, double oy) {
  // The pass of this thread, kept from call to call with the room of its lists; made anew, with
  // one arena for all its lists, for sets larger than it was made for.
  thread_local std::optional<sweep::SweepPass> pass;
  std::size_t vertices = 0;
  for (const PolygonSet* set : {&a, &b}) {
    for (const Contour& p : *set) vertices += p.size();
  }
  if (!pass || !pass->madeFor(vertices)) {
    pass.reset();
    pass.emplace(vertices);
  }
  SweepOutcome outcome;
  {
    const ArenaScope scope(pass->arena());
    pass->reset(op, tol, ox, oy);
    outcome = pass->run(a, b);
  }
  if (pass->large()) pass.reset();
  return outcome;
}

const char* declineName(SweepDecline why) {
  switch (why) {
    case SweepDecline::None:
      return "taken";
    case SweepDecline::NotFinite:
      return "not finite";
    case SweepDecline::NearContact:
      return "near contact";
    case SweepDecline::Overlapping:
      return "overlapping";
    case SweepDecline::Spread:
      return "spread";
    case SweepDecline::Inconsistent:
      return "inconsistent";
  }
  return "?";
}

}  // namespace calvian::polygon
