/*
 * Keeps a session's graphics objects and finds them by the serial number inside their handle. An
 * object is either a table entry of its own or a row in a batch, where it stays compact until
 * something needs a full record. Lookups try the table first and fall back to the batches, which
 * are sorted by first serial so that a binary search finds the row. Changes, reorderings and
 * resizes go into bounded lists, each with a count from which it is complete. All of it belongs to
 * one World at a time, the one that world() returns.
 */
#include "platform/graphics/world.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <stdexcept>

#include "platform/graphics/event_loop.h"
#include "platform/graphics/text_metrics.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::hg {

namespace {

// Returned by reference so that ScopedWorld can swap the pointer. It is one pointer for the whole
// process, not one per thread.
World*& currentWorld() {
  static World* w = nullptr;
  return w;
}

// Without a window system nothing can end a wait.
class HeadlessLoop : public EventLoop {
 public:
  void processEvents() override {}
  // The condition is tested once: a wait that is already over returns normally, any other throws
  // instead of blocking forever.
  void waitUntil(const std::function<bool()>& done, std::string_view what) override {
    if (!done()) throw Error("No event loop is installed to wait for " + std::string(what));
  }
  void pause(double) override {}
  void drawnow() override {}
};

}  // namespace

World::World()
    : fixedMetrics(std::make_unique<FixedTextMetrics>()),
      headlessLoop(std::make_unique<HeadlessLoop>()) {
  rootObject_ = std::make_unique<Object>();
  rootObject_->type = Type::Root;
  rootObject_->handle = kRoot;
  // The root is its own parent, so a walk up the tree has to stop at the root rather than at a
  // missing parent.
  rootObject_->parent = kRoot;
  root_ = rootObject_.get();
  objects_.append(nullptr);  // serial 0 is never given
  batchesChanged();
}

World::~World() {
  // Slots of batch rows are null here, and deleting null does nothing; rows_ frees the batches and
  // rootObject_ the root.
  for (std::size_t serial = 1; serial < objects_.size(); ++serial) delete objects_.at(serial);
}

std::vector<std::unique_ptr<BatchRows>>::const_iterator World::batchAt(std::size_t serial) const {
  // Finds the first batch starting after the serial and steps back one. With batches starting at 5
  // and 20, serial 12 leads to the batch at 5, which holds it only if it has at least 8 rows.
  auto it = std::upper_bound(rows_.begin(), rows_.end(), serial,
                             [](std::size_t s, const auto& b) { return s < b->first(); });
  if (it == rows_.begin()) return rows_.end();
  --it;
  return (*it)->rowOf(serial) < (*it)->count() ? it : rows_.end();
}

void World::forgetRow(std::size_t serial) {
  const auto it = batchAt(serial);
  if (it == rows_.end()) return;
  BatchRows& b = **it;
  const std::size_t r = b.rowOf(serial);
  if (!b.live(r)) return;
  b.gone(r);
  // A batch stays whole while any row lives, so the other rows keep their numbers; it leaves with
  // its last one.
  if (b.liveRows() == 0) {
    rows_.erase(it);
    batchesChanged();
  }
}

void World::reserve(std::size_t count) {
  objects_.reserve(count);
  reserveTold(count);
  Object::reserve(count);
}

void World::reserveTold(std::size_t count) {
  reserveMore(batched, count);  // objects made in a batch wait there to be told
  num::readyPages(batched.data() + batched.size(), count * sizeof(Handle));
}

namespace {

// Lists a change at `at`, or empties the list when it is full and has it start again from there.
template <class Entry>
void listChange(std::vector<Entry>& list, std::uint64_t& from, std::size_t kept, std::uint64_t at,
                Entry entry) {
  // The entry that finds the list full is not stored: its count becomes `from`, and the list
  // vouches only for counts above that.
  if (list.size() == kept) {
    list.clear();
    from = at;
    return;
  }
  list.push_back(entry);
}

}  // namespace

void World::changed(Handle h) {
  ++changes;
  listChange(recentChanges, changedFrom, kKeptChanges, changes, Change{changes, h});
}

void World::reordered(Handle parent, std::size_t newest) {
  // Stamped with the count as it stands; a reordering does not raise it here.
  listChange(recentReorders, reorderedFrom, 256, changes, Reorder{changes, parent, newest});
}

void World::resized(Handle h) {
  ++resizes;
  listChange(recentResizes, resizedFrom, kKeptChanges, resizes, Change{resizes, h});
}

void World::resized(std::span<const Handle> hs) {
  if (hs.size() < kKeptChanges) {
    for (Handle h : hs) resized(h);
    return;
  }
  // More than the list keeps: it starts again after them all.
  resizes += hs.size();
  recentResizes.clear();
  resizedFrom = resizes;
}

void World::changedInTurn(std::size_t count, const std::function<Handle(std::size_t)>& objectOf) {
  // The list fills, then the next change empties it: only the changes after the last emptying
  // are kept.
  std::size_t k = 0;
  const std::size_t untilFull = kKeptChanges - recentChanges.size();
  if (count > untilFull) {
    // Emptyings come every kKeptChanges + 1 changes after the first. From an empty list with count
    // 10000, changes 4096 and 8193 empty it, so the count jumps by 8194 and only the last 1806 are
    // listed.
    const std::size_t lastEmptying =
        untilFull + (count - 1 - untilFull) / (kKeptChanges + 1) * (kKeptChanges + 1);
    changes += lastEmptying + 1;
    recentChanges.clear();
    changedFrom = changes;
    k = lastEmptying + 1;
  }
  for (; k < count; ++k) changed(objectOf(k));
}

namespace {

// Objects keep their handles as four-byte serial numbers.
void requireSerials(std::size_t next, std::size_t count) {
  // The first test keeps the unsigned subtraction from wrapping. The last serial used is next +
  // count - 1: with a largest of 10, three serials from 8 fit and three from 9 throw.
  if (count > HandleSerial::kLargest || next > HandleSerial::kLargest - count + 1)
    throw Error("No more graphics objects can be made in this session");
}

}  // namespace

// Gives a batch row its record, as find does; seeRequired reads the row without making one.
Object& World::require(Handle h) {
  if (Object* o = find(h)) return *o;
  throw Error("Invalid or deleted graphics handle");
}

const Object& World::seeRequired(Handle h, DressedRow& row) const {
  if (const Object* o = see(h, row)) return *o;
  throw Error("Invalid or deleted graphics handle");
}

bool World::live(Handle h) const {
  const std::size_t i = serialIn(h);
  if (i == 0) return h == kRoot;
  std::size_t r = 0;
  return objects_.at(i) || liveRowAt(i, r);
}

BatchRows* World::rowAtSerial(std::size_t serial, std::size_t& row) const {
  BatchRows* b = liveRowAt(serial, row);
  return b && b->waiting(row) ? b : nullptr;
}

BatchRows* World::liveRowAt(std::size_t serial, std::size_t& row) const {
  const auto it = batchAt(serial);
  if (it == rows_.end()) return nullptr;
  row = (*it)->rowOf(serial);
  return (*it)->live(row) ? it->get() : nullptr;
}

Object* World::recordMade(std::size_t serial) {
  std::size_t r = 0;
  BatchRows* b = liveRowAt(serial, r);
  if (!b) return nullptr;
  // recordOf may find a record already there, so the total grows by the difference, not by one.
  const std::size_t before = b->records();
  Object& o = b->recordOf(r);
  recordRows_ += b->records() - before;
  return &o;
}

Object* World::recorded(std::size_t serial) const {
  std::size_t r = 0;
  const BatchRows* b = liveRowAt(serial, r);
  return b ? b->record(r) : nullptr;
}

const Object* World::dressed(std::size_t serial, DressedRow& row) const {
  std::size_t r = 0;
  const BatchRows* b = liveRowAt(serial, r);
  if (!b) return nullptr;
  if (const Object* o = b->record(r)) return o;
  // Remembering the batch and the stamp lets the next lookup with this `row` skip the search. The
  // stamp is compared before batch_ is followed, since that batch may be gone by then.
  row.batch_ = b;
  row.stamp_ = batchesStamp_;
  return &row.dress(*b, r);
}

void World::batchesChanged() {
  // Shared by all worlds, so a row dressed in one world never matches the stamp of another.
  static std::atomic<std::uint64_t> stamps{0};
  batchesStamp_ = ++stamps;
}

BatchRows& World::prepareRows(Type type, HandleSerial parent, std::size_t count) {
  requireSerials(objects_.size(), count);
  // A batch none of whose objects was made holds no serial: the next takes its place.
  if (!rows_.empty() && rows_.back()->count() == 0) rows_.pop_back();
  // The serials are only claimed by keepRows, so nothing else may take one in between or the
  // batch's numbering would no longer match the table.
  rows_.push_back(std::make_unique<BatchRows>(type, parent, objects_.size(), count));
  batchesChanged();
  return *rows_.back();
}

void World::keepRows(BatchRows& rows, std::size_t n) {
  rows.keep(n);
  // The slots stay null, which is what sends lookups on to the batches.
  objects_.appendEmpty(n);
  live_ += n;
}

std::size_t World::emptySerial() {
  const std::size_t serial = objects_.size();
  requireSerials(serial, 1);
  objects_.append(nullptr);
  return serial;
}

void World::addRows(std::unique_ptr<BatchRows> rows) {
  const std::size_t first = rows->first(), count = rows->count();
  // The serials must already exist in the table and lie after the last batch's rows, which keeps
  // rows_ sorted for batchAt. A batch of 3 from serial 5 needs a table of at least 8 slots.
  if (first == 0 || first + count > objects_.size() ||
      (!rows_.empty() && rows_.back()->first() + rows_.back()->count() > first))
    throw std::logic_error("addRows: serials outside the world or among a batch's rows");
  rows_.push_back(std::move(rows));
  batchesChanged();
  live_ += count;
}

void World::announceRows() {
  for (auto& b : rows_) b->announce();
}

Object& World::newObject(Type type) {
  const std::size_t serial = objects_.size();
  requireSerials(serial, 1);
  auto object = std::make_unique<Object>();
  object->type = type;
  object->handle = static_cast<double>(serial) + kFraction;
  // The pointer is released only after the append, so an append that throws does not leak the
  // object.
  objects_.append(object.get());
  ++live_;
  return *object.release();
}

void World::destroy(Handle h) {
  // findWhole rather than find, which would make a record only to discard it.
  Object* o = findWhole(h);
  if (!o && waitingRow(h)) {
    // A row goes without being given a record.
    forgetRow(serialOf(h));
    changed(h);
    ++deletions;
    --live_;
    return;
  }
  if (!o || o == root_) return;
  // Read before the object is freed below.
  if (o->beingDeleted) --deleting;
  const std::size_t serial = serialOf(h);
  if (objects_.at(serial)) {
    delete objects_.release(serial);
  } else {
    --recordRows_;  // a row's record, which goes with its row
  }
  forgetRow(serial);
  changed(h);
  ++deletions;
  --live_;
}

World& world() {
  World*& w = currentWorld();
  if (!w) {
    static World mainWorld;
    w = &mainWorld;
  }
  return *w;
}

// Calling world() creates the main world if there was none, so there is always one to return to.
ScopedWorld::ScopedWorld() : mine_(std::make_unique<World>()), previous_(&world()) {
  currentWorld() = mine_.get();
}

ScopedWorld::~ScopedWorld() {
  // Runs before mine_ is destroyed, so the current pointer never refers to a dead world. Scopes
  // must end in the reverse of the order they began.
  currentWorld() = previous_;
}

}  // namespace calvian::hg
