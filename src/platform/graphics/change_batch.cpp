#include "platform/graphics/change_batch.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/object.h"
#include "platform/graphics/world.h"

namespace calvian::hg {
namespace {

struct Pending {
  int depth = 0;
  std::vector<PropertyChange> changes;
};

Pending& pending() {
  static Pending p;
  return p;
}

}  // namespace

ChangeBatch::ChangeBatch() {
  ++pending().depth;
}

ChangeBatch::~ChangeBatch() {
  Pending& p = pending();
  if (--p.depth > 0) return;
  std::vector<PropertyChange> changes = std::move(p.changes);
  p.changes.clear();
  World& w = world();
  // Changes of one object come in runs: each run's object is looked up once.
  Handle last = kRoot;
  bool lastGone = false;
  std::erase_if(changes, [&](const PropertyChange& c) {
    if (c.object != last || last == kRoot) {
      const Object* o = w.find(c.object);
      last = c.object;
      lastGone = !o || o->beingDeleted;
    }
    return lastGone;
  });
  if (changes.empty()) return;
  // A snapshot of the observers: one removed while another is told is not called.
  const std::vector<ModelObserver*> snapshot = w.observers;
  for (ModelObserver* obs : snapshot) {
    const auto& live = world().observers;
    if (std::find(live.begin(), live.end(), obs) != live.end()) obs->propertiesChanged(changes);
  }
}

bool detail::deferChange(Handle object, PropId id) {
  Pending& p = pending();
  if (p.depth == 0) return false;
  p.changes.push_back({object, id});
  return true;
}

void detail::expectChanges(std::size_t count) {
  Pending& p = pending();
  if (p.depth > 0) p.changes.reserve(p.changes.size() + count);
}

}  // namespace calvian::hg
