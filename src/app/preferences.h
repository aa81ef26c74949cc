#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/value/value.h"

// The preferences record valoresPorDefecto, kept as the only variable of default.mat in the
// user's folder. At start it is read, discarded when it was saved on a screen with another pixel
// count, repaired, completed with the defaults of the fields it lacks, saved, and a few fields are
// reset; the exit saves it again.
namespace calvian {

// What the defaults and checks depend on.
struct PreferenceContext {
  double screenPixels = 0;              // width x height of the screen in pixels
  std::filesystem::path currentFolder;  // default job and data folder
  std::filesystem::path userFolder;     // default program folder (context help)
  std::filesystem::path shareFolder;    // default help location
  // Whether a program can be found on the command path (the DXF/DWG converter).
  std::function<bool(const std::string&)> programFound;
};

// The name of the DXF/DWG converter looked for at start and its default parameters.
inline constexpr const char* kConverterProgram = "dconvertcon";
inline constexpr const char* kConverterParameters = " -acad14 -dwg";

// One field and its default, in the order in which the completion checks them.
struct PreferenceDefault {
  std::string name;
  val::Value value;
};
// The defaults, with the texts of the current language (directorioPorDefecto, HelpHome) and the
// folders of the context. UltimosArchivos and the converter fields follow rules of their own and
// are not in the list.
std::vector<PreferenceDefault> preferenceDefaults(const PreferenceContext& ctx);

// Reads the record from the file: a missing or unreadable file, a file without a record, or a
// record saved on a screen with another pixel count (or none) gives an empty value. A
// `Directorio` that is no longer a folder is repaired (a record without one gets the user folder).
// A record in use is saved back at once when `save` is given.
val::Value readPreferences(const std::filesystem::path& file, const PreferenceContext& ctx,
                           const std::function<void(const val::Value&)>& save = {});

// Gives every missing field its default, in the order of the defaults, then UltimosArchivos
// (NumeroUltimosArchivos slots "1") and the converter: a stored converter that can still be
// found stays; otherwise, when the default converter cannot be found either, DXF2DWG and
// DXF2DWGparameters name it with the default parameters (replacing what was stored); when it is
// found, a record without a converter (DXF2DWG missing or empty) takes it with the default
// parameters. Other fields present stay as stored.
void completePreferences(val::Value& record, const PreferenceContext& ctx);

// The values every start resets in memory: CNdetalle 20; layer, layerCNivel, layerDesmonte and
// layerPerfiles 1.
void resetEveryStart(val::Value& record);

// default.mat in the user folder, with the record as its only variable (written through a
// temporary file). Throws Error when it cannot be written.
std::filesystem::path preferencesFile();
void savePreferences(const val::Value& record);

// The context of this run: screen from the root, the process's current folder, the user folder,
// the share folder and the command-path search.
PreferenceContext currentPreferenceContext();

}  // namespace calvian
