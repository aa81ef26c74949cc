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

struct Object {
  Type type = Type::Root;
  Handle handle = kRoot;
  Handle parent = kRoot;
  std::vector<Handle> children;  // oldest first; the model shows them newest first
  // Hot properties kept typed.
  std::string tag;
  bool visible = true;
  bool selected = false;
  bool beingDeleted = false;
  bool announced = false;  // observers know of it (set once creation is complete)
  bool marked = false;     // scratch flag of one model operation, false between operations
  HandleVisibility handleVisibility = HandleVisibility::On;
  LabelRole role = LabelRole::None;
  val::Value userData;
  // Other properties that differ from the type's defaults, sorted by id.
  std::vector<std::pair<PropId, val::Value>> values;
  std::vector<std::pair<PropId, Callback>> callbacks;
  // Application data in insertion order.
  std::vector<std::pair<std::string, val::Value>> appData;
  // An axes' automatic limits per dimension, valid while the world's change count equals the
  // count they were computed at (computing them reads every child). Made for axes when first
  // asked: drawings hold very many objects that never need it.
  struct AutoLimits {
    std::array<std::uint64_t, 3> at{0, 0, 0};
    std::array<std::array<double, 2>, 3> limits{};
  };
  mutable std::unique_ptr<AutoLimits> autoLimits;

  const val::Value* findValue(PropId id) const;
  val::Value& valueRef(PropId id);  // inserts an empty value when missing
  void storeValue(PropId id, val::Value v);
  void eraseValue(PropId id);
  const Callback* findCallback(PropId id) const;
  void storeCallback(PropId id, Callback cb);
};

}  // namespace calvian::hg
