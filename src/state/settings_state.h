#pragma once

#include <string>

// Program-wide variables that the small settings actions reset.
namespace calvian {

struct SettingsState {
  // The mode and the tool window that started the pick in progress ("" when none); the drawing
  // editor and the tool windows set them, the cancel of a pick clears them.
  std::string venimosDe;
  std::string venimosDeMenu;
};

inline SettingsState& settingsState() {
  static SettingsState s;
  return s;
}

}  // namespace calvian
