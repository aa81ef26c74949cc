#pragma once

#include <filesystem>
#include <string>

#include "platform/value/mat_file.h"
#include "platform/value/value.h"

namespace calvian::test {

// A default.mat for a 1024 x 768 screen in the given language, with both folders in `folder`, so
// that the start asks nothing.
inline void writeDefaultsFile(const std::filesystem::path& folder, const std::string& idioma) {
  val::Value r = val::Value::structure();
  r.setField("ScreenSize", val::Value(1024.0 * 768.0));
  r.setField("Idioma", val::Value(idioma));
  r.setField("Directorio", val::Value(folder.string()));
  r.setField("DirectorioTrabajos", val::Value(folder.string()));
  val::saveMat(folder / "default.mat", {{"valoresPorDefecto", r}});
}

}  // namespace calvian::test
