#include "platform/graphics/axes_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/image_axis.h"
#include "platform/graphics/model.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/tick_labels.h"
#include "platform/graphics/world.h"

namespace calvian::hg::detail {

using val::Value;

namespace {

constexpr PropId kLim[3] = {prop::XLim, prop::YLim, prop::ZLim};
constexpr PropId kLimMode[3] = {prop::XLimMode, prop::YLimMode, prop::ZLimMode};
constexpr PropId kTick[3] = {prop::XTick, prop::YTick, prop::ZTick};
constexpr PropId kTickMode[3] = {prop::XTickMode, prop::YTickMode, prop::ZTickMode};
constexpr PropId kTickLabel[3] = {prop::XTickLabel, prop::YTickLabel, prop::ZTickLabel};
constexpr PropId kTickLabelMode[3] = {prop::XTickLabelMode, prop::YTickLabelMode,
                                      prop::ZTickLabelMode};
constexpr PropId kData[3] = {prop::XData, prop::YData, prop::ZData};

struct Range {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void add(double v) {
    if (std::isfinite(v)) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  void add(const Value& v) {
    if (v.isNumeric())
      for (double x : v.numbers()) add(x);
  }
  void add(const Range& other) {
    lo = std::min(lo, other.lo);
    hi = std::max(hi, other.hi);
  }
  bool empty() const { return !(lo <= hi); }
};

// A range with a child that reaches each of its ends: while no such child changes, a change of
// the others can only widen it.
struct HeldRange : Range {
  Handle loBy = kRoot, hiBy = kRoot;
  HeldRange() = default;
  explicit HeldRange(const RareMembers::HeldRange& kept) : Range{kept.lo, kept.hi} {
    loBy = kept.loBy;
    hiBy = kept.hiBy;
  }
  RareMembers::HeldRange kept() const { return {lo, hi, loBy, hiBy}; }
  // Another range, reached by `by` or by the children that reach its own ends.
  void add(const Range& other, Handle by) { add(other, by, by); }
  void add(const HeldRange& other) { add(other, other.loBy, other.hiBy); }
  bool heldBy(Handle h) const { return !empty() && (h == loBy || h == hiBy); }

 private:
  void add(const Range& other, Handle lowBy, Handle highBy) {
    if (other.lo < lo) lo = other.lo, loBy = lowBy;
    if (other.hi > hi) hi = other.hi, hiBy = highBy;
  }
};

// The extent of a child's data along one dimension. Images fit the axes exactly (their cells
// reach half a cell beyond the end coordinates); the rest is rounded out to tick steps.
void addChildExtent(const Object& c, int dim, Range& r, Range& exact) {
  switch (c.type) {
    case Type::Line:
    case Type::Patch:
    case Type::Surface:
      if (const StoredValue v = c.findValue(kData[dim])) {
        r.add(*v);
      } else if (dim < 2) {
        r.add(defOf(c, kData[dim]).defaultValue);
      }
      break;
    case Type::Image: {
      if (dim == 2 || storedOrDefault(c, prop::CData)->isEmpty()) break;
      const auto span = imageAxis(c, dim).extent();
      exact.add(span[0]);
      exact.add(span[1]);
      break;
    }
    case Type::Rectangle: {
      if (dim == 2) break;
      const StoredValue p = storedOrDefault(c, prop::Position);
      r.add(p->number(dim));
      r.add(p->number(dim) + p->number(dim + 2));
      break;
    }
    case Type::Text: {
      const StoredValue p = storedOrDefault(c, prop::Position);
      if (word(c, prop::Units) == "data" && c.role == LabelRole::None) r.add(p->number(dim));
      break;
    }
    default:
      break;
  }
}

// The extent of a child along one dimension, added with the child as the one reaching any end
// it moves.
void addHeldExtent(const Object& c, int dim, HeldRange& r, HeldRange& exact) {
  Range own, ownExact;
  addChildExtent(c, dim, own, ownExact);
  r.add(own, c.handle);
  exact.add(ownExact, c.handle);
}

// Colour data holding a colour map index or value per element, not RGB triples (m x n x 3
// CData, n x 3 FaceVertexCData).
bool isIndexedColor(const Value& v, bool perVertexRows) {
  if (!v.isNumeric() || v.isEmpty()) return false;
  const auto& d = v.dims();
  if (perVertexRows) return v.numel() == v.rows();
  return !(d.size() == 3 && d[2] == 3);
}

void addColorData(const Object& c, Range& r) {
  static const PropId mapping = propIdOf("CDataMapping");
  if (word(c, mapping) != "scaled") return;
  const StoredValue cdata = storedOrDefault(c, prop::CData);
  if (isIndexedColor(cdata, false)) r.add(cdata);
  if (c.type == Type::Patch) {
    const StoredValue fv = storedOrDefault(c, prop::FaceVertexCData);
    if (isIndexedColor(fv, true)) r.add(fv);
  }
}

// Where the axis runs on the screen; no room (automatic ticks at the densest step) when it is
// seen end-on, as z in a flat view.
AxisRoom axisRoom(const Object& axes, int dim) {
  const AxesView view(axes.handle);
  if (dim == 2 && view.is2D()) return {};
  const auto& lim = view.limits(dim);
  Point3 a{view.limits(0)[0], view.limits(1)[0], view.is2D() ? 0.0 : view.limits(2)[0]};
  Point3 b = a;
  a[dim] = lim[0];
  b[dim] = lim[1];
  const auto pa = view.toPixelXY(a[0], a[1], a[2]), pb = view.toPixelXY(b[0], b[1], b[2]);
  const double dx = pb[0] - pa[0], dy = pb[1] - pa[1], length = std::hypot(dx, dy);
  if (!(length >= 1) || !(lim[1] > lim[0])) return {};
  return {length / (lim[1] - lim[0]), dx / length, dy / length};
}

}  // namespace

std::vector<double> niceTicks(double lo, double hi) {
  std::vector<double> ticks;
  if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi)) return ticks;
  const double rough = (hi - lo) / 5.0;
  const double p = std::pow(10.0, std::floor(std::log10(rough)));
  double step = p;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * p;
    if ((hi - lo) / step <= 10.0) break;
  }
  const double first = std::ceil(lo / step - 1e-9);
  for (double k = first; k * step <= hi + step * 1e-9; k += 1.0) {
    double t = k * step;
    if (std::fabs(t) < step * 1e-9) t = 0;
    ticks.push_back(t);
  }
  return ticks;
}

namespace {

// The limits an axes in automatic mode takes from its data extent along one dimension.
std::array<double, 2> limitsOfExtent(const Range& r, const Range& exact, int dim) {
  if (r.empty() && exact.empty()) {
    if (dim == 2) return {-1, 1};
    return {0, 1};
  }
  std::array<double, 2> lim{exact.lo, exact.hi};
  if (!r.empty()) {
    if (r.lo == r.hi) {
      lim = {std::min(lim[0], r.lo - 1), std::max(lim[1], r.hi + 1)};
    } else {
      const std::vector<double> t = niceTicks(r.lo, r.hi);
      const double step = t.size() >= 2 ? t[1] - t[0] : (r.hi - r.lo);
      lim = {std::min(lim[0], std::floor(r.lo / step + 1e-9) * step),
             std::max(lim[1], std::ceil(r.hi / step - 1e-9) * step)};
    }
  }
  if (!(lim[1] > lim[0])) return {lim[0] - 1, lim[1] + 1};
  return lim;
}

bool automaticAndStale(const Object& axes, int dim) {
  return word(axes, kLimMode[dim]) != "manual" && axes.autoLimits().at[dim] != world().changes;
}

// Brings the automatic limits of `dim` up to date, with those of the other dimensions that are
// automatic and out of date too: one walk over the children finds them all, and a view that
// needs one soon needs the others.
void refreshAutomatic(const Object& axes, int dim) {
  std::array<bool, 3> want{};
  for (int d = 0; d < 3; ++d)
    want[static_cast<std::size_t>(d)] = d == dim || automaticAndStale(axes, d);
  // Runs of children on several cores; the smallest and largest values do not depend on the
  // order they are met in.
  constexpr std::size_t kChunk = std::size_t{1} << 14;
  const std::size_t n = axes.children().size();
  struct Extent {
    std::array<HeldRange, 3> r, exact;
  };
  std::vector<Extent> parts((n + kChunk - 1) / kChunk);
  const HandleSerial* children = n > 0 ? &*axes.children().begin() : nullptr;
  onEveryCore(parts.size(), [&](std::size_t k) {
    Extent& e = parts[k];
    // The data of lines and patches, found where each batch holds them, once per batch; a
    // missing ZData reads as their default, which is empty.
    ShownValues reader({prop::XData, prop::YData, prop::ZData});
    DressedRow row;
    for (std::size_t i = k * kChunk; i < std::min(n, (k + 1) * kChunk); ++i) {
      const Object* c = world().see(children[i], row);
      if (!c || !c->visible) continue;
      if (c->type == Type::Line || c->type == Type::Patch) {
        const auto data = reader.read(ShownObject(*c));
        for (std::size_t d = 0; d < 3; ++d) {
          if (!want[d]) continue;
          Range own;
          own.add(*data[d]);
          e.r[d].add(own, c->handle);
        }
        continue;
      }
      for (std::size_t d = 0; d < 3; ++d)
        if (want[d]) addHeldExtent(*c, static_cast<int>(d), e.r[d], e.exact[d]);
    }
  });
  std::array<HeldRange, 3> r, exact;
  for (const Extent& e : parts)
    for (std::size_t d = 0; d < 3; ++d) r[d].add(e.r[d]), exact[d].add(e.exact[d]);
  Object::AutoLimits& cache = axes.autoLimits();
  for (int d = 0; d < 3; ++d) {
    const auto k = static_cast<std::size_t>(d);
    if (!want[k]) continue;
    cache.limits[k] = limitsOfExtent(r[k], exact[k], d);
    cache.data[k] = r[k].kept();
    cache.exact[k] = exact[k].kept();
    cache.at[k] = world().changes;
  }
}

// Whether child `h` of `axes`, if it reached an end of `r` or `exact` when they were found,
// still reaches it: shown, still a child, and its data still as far out.
bool stillHolds(const Object& axes, Handle h, int dim, const HeldRange& r, const HeldRange& exact) {
  if (!r.heldBy(h) && !exact.heldBy(h)) return true;
  DressedRow row;
  const Object* c = world().see(h, row);
  if (!c || c->parent != axes.handle || !c->visible) return false;
  Range own, ownExact;
  addChildExtent(*c, dim, own, ownExact);
  const auto reaches = [&](const HeldRange& held, const Range& now) {
    return held.empty() ||
           ((held.loBy != h || now.lo <= held.lo) && (held.hiBy != h || now.hi >= held.hi));
  };
  return reaches(r, own) && reaches(exact, ownExact);
}

// Brings the automatic limits of `dim` up to date from the objects changed since they were
// found, when the world still lists them all and the children that reached the ends of the
// extent still reach them: the extent can then only have grown, by the changed children as they
// are now. A change of the axes itself (its limits set by a pan or a zoom, say) moves no child's
// extent, and the limits follow from the extent alone. False, with nothing changed, when the
// children must be walked.
bool catchUp(const Object& axes, int dim) {
  // Beyond this many changes a walk over all children is as quick as looking at them.
  constexpr std::size_t kMost = 1024;
  const World& w = world();
  Object::AutoLimits& cache = axes.autoLimits();
  const auto k = static_cast<std::size_t>(dim);
  const std::uint64_t since = cache.at[k];
  if (since == 0 || since < w.changedFrom) return false;
  const auto& list = w.recentChanges;
  const auto first =
      std::upper_bound(list.begin(), list.end(), since,
                       [](std::uint64_t at, const World::Change& c) { return at < c.at; });
  if (static_cast<std::size_t>(list.end() - first) > kMost) return false;
  HeldRange r(cache.data[k]), exact(cache.exact[k]);
  for (auto it = first; it != list.end(); ++it) {
    const Handle h = it->object;
    if (h != axes.handle && !stillHolds(axes, h, dim, r, exact)) return false;
  }
  DressedRow row;
  for (auto it = first; it != list.end(); ++it) {
    const Object* c = world().see(it->object, row);
    if (c && c->parent == axes.handle && c->visible) addHeldExtent(*c, dim, r, exact);
  }
  cache.limits[k] = limitsOfExtent(r, exact, dim);
  cache.data[k] = r.kept();
  cache.exact[k] = exact.kept();
  cache.at[k] = w.changes;
  return true;
}

}  // namespace

std::array<double, 2> axesLimits(const Object& axes, int dim) {
  if (word(axes, kLimMode[dim]) == "manual") {
    const StoredValue v = storedOrDefault(axes, kLim[dim]);
    return {v->number(0), v->number(1)};
  }
  if (axes.autoLimits().at[dim] != world().changes && !catchUp(axes, dim))
    refreshAutomatic(axes, dim);
  return axes.autoLimits().limits[dim];
}

bool reachesAutomaticEnd(const Object& axes, Handle child, int dim) {
  if (word(axes, kLimMode[dim]) == "manual") return false;
  axesLimits(axes, dim);
  const auto k = static_cast<std::size_t>(dim);
  const Object::AutoLimits& cache = axes.autoLimits();
  return HeldRange(cache.data[k]).heldBy(child) || HeldRange(cache.exact[k]).heldBy(child);
}

std::array<double, 2> axesColorLimits(const Object& axes) {
  if (word(axes, prop::CLimMode) == "manual") {
    const StoredValue v = storedOrDefault(axes, prop::CLim);
    return {v->number(0), v->number(1)};
  }
  // Kept while nothing that can move them has changed, as the other automatic limits are.
  Object::AutoLimits& cache = axes.autoLimits();
  if (cache.colorAt == world().changes) return cache.color;
  Range r;
  DressedRow row;
  for (Handle h : axes.children()) {
    const Object* c = world().see(h, row);
    if (c && c->visible &&
        (c->type == Type::Patch || c->type == Type::Surface || c->type == Type::Image))
      addColorData(*c, r);
  }
  cache.color = r.empty()      ? std::array<double, 2>{0, 1}
                : r.lo == r.hi ? std::array<double, 2>{r.lo - 1, r.hi + 1}
                               : std::array<double, 2>{r.lo, r.hi};
  cache.colorAt = world().changes;
  return cache.color;
}

std::vector<double> axesTicks(const Object& axes, int dim) {
  if (word(axes, kTickMode[dim]) == "manual") return storedOrDefault(axes, kTick[dim])->toVector();
  const auto lim = axesLimits(axes, dim);
  return fittedTicks(lim[0], lim[1], axisRoom(axes, dim), fontOf(axes.handle));
}

Value axesTickLabels(const Object& axes, int dim) {
  if (word(axes, kTickLabelMode[dim]) == "manual") return *storedOrDefault(axes, kTickLabel[dim]);
  return Value::textRows(tickLabelsFor(axesTicks(axes, dim)).texts);
}

}  // namespace calvian::hg::detail
