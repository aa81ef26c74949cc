#include <unordered_set>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/figure_renderer.h"

namespace calvian::render {
namespace {

// Objects painted from their own properties, whose drawn item a change makes stale.
bool paintsItself(hg::Type t) {
  switch (t) {
    case hg::Type::Line:
    case hg::Type::Patch:
    case hg::Type::Surface:
    case hg::Type::Text:
    case hg::Type::Rectangle:
    case hg::Type::Image:
      return true;
    default:
      return false;
  }
}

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

}  // namespace calvian::render
