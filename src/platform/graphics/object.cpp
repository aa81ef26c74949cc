#include "platform/graphics/object.h"

#include <algorithm>

#include "platform/graphics/world.h"

namespace calvian::hg {

namespace {

template <class Vec>
auto lowerById(Vec& v, PropId id) {
  return std::lower_bound(v.begin(), v.end(), id,
                          [](const auto& entry, PropId key) { return entry.first < key; });
}

}  // namespace

const val::Value* Object::findValue(PropId id) const {
  auto it = lowerById(values, id);
  return it != values.end() && it->first == id ? &it->second : nullptr;
}

val::Value& Object::valueRef(PropId id) {
  if (mayMoveAxesLimits(type, id)) ++world().changes;
  auto it = lowerById(values, id);
  if (it == values.end() || it->first != id) it = values.emplace(it, id, val::Value());
  return it->second;
}

void Object::storeValue(PropId id, val::Value v) {
  valueRef(id) = std::move(v);
}

void Object::eraseValue(PropId id) {
  if (mayMoveAxesLimits(type, id)) ++world().changes;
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
