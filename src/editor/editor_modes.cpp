#include "editor/editor_modes.h"

#include <map>

namespace calvian::editor {
namespace {

struct ModeTable {
  std::vector<Mode> modes;
  std::map<std::string, std::size_t, std::less<>> byName;
};

ModeTable& table() {
  static ModeTable t;
  return t;
}

}  // namespace

void registerMode(Mode mode) {
  ModeTable& t = table();
  const std::size_t index = t.modes.size();
  for (const std::string& name : mode.names) t.byName[name] = index;
  t.modes.push_back(std::move(mode));
}

const Mode* findMode(std::string_view name) {
  const ModeTable& t = table();
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : &t.modes[it->second];
}

void clearModes() {
  table() = ModeTable{};
}

}  // namespace calvian::editor
