#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/figure_renderer.h"
#include "platform/render/point_group.h"

namespace calvian::render {
namespace {

// Up to this many changed objects are repainted each in its own box; beyond, everything once.
constexpr std::size_t kFewObjects = 16;

}  // namespace

void FigureRenderer::propertiesChanged(std::span<const hg::PropertyChange> changes) {
  std::vector<hg::PropertyChange> one;  // changes told as single ones
  std::unordered_set<hg::Handle> stale;
  safely([&] {
    for (const hg::PropertyChange& c : changes) {
      const hg::Type t = hg::typeOf(c.object);
      if (paintsItself(t) && c.id != hg::prop::Parent && shows(c.object))
        stale.insert(c.object);
      else
        one.push_back(c);
    }
  });
  if (stale.size() <= kFewObjects) {
    for (const hg::PropertyChange& c : changes) propertyChanged(c.object, c.id);
    return;
  }
  for (const hg::PropertyChange& c : one) propertyChanged(c.object, c.id);
  safely([&] {
    // Many objects changed at once: their items are made again as they are painted, and the
    // whole figure is painted once.
    for (hg::Handle h : stale) {
      dropItem(h);
      const hg::Type t = hg::typeOf(h);
      if (t == hg::Type::Patch || t == hg::Type::Surface || t == hg::Type::Image)
        if (auto st = axes_.find(hg::axesOf(h)); st != axes_.end()) st->second.colorLimits.reset();
    }
    invalidateAll();
  });
}

void FigureRenderer::objectsChanged(std::span<const hg::Handle> objects,
                                    std::span<const hg::PropId> ids) {
  if (std::all_of(ids.begin(), ids.end(), invisibleChange)) return;
  const bool reparented = std::find(ids.begin(), ids.end(), hg::prop::Parent) != ids.end();
  if (reparented || objects.size() * ids.size() <= kFewObjects) {
    ModelObserver::objectsChanged(objects, ids);
    return;
  }
  // Only the looks of points changed: their groups stay and read the looks again.
  const bool looksOnly = std::all_of(ids.begin(), ids.end(), [](hg::PropId id) {
    return invisibleChange(id) || PointGroup::isLook(id);
  });
  std::vector<hg::Handle> others;  // objects that are not drawn items, told one by one
  safely([&] {
    // Read on several cores, part by part; siblings share their axes and figure, so each
    // parent is looked up once in a part. The parts join in the objects' order.
    struct PartReads {
      std::vector<hg::Handle> others, touched, colored;
      std::size_t drawn = 0;
    };
    constexpr std::size_t kPart = std::size_t{1} << 14;
    std::vector<PartReads> parts((objects.size() + kPart - 1) / kPart);
    hg::onEveryCore(parts.size(), [&](std::size_t k) {
      // Read here and put in its place when done, so that neighbouring parts never write the
      // same cache line.
      PartReads r;
      hg::Handle lastParent = NAN, lastAxes = hg::kRoot;
      bool lastShown = false;
      const std::size_t end = std::min(objects.size(), (k + 1) * kPart);
      for (std::size_t i = k * kPart; i < end; ++i) {
        const hg::Handle h = objects[i];
        const hg::Type t = hg::typeOf(h);
        if (!paintsItself(t)) {
          r.others.push_back(h);
          continue;
        }
        const hg::Handle parent = hg::parentOf(h);
        if (parent != lastParent) {
          lastParent = parent;
          lastShown = shows(h);
          lastAxes = lastShown ? hg::axesOf(h) : hg::kRoot;
          if (lastShown &&
              std::find(r.touched.begin(), r.touched.end(), lastAxes) == r.touched.end())
            r.touched.push_back(lastAxes);
        }
        if (!lastShown) continue;
        ++r.drawn;
        if ((t == hg::Type::Patch || t == hg::Type::Surface || t == hg::Type::Image) &&
            (r.colored.empty() || r.colored.back() != lastAxes))
          r.colored.push_back(lastAxes);
      }
      parts[k] = std::move(r);
    });
    std::vector<hg::Handle> touched;
    std::size_t drawn = 0;
    for (const PartReads& r : parts) {
      others.insert(others.end(), r.others.begin(), r.others.end());
      for (hg::Handle ax : r.touched)
        if (std::find(touched.begin(), touched.end(), ax) == touched.end()) touched.push_back(ax);
      drawn += r.drawn;
      for (hg::Handle ax : r.colored)
        if (auto st = axes_.find(ax); st != axes_.end()) st->second.colorLimits.reset();
    }
    if (drawn == 0) return;
    // The items of the changed objects are made again as they are painted.
    if (items_.empty()) {
      // No item of any object to make again.
    } else if (items_.size() * 16 < objects.size()) {
      if (std::is_sorted(objects.begin(), objects.end(), std::greater<>())) {
        // Chosen in the drawing's order, newest first: searched as they come.
        for (auto& [h, item] : items_)
          if (item && std::binary_search(objects.begin(), objects.end(), h, std::greater<>()))
            item.reset();
      } else {
        std::vector<hg::Handle> sorted;
        std::span<const hg::Handle> chosen = objects;
        if (!std::is_sorted(objects.begin(), objects.end())) {
          sorted.assign(objects.begin(), objects.end());
          std::sort(sorted.begin(), sorted.end());
          chosen = sorted;
        }
        for (auto& [h, item] : items_)
          if (item && std::binary_search(chosen.begin(), chosen.end(), h)) item.reset();
      }
    } else {
      for (hg::Handle h : objects)
        if (auto it = items_.find(h); it != items_.end()) it->second.reset();
    }
    for (hg::Handle ax : touched) {
      auto st = axes_.find(ax);
      if (st == axes_.end() || !st->second.content) continue;
      if (looksOnly) {
        for (const std::unique_ptr<PointGroup>& group : st->second.content->groups)
          group->looksChanged();
      } else {
        // The paint order and the groups are made again from the objects as they are now.
        st->second.content.reset();
        if (band_.axes == ax) dropBand();
      }
    }
    invalidateAll();
  });
  for (hg::Handle h : others)
    for (hg::PropId id : ids) propertyChanged(h, id);
}

}  // namespace calvian::render
