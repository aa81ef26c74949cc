/*
 * Keeps graphics objects and their property values in little memory. Object's new and delete draw
 * equal rooms from a pool guarded by a mutex. A property is looked up first in the object's own
 * sorted list, then in the table and the common values of the set it may share with other objects;
 * before a shared property is written or erased, the object copies the values it sees into its own
 * list and leaves the set. That list, the rare members such as callbacks and the pointer to the
 * set hang on one tagged word, so code that frees or replaces the block must carry the set across.
 * Sets and single values are counted, and their last holder deletes them.
 */
#include "platform/graphics/object.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "platform/graphics/find_objects.h"
#include "platform/graphics/marker_reach.h"
#include "platform/graphics/world.h"

// Under AddressSanitizer a freed object's room is poisoned until it is taken again, so that a use
// of a deleted object is reported as with the system allocator.
#if defined(__SANITIZE_ADDRESS__)
#define CALVIAN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CALVIAN_ASAN 1
#endif
#endif
#ifdef CALVIAN_ASAN
#include <sanitizer/asan_interface.h>
#define CALVIAN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CALVIAN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
// The casts to void use both arguments, so a variable needed only for poisoning raises no warning
// in ordinary builds.
#define CALVIAN_POISON(p, n) ((void)(p), (void)(n))
#define CALVIAN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace calvian::hg {

namespace {

// Binary search, so v must be sorted by id. For an absent id it gives the place where that id
// belongs: among 3, 7 and 9, looking for 8 gives the entry of 9. Callers therefore test both end()
// and the id found, and inserting at the result keeps the order.
template <class Vec>
auto lowerById(Vec& v, PropId id) {
  return std::lower_bound(v.begin(), v.end(), id,
                          [](const auto& entry, PropId key) { return entry.first < key; });
}

// Plans hold a million points: every word of an object counts.
static_assert(sizeof(Object) <= 56);

// Room for objects carved from large blocks; a freed object's room goes to the next one made.
// Never destroyed: objects of static worlds may be freed after it would be.
class ObjectPool {
 public:
  void* take() {
    std::lock_guard lock(mutex_);
    // Freed rooms go first, so deleting and making objects in turn takes no new blocks.
    if (free_) return takeFreed();
    roomInLastBlock();
    void* p = blocks_.back().get() + sizeof(Object) * used_++;
    CALVIAN_UNPOISON(p, sizeof(Object));
    return p;
  }
  // Makes room for `count` more objects ready: the blocks are taken at once and their pages
  // touched on every core, so that the system clears them in parallel rather than one at a time
  // as the objects are made (most of the making of a large survey's points).
  void reserve(std::size_t count) {
    std::lock_guard lock(mutex_);
    // Rooms on the freed list are not counted, so this may make more ready than is strictly
    // needed.
    const std::size_t room = (kPerBlock - used_) + spare_.size() * kPerBlock;
    if (count <= room) return;
    // Rounded up to whole blocks: 10000 objects with no room left need (10000 + 4095) / 4096 = 3
    // blocks, which hold 12288.
    std::vector<std::unique_ptr<std::byte[]>> fresh((count - room + kPerBlock - 1) / kPerBlock);
    // Left uninitialized on purpose: clearing the bytes here would touch every page on this one
    // thread before the parallel loop gets to them.
    for (auto& b : fresh) b = std::make_unique_for_overwrite<std::byte[]>(kBlockBytes);
    onEveryCore(fresh.size(), [&](std::size_t k) {
      constexpr std::size_t kPage = 4096;
      for (std::size_t at = 0; at < kBlockBytes; at += kPage) fresh[k][at] = std::byte{0};
      // Poisoned after the touching, since a write into poisoned room would be reported.
      CALVIAN_POISON(fresh[k].get(), kBlockBytes);
    });
    // Taken from the back: the first made is used first.
    spare_.insert(spare_.begin(), std::make_move_iterator(fresh.rbegin()),
                  std::make_move_iterator(fresh.rend()));
  }
  void give(void* p) {
    std::lock_guard lock(mutex_);
    *static_cast<void**>(p) = free_;
    // The freed room itself holds the link to the room freed before it, so the list needs no
    // memory of its own. The link must be written before the room is poisoned.
    free_ = p;
    CALVIAN_POISON(p, sizeof(Object));
  }

 private:
  static constexpr std::size_t kPerBlock = 4096;
  static constexpr std::size_t kBlockBytes = kPerBlock * sizeof(Object);
  std::mutex mutex_;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::vector<std::unique_ptr<std::byte[]>> spare_;  // made ready ahead, the next last
  // Starts as if a last block were full, so the first take() fetches a block and never reads the
  // empty blocks_.
  std::size_t used_ = kPerBlock;
  void* free_ = nullptr;

  // The room freed last (there is one).
  void* takeFreed() {
    void* p = free_;
    // Unpoisoned first, because the link to the next freed room is read from inside this one.
    CALVIAN_UNPOISON(p, sizeof(Object));
    free_ = *static_cast<void**>(p);
    return p;
  }
  // Makes sure the last block has room left, taking a spare one or a new one.
  void roomInLastBlock() {
    if (used_ < kPerBlock) return;
    if (spare_.empty()) {
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockBytes));
      CALVIAN_POISON(blocks_.back().get(), kBlockBytes);
    } else {
      blocks_.push_back(std::move(spare_.back()));
      spare_.pop_back();
    }
    used_ = 0;
  }
};

// Made on first use, so objects built while other statics are being initialized already find it.
ObjectPool& pool() {
  static ObjectPool* p = new ObjectPool;
  return *p;
}

}  // namespace

// Pool rooms fit exactly one Object, so any other size, such as that of a derived type, goes to
// the system allocator. operator delete makes the same choice by size; the two tests must stay
// alike, or room would go back to the wrong owner.
void* Object::operator new(std::size_t size) {
  return size == sizeof(Object) ? pool().take() : ::operator new(size);
}

void Object::reserve(std::size_t count) {
  pool().reserve(count);
}

void Object::operator delete(void* p, std::size_t size) {
  if (size == sizeof(Object)) {
    pool().give(p);
  } else {
    ::operator delete(p);
  }
}

void SharedRef::reset() {
  dropHolders(std::exchange(set_, nullptr), 1);
}

// Gives up n holders at once. fetch_sub returns the count before the subtraction, so only the call
// that takes away the last ones deletes: with 5 holders, dropping 2 leaves the set, and dropping
// the other 3 then returns 3 and deletes it.
void SharedRef::dropHolders(const SharedValues* set, std::uint32_t n) {
  if (!set || n == 0 || set->refs.fetch_sub(n, std::memory_order_acq_rel) != n) return;
  delete set;
}

const val::Value& SharedValue::none() {
  static const val::Value empty;
  return empty;
}

// The blocks most recently made for single numbers, looked through for one to share. The list is
// not counted as a holder, so release() must take a block out before deleting it. No lock guards
// it, so the functions using it must not run at the same time on several threads.
std::array<SharedValue::Block*, SharedValue::kRecent>& SharedValue::recent() {
  static std::array<Block*, kRecent> blocks{};
  return blocks;
}

std::size_t& SharedValue::nextRecent() {
  static std::size_t next = 0;
  return next;
}

// Replaces each word, the bits of a double, with the address of a block holding that number,
// already counted for one holder that the caller takes over. Values in `others` stand in for the
// words at their indexes, which must be ascending, and are moved from. With no recent blocks, the
// numbers 5, 5, 7 make two blocks: that of 5 ends with a count of 2, that of 7 with 1.
void SharedValue::plan(std::span<std::uint64_t> words,
                       std::span<std::pair<std::size_t, val::Value>> others) {
  std::array<Block*, kRecent>& blocks = recent();
  std::size_t& next = nextRecent();
  // The holders each recent block gained, counted once the block leaves the list or at the end;
  // and the bits of the recent blocks that hold a single real number, for a quick comparison.
  std::array<std::uint32_t, kRecent> gained{};
  std::array<std::uint64_t, kRecent> bits{};
  std::array<bool, kRecent> bare{};
  const auto look = [&](std::size_t s) {
    bare[s] = blocks[s] && PointTable::isBareNumber(blocks[s]->value);
    if (bare[s]) bits[s] = std::bit_cast<std::uint64_t>(blocks[s]->value.number(0));
  };
  const auto settle = [&](std::size_t s) {
    if (gained[s] != 0) blocks[s]->refs.fetch_add(gained[s], std::memory_order_relaxed);
    gained[s] = 0;
  };
  for (std::size_t s = 0; s < kRecent; ++s) look(s);
  // A new block for a number, taking its place among the recent ones.
  const auto remember = [&](Block* made) {
    const std::size_t s = next++ % kRecent;
    // The holders gained belong to the block now leaving the slot; counted later, they would go to
    // the new one.
    settle(s);
    blocks[s] = made;
    look(s);
    return s;
  };
  std::size_t other = 0, last = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    Block* taken = nullptr;
    if (other < others.size() && others[other].first == i) {
      val::Value& value = others[other++].second;
      const bool number = value.isDouble() && value.numel() == 1;
      if (number)
        for (std::size_t s = 0; s < kRecent && !taken; ++s)
          if (blocks[s] && blocks[s]->value.identical(value)) {
            ++gained[s];
            taken = blocks[s];
          }
      if (!taken) {
        // A new block starts with a count of one, which stands for this word, so nothing is added
        // to `gained`.
        taken = new Block{std::move(value)};
        if (number) remember(taken);
      }
    } else {
      const std::uint64_t x = words[i];
      // Neighbouring rows often repeat a number, so the slot of the last match is tried before the
      // search. Comparing bits keeps 0 and -0 apart and lets a NaN match one with the same bits,
      // which == would not do.
      if (!(bare[last] && bits[last] == x)) {
        last = kRecent;
        for (std::size_t s = 0; s < kRecent; ++s)
          if (bare[s] && bits[s] == x) {
            last = s;
            break;
          }
      }
      if (last < kRecent) {
        ++gained[last];
        taken = blocks[last];
      } else {
        taken = new Block{val::Value(std::bit_cast<double>(x))};
        last = remember(taken);
      }
    }
    // From here the word is an address and no longer a number.
    words[i] = reinterpret_cast<std::uintptr_t>(taken);
  }
  for (std::size_t s = 0; s < kRecent; ++s) settle(s);
}

SharedValue& SharedValue::operator=(val::Value value) {
  // A sole holder changes its block in place. The block may still be in the recent list, which
  // stays right because lookups compare the value it holds at that moment.
  if (block_ && block_->refs.load(std::memory_order_relaxed) == 1) {
    block_->value = std::move(value);
    return *this;
  }
  // Only single numbers are looked for: they are what many objects hold alike, and cheap to
  // compare.
  const bool number = value.isDouble() && value.numel() == 1;
  std::array<Block*, kRecent>& blocks = recent();
  if (number)
    for (Block* b : blocks) {
      if (!b || !b->value.identical(value)) continue;
      if (b != block_) {
        b->refs.fetch_add(1, std::memory_order_relaxed);
        release();
        block_ = b;
      }
      return *this;
    }
  // Made before the old block is let go, so a failed allocation leaves the old value in place.
  Block* made = new Block{std::move(value)};
  release();
  block_ = made;
  if (number) blocks[nextRecent()++ % kRecent] = made;
  return *this;
}

void SharedValue::release() {
  Block* b = std::exchange(block_, nullptr);
  if (!b || b->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  for (Block*& r : recent())
    if (r == b) r = nullptr;
  delete b;
}

// Copies the values only; the shared set and the rare members stay with `other`.
PropValueList::PropValueList(const PropValueList& other) {
  reserve(other.size());
  for (const value_type& v : other) emplace_back(v);
}

PropValueList::~PropValueList() {
  // release() frees the block but leaves the set in the word, so its holder is dropped separately
  // afterwards.
  release();
  SharedRef::dropHolders(takeShared(), 1);
}

PropValueList& PropValueList::operator=(const PropValueList& other) {
  // Copied into a temporary first, so a copy that throws leaves this list as it was.
  if (this != &other) *this = PropValueList(other);
  return *this;
}

PropValueList& PropValueList::operator=(PropValueList&& other) {
  if (this != &other) {
    clearValues();
    takeValues(other);
  }
  return *this;
}

// The values must come sorted by id, as they are appended in the order given and later found by
// binary search. This list keeps its set and rare members.
PropValueList& PropValueList::operator=(PropValues&& values) {
  clearValues();
  if (capacity() != values.size()) regrow(values.size());
  for (value_type& v : values) emplace_back(std::move(v));
  return *this;
}

// Takes the set out without changing its count; the caller now answers for that holder. The word
// is either the set's address marked with kLoneSet, when there is no block, or the address of a
// block that holds the set's pointer, or 0.
const SharedValues* PropValueList::takeShared() const {
  if (word_ & kLoneSet) {
    return reinterpret_cast<const SharedValues*>(std::exchange(word_, 0) & ~kLoneSet);
  }
  Block* b = block();
  return b ? std::exchange(b->shared, nullptr) : nullptr;
}

void PropValueList::own(Block* b, const SharedValues* set) const {
  if (b) {
    b->shared = set;
    word_ = reinterpret_cast<std::uintptr_t>(b);
  } else {
    word_ = set ? reinterpret_cast<std::uintptr_t>(set) | kLoneSet : 0;
  }
}

// Overwrites the earlier set without dropping its holder, so the caller must have read it before,
// as Object::setShared does.
void PropValueList::setSharedUncounted(const SharedValues* set) {
  own(block(), set);
}

void PropValueList::takeValues(PropValueList& other) {
  Block* theirs = other.block();
  if (!theirs) return;
  if (!other.holdsRare()) {
    // The block changes hands, with this list's rare members and set moved into it; the other
    // list keeps its own set.
    const SharedValues* mine = takeShared();
    if (Block* b = block()) theirs->rare = std::move(b->rare);
    release();
    const SharedValues* kept = other.takeShared();
    other.own(nullptr, kept);
    own(theirs, mine);
    return;
  }
  // The other list's rare members live in its block and must stay there, so the values are moved
  // over one by one. They are appended, which is why the move assignment clears this list first.
  reserve(other.size());
  for (value_type& v : other) emplace_back(std::move(v));
  other.clearValues();
}

void PropValueList::clearValues() {
  if (!block()) return;
  while (block()->size > 0) popBack();
  // A block with rare members is kept, empty of values, since releasing it would destroy them.
  if (!holdsRare()) release();
}

void PropValueList::shrink_to_fit() {
  if (empty() && !holdsRare()) {
    release();
  } else if (size() < capacity()) {
    regrow(size());
  }
}

PropValueList::iterator PropValueList::erase(const_iterator at) {
  const std::size_t i = static_cast<std::size_t>(at - begin());
  std::move(begin() + i + 1, end(), begin() + i);
  popBack();
  return begin() + i;
}

// Moves everything into a new block of exactly this capacity, which must not be below the present
// size. The values lie directly behind the Block header in the same allocation.
void PropValueList::regrow(std::size_t capacity) const {
  void* room = ::operator new(sizeof(Block) + capacity * sizeof(value_type));
  auto* block = new (room) Block{0, static_cast<std::uint32_t>(capacity), {}, nullptr};
  // Taken out before own() writes the new word, which would otherwise lose a set held without a
  // block.
  const SharedValues* set = takeShared();
  if (Block* old = this->block()) {
    auto* moved = reinterpret_cast<value_type*>(block + 1);
    auto* from = reinterpret_cast<value_type*>(old + 1);
    for (std::uint32_t k = 0; k < old->size; ++k) {
      new (moved + block->size++) value_type(std::move(from[k]));
      from[k].~value_type();
    }
    old->size = 0;
    block->rare = std::move(old->rare);
    old->~Block();
    ::operator delete(old);
  }
  own(block, set);
}

void PropValueList::popBack() {
  (items() + block()->size - 1)->~value_type();
  --block()->size;
}

// Destroys the values and the rare members along with the block; the set alone outlives it, held
// in the word.
void PropValueList::release() {
  Block* b = block();
  if (!b) return;
  while (b->size > 0) popBack();
  const SharedValues* set = b->shared;
  b->~Block();
  ::operator delete(b);
  own(nullptr, set);
}

// An own value hides a shared one of the same id, and a table column hides a common value. The
// result names a value, or a table and column to be read at this object's row, or nothing.
Object::Place Object::placeOf(PropId id) const {
  auto it = lowerById(values, id);
  if (it != values.end() && it->first == id) return {&it->second};
  const SharedValues* set = shared();
  if (!set) return {};
  if (const PointTable* table = set->table())
    if (const std::size_t k = table->columnOf(id); k < table->ids.size())
      return {nullptr, table, k};
  auto s = lowerById(set->common, id);
  if (s != set->common.end() && s->first == id) return {&s->second};
  return {};
}

StoredValue Object::findValue(PropId id) const {
  const Place p = placeOf(id);
  if (p.value) return *p.value;
  return p.table ? p.table->at(row, p.column) : StoredValue();
}

// nullopt means the property is not stored at all, while an empty span can mean a value that is
// not numeric.
std::optional<std::span<const double>> Object::findNumbers(PropId id) const {
  const Place p = placeOf(id);
  if (p.value) return p.value->isNumeric() ? p.value->numbers() : std::span<const double>();
  if (p.table) return p.table->numbersAt(row, p.column);
  return std::nullopt;
}

void Object::setShared(SharedRef set) {
  const SharedValues* was = shared();
  values.setSharedUncounted(set.giveUp());
  // Dropped last and by one holder, so being given the set it already has leaves the object
  // holding it.
  SharedRef::dropHolders(was, 1);
}

// The values are copied before the set is dropped, as this object may be its last holder.
// forEachValue has to give ids in ascending order for the merged list to be searchable. The
// reserved size is an upper limit, since own values may hide shared ones.
void Object::detachShared() {
  const SharedValues* set = shared();
  if (!set) return;
  Values merged;
  merged.reserve(values.size() + set->common.size() +
                 (set->table() ? set->table()->ids.size() : 0));
  forEachValue([&](PropId id, const val::Value& v) { merged.emplace_back(id, v); });
  values = std::move(merged);
  setShared({});
  // A row means something only within a set's table.
  row = 0;
}

namespace {

bool sharesValue(const Object& o, PropId id) {
  const SharedValues* set = o.shared();
  if (!set) return false;
  if (const PointTable* table = set->table())
    if (std::binary_search(table->ids.begin(), table->ids.end(), id)) return true;
  auto s = lowerById(set->common, id);
  return s != set->common.end() && s->first == id;
}

}  // namespace

// The world is told before the caller writes through the reference. An absent property is inserted
// as an empty value at its sorted place. The reference holds only until the list next changes, as
// growing moves the values.
val::Value& Object::valueRef(PropId id) {
  if (mayMoveAxesLimits(type, id)) world().changed(handle);
  if (changesMarkerReach(id)) world().resized(handle);
  if (sharesValue(*this, id)) detachShared();
  auto it = lowerById(values, id);
  if (it == values.end() || it->first != id) it = values.emplace(it, id, val::Value());
  return it->second;
}

void Object::storeValue(PropId id, val::Value v) {
  valueRef(id) = std::move(v);
}

void Object::eraseValue(PropId id) {
  if (mayMoveAxesLimits(type, id)) world().changed(handle);
  if (changesMarkerReach(id)) world().resized(handle);
  // Without leaving the set first, the shared value would still be found after the erase.
  if (sharesValue(*this, id)) detachShared();
  auto it = lowerById(values, id);
  if (it != values.end() && it->first == id) values.erase(it);
}

const Callback* Object::findCallback(PropId id) const {
  const RareMembers& callbacks = rare();
  auto it = lowerById(callbacks, id);
  return it != callbacks.end() && it->first == id ? &it->second : nullptr;
}

// Inserting at the place found keeps the callbacks sorted for findCallback; a callback already
// stored under the id is replaced.
void Object::storeCallback(PropId id, Callback cb) {
  RareMembers& callbacks = rareMade();
  auto it = lowerById(callbacks, id);
  if (it != callbacks.end() && it->first == id) {
    it->second = std::move(cb);
  } else {
    callbacks.emplace(it, id, std::move(cb));
  }
}

}  // namespace calvian::hg
