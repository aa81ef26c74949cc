#include "platform/graphics/change_batch.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/find_objects.h"
#include "platform/graphics/object.h"
#include "platform/graphics/world.h"

namespace calvian::hg {
namespace {

// One record of an open batch: single changes in the order made, or one write of the same
// properties on many objects.
struct Record {
  std::vector<PropertyChange> changes;
  Handles objects;
  std::span<const Handle> lent;  // the objects when their list is lent instead
  std::vector<PropId> ids;
  // The world and its count of deletions when the record was begun.
  const World* in = &world();
  std::uint64_t deletionsAt = world().deletions;
  bool run() const { return !ids.empty(); }
  std::span<const Handle> runObjects() const { return lent.empty() ? objects : lent; }
};

struct Pending {
  int depth = 0;
  std::vector<Record> records;
};

Pending& pending() {
  static Pending p;
  return p;
}

bool gone(World& w, Handle h) {
  DressedRow row;
  const Object* o = w.see(h, row);
  return !o || o->beingDeleted;
}

// The objects still there; each run of one object is looked up once.
void leaveOutDeleted(Record& r) {
  World& w = world();
  // Nothing deleted since the record was begun and nothing part way: every object in it is
  // still there.
  if (r.in == &w && r.deletionsAt == w.deletions && w.deleting == 0) return;
  if (r.run()) {
    // Deleted objects are rare in a long run: they are looked for on several cores first.
    constexpr std::size_t kPart = std::size_t{1} << 15;
    const std::span<const Handle> objects = r.runObjects();
    const std::size_t parts = (objects.size() + kPart - 1) / kPart;
    std::vector<char> found(parts, 0);
    onEveryCore(parts, [&](std::size_t k) {
      const auto from = objects.begin() + static_cast<std::ptrdiff_t>(k * kPart);
      const auto to =
          objects.begin() + static_cast<std::ptrdiff_t>(std::min(objects.size(), (k + 1) * kPart));
      found[k] = std::any_of(from, to, [&](Handle h) { return gone(w, h); }) ? 1 : 0;
    });
    if (std::find(found.begin(), found.end(), 1) == found.end()) return;
    if (!r.lent.empty()) r.objects.assign(r.lent.begin(), r.lent.end()), r.lent = {};
    std::erase_if(r.objects, [&](Handle h) { return gone(w, h); });
    return;
  }
  Handle last = kRoot;
  bool lastGone = false;
  std::erase_if(r.changes, [&](const PropertyChange& c) {
    if (c.object != last || last == kRoot) {
      last = c.object;
      lastGone = gone(w, c.object);
    }
    return lastGone;
  });
}

}  // namespace

ChangeBatch::ChangeBatch() {
  ++pending().depth;
}

ChangeBatch::~ChangeBatch() {
  Pending& p = pending();
  if (--p.depth > 0) return;
  std::vector<Record> records = std::move(p.records);
  p.records.clear();
  for (Record& r : records) {
    leaveOutDeleted(r);
    if (r.run() ? r.runObjects().empty() : r.changes.empty()) continue;
    // A snapshot of the observers: one removed while another is told is not called.
    const std::vector<ModelObserver*> snapshot = world().observers;
    for (ModelObserver* obs : snapshot) {
      const auto& live = world().observers;
      if (std::find(live.begin(), live.end(), obs) == live.end()) continue;
      if (r.run()) {
        obs->objectsChanged(r.runObjects(), r.ids);
      } else {
        obs->propertiesChanged(r.changes);
      }
    }
  }
}

bool detail::deferChange(Handle object, PropId id) {
  Pending& p = pending();
  if (p.depth == 0) return false;
  if (p.records.empty() || p.records.back().run()) p.records.emplace_back();
  p.records.back().changes.push_back({object, id});
  return true;
}

void detail::deferRun(Handles objects, std::vector<PropId> ids) {
  Pending& p = pending();
  if (objects.empty() || ids.empty()) return;
  Record r;
  r.objects = std::move(objects);
  r.ids = std::move(ids);
  p.records.push_back(std::move(r));
}

void detail::deferLentRun(std::span<const Handle> objects, std::vector<PropId> ids) {
  Pending& p = pending();
  if (objects.empty() || ids.empty()) return;
  Record r;
  r.lent = objects;
  r.ids = std::move(ids);
  p.records.push_back(std::move(r));
}

int detail::openBatches() {
  return pending().depth;
}

}  // namespace calvian::hg
