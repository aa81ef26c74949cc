#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/callback.h"
#include "platform/graphics/handle.h"
#include "platform/graphics/object_type.h"
#include "platform/graphics/prop_id.h"
#include "platform/value/value.h"

namespace calvian::hg {

// Internal to the graphics model: the stored state of one object. Other code reads and writes
// objects through the functions of object_api.h and typed_access.h.

enum class HandleVisibility : std::uint8_t { On, Callback, Off };

// The text objects an axes owns for its title and axis labels.
enum class LabelRole : std::uint8_t { None, Title, XLabel, YLabel, ZLabel };

// Whether a change of this property of an object of this type can move an axes' automatic
// limits: any property of an axes or of what an axes holds, but not the pointer position an
// axes reports nor anything of windows, controls and menus.
inline bool mayMoveAxesLimits(Type type, PropId id) {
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

struct Object {
  Handle handle = kRoot;
  Handle parent = kRoot;
  RareList<Handle> children;  // oldest first; the model shows them newest first
  // Hot properties kept typed.
  std::string tag;
  Type type = Type::Root;
  bool visible = true;
  bool selected = false;
  bool beingDeleted = false;
  bool announced = false;  // observers know of it (set once creation is complete)
  bool marked = false;     // scratch flag of one model operation, false between operations
  HandleVisibility handleVisibility = HandleVisibility::On;
  LabelRole role = LabelRole::None;
  val::Value userData;
  // Other properties that differ from the type's defaults, sorted by id: the object's own, and
  // those it shares with the other objects made in the same batch (never the same id in both).
  // Changing a shared one first gives the object its own copy of them all.
  using Values = std::vector<std::pair<PropId, val::Value>>;
  Values values;
  std::shared_ptr<const Values> shared;
  RareList<std::pair<PropId, Callback>> callbacks;
  // Application data in insertion order.
  RareList<std::pair<std::string, val::Value>> appData;
  // An axes' automatic limits per dimension, valid while the world's change count equals the
  // count they were computed at (computing them reads every child). Made for axes when first
  // asked: drawings hold very many objects that never need it.
  struct AutoLimits {
    std::array<std::uint64_t, 3> at{0, 0, 0};
    std::array<std::array<double, 2>, 3> limits{};
  };
  mutable std::unique_ptr<AutoLimits> autoLimits;

  // Drawings make and delete objects by the million: they come from blocks of the model's own.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  const val::Value* findValue(PropId id) const;
  // Every stored value, own and shared, in id order.
  template <class F>
  void forEachValue(F&& f) const;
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
  auto own = values.begin();
  if (shared) {
    for (const auto& [id, value] : *shared) {
      for (; own != values.end() && own->first < id; ++own) f(own->first, own->second);
      f(id, value);
    }
  }
  for (; own != values.end(); ++own) f(own->first, own->second);
}

}  // namespace calvian::hg
