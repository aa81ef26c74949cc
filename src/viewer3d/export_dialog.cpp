#include "viewer3d/export_dialog.h"

#include <exception>
#include <filesystem>

#include "dialogs/dialog_names.h"
#include "dialogs/dialog_window.h"
#include "dialogs/message_dialogs.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/figure_output.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/waits.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "viewer3d/document_folder.h"

namespace calvian::viewer3d {
namespace {

using val::Value;

// Remembered on the root for the run: the list index and the name of the last export.
constexpr const char* kLastType = "FileMenuFcnLastExportedAsType";
constexpr const char* kLastName = "FileMenuFcnLastExportedAsName";

// The two forms of the dialog: the viewer's own, and the plainer one of the window file commands
// (FileExport), which keeps its controls' sizes and leaves the remembered jobs folder alone.
enum class Form { Viewer, FileMenu };

struct Controls {
  hg::Handle window = 0;
  hg::Handle name = 0;
  hg::Handle type = 0;
};

std::string defaultName(hg::Handle hfig) {
  if (hg::isappdata(hg::kRoot, kLastName)) return hg::getappdata(hg::kRoot, kLastName).str();
  const std::string file = hg::get(hfig, "FileName").str();
  if (!file.empty()) return file;
  // The jobs folder, where the user keeps the drawings: never the settings folder nor the
  // folder the program happened to be started in.
  return fullfile(writeFolder(), "*");
}

hg::Handle control(hg::Handle window, const char* tag, const char* style, const Value& string,
                   const Value& position, hg::PropList more) {
  hg::PropList props = {{"Tag", tag},
                        {"Style", style},
                        {"String", string},
                        {"Units", "characters"},
                        {"Position", position}};
  props.insert(props.end(), more.begin(), more.end());
  return hg::create(hg::Type::Uicontrol, window, props);
}

std::string actionCallback(const char* action) {
  return std::string("setappdata(gcbf,'action','") + action + "');uiresume;";
}

// The dialog's size; it opens where every dialog does (dialogs::showDialog).
void sizeWindow(hg::Handle window) {
  const Value at = hg::get(window, "Position");
  hg::set(window, "Position", Value::row({at.number(0), at.number(1), 80, 15}));
}

// The dialog window with its seven controls; the file menu's form has a frame under Save and
// Cancel and no tooltips, and its controls keep their sizes when the window would change.
Controls build(const std::string& name, double startType, const std::vector<ExportType>& types,
               Form form) {
  const bool viewer = form == Form::Viewer;
  Controls c;
  c.window = hg::create(hg::Type::Figure, hg::kRoot,
                        {{"Name", texto("INFOExportarFigura")},
                         {"NumberTitle", "off"},
                         {"MenuBar", "none"},
                         {"WindowStyle", "normal"},
                         {"Resize", viewer ? "on" : "off"},
                         {"Color", hg::get(hg::kRoot, "DefaultUicontrolBackgroundColor")},
                         {"Units", "characters"},
                         {"Visible", "off"}});
  dialogs::nameDialog(c.window, viewer ? "view_export"_dialog : "window_export"_dialog);
  sizeWindow(c.window);
  std::vector<Value> names;
  for (const ExportType& t : types) names.emplace_back(t.name);
  const hg::PropList left = {{"HorizontalAlignment", "left"}};
  const hg::PropList white = {{"BackgroundColor", "w"}, {"HorizontalAlignment", "left"}};
  const auto tip = [viewer](const char* key, const char* action) {
    hg::PropList props{{"Callback", actionCallback(action)}};
    if (viewer) props.push_back({"TooltipString", texto(key)});
    return props;
  };
  hg::PropList popup = {{"Value", Value(startType)},
                        {"HorizontalAlignment", "left"},
                        {"Callback", actionCallback("changetype")}};
  if (viewer) popup.push_back({"BackgroundColor", "w"});
  hg::Handles all = {
      control(c.window, "TInfoFileName", "text", Value(texto("INFOFileName")),
              Value::row({2, 13, 49, 1}), left),
      c.name = control(c.window, "filenameeditbox", "edit", Value(name), Value::row({2, 11, 59, 2}),
                       white),
      control(c.window, "Tbrowse", "pushbutton", Value(texto("Browse") + (viewer ? "" : "...")),
              Value::row({63, 11, 15, 2}), tip("TTBrowse", "browse")),
      control(c.window, "TInfoSaveAsType", "text", Value(texto("INFOSaveAsType")),
              Value::row({2, 9, 68, 1}), left),
      c.type = control(c.window, "popuplisting", "popupmenu", Value::cellRow(std::move(names)),
                       Value::row({2, 7, 59, 2}), popup)};
  if (!viewer)
    hg::create(
        hg::Type::Uicontrol, c.window,
        {{"Style", "frame"}, {"Units", "characters"}, {"Position", Value::row({-1, -1, 82, 6})}});
  const hg::Handle saveButton = control(c.window, "Tsalvar", "pushbutton", Value(texto("Salvar")),
                                        Value::row({46, 1, 15, 2}), tip("TTSalvar", "save"));
  all.push_back(saveButton);
  all.push_back(control(c.window, "Tcancelar", "pushbutton", Value(texto("Cancelar")),
                        Value::row({63, 1, 15, 2}), tip("TTCancelar", "cancel")));
  if (viewer)
    for (hg::Handle h : all) hg::set(h, "Units", Value("normalized"));
  dialogs::showDialog(c.window, saveButton);
  return c;
}

// The dialog's working values between its actions.
struct Run {
  const std::vector<ExportType>& types;
  Form form;
  Controls c;
  double typeValue = 1;
  const ExportType* type = nullptr;
};

void changeType(Run& r) {
  const double v = hg::get(r.c.type, "Value").number(0);
  const std::size_t i =
      v >= 1 && v <= static_cast<double>(r.types.size()) ? static_cast<std::size_t>(v) - 1 : 0;
  r.typeValue = static_cast<double>(i + 1);
  r.type = &r.types[i];
  const FileParts p = fileparts(hg::get(r.c.name, "String").str());
  hg::set(r.c.name, "String", Value(fullfile(p.folder, p.name + r.type->ext)));
}

void browse(Run& r) {
  const FileParts p = fileparts(hg::get(r.c.name, "String").str());
  const bool viewer = r.form == Form::Viewer;
  hg::FileRequest request;
  request.title =
      viewer ? texto("BTNFileExport") + " " + r.type->name : texto("Exportar") + r.type->name;
  request.folder = writeFolder();
  request.defaultName = p.name + p.ext;
  const auto choice = hg::standardDialogs().saveFile(request);
  if (!choice || choice->names.empty() || choice->names[0].empty()) return;
  hg::set(r.c.name, "String", Value(choice->path()));
  if (viewer) rememberDocumentFolder(choice->folder);
}

// Whether the picture was written; the dialog is then gone.
bool save(Run& r, hg::Handle hfig) {
  const std::string filename = hg::get(r.c.name, "String").str();
  const FileParts p = fileparts(filename);
  if (p.name.empty() || p.name == "*") {
    hg::uiwait(dialogs::errordlgMorvela("ERROREntreUnNombre"_msg, texto("ERROREntreUnNombre"),
                                        texto("ERRORFileNameMissing"), "modal"));
    // Back to the name, where the user mends it.
    if (hg::ishandle(r.c.name)) hg::focusControl(r.c.name);
    return false;
  }
  try {
    // A bare name goes into the jobs folder, never into the process's folder.
    const std::string target = p.folder.empty() ? fullfile(writeFolder(), filename) : filename;
    hg::printFigure(hfig, target, r.type->option);
  } catch (const std::exception& e) {
    hg::uiwait(dialogs::errordlgMorvela("ERRORGuardandoFigura"_msg, e.what(),
                                        texto("ERRORGuardandoFigura"), "modal"));
    if (hg::ishandle(r.c.name)) hg::focusControl(r.c.name);
    return false;
  }
  hg::deleteObject(r.c.window);
  hg::setappdata(hg::kRoot, kLastType, Value(r.typeValue));
  hg::setappdata(hg::kRoot, kLastName, Value(filename));
  return true;
}

}  // namespace

std::vector<ExportType> exportTypes() {
  static const char* const kFormats[][2] = {{".png", "png"}, {".jpg", "jpeg"}, {".tif", "tiff"},
                                            {".bmp", "bmp"}, {".pdf", "pdf"},  {".svg", "svg"}};
  const Value& names = textoValue("INFOTiposFigura");
  std::vector<ExportType> types;
  for (std::size_t i = 0; i < std::size(kFormats); ++i) {
    const bool named = names.isCell() && i < names.numel() && names.cellAt(i).isChar();
    types.push_back(
        {named ? names.cellAt(i).str() : kFormats[i][1], kFormats[i][0], kFormats[i][1]});
  }
  return types;
}

namespace {

void runDialog(hg::Handle hfig, Form form) {
  const std::string name = defaultName(hfig);
  const double startType =
      hg::isappdata(hg::kRoot, kLastType) ? hg::getappdata(hg::kRoot, kLastType).number(0) : 1;
  const std::vector<ExportType> types = exportTypes();
  Run r{types, form, build(name, startType, types, form)};
  hg::setappdata(r.c.window, "action", Value("changetype"));
  // Its messages (a missing name, a failed write) are asked for by the dialog, over which they
  // open and to which the user comes back.
  const dialogs::AskedBy asker(r.c.window);
  bool finished = false;
  while (!finished) {
    const std::string action = hg::getappdata(r.c.window, "action").str();
    if (action == "changetype") {
      changeType(r);
    } else if (action == "browse") {
      browse(r);
    } else if (action == "cancel") {
      hg::deleteObject(r.c.window);
      finished = true;
    } else if (action == "save") {
      finished = save(r, hfig);
    }
    if (!finished && hg::ishandle(r.c.window)) hg::uiwait(r.c.window);
    if (!hg::ishandle(r.c.window)) finished = true;
  }
}

}  // namespace

void showExportTypes() {
  for (const ExportType& t : exportTypes())
    hg::consoleLine(t.name + "  " + t.ext + "  " + t.option);
}

void ExportDialog(hg::Handle hfig) {
  runDialog(hfig, Form::Viewer);
}

void localExportDialog(hg::Handle hfig) {
  runDialog(hfig, Form::FileMenu);
}

}  // namespace calvian::viewer3d
