#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics/batch_rows.h"
#include "platform/graphics/callback.h"
#include "platform/graphics/object.h"
#include "platform/graphics/object_table.h"

namespace calvian::hg {

class EventLoop;
class ModelObserver;
class PointWatch;
class TextMetrics;

// An active uiwait/waitfor: which object it waits on and whether it was resumed.
struct WaitFrame {
  Handle object = kRoot;
  bool resumed = false;
};

// A pending ginput: the figure it listens to and what it got.
struct PointRequest {
  Handle figure = kRoot;
  bool done = false;
  double x = 0, y = 0;
  int button = 0;  // 1 left, 2 middle, 3 right, or a key code; 0 for none (Enter)
  bool empty = false;
};

// Internal to the graphics model: every object of the session and the session's state. The
// free functions of the model act on the current world; tests give each test a fresh one with
// ScopedWorld.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The live object of a handle, or nullptr (deleted, never existed, not a handle). A row of a
  // batch (BatchRows) is given its record (BatchRows::recordOf), made the first time, which
  // stays with the row in its batch: for reading alone, see(). Not on several threads at once.
  Object* find(Handle h) {
    const std::size_t i = serialIn(h);
    if (i == 0) return h == kRoot ? root_ : nullptr;
    Object* o = objects_.at(i);
    return o ? o : recordMade(i);
  }
  // The live object of a handle kept as its serial number (children are kept so), or nullptr.
  Object* find(HandleSerial h) {
    const std::size_t i = h.serial();
    if (i == 0) return root_;
    if (i >= objects_.size()) return nullptr;
    Object* o = objects_.at(i);
    return o ? o : recordMade(i);
  }
  // The live object of a handle when it is one already, or nullptr: a row of a batch is given
  // its record when it has one, and stays as it is otherwise. On any thread, while nothing
  // changes.
  Object* findWhole(Handle h) const {
    const std::size_t i = serialIn(h);
    if (i == 0) return h == kRoot ? root_ : nullptr;
    Object* o = objects_.at(i);
    return o || recordRows_ == 0 ? o : recorded(i);
  }
  // The live object for reading, or nullptr: a row of a batch is its record or, lacking one,
  // is dressed in `row`, valid until dressed again or gone. On any thread, while nothing changes.
  const Object* see(Handle h, DressedRow& row) const {
    const std::size_t i = serialIn(h);
    if (i == 0) return h == kRoot ? root_ : nullptr;
    if (const Object* o = dressedAgain(i, row)) return o;
    const Object* o = objects_.at(i);
    return o ? o : dressed(i, row);
  }
  const Object* see(HandleSerial h, DressedRow& row) const {
    const std::size_t i = h.serial();
    if (i == 0) return root_;
    if (const Object* o = dressedAgain(i, row)) return o;
    if (i >= objects_.size()) return nullptr;
    const Object* o = objects_.at(i);
    return o ? o : dressed(i, row);
  }
  // The same, throwing Error when there is none.
  const Object& seeRequired(Handle h, DressedRow& row) const;
  // Whether a handle is of a live object.
  bool live(Handle h) const;
  // The batch holding the row of handle `h` when the row holds nothing beyond what the batch
  // keeps of it (no record), and the row; or nullptr.
  BatchRows* waitingRow(Handle h, std::size_t& row) const {
    const std::size_t i = serialIn(h);
    return i == 0 || objects_.at(i) ? nullptr : rowAtSerial(i, row);
  }
  BatchRows* waitingRow(Handle h) const {
    std::size_t r = 0;
    return waitingRow(h, r);
  }
  // The live object of a handle; throws Error when there is none.
  Object& require(Handle h);
  Object& root() { return *root_; }

  // A new, unlinked object with a fresh handle.
  Object& newObject(Type type);
  // Room for `count` more objects, when many are about to be made.
  void reserve(std::size_t count);
  // Room for `count` more objects waiting to be told to the observers.
  void reserveTold(std::size_t count);
  // Frees an object that has been unlinked from the tree.
  void destroy(Handle h);
  std::size_t liveCount() const { return live_; }
  // The batch holding the row of handle `h`, with a record or without, and the row; or nullptr
  // (an object of its own, or none).
  BatchRows* keptRow(Handle h, std::size_t& row) const {
    const std::size_t i = serialIn(h);
    return i == 0 || objects_.at(i) ? nullptr : liveRowAt(i, row);
  }
  // How many live rows of batches have a record.
  std::size_t rowRecords() const { return recordRows_; }
  // A batch of `count` new objects kept as rows, numbered as `count` calls of newObject would
  // number them, all live until keepRows(n) keeps the first n.
  BatchRows& prepareRows(Type type, HandleSerial parent, std::size_t count);
  void keepRows(BatchRows& rows, std::size_t n);
  // A fresh serial given to no object: it becomes live as a row of addRows.
  std::size_t emptySerial();
  // A filled batch of rows made live, at serials given by emptySerial after every batch's rows.
  void addRows(std::unique_ptr<BatchRows> rows);
  // Marks every batch of rows as told to the observers.
  void announceRows();
  // The serial number a handle was made with, and the handle of a serial number.
  static std::size_t serialOf(Handle h) { return static_cast<std::size_t>(h - kFraction); }
  static Handle handleOf(std::size_t serial) { return static_cast<double>(serial) + kFraction; }
  // Counts the changes that can move an axes' automatic limits (values and visibility of axes
  // and what they hold, children added, removed or reordered); the limits cached on an axes are
  // valid while it stays the same. Starts above 0, the "never" stamp.
  std::uint64_t changes = 1;
  // Counts a change of object `h`: its values, its visibility, its place in the tree or its end.
  void changed(Handle h);
  // As `count` calls of changed(objectOf(k)) for k = 0, 1, ... in turn.
  void changedInTurn(std::size_t count, const std::function<Handle(std::size_t)>& objectOf);
  // The objects changed lately, each with the count its change reached, oldest first: every
  // counted change of an object after `changedFrom` is here. What is worked out from all of an
  // axes' children (its automatic limits) is brought up to date from the few changed since. The
  // list is bounded: when full it is emptied, and starts again from the count then.
  struct Change {
    std::uint64_t at;
    Handle object;
  };
  std::vector<Change> recentChanges;
  std::uint64_t changedFrom = 1;
  // Counts the objects destroyed, and holds how many are being deleted and not yet gone: while
  // the count stays the same and none is part way, every object that was there is still there
  // and none is being deleted.
  std::uint64_t deletions = 0;
  std::size_t deleting = 0;
  // The reorderings of children, each with the count of changes it reached and how many of the
  // parent's newest children it moved (all of them when a whole list was given): the rest kept
  // their places. Bounded like the list above; when full it is emptied and starts again from
  // `reorderedFrom`.
  struct Reorder {
    std::uint64_t at;
    Handle parent;
    std::size_t newest;
  };
  std::vector<Reorder> recentReorders;
  std::uint64_t reorderedFrom = 1;
  void reordered(Handle parent, std::size_t newest);
  // Changes of marker sizes, which move no limits (choosing points restyles them by the million)
  // but set how far from a point a click still takes it: counted and listed as `changes` are.
  std::uint64_t resizes = 1;
  std::vector<Change> recentResizes;
  std::uint64_t resizedFrom = 1;
  void resized(Handle h);
  void resized(std::span<const Handle> hs);

  // Installed services (not owned) and their defaults.
  TextMetrics* metrics = nullptr;
  std::unique_ptr<TextMetrics> fixedMetrics;
  EventLoop* loop = nullptr;
  std::unique_ptr<EventLoop> headlessLoop;
  std::vector<ModelObserver*> observers;
  // The readers that keep points' arrays, told of every point written in place.
  std::vector<PointWatch*> pointWatches;

  // Callbacks running now, innermost last (gcbo, gcbf).
  std::vector<CallContext> callbackStack;
  // Active waits, innermost last.
  std::vector<WaitFrame> waits;
  // The point an active ginput waits for.
  PointRequest* pointRequest = nullptr;
  // Objects created while a CreationBatch is open, not yet told to the observers.
  int batchDepth = 0;
  std::vector<Handle> batched;
  // Presses, releases and keys held while a pause runs (see events.h), and how deep the model
  // is in pauses and in delivering such input.
  int pauseDepth = 0;
  int inputDepth = 0;
  std::vector<std::function<void()>> heldInput;
  // Root-level defaults set with set(0, 'Default<Type><Property>', value).
  std::vector<std::tuple<Type, PropId, val::Value>> defaults;

 private:
  // Handles are serial numbers plus this fraction: never integers, exact in a double.
  static constexpr double kFraction = HandleSerial::kFraction;
  // The objects by serial, owned by the world (serial 0, the root's, is never given).
  ObjectTable objects_;
  std::unique_ptr<Object> rootObject_;
  Object* root_ = nullptr;
  std::size_t live_ = 0;
  // The batches kept as rows, by their first serial.
  std::vector<std::unique_ptr<BatchRows>> rows_;
  std::size_t recordRows_ = 0;

  // The serial of a handle made by this world, or 0.
  std::size_t serialIn(Handle h) const {
    const double n = h - kFraction;
    if (!(n >= 0) || n >= static_cast<double>(objects_.size())) return 0;
    const auto i = static_cast<std::size_t>(n);
    return static_cast<double>(i) == n ? i : 0;
  }
  // The batch holding the row of `serial` when it has no record (and the row), or nullptr.
  BatchRows* rowAtSerial(std::size_t serial, std::size_t& row) const;
  // The batch holding the live row of `serial`, with a record or without (and the row), or
  // nullptr.
  BatchRows* liveRowAt(std::size_t serial, std::size_t& row) const;
  // The record of the row of `serial`, made when the row has none, or nullptr when no live row
  // has that serial.
  Object* recordMade(std::size_t serial);
  // The record of the row of `serial` when it has one, or nullptr.
  Object* recorded(std::size_t serial) const;
  const Object* dressed(std::size_t serial, DressedRow& row) const;
  // The row of `serial` dressed in `row` when it waits in the batch `row` dressed last, or
  // nullptr.
  const Object* dressedAgain(std::size_t serial, DressedRow& row) const {
    if (row.stamp_ != batchesStamp_) return nullptr;
    const std::size_t r = row.batch_->rowOf(serial);
    return r < row.batch_->count() && row.batch_->waiting(r) ? &row.dress(*row.batch_, r) : nullptr;
  }
  // Changes whenever a batch of rows comes or goes, never the same in two worlds.
  std::uint64_t batchesStamp_ = 0;
  void batchesChanged();
  // The batch whose rows take `serial`, or the end of rows_.
  std::vector<std::unique_ptr<BatchRows>>::const_iterator batchAt(std::size_t serial) const;
  // The row of `serial`, whose object is gone, goes too.
  void forgetRow(std::size_t serial);
  static constexpr std::size_t kKeptChanges = 4096;
};

// The current world.
World& world();

// Gives the current scope a fresh world (a new root, no objects) and restores the previous one
// when it ends. Installed services are not carried over.
class ScopedWorld {
 public:
  ScopedWorld();
  ~ScopedWorld();
  ScopedWorld(const ScopedWorld&) = delete;
  ScopedWorld& operator=(const ScopedWorld&) = delete;

 private:
  std::unique_ptr<World> mine_;
  World* previous_;
};

}  // namespace calvian::hg
