/*
 * Holds the program's functions in one map by name, built on first use.
 */
#include "platform/graphics/function_registry.h"

#include <map>

namespace calvian::hg {

namespace {

std::map<std::string, ProgramFunction, std::less<>>& table() {
  static std::map<std::string, ProgramFunction, std::less<>> t;
  return t;
}

}  // namespace

void registerFunction(std::string name, ProgramFunction function) {
  // Registering a name again replaces its function.
  table()[std::move(name)] = std::move(function);
}

void unregisterFunction(std::string_view name) {
  auto it = table().find(name);
  if (it != table().end()) table().erase(it);
}

const ProgramFunction* findFunction(std::string_view name) {
  auto it = table().find(name);
  // Points into the map, so it stays valid until this name is unregistered.
  return it != table().end() ? &it->second : nullptr;
}

}  // namespace calvian::hg
