#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/callback.h"
#include "platform/graphics/handle.h"
#include "platform/graphics/object_type.h"
#include "platform/graphics/point_table.h"
#include "platform/graphics/prop_id.h"
#include "platform/graphics/stored_value.h"
#include "platform/graphics/tag_text.h"
#include "platform/value/value.h"

namespace calvian::hg {

// Internal to the graphics model: the stored state of one object. Other code reads and writes
// objects through the functions of object_api.h and typed_access.h.

enum class HandleVisibility : std::uint8_t { On, Callback, Off };

// The text objects an axes owns for its title and axis labels.
enum class LabelRole : std::uint8_t { None, Title, XLabel, YLabel, ZLabel };

// Whether a change of this property of an object of this type can move an axes' automatic
// limits: any property of an axes or of what an axes holds, but not the pointer position an
// axes reports, nor how a line or patch is stroked and marked (choosing a million points only
// changes their markers), nor anything of windows, controls and menus.
inline bool mayMoveAxesLimits(Type type, PropId id) {
  switch (id) {
    case prop::LineStyle:
    case prop::LineWidth:
    case prop::Marker:
    case prop::MarkerSize:
    case prop::MarkerEdgeColor:
    case prop::MarkerFaceColor:
    case prop::EdgeColor:
    case prop::FaceColor:
      if (type != Type::Axes) return false;
      break;
    case prop::Color:
      if (type == Type::Line) return false;
      break;
    default:
      break;
  }
  switch (type) {
    case Type::Axes:
      return id != prop::CurrentPoint;
    case Type::Line:
    case Type::Patch:
    case Type::Surface:
    case Type::Text:
    case Type::Rectangle:
    case Type::Image:
    case Type::Light:
      return true;
    default:
      return false;
  }
}

// Room for `extra` more items in a vector-like list, grown by a constant factor: batches and items
// added one after another to the same list cost a constant time per item, not a copy of the list
// each. A small list doubles; a large one grows by an eighth, so that the first object drawn over
// a survey of millions of points does not leave room for millions more. A large list is left an
// eighth to spare beyond what it needs, even when it grows by a whole batch: the objects drawn one
// by one after an import of millions then find room, instead of each import's first follower
// copying the whole list to a new place. The room spare is address space until it is written.
template <class List>
void reserveMore(List& list, std::size_t extra) {
  const std::size_t need = list.size() + extra, room = list.capacity();
  if (need <= room) return;
  constexpr std::size_t kLarge = std::size_t{1} << 16;
  list.reserve(need < kLarge ? std::max(need, 2 * room) : need + need / 8);
}

// A handle kept in four bytes (drawings hold millions of objects): its serial number, 0 for the
// root. Handles are serial numbers plus a fraction (World); a world refuses to number more objects
// than four bytes count, which its table of objects by serial could not hold in memory anyway.
class HandleSerial {
 public:
  static constexpr double kFraction = 1.0 / 4096.0;
  static constexpr std::size_t kLargest = std::numeric_limits<std::uint32_t>::max();

  HandleSerial() = default;
  explicit HandleSerial(Handle h) : serial_(serialOf(h)) {}
  HandleSerial& operator=(Handle h) {
    serial_ = serialOf(h);
    return *this;
  }
  operator Handle() const {  // NOLINT(google-explicit-constructor)
    return serial_ == 0 ? kRoot : static_cast<double>(serial_) + kFraction;
  }
  std::uint32_t serial() const { return serial_; }

 private:
  std::uint32_t serial_ = 0;
  // `h` is the root or a handle the world made.
  static std::uint32_t serialOf(Handle h) {
    return h == kRoot ? 0 : static_cast<std::uint32_t>(h - kFraction);
  }
};

// A list most objects leave empty (children, callbacks, application data): one pointer until it
// is filled. Once filled it keeps its storage, so iterators behave as a vector's.
template <class T>
class RareList {
 public:
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;
  using reverse_iterator = typename std::vector<T>::reverse_iterator;
  using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

  RareList() = default;
  RareList(const RareList& other)
      : items_(other.items_ ? std::make_unique<std::vector<T>>(*other.items_) : nullptr) {}
  RareList(RareList&&) noexcept = default;
  RareList& operator=(const RareList& other) {
    if (this != &other)
      items_ = other.items_ ? std::make_unique<std::vector<T>>(*other.items_) : nullptr;
    return *this;
  }
  RareList& operator=(RareList&&) noexcept = default;
  RareList& operator=(const std::vector<T>& items) {
    made() = items;
    return *this;
  }
  operator std::vector<T>() const { return items_ ? *items_ : std::vector<T>(); }

  bool empty() const { return !items_ || items_->empty(); }
  std::size_t size() const { return items_ ? items_->size() : 0; }
  void resize(std::size_t n) {
    if (n > 0 || items_) made().resize(n);
  }
  std::size_t capacity() const { return items_ ? items_->capacity() : 0; }
  const T* data() const { return items_ ? items_->data() : nullptr; }
  iterator begin() { return items_ ? items_->begin() : none().begin(); }
  iterator end() { return items_ ? items_->end() : none().end(); }
  const_iterator begin() const { return items_ ? items_->cbegin() : none().cbegin(); }
  const_iterator end() const { return items_ ? items_->cend() : none().cend(); }
  reverse_iterator rbegin() { return items_ ? items_->rbegin() : none().rbegin(); }
  reverse_iterator rend() { return items_ ? items_->rend() : none().rend(); }
  const_reverse_iterator rbegin() const { return items_ ? items_->crbegin() : none().crbegin(); }
  const_reverse_iterator rend() const { return items_ ? items_->crend() : none().crend(); }
  const T& back() const { return items_->back(); }
  void push_back(const T& item) { made().push_back(item); }
  void reserve(std::size_t n) {
    if (n > 0) made().reserve(n);
  }
  template <class... A>
  T& emplace_back(A&&... a) {
    return made().emplace_back(std::forward<A>(a)...);
  }
  // `at` is begin() or end() while the list is empty.
  template <class... A>
  iterator emplace(const_iterator at, A&&... a) {
    if (!items_) return made().emplace(made().end(), std::forward<A>(a)...);
    return items_->emplace(at, std::forward<A>(a)...);
  }
  iterator insert(const_iterator at, const T& item) { return emplace(at, item); }
  // `at` is begin() or end() while the list is empty.
  template <class It>
  iterator insert(const_iterator at, It first, It last) {
    if (!items_) return made().insert(made().end(), first, last);
    return items_->insert(at, first, last);
  }
  iterator erase(const_iterator at) { return items_->erase(at); }
  iterator erase(const_iterator first, const_iterator last) {
    return items_ ? items_->erase(first, last) : begin();
  }

 private:
  std::unique_ptr<std::vector<T>> items_;
  static std::vector<T>& none() {
    static std::vector<T> empty;
    return empty;
  }
  std::vector<T>& made() {
    if (!items_) items_ = std::make_unique<std::vector<T>>();
    return *items_;
  }
};

// The members few objects use, in one block made when first needed: callbacks by id (the
// member reads as that list), application data in insertion order, and an axes' automatic limits
// per dimension, valid while the world's change count equals the count they were computed at
// (computing them reads every child).
// What an axes keeps of its children for clicks (child_index.h), freed where it is defined.
class ChildIndex;
struct ChildIndexDeleter {
  void operator()(ChildIndex* index) const;
};
using ChildIndexSlot = std::unique_ptr<ChildIndex, ChildIndexDeleter>;

class RareMembers {
 public:
  using Callbacks = std::vector<std::pair<PropId, Callback>>;
  using AppData = std::vector<std::pair<std::string, val::Value>>;
  using iterator = Callbacks::iterator;
  using const_iterator = Callbacks::const_iterator;
  // The smallest and largest of some values, and an object that holds each of them.
  struct HeldRange {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    Handle loBy = kRoot, hiBy = kRoot;
  };
  struct AutoLimits {
    std::array<std::uint64_t, 3> at{0, 0, 0};
    std::array<std::array<double, 2>, 3> limits{};
    // The children's data extent behind each limit: rounded out to ticks (data) and fitted
    // exactly (images), with the children that reach its ends.
    std::array<HeldRange, 3> data, exact;
    // The automatic color limits, found at the change count `colorAt`.
    std::uint64_t colorAt = 0;
    std::array<double, 2> color{};
  };

  RareMembers() = default;
  RareMembers(RareMembers&&) noexcept = default;
  RareMembers& operator=(RareMembers&&) noexcept = default;

  // The callbacks.
  bool empty() const { return !block_ || block_->callbacks.empty(); }
  std::size_t size() const { return block_ ? block_->callbacks.size() : 0; }
  iterator begin() { return block_ ? block_->callbacks.begin() : none().callbacks.begin(); }
  iterator end() { return block_ ? block_->callbacks.end() : none().callbacks.end(); }
  const_iterator begin() const {
    return block_ ? block_->callbacks.cbegin() : none().callbacks.cbegin();
  }
  const_iterator end() const { return block_ ? block_->callbacks.cend() : none().callbacks.cend(); }
  // `at` is begin() or end() while there are none.
  template <class... A>
  iterator emplace(const_iterator at, A&&... a) {
    if (!block_) return made().callbacks.emplace(made().callbacks.end(), std::forward<A>(a)...);
    return block_->callbacks.emplace(at, std::forward<A>(a)...);
  }
  iterator erase(const_iterator at) { return block_->callbacks.erase(at); }
  iterator erase(const_iterator first, const_iterator last) {
    return block_ ? block_->callbacks.erase(first, last) : begin();
  }

  const AppData& appData() const { return block_ ? block_->appData : none().appData; }
  AppData& appDataToChange() { return made().appData; }
  // The automatic limits, made when first asked for.
  AutoLimits& autoLimits() {
    Block& b = made();
    if (!b.autoLimits) b.autoLimits = std::make_unique<AutoLimits>();
    return *b.autoLimits;
  }
  // An axes' index of its children for clicks, empty until first asked for.
  ChildIndexSlot& childIndex() { return made().childIndex; }
  // The children, oldest first, each kept as its serial number (a survey holds millions): read
  // without making the block, changed through childrenToChange.
  const RareList<HandleSerial>& children() const {
    return block_ ? block_->children : none().children;
  }
  RareList<HandleSerial>& childrenToChange() { return made().children; }
  // Whether the block is made.
  bool held() const { return block_ != nullptr; }
  // The callbacks and application data of another object (automatic limits are the object's own).
  void copyFrom(const RareMembers& other) {
    if (other.empty() && other.appData().empty()) {
      if (block_) {
        block_->callbacks.clear();
        block_->appData.clear();
      }
      return;
    }
    made().callbacks = other.block_->callbacks;
    block_->appData = other.block_->appData;
  }

 private:
  struct Block {
    Callbacks callbacks;
    AppData appData;
    std::unique_ptr<AutoLimits> autoLimits;
    ChildIndexSlot childIndex;
    RareList<HandleSerial> children;
  };
  std::unique_ptr<Block> block_;
  static Block& none() {
    static Block empty;  // never filled
    return empty;
  }
  Block& made() {
    if (!block_) block_ = std::make_unique<Block>();
    return *block_;
  }
};

// The rare members of an object that has none.
inline const RareMembers kNoRareMembers{};

// Property values with their ids, sorted by id.
using PropValues = std::vector<std::pair<PropId, val::Value>>;

struct SharedValues;

// An object's own values, sorted by id: one word while empty, the count and room kept in the
// block with the values (drawings hold millions of objects). The block also holds the object's
// rare members (RareMembers) and the set of values it holds with the other objects of its batch
// (SharedValues, counted), so that an object with none of them spends one word on all, and a
// point of a batch, which has only the set, keeps the set itself in that word. The list's copies,
// moves and assignments concern its values only: the rare members and the set stay with the list
// they were given to until it goes.
class PropValueList {
 public:
  using value_type = std::pair<PropId, val::Value>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  PropValueList() = default;
  PropValueList(const PropValueList& other);
  PropValueList(PropValueList&& other) { takeValues(other); }
  PropValueList& operator=(const PropValueList& other);
  PropValueList& operator=(PropValueList&& other);
  PropValueList& operator=(PropValues&& values);
  ~PropValueList();

  std::size_t size() const { return block() ? block()->size : 0; }
  bool empty() const { return size() == 0; }
  iterator begin() { return items(); }
  iterator end() { return items() + size(); }
  const_iterator begin() const { return items(); }
  const_iterator end() const { return items() + size(); }
  void reserve(std::size_t n) {
    if (n > capacity()) regrow(n);
  }
  void shrink_to_fit();
  template <class... A>
  value_type& emplace_back(A&&... a) {
    if (size() == capacity()) regrow(capacity() == 0 ? 1 : 2 * capacity());
    value_type* at = new (items() + block()->size) value_type(std::forward<A>(a)...);
    ++block()->size;
    return *at;
  }
  template <class... A>
  iterator emplace(const_iterator at, A&&... a) {
    const std::size_t i = static_cast<std::size_t>(at - begin());
    emplace_back(std::forward<A>(a)...);
    std::rotate(begin() + i, end() - 1, end());
    return begin() + i;
  }
  iterator erase(const_iterator at);
  // Removes the values `drop` chooses.
  template <class P>
  void eraseIf(P&& drop) {
    iterator kept = std::remove_if(begin(), end(), drop);
    while (end() != kept) popBack();
  }

  // The rare members: read without making the block, or made (with room for no values) when
  // first needed. Made on a list read as constant too: an axes keeps its automatic limits there
  // while it is read.
  const RareMembers& rare() const { return block() ? block()->rare : kNoRareMembers; }
  RareMembers& rareMade() const {
    if (!block()) regrow(0);
    return block()->rare;
  }

  // The set of values shared with the objects made together, or nullptr.
  const SharedValues* sharedSet() const {
    return word_ & kLoneSet ? reinterpret_cast<const SharedValues*>(word_ & ~kLoneSet)
           : word_          ? block()->shared
                            : nullptr;
  }
  // Puts `set` in place of the set held, counting neither: the caller answers for both
  // (Object::setShared gives a counted set and lets the old one go; a row dressed for reading
  // borrows its batch's look).
  void setSharedUncounted(const SharedValues* set);

 private:
  struct Block {
    std::uint32_t size = 0, capacity = 0;
    RareMembers rare;
    const SharedValues* shared = nullptr;  // counted
  };
  static_assert(sizeof(Block) % alignof(value_type) == 0 && alignof(value_type) <= alignof(Block));
  static_assert(alignof(Block) > 1);
  // The block, or while there is none the shared set with this bit set (sets are aligned too).
  static constexpr std::uintptr_t kLoneSet = 1;
  mutable std::uintptr_t word_ = 0;

  Block* block() const { return word_ & kLoneSet ? nullptr : reinterpret_cast<Block*>(word_); }
  // The shared set, taken from the list uncounted: the caller holds its count.
  const SharedValues* takeShared() const;
  // Makes `b` (or no block) the list's, with the shared set `set` (counted) in it or alone.
  void own(Block* b, const SharedValues* set) const;
  std::size_t capacity() const { return block() ? block()->capacity : 0; }
  value_type* items() const {
    return block() ? reinterpret_cast<value_type*>(block() + 1) : nullptr;
  }
  bool holdsRare() const { return block() && block()->rare.held(); }
  // A new block with room for `capacity` values, the values and rare members moved there.
  void regrow(std::size_t capacity) const;
  void popBack();
  // The values moved from `other`, whose rare members stay where they are; this list holds none.
  void takeValues(PropValueList& other);
  // The values gone, with the block unless it holds rare members.
  void clearValues();
  void release();  // the values, the rare members and the block; the shared set stays
};

// Values held once for the objects made together: those they all share and, for the points of a
// store (BatchRows), the store's table in which each point keeps in a row the values it has on
// its own. The store owns the table: a look only refers to it, through the store's slot.
struct SharedValues {
  PropValues common;
  const TableSlot* tableSlot = nullptr;  // none when the objects share only `common`
  mutable std::atomic<std::uint32_t> refs{0};

  // The table of the store whose rows read these values, or nullptr.
  const PointTable* table() const { return tableSlot ? tableSlot->get() : nullptr; }
};

// An owning pointer to a SharedValues, one word wide (objects are many).
class SharedRef {
 public:
  SharedRef() = default;
  explicit SharedRef(const SharedValues* set) : set_(set) { hold(); }
  SharedRef(const SharedRef& other) : set_(other.set_) { hold(); }
  SharedRef(SharedRef&& other) noexcept : set_(std::exchange(other.set_, nullptr)) {}
  SharedRef& operator=(SharedRef other) noexcept {
    std::swap(set_, other.set_);
    return *this;
  }
  ~SharedRef() { reset(); }
  void reset();
  // The set, which this reference no longer holds: its count passes to the caller.
  const SharedValues* giveUp() { return std::exchange(set_, nullptr); }
  const SharedValues* get() const { return set_; }
  const SharedValues& operator*() const { return *set_; }
  const SharedValues* operator->() const { return set_; }
  explicit operator bool() const { return set_ != nullptr; }
  friend bool operator==(const SharedRef& a, const SharedRef& b) { return a.set_ == b.set_; }
  // Lets go of n holds of `set`, counted by whoever held them; deleted at none left.
  static void dropHolders(const SharedValues* set, std::uint32_t n);

 private:
  const SharedValues* set_ = nullptr;
  void hold() {
    if (set_) set_->refs.fetch_add(1, std::memory_order_relaxed);
  }
};

// A value many objects may hold alike (the layer number of a million points), one word wide.
// Writing a number another object was recently given shares that object's block; a value held
// alone changes in place, so a reference to it keeps reading the object's value.
class SharedValue {
 public:
  SharedValue() = default;
  SharedValue(const SharedValue& other) : block_(other.block_) { hold(); }
  SharedValue(SharedValue&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  SharedValue& operator=(const SharedValue& other) {
    SharedValue copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  SharedValue& operator=(SharedValue&& other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  SharedValue& operator=(val::Value value);
  ~SharedValue() { release(); }

  // Values for many empty holders at once, as assigning them one after another would give them:
  // plan() reads the holders' values in order, each word the bits of a single real number except
  // at the places `others` names (in increasing order), and leaves in each word the block that
  // holder is to take, already counted; the holders then take theirs with takePlanned(), on any
  // core. Nothing else may assign or release values in between.
  static void plan(std::span<std::uint64_t> words,
                   std::span<std::pair<std::size_t, val::Value>> others);
  void takePlanned(std::uint64_t word) { block_ = reinterpret_cast<Block*>(word); }
  // The block held, as a word takePlanned takes; and the block let go without counting it down
  // (a holder that only borrowed it from another with takePlanned).
  std::uint64_t word() const { return reinterpret_cast<std::uint64_t>(block_); }
  void forget() { block_ = nullptr; }

  const val::Value& get() const { return block_ ? block_->value : none(); }
  operator const val::Value&() const { return get(); }
  bool identical(const val::Value& other) const { return get().identical(other); }
  friend bool operator==(const SharedValue& a, const val::Value& b) { return a.get() == b; }

 private:
  struct Block {
    val::Value value;
    std::atomic<std::uint32_t> refs{1};
  };
  static constexpr std::size_t kRecent = 8;
  Block* block_ = nullptr;
  static const val::Value& none();
  // The blocks of the numbers written last, not held: a block leaves when its last holder goes.
  static std::array<Block*, kRecent>& recent();
  static std::size_t& nextRecent();  // the entry of `recent` a new number takes
  void hold() {
    if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void release();
};

struct Object {
  HandleSerial handle;
  HandleSerial parent;
  // Hot properties kept typed.
  TagText tag;
  Type type = Type::Root;
  bool visible : 1 = true;
  bool selected : 1 = false;
  bool beingDeleted : 1 = false;
  bool announced : 1 = false;        // observers know of it (set once creation is complete)
  mutable bool hasRare : 1 = false;  // its rare members are made (see rare())
  HandleVisibility handleVisibility = HandleVisibility::On;
  LabelRole role = LabelRole::None;
  std::uint32_t row = 0;  // the point's row in its store's table (shared()->table()), if any
  SharedValue userData;
  // Other properties that differ from the type's defaults, sorted by id: the object's own, and
  // those it holds with the other objects made in the same batch (shared()), shared or, for a
  // point of a store, in its row of the store's table (never the same id in two places). Changing
  // one of the latter first gives the object its own copy of them all.
  using Values = PropValues;
  PropValueList values;
  // The values held with the objects made in the same batch, or nullptr: kept in the word of the
  // own values (values.sharedSet()).
  const SharedValues* shared() const { return values.sharedSet(); }
  void setShared(SharedRef set);
  // Callbacks by id, with application data, automatic limits and children, in the block of the
  // own values (drawings hold millions of objects with none of them): read without making it, or
  // made when needed. Walks over the tree read them for every object: an object that has none
  // says so itself, without reading the block.
  const RareMembers& rare() const { return hasRare ? values.rare() : kNoRareMembers; }
  RareMembers& rareMade() const {
    hasRare = true;
    return values.rareMade();
  }
  using AutoLimits = RareMembers::AutoLimits;
  // The children, oldest first (the model shows them newest first).
  const RareList<HandleSerial>& children() const { return rare().children(); }
  // The children as handles, oldest first, in a list of its own: a walk over it outlives changes
  // of the children.
  Handles childHandles() const { return Handles(children().begin(), children().end()); }
  RareList<HandleSerial>& childrenToChange() { return rareMade().childrenToChange(); }
  const RareMembers::AppData& appData() const { return rare().appData(); }
  RareMembers::AppData& appDataToChange() { return rareMade().appDataToChange(); }
  AutoLimits& autoLimits() const { return rareMade().autoLimits(); }

  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Drawings make and delete objects by the million: they come from blocks of the model's own.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  // Room made ready for `count` more objects, when many are about to be made.
  static void reserve(std::size_t count);

  // The stored value, own or shared; none when the type's default holds.
  StoredValue findValue(PropId id) const;
  // Its numbers (empty when it is not numeric), read where they lie; nullopt when none is stored.
  std::optional<std::span<const double>> findNumbers(PropId id) const;
  // Every stored value, own and shared, in id order: `f` takes an id and a value, or an id and
  // a StoredValue to tell a number of a table's column from a value that lies in the drawing.
  template <class F>
  void forEachValue(F&& f) const;
  // Where a stored value lies: an own or shared value, or column `column` of the store's table.
  struct Place {
    const val::Value* value = nullptr;
    const PointTable* table = nullptr;
    std::size_t column = 0;
  };
  Place placeOf(PropId id) const;
  // Makes the shared values the object's own.
  void detachShared();
  val::Value& valueRef(PropId id);  // inserts an empty value when missing
  void storeValue(PropId id, val::Value v);
  void eraseValue(PropId id);
  const Callback* findCallback(PropId id) const;
  void storeCallback(PropId id, Callback cb);
};

template <class F>
void Object::forEachValue(F&& f) const {
  // Three lists sorted by id with no id in two of them, merged.
  auto own = values.begin();
  const auto ownEnd = values.end();
  const PropId* rowId = nullptr;
  const PropId* rowEnd = nullptr;
  const PointTable* table = nullptr;
  PropValues::const_iterator common{}, commonEnd{};
  if (const SharedValues* set = shared()) {
    common = set->common.begin();
    commonEnd = set->common.end();
    if ((table = set->table())) {
      rowId = table->ids.data();
      rowEnd = rowId + table->ids.size();
    }
  }
  constexpr std::uint32_t kDone = 0x10000;
  for (;;) {
    const std::uint32_t a = own != ownEnd ? own->first : kDone;
    const std::uint32_t b = rowId != rowEnd ? *rowId : kDone;
    const std::uint32_t c = common != commonEnd ? common->first : kDone;
    if (a < b && a < c) {
      f(own->first, own->second);
      ++own;
    } else if (b < c) {
      const StoredValue v = table->at(row, static_cast<std::size_t>(rowId - table->ids.data()));
      f(*rowId++, v);
    } else if (c < kDone) {
      f(common->first, common->second);
      ++common;
    } else {
      break;
    }
  }
}

}  // namespace calvian::hg
