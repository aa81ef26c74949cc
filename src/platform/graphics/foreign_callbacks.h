#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <tuple>

#include "platform/graphics/handle.h"
#include "platform/graphics/object_type.h"
#include "platform/graphics/prop_id.h"

// Callback texts that arrive with objects read from a file. A file must not drive the program,
// so such a text is kept only where the program itself puts the same text on the same kind of
// object and property.
namespace calvian::hg {

// Callback texts known per kind of object and callback property.
class CallbackTexts {
 public:
  void add(Type type, PropId property, std::string text);
  // Adds every callback text of a tree, hidden objects included (the program's own windows).
  void addFrom(Handle top);
  bool contains(Type type, PropId property, const std::string& text) const;

 private:
  std::set<std::tuple<Type, PropId, std::string>> texts_;
};

// Clears every callback text of a tree that `known` does not hold for its kind of object and
// property, and returns how many were cleared. Empty texts and bound functions stay.
std::size_t clearForeignCallbacks(Handle top, const CallbackTexts& known);

}  // namespace calvian::hg
