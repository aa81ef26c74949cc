#pragma once
// The preferences a start finds after the last session ran on another, larger screen: a
// 1024 × 768 screen, English, the folders in the test's home. Tests add the remembered places
// they move off this screen, then write them where the program reads them at start.
#include <filesystem>

#include "platform/value/mat_file.h"
#include "platform/value/value.h"

namespace calvian::test {

inline val::Value smallerScreenPreferences(const std::filesystem::path& home) {
  val::Value prefs = val::Value::structure();
  prefs.setField("ScreenSize", val::Value(1024.0 * 768.0));
  prefs.setField("Idioma", val::Value("EN"));
  prefs.setField("Directorio", val::Value(home.string()));
  prefs.setField("DirectorioTrabajos", val::Value(home.string()));
  return prefs;
}

inline void saveStartPreferences(const std::filesystem::path& home, const val::Value& prefs) {
  val::saveMat(home / "default.mat", {{"valoresPorDefecto", prefs}});
}

}  // namespace calvian::test
