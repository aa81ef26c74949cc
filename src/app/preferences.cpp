/*
 * Builds, loads, repairs and saves the record of user settings. currentPreferenceContext gathers
 * the screen size, the folders and the program search that the defaults and checks take as an
 * argument. readPreferences answers with an empty value when the stored record cannot be used, and
 * completePreferences turns that value into a full record of defaults, so a first start and a
 * rejected file take the same path. The caller holds the record; the functions here keep no state
 * between calls.
 */
#include "app/preferences.h"

#include "dialogs/shipped_places.h"
#include "mainwin/look_file_in_dos_path.h"
#include "platform/graphics/object_api.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"
#include "state/program_state.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

Value rgb(double r, double g, double b) {
  return Value::row({r, g, b});
}
// Left, bottom, width, height. In axstdpos, 0.15 + 0.83 and 0.1 + 0.88 put both the right and the
// top edge at 0.98.
Value pos(double l, double b, double w, double h) {
  return Value::row({l, b, w, h});
}

// The type test comes first, so a number or an empty field is refused before its text is read.
// With the error code, a failed lookup gives false instead of an exception.
bool isFolder(const Value& v) {
  if (!v.isChar() || v.isEmpty()) return false;
  std::error_code ec;
  return fs::is_directory(fs::path(v.str()), ec);
}

// The program folder: the language's default when it names a folder, else the user folder.
Value defaultDirectorio(const PreferenceContext& ctx) {
  const Value text(texto("directorioPorDefecto"));
  return isFolder(text) ? text : Value(ctx.userFolder.string());
}

Value defaultHelpHome(const PreferenceContext& ctx) {
  const std::string text = texto("HelpHome");
  // A text equal to its own key counts as no text, and the share folder is used instead.
  if (!text.empty() && text != "HelpHome") return Value(text);
  return Value(ctx.shareFolder.string());
}

}  // namespace

std::vector<PreferenceDefault> preferenceDefaults(const PreferenceContext& ctx) {
  const Value current(ctx.currentFolder.string());
  std::vector<PreferenceDefault> list = {
      {"ScreenSize", Value(ctx.screenPixels)},
      {"color", rgb(0, 0, 0)},
      {"colorRealzado", rgb(1, 0, 0)},
      {"colorMaxMin", rgb(0, 1, 0)},
      {"colorFondoBotones", rgb(0.7529, 0.7529, 0.7529)},
      {"fillColor", rgb(0, 1, 0)},
      {"colorFondoSuave", rgb(0.66, 0.85, 0.8)},
      {"colormap", Value("jet")},
      {"FontName", Value("Arial")},
      {"FontUnits", Value("points")},
      {"FontSize", Value(7.0)},
      {"FontWeight", Value("bold")},
      {"FontAngle", Value("italic")},
      {"FontColor", rgb(1, 0, 1)},
      {"DeslindesFontName", Value("Normal")},
      {"DeslindesFontUnits", Value("points")},
      {"DeslindesFontSize", Value(8.0)},
      {"DeslindesFontWeight", Value("bold")},
      {"DeslindesFontAngle", Value("normal")},
      {"colorDeslindes", rgb(0, 0, 1)},
      {"Marker", Value("+")},
      {"MarkerSize", Value(3.0)},
      {"MarkerEdgeColor", rgb(0, 0, 0)},
      {"MarkerFaceColor", Value("none")},
      {"MarkerColor", rgb(0, 0, 0)},
      {"LineWidth", Value(1.0)},
      {"LineStyle", Value("-")},
      {"LineColor", rgb(0, 0, 0)},
      {"LineMarker", Value("none")},
      {"LineMarkerSize", Value(1.0)},
      {"LineMarkerEdgeColor", Value("auto")},
      {"LineMarkerFaceColor", Value("none")},
      {"LineMarkerColor", rgb(1, 0, 0)},
      {"hatchAngulo", Value(30.0)},
      {"hatchColor", rgb(1, 0, 0)},
      {"hatchEstilo", Value("-")},
      {"hatchPaso", Value(3.0)},
      {"hatchAncho", Value(2.0)},
      {"ACADHatchStyle", Value("ANSI31")},
      {"layer", Value(1.0)},
      {"layerCNivel", Value(1.0)},
      {"layerDesmonte", Value(1.0)},
      {"layerPerfiles", Value(1.0)},
      {"NivelDeReferencia", Value(0.0)},
      {"superficieDeReferencia", Value()},
      {"CNniveles", Value(10.0)},
      {"CNdetalle", Value(20.0)},
      {"CNtipo", Value(1.0)},
      {"ReglaIntegracion", Value(1.0)},
      {"OrdenIntegracion", Value(1.0)},
      {"RegresionesTipo", Value(3.0)},
      {"AlgoritmoGota", Value(2.0)},
      {"Directorio", defaultDirectorio(ctx)},
      {"HelpHOME", defaultHelpHome(ctx)},
      {"PROXYAddress", Value("")},
      {"PROXYPort", Value("")},
      {"PROXY", Value(0.0)},
      {"grilla", Value("ver")},
      {"acotaciones", Value("ver")},
      {"XplorerStyle", Value(1.0)},
      {"TimeLimit", Value(10.0)},
      {"tol", Value(0.000001)},
      {"DirectorioTrabajos", current},
      {"DirectorioDatos", current},
      {"NumeroUltimosArchivos", Value(10.0)},
      {"pointer", Value("arrow")},
      {"axstdpos", pos(0.15, 0.1, 0.83, 0.88)},
  };
  // Completion skips a field that is already present, so a place whose name also stood in the list
  // above would lose to that earlier entry.
  for (const dialogs::ShippedPlace& s : dialogs::shippedPlaces()) {
    const auto& [l, b, w, h] = s.place;
    list.push_back({s.field, pos(l, b, w, h)});
  }
  list.push_back({"Idioma", Value("EN")});
  return list;
}

Value readPreferences(const fs::path& file, const PreferenceContext& ctx,
                      const std::function<void(const Value&)>& save) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return Value();
  Value record;
  try {
    const val::MatVariables vars = val::loadMat(file, {"valoresPorDefecto"});
    if (const Value* v = val::findVariable(vars, "valoresPorDefecto")) record = *v;
  } catch (const std::exception&) {
    return Value();  // an unreadable file counts as none
  }
  // Only a single structure can be a record; another type or a structure array is refused before
  // its fields are touched.
  if (!record.isStruct() || record.numel() != 1) return Value();
  if (const Value* dir = record.findField("Directorio")) {
    if (!isFolder(*dir)) record.setField("Directorio", defaultDirectorio(ctx));
  } else {
    record.setField("Directorio", Value(ctx.userFolder.string()));
  }
  const Value* screen = record.findField("ScreenSize");
  // The type and size tests must precede number(0). A record saved at 1920 x 1080 holds 2073600
  // and is dropped at 1280 x 1024 (1310720), but kept at 1080 x 1920, because only the product is
  // compared.
  if (!screen || !screen->isNumeric() || screen->numel() != 1 ||
      screen->number(0) != ctx.screenPixels)
    return Value();
  // Runs after the last rejection, so a discarded record is not written back. It is outside the
  // try block: an exception from the callback reaches the caller.
  if (save) save(record);
  return record;
}

void completePreferences(Value& record, const PreferenceContext& ctx) {
  if (!record.isStruct()) record = Value::structure();
  for (PreferenceDefault& d : preferenceDefaults(ctx))
    if (!record.hasField(d.name)) record.setField(d.name, std::move(d.value));
  // Must follow the loop above, which guarantees that NumeroUltimosArchivos exists.
  if (!record.hasField("UltimosArchivos")) {
    const Value& n = record.field("NumeroUltimosArchivos");
    // A value that is not a single number counts as 10. Below, a fraction is cut off (4.7 gives 4
    // slots) and zero or less gives an empty row.
    const double count = n.isNumeric() && n.numel() == 1 ? n.number(0) : 10;
    std::vector<Value> slots(count > 0 ? static_cast<std::size_t>(count) : 0, Value("1"));
    record.setField("UltimosArchivos", Value::cellRow(std::move(slots)));
  }
  // A converter the user chose is kept while it can still be found.
  const Value* chosen = record.findField("DXF2DWG");
  // Without a search function no program counts as found, which leads to the default converter
  // below.
  const bool chosenFound = chosen && chosen->isChar() && !chosen->isEmpty() && ctx.programFound &&
                           ctx.programFound(chosen->str());
  if (!chosenFound && (!ctx.programFound || !ctx.programFound(kConverterProgram))) {
    record.setField("DXF2DWG", Value(kConverterProgram));
    record.setField("DXF2DWGparameters", Value(kConverterParameters));
    return;
  }
  // A converter can be run: a record that names none yet takes the default one, so its export rows
  // work from the first start.
  const Value* program = record.findField("DXF2DWG");
  if (!program || !program->isChar() || program->isEmpty())
    record.setField("DXF2DWG", Value(kConverterProgram));
  const Value* parameters = record.findField("DXF2DWGparameters");
  // Only the type is tested, so a stored empty text stays as the user's choice of no parameters.
  if (!parameters || !parameters->isChar())
    record.setField("DXF2DWGparameters", Value(kConverterParameters));
}

// Overwrites stored values, unlike the completion: a CNdetalle of 50 becomes 20. These values
// repeat those in preferenceDefaults, so change both together.
void resetEveryStart(Value& record) {
  record.setField("CNdetalle", Value(20.0));
  for (const char* f : {"layer", "layerCNivel", "layerDesmonte", "layerPerfiles"})
    record.setField(f, Value(1.0));
}

fs::path preferencesFile() {
  return val::userDir() / "default.mat";
}

void savePreferences(const Value& record) {
  // readPreferences looks the record up by this same variable name.
  val::saveMat(preferencesFile(), {{"valoresPorDefecto", record}});
}

PreferenceContext currentPreferenceContext() {
  PreferenceContext ctx;
  const Value screen = hg::get(hg::kRoot, "ScreenSize");
  // ScreenSize is left, bottom, width, height, counted from 0, so elements 2 and 3 are the width
  // and height.
  ctx.screenPixels = screen.number(2) * screen.number(3);
  std::error_code ec;
  // On failure the path is empty rather than an exception, and the default job and data folders
  // become empty texts.
  ctx.currentFolder = fs::current_path(ec);
  ctx.userFolder = val::userDir();
  ctx.shareFolder = val::shareDir();
  ctx.programFound = [](const std::string& name) { return lookFileInDOSpath(name).found; };
  return ctx;
}

}  // namespace calvian
