/*
 * Reads object properties with their type's defaults, keeps the links between parents and
 * children, and tells observers what happens to objects. Changes, reorderings and deletions are
 * first recorded in the world where it needs them, then told only for announced objects, the root
 * being exempt for changes and reorderings. An object is announced at once together with its
 * subtree or, if it has no children and a CreationBatch is open, when the outermost batch ends.
 * The observers, the point watches and the waiting objects are lists in the shared world().
 */
#include "platform/graphics/model.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "platform/graphics/backend.h"
#include "platform/graphics/change_batch.h"
#include "platform/graphics/newest_children.h"
#include "platform/graphics/point_in_table.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::hg::detail {

using val::Value;

const PropertyDef* findDef(const Object& o, PropId id) {
  return typeTable(o.type).find(id);
}

const PropertyDef& defOf(const Object& o, PropId id) {
  if (const PropertyDef* d = findDef(o, id)) return *d;
  throw Error(std::string(typeName(o.type)) + " objects have no '" + propName(id) + "' property");
}

// The object's own value wins over the default of its type. A property the type does not have
// throws from defOf, so callers need no check for a missing value.
StoredValue storedOrDefault(const Object& o, PropId id) {
  if (StoredValue v = o.findValue(id)) return v;
  return defOf(o, id).defaultValue;
}

std::span<const double> storedNumbers(const Object& o, PropId id) {
  if (const auto numbers = o.findNumbers(id)) return *numbers;
  const Value& v = defOf(o, id).defaultValue;
  // A default that is not numeric gives an empty span rather than an error.
  return v.isNumeric() ? v.numbers() : std::span<const double>();
}

std::string word(const Object& o, PropId id) {
  const StoredValue v = storedOrDefault(o, id);
  return v->str();
}

// Takes the first element of an array and gives 0 for an empty value; a property unknown to the
// type still throws.
double number(const Object& o, PropId id) {
  const StoredValue v = storedOrDefault(o, id);
  return v->isEmpty() ? 0.0 : v->number(0);
}

bool handleShown(const Object& o) {
  switch (o.handleVisibility) {
    case HandleVisibility::On:
      return true;
    case HandleVisibility::Callback:
      if (!world().callbackStack.empty()) return true;
      break;
    case HandleVisibility::Off:
      break;
  }
  // Reached by hidden handles, and by callback ones while no callback runs: the root's
  // ShowHiddenHandles can still show them.
  const StoredValue show = world().root().findValue(prop::ShowHiddenHandles);
  return show && show->isText("on");
}

void linkChild(Object& parent, Object& child) {
  world().changed(child.handle);
  child.parent = parent.handle;
  RareList<HandleSerial>& children = parent.childrenToChange();
  reserveMore(children, 1);
  // Children are kept oldest first, so code that wants the newest, such as unlinkChild, walks the
  // list from its end.
  children.push_back(child.handle);
}

void unlinkChild(Object& parent, Handle child) {
  world().changed(child);
  if (parent.children().empty()) return;
  auto& c = parent.childrenToChange();
  // The newest children are the most often removed (previews, temporary objects).
  for (auto it = c.rbegin(); it != c.rend(); ++it) {
    if (*it == child) {
      // erase needs a forward iterator, and the base of a reverse iterator points one element past
      // it. In [7, 8, 9] with `it` at 8, next(it) is at 7 and its base is at 8.
      c.erase(std::next(it).base());
      return;
    }
  }
}

// The search starts at the object itself, so a figure gives itself. It gives null on meeting the
// root or a parent that is no longer found.
Object* figureObject(Object& o) {
  Object* p = &o;
  while (p && p->type != Type::Figure) {
    if (p->type == Type::Root) return nullptr;
    p = world().find(p->parent);
  }
  return p;
}

Object* axesObject(Object& o) {
  Object* p = &o;
  while (p && p->type != Type::Axes) {
    if (p->type == Type::Root || p->type == Type::Figure) return nullptr;
    p = world().find(p->parent);
  }
  return p;
}

// Calls every observer on a snapshot of the list, so an observer that adds or removes observers
// while it is told does not upset the loop; one removed meanwhile is not called.
template <typename Call>
void tellObservers(Call call) {
  if (world().observers.empty()) return;
  const std::vector<ModelObserver*> snapshot = world().observers;
  for (ModelObserver* obs : snapshot) {
    const auto& live = world().observers;
    if (std::find(live.begin(), live.end(), obs) != live.end()) call(obs);
  }
}

void notifyCreated(const Object& o) {
  tellObservers([&](ModelObserver* obs) { obs->objectCreated(o.handle); });
}

void notifyCreated(Handle parent, const Handles& made) {
  tellObservers([&](ModelObserver* obs) { obs->objectsCreated(parent, made); });
}

void notifyChanged(const Object& o, PropId id) {
  // This comes before the announced test, so the world also learns of changes to objects the
  // observers have not heard of yet.
  if (mayMoveAxesLimits(o.type, id)) world().changed(o.handle);
  if (!o.announced && o.type != Type::Root) return;
  // A true result means the change has been put off, so it must not be told here as well.
  if (deferChange(o.handle, id)) return;
  tellObservers([&](ModelObserver* obs) { obs->propertyChanged(o.handle, id); });
}

void notifyMoving(Handle h) {
  // On a snapshot, as the observers are told: a watch that goes meanwhile is not called.
  if (world().pointWatches.empty()) return;
  const std::vector<PointWatch*> snapshot = world().pointWatches;
  for (PointWatch* watch : snapshot) {
    const auto& live = world().pointWatches;
    if (std::find(live.begin(), live.end(), watch) != live.end()) watch->pointMoving(h);
  }
}

void notifyReordered(const Object& parent) {
  ++world().changes;
  world().reordered(parent.handle, reorderedNewest(parent.handle));
  if (!parent.announced && parent.type != Type::Root) return;
  tellObservers([&](ModelObserver* obs) { obs->childrenReordered(parent.handle); });
}

void notifyDeleting(const Object& o) {
  world().changed(o.handle);
  if (!o.announced) return;
  tellObservers([&](ModelObserver* obs) { obs->objectDeleting(o.handle); });
}

void announceTree(Object& o) {
  // Set before anyone is told, so that a property an observer changes during the call is not held
  // back by notifyChanged. Parents are told before their children.
  o.announced = true;
  notifyCreated(o);
  World& w = world();
  for (Handle h : o.children()) {
    if (Object* c = w.findWhole(h)) {
      announceTree(*c);
    } else if (BatchRows* rows = w.waitingRow(h)) {
      // A row (of a loaded plan) is told as it is, without being given a record.
      rows->announce();
      tellObservers([&](ModelObserver* obs) { obs->objectCreated(h); });
    }
  }
}

void announceCreated(Object& o) {
  // Only childless objects wait for the batch to end; one that already has children is announced
  // at once with its whole subtree.
  if (world().batchDepth > 0 && o.children().empty()) {
    world().batched.push_back(o.handle);
    return;
  }
  announceTree(o);
}

Value onOff(bool on) {
  return Value(on ? "on" : "off");
}

const char* handleVisibilityWord(HandleVisibility hv) {
  switch (hv) {
    case HandleVisibility::On:
      return "on";
    case HandleVisibility::Callback:
      return "callback";
    case HandleVisibility::Off:
      return "off";
  }
  return "on";
}

}  // namespace calvian::hg::detail

namespace calvian::hg {

void addObserver(ModelObserver* observer) {
  auto& obs = world().observers;
  // Null and an observer already in the list are ignored, so each is told once however often it is
  // added.
  if (observer && std::find(obs.begin(), obs.end(), observer) == obs.end()) obs.push_back(observer);
}

void removeObserver(ModelObserver* observer) {
  auto& obs = world().observers;
  obs.erase(std::remove(obs.begin(), obs.end(), observer), obs.end());
}

PointWatch::PointWatch() {
  world().pointWatches.push_back(this);
}

// The world holds bare pointers to the watches, so a watch must leave the list before its memory
// goes.
PointWatch::~PointWatch() {
  auto& watches = world().pointWatches;
  watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

bool PointWatch::registered() const {
  const auto& watches = world().pointWatches;
  return std::find(watches.begin(), watches.end(), this) != watches.end();
}

CreationBatch::CreationBatch() {
  ++world().batchDepth;
}

CreationBatch::~CreationBatch() {
  World& w = world();
  // Batches nest: an inner one only lowers the depth, and the outermost does the telling.
  if (--w.batchDepth > 0) return;
  // The list is taken out first, so a batch that an observer opens while being told fills a fresh
  // list and leaves this one alone.
  std::vector<Handle> made = std::move(w.batched);
  w.batched.clear();
  // The usual batch: every object alive and of one parent, told as it is.
  // Batches kept as rows are told whole.
  w.announceRows();
  if (!made.empty()) {
    DressedRow row;
    const Object* first = w.see(made.front(), row);
    const Handle parent = first ? first->parent : kRoot;
    // Read and marked in parts on every core: a batch may hold a survey's million points.
    constexpr std::size_t kPart = std::size_t{1} << 14;
    std::atomic<bool> oneRun{true};
    num::parallelChunks(made.size(), kPart, 0, [&](std::size_t begin, std::size_t end) {
      // Each chunk dresses rows in a buffer of its own, as chunks may run at the same time.
      DressedRow seen;
      for (std::size_t i = begin; i < end && oneRun.load(std::memory_order_relaxed); ++i) {
        const Object* o = w.see(made[i], seen);
        if (!o || o->beingDeleted || o->parent != parent) oneRun.store(false);
      }
    });
    if (oneRun.load()) {
      // Marking waits until the whole list has passed the check, and comes before the telling so
      // that observers' own changes to these objects are told.
      num::parallelChunks(made.size(), kPart, 0, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
          if (Object* o = w.findWhole(made[i])) o->announced = true;
      });
      detail::tellObservers([&](ModelObserver* obs) { obs->objectsCreated(parent, made); });
      return;
    }
  }
  // The mixed case is told in runs of neighbours with the same parent, keeping the order of
  // creation: parents A, A, B, A make three calls, of 2, 1 and 1 objects. Objects that are gone or
  // being deleted are skipped.
  Handles run;
  Handle parent = kRoot;
  auto tell = [&] {
    if (run.empty()) return;
    detail::tellObservers([&](ModelObserver* obs) { obs->objectsCreated(parent, run); });
    run.clear();
  };
  DressedRow row;
  for (Handle h : made) {
    const Object* o = w.see(h, row);
    if (!o || o->beingDeleted) continue;
    // The run must be told before `parent` is reassigned, because the lambda reads it by
    // reference.
    if (o->parent != parent) tell();
    parent = o->parent;
    if (Object* whole = w.findWhole(h)) whole->announced = true;
    run.push_back(h);
  }
  tell();
}

void setScreen(double widthPixels, double heightPixels, double pixelsPerInch) {
  // Written as a negated test so that NaN is refused too, as it fails every comparison.
  if (!(widthPixels > 0 && heightPixels > 0 && pixelsPerInch > 0))
    throw Error("setScreen: the screen size and resolution must be positive");
  Object& root = world().root();
  // Observers hear of what really changed: a new resolution repaints every window.
  auto update = [&root](PropId id, val::Value v) {
    if (const StoredValue now = detail::storedOrDefault(root, id); now->identical(v)) return;
    // Stored before the notice goes out, so observers that read the property back find the new
    // value.
    root.storeValue(id, std::move(v));
    detail::notifyChanged(root, id);
  };
  const val::Value size = val::Value::row({1, 1, widthPixels, heightPixels});
  update(prop::ScreenSize, size);
  update(propIdOf("MonitorPositions"), size);
  update(prop::ScreenPixelsPerInch, val::Value(pixelsPerInch));
}

}  // namespace calvian::hg
