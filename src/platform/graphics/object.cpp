#include "platform/graphics/object.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/graphics/world.h"

namespace calvian::hg {

namespace {

template <class Vec>
auto lowerById(Vec& v, PropId id) {
  return std::lower_bound(v.begin(), v.end(), id,
                          [](const auto& entry, PropId key) { return entry.first < key; });
}

// Room for objects carved from large blocks; a freed object's room goes to the next one made.
// Never destroyed: objects of static worlds may be freed after it would be.
class ObjectPool {
 public:
  void* take() {
    std::lock_guard lock(mutex_);
    if (free_) {
      void* p = free_;
      free_ = *static_cast<void**>(p);
      return p;
    }
    if (used_ == kPerBlock) {
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kPerBlock * sizeof(Object)));
      used_ = 0;
    }
    return blocks_.back().get() + sizeof(Object) * used_++;
  }
  void give(void* p) {
    std::lock_guard lock(mutex_);
    *static_cast<void**>(p) = free_;
    free_ = p;
  }

 private:
  static constexpr std::size_t kPerBlock = 4096;
  std::mutex mutex_;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::size_t used_ = kPerBlock;
  void* free_ = nullptr;
};

ObjectPool& pool() {
  static ObjectPool* p = new ObjectPool;
  return *p;
}

}  // namespace

void* Object::operator new(std::size_t size) {
  return size == sizeof(Object) ? pool().take() : ::operator new(size);
}

void Object::operator delete(void* p, std::size_t size) {
  if (size == sizeof(Object)) {
    pool().give(p);
  } else {
    ::operator delete(p);
  }
}

const val::Value* Object::findValue(PropId id) const {
  auto it = lowerById(values, id);
  if (it != values.end() && it->first == id) return &it->second;
  if (!shared) return nullptr;
  auto s = lowerById(*shared, id);
  return s != shared->end() && s->first == id ? &s->second : nullptr;
}

void Object::detachShared() {
  if (!shared) return;
  Values merged;
  merged.reserve(values.size() + shared->size());
  forEachValue([&](PropId id, const val::Value& v) { merged.emplace_back(id, v); });
  values = std::move(merged);
  shared.reset();
}

namespace {

bool sharesValue(const Object& o, PropId id) {
  if (!o.shared) return false;
  auto s = lowerById(*o.shared, id);
  return s != o.shared->end() && s->first == id;
}

}  // namespace

val::Value& Object::valueRef(PropId id) {
  if (mayMoveAxesLimits(type, id)) ++world().changes;
  if (sharesValue(*this, id)) detachShared();
  auto it = lowerById(values, id);
  if (it == values.end() || it->first != id) it = values.emplace(it, id, val::Value());
  return it->second;
}

void Object::storeValue(PropId id, val::Value v) {
  valueRef(id) = std::move(v);
}

void Object::eraseValue(PropId id) {
  if (mayMoveAxesLimits(type, id)) ++world().changes;
  if (sharesValue(*this, id)) detachShared();
  auto it = lowerById(values, id);
  if (it != values.end() && it->first == id) values.erase(it);
}

const Callback* Object::findCallback(PropId id) const {
  auto it = lowerById(callbacks, id);
  return it != callbacks.end() && it->first == id ? &it->second : nullptr;
}

void Object::storeCallback(PropId id, Callback cb) {
  auto it = lowerById(callbacks, id);
  if (it != callbacks.end() && it->first == id) {
    it->second = std::move(cb);
  } else {
    callbacks.emplace(it, id, std::move(cb));
  }
}

}  // namespace calvian::hg
