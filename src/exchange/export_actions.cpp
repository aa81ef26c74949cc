/*
 * Runs the export actions and the dialog that names the converter program. guardar fills in the
 * converter parameters, checks the converter when one is needed, ends the tool in use, asks for a
 * target and hands it to exportDXFDWG. guardarRelease sets the parameters and goes back through
 * the dispatcher to guardar. The parameters live in the shell state and so carry over from one
 * export to the next, while the folder and the converter's name are kept in the preferences.
 */
#include "exchange/export_actions.h"

#include <filesystem>
#include <optional>

#include "dialogs/inputdlg_morvela.h"
#include "dialogs/message_dialogs.h"
#include "exchange/converter.h"
#include "exchange/export_dxf_dwg.h"
#include "exchange/point_labels.h"
#include "mainwin/informacion.h"
#include "mainwin/look_file_in_dos_path.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/waits.h"
#include "state/armed_mode.h"
#include "state/k72.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::exchange {
namespace {

namespace fs = std::filesystem;
using val::Value;

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty: it would match everywhere and the
  // loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A language text, with "DXF" read as "DWG" for DWG exports.
std::string textFor(const char* key, ExportFormat format) {
  return format == ExportFormat::DWG ? replacedAll(texto(key), "DXF", "DWG") : texto(key);
}

// Changes A to Z only, whatever the locale, so the bytes of accented UTF-8 letters stay as they
// are.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

void showError(dialogs::MessageId id, const std::vector<std::string>& lines) {
  dialogs::errorAndWait(id, lines);
}

// Empty parameters take the stored ones, or release 14 of the format.
void defaultParameters(ExportFormat format) {
  // A reference to the shared parameters: what is filled in here stays for later exports, and
  // parameters already set, as by guardarRelease, are kept.
  std::string& params = dxf2dwgParameters();
  if (!params.empty()) return;
  const Value* stored = shellState().valoresPorDefecto.findField("DXF2DWGparameters");
  if (stored && stored->isChar())
    params = stored->str();
  else
    params = format == ExportFormat::DWG ? " -acad14 -dwg" : " -acad14 -dxf";
}

// The jobs folder with its final separator; the current folder when it names no folder.
std::string jobsFolder() {
  const Value* stored = shellState().valoresPorDefecto.findField("DirectorioTrabajos");
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as no folder instead of throwing.
  if (stored && stored->isChar() && fs::is_directory(stored->str(), ec)) {
    std::string folder = stored->str();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
  }
  const std::string current = fs::current_path(ec).string();
  // The preference is stored without the final separator; only the returned text gets it.
  shellState().valoresPorDefecto.setField("DirectorioTrabajos", Value(current));
  return current + "/";
}

void setConverterItems(const char* enable) {
  const hg::Handle fig = mainWindowState().fig;
  if (!hg::ishandle(fig) || fig == hg::kRoot) return;
  for (hg::Handle item :
       hg::findall(fig, hg::Query().type(hg::Type::Uimenu).tag("RequireDconvert")))
    hg::set(item, "Enable", Value(enable));
}

}  // namespace

std::string& dxf2dwgParameters() {
  return shellState().DXF2DWGparameters;
}

std::string withExtension(const std::string& name, const std::string& extension) {
  // Only the end of the name is lowered, so the extension has to be passed in lower case. With
  // ".dxf", "PLAN.DXF" stays as it is and "plan.dwg" becomes "plan.dwg.dxf".
  if (name.size() >= extension.size() &&
      lower(name.substr(name.size() - extension.size())) == extension)
    return name;
  return name + extension;
}

void guardar(ExportFormat format, int dimensiones) {
  const bool dwg = format == ExportFormat::DWG;
  defaultParameters(format);
  // This check comes before the armed mode is ended and before the file dialog, so an export
  // refused for its converter leaves the tool under way alone.
  if (needsConverter(dwg, dxf2dwgParameters())) {
    if (const std::vector<std::string> problem = converterProblem(); !problem.empty()) {
      showError("ConverterProblem"_msg, problem);
      return;
    }
  }
  // The tool under way ends first, as before a save: a line under way is finished and kept,
  // previews and working copies go, so the file holds what the drawing holds and a save keeps.
  if (shellState().OpEnDibujo != "salir") endArmedMode();
  hg::deleteObjects(mainWindowState().letrerito);
  // The deleted objects' handles are dropped as well, so that the state does not go on naming
  // objects that are gone.
  mainWindowState().letrerito.clear();

  hg::FileRequest request;
  const std::string dims = std::to_string(dimensiones) + "D";
  request.title = textFor("LEYENDAEXPORTARDXF", format) + (dwg ? " (" + dims + ")" : " " + dims);
  request.folder = jobsFolder();
  request.filters = {{dwg ? "*.dwg" : "*.dxf", ""}};
  const auto choice = hg::standardDialogs().saveFile(request);
  if (!choice || choice->names.empty() || choice->names[0].empty() || choice->folder.empty()) {
    informacion(textFor("LEYENDAEXPORTACIONCANCELADA", format));
    return;
  }
  shellState().valoresPorDefecto.setField("DirectorioTrabajos", Value(choice->folder));
  // The folder is joined as it comes, so it has to end with its separator.
  const std::string target =
      choice->folder + withExtension(choice->names[0], dwg ? ".dwg" : ".dxf");

  // Declared outside the block below so that the labels live until guardar returns, after
  // exportDXFDWG has written them. The wait bar inside the block is closed before exportDXFDWG
  // opens its own.
  std::optional<PointLabels> labels;
  if (dimensiones == 2) {
    const std::unique_ptr<hg::WaitBar> bar =
        hg::standardDialogs().openWaitBar(0, texto("LEYENDAPORFAVORESPERE"));
    informacion(texto("CreandoLayersAuxiliares"));
    labels.emplace([&](double fraction) { bar->update(fraction); });
  }
  informacion(textFor("LEYENDAEXPORTANDO", format));
  exportDXFDWG(target, dwg ? "DWG" : "DXF", dimensiones, dxf2dwgParameters());
}

void guardarRelease(ExportFormat format, int dimensiones, const std::string& release) {
  const bool dwg = format == ExportFormat::DWG;
  // The parameters have to be set before the dispatch, because guardar fills in defaults only when
  // they are empty. Release "13" as DWG in 3-D gives " -acad13 -dwg" and the action
  // "guardarDWG3D".
  dxf2dwgParameters() = " -acad" + release + (dwg ? " -dwg" : " -dxf");
  k72(std::string("guardar") + (dwg ? "DWG" : "DXF") + std::to_string(dimensiones) + "D");
}

void setearDXF2DWGprogram() {
  informacion(texto("LEYENDALOCALICEDXF2DWG"));
  Value& prefs = shellState().valoresPorDefecto;
  const Value* program = prefs.findField("DXF2DWG");
  const Value* params = prefs.findField("DXF2DWGparameters");
  std::vector<std::string> defaults = {"", ""};
  // The stored values are offered only when both fields exist; if either is missing, both are
  // stored anew as empty text. A field that is not text is offered as empty.
  if (program && params) {
    defaults = {program->isChar() ? program->str() : "", params->isChar() ? params->str() : ""};
  } else {
    prefs.setField("DXF2DWG", Value(""));
    prefs.setField("DXF2DWGparameters", Value(""));
  }
  const std::vector<std::string> answer =
      dialogs::inputdlgMorvela("LEYENDAESPECIFICARDXF2DWG"_msg,
                               {texto("LEYENDALOCALICEDXF2DWG"), texto("LEYENDAParametersDXF2DWG")},
                               texto("LEYENDAESPECIFICARDXF2DWG"), Value(1.0), defaults);
  // Fewer than the two answers asked for means that the dialog was cancelled.
  if (answer.size() < 2) {
    informacion(texto("LEYENDAESPECIFICACIONCANCELADA"));
    return;
  }
  // A typed absolute path names its own file; any other name is looked for on the command path.
  const fs::path typed(answer[0]);
  // A relative path loses its folders: "tools/conv" is looked for as "conv".
  const std::string name = typed.is_absolute() ? typed.string() : typed.filename().string();
  if (!lookFileInDOSpath(name).found) {
    showError("ERRORDXF2DWGNoExiste"_msg, {name + texto("ERRORDXF2DWGNoExiste")});
    setConverterItems("off");
    return;
  }
  std::string parameters = answer[1];
  // Leading blanks and tabs go, and exactly one blank is put back when the text is stored: "
  // -acad14 -dwg" becomes " -acad14 -dwg", and a text of blanks alone becomes a single blank.
  const std::size_t first = parameters.find_first_not_of(" \t");
  parameters = first == std::string::npos ? std::string() : parameters.substr(first);
  prefs.setField("DXF2DWG", Value(name));
  prefs.setField("DXF2DWGparameters", Value(" " + parameters));
  setConverterItems("on");
  informacion(texto("INFOListo"));
}

}  // namespace calvian::exchange
