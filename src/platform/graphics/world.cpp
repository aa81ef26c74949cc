#include "platform/graphics/world.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "platform/graphics/event_loop.h"
#include "platform/graphics/text_metrics.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::hg {

namespace {

World*& currentWorld() {
  static World* w = nullptr;
  return w;
}

// Without a window system nothing can end a wait.
class HeadlessLoop : public EventLoop {
 public:
  void processEvents() override {}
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
  rootObject_->parent = kRoot;
  root_ = rootObject_.get();
  objects_.append(nullptr);  // serial 0 is never given
}

World::~World() {
  for (std::size_t serial = 1; serial < objects_.size(); ++serial) delete objects_.at(serial);
}

void World::reserve(std::size_t count) {
  objects_.reserve(count);
  reserveMore(batched, count);  // objects made in a batch wait there to be told
  num::readyPages(batched.data() + batched.size(), count * sizeof(Handle));
  Object::reserve(count);
}

namespace {

// Lists a change at `at`, or empties the list when it is full and has it start again from there.
template <class Entry>
void listChange(std::vector<Entry>& list, std::uint64_t& from, std::size_t kept, std::uint64_t at,
                Entry entry) {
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
  if (count > HandleSerial::kLargest || next > HandleSerial::kLargest - count + 1)
    throw Error("No more graphics objects can be made in this session");
}

}  // namespace

void World::prepareObjects(std::size_t count) {
  requireSerials(objects_.size(), count);
  placed_.assign(count, 0);
  rooms_ = Object::takeRooms(count);
  // What keepObjects needs, made ready here: it allocates nothing.
  objects_.readySideBySide(rooms_);
  roomStarts_.clear();
  std::size_t at = 0;
  for (const Object::RoomRun& run : rooms_) {
    roomStarts_.push_back(at);
    at += run.second;
  }
  placeFrom_ = objects_.size();
  placing_ = count;
}

Object& World::placeObject(std::size_t i, Type type) {
  const std::size_t r = static_cast<std::size_t>(
      std::upper_bound(roomStarts_.begin(), roomStarts_.end(), i) - roomStarts_.begin() - 1);
  std::byte* room = rooms_[r].first + (i - roomStarts_[r]) * sizeof(Object);
  const std::size_t serial = placeFrom_ + i;
  auto* object = ::new (room) Object;
  object->type = type;
  object->handle = static_cast<double>(serial) + kFraction;
  placed_[i] = 1;
  return *object;
}

void World::keepObjects(std::size_t n) {
  // The first n take their serials run by run of rooms; the others go, made or not.
  for (std::size_t r = 0; r < rooms_.size() && roomStarts_[r] < n; ++r)
    objects_.appendSideBySide(rooms_[r].first, std::min(rooms_[r].second, n - roomStarts_[r]));
  std::size_t r = 0;
  for (std::size_t i = n; i < placing_; ++i) {
    while (r + 1 < roomStarts_.size() && roomStarts_[r + 1] <= i) ++r;
    std::byte* room = rooms_[r].first + (i - roomStarts_[r]) * sizeof(Object);
    if (placed_[i])
      delete reinterpret_cast<Object*>(room);
    else
      Object::giveRoom(room);
  }
  live_ += n;
  rooms_.clear();
  roomStarts_.clear();
  std::vector<std::uint8_t>().swap(placed_);
  placing_ = 0;
}

Object& World::require(Handle h) {
  if (Object* o = find(h)) return *o;
  throw Error("Invalid or deleted graphics handle");
}

Object& World::newObject(Type type) {
  const std::size_t serial = objects_.size();
  requireSerials(serial, 1);
  auto object = std::make_unique<Object>();
  object->type = type;
  object->handle = static_cast<double>(serial) + kFraction;
  objects_.append(object.get());
  ++live_;
  return *object.release();
}

void World::destroy(Handle h) {
  Object* o = find(h);
  if (!o || o == root_) return;
  if (o->beingDeleted) --deleting;
  delete objects_.release(static_cast<std::size_t>(h - kFraction));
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

ScopedWorld::ScopedWorld() : mine_(std::make_unique<World>()), previous_(&world()) {
  currentWorld() = mine_.get();
}

ScopedWorld::~ScopedWorld() {
  currentWorld() = previous_;
}

}  // namespace calvian::hg
