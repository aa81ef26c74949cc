/*
 * Brings point files and DXF line work into the drawing and reports the outcome in the status
 * line. Both actions first leave the drawing mode through endDrawingMode. importarDatos leaves the
 * file dialog and the reading to importardatosASC, while importarDXF asks for the file itself, has
 * leerDXF draw it, then gives the objects their layer and fits the drawing to their coordinates.
 * Entities that were not drawn are counted by type and told in a warning at the end.
 */
#include "exchange/import_actions.h"

#include <filesystem>
#include <map>
#include <string>

#include "dialogs/message_dialogs.h"
#include "exchange/drawing_extent.h"
#include "exchange/layer_list.h"
#include "exchange/leer_dxf.h"
#include "exchange/text_fields.h"
#include "mainwin/informacion.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::exchange {
namespace {

namespace fs = std::filesystem;
using val::Value;

void endDrawingMode(const char* hintKey) {
  informacion(texto(hintKey));
  hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", "coords"}, {"WindowButtonUpFcn", ""}});
  endArmedMode();
}

// The data folder with its final separator; the current folder when it names no folder.
std::string dataFolder() {
  const Value* stored = shellState().valoresPorDefecto.findField("DirectorioDatos");
  std::error_code ec;
  if (stored && stored->isChar() && fs::is_directory(stored->str(), ec)) {
    std::string folder = stored->str();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
  }
  const std::string current = fs::current_path(ec).string() + "/";
  // Here the preference keeps the final separator, and the check above accepts a stored folder
  // with or without one.
  shellState().valoresPorDefecto.setField("DirectorioDatos", Value(current));
  return current;
}

// The entities a DXF import did not draw, by type, as the warning lists them: "3 ARC, 2 CIRCLE".
// A damaged file may name any number of odd types: the first few are listed, the rest counted.
std::string notDrawnList(const std::map<std::string, std::size_t>& notDrawn) {
  constexpr std::size_t kListed = 12, kLongestName = 32;
  std::string list;
  std::size_t listed = 0, others = 0;
  // The map is sorted, so the twelve types listed are the first by name. If a 13th and a 14th type
  // have 2 and 5 entities, the rest is given as 7 entities, not as 2 types.
  for (const auto& [type, count] : notDrawn) {
    if (listed == kListed) {
      others += count;
      continue;
    }
    if (!list.empty()) list += ", ";
    list += std::to_string(count) + " " +
            (type.size() > kLongestName ? type.substr(0, kLongestName) + "..." : type);
    ++listed;
  }
  if (others > 0) {
    std::string more = texto("WARNDXFOtrasEntidades");
    // The 9 is the length of "{cuantas}"; a text without that field is added unchanged.
    if (const auto at = more.find("{cuantas}"); at != std::string::npos)
      more.replace(at, 9, std::to_string(others));
    list += ", " + more;
  }
  return list;
}

}  // namespace

void importarDatos(ColumnOrder order) {
  endDrawingMode(order == ColumnOrder::YXZ ? "LEYENDAIMPORTARYXZ" : "LEYENDAIMPORTAR");
  std::size_t merged = 0;
  const ImportOutcome outcome = importardatosASC(order, &merged);
  // Runs after a cancel or an error too; only the status message below depends on the outcome.
  refreshLayerPopUp();
  // Points at one place are said where the user looks, not only on the console.
  if (outcome == ImportOutcome::Imported)
    informacion(merged == 0 ? texto("INFOListo")
                            : fillFields(texto("INFOPuntosEnUnLugar"),
                                         {{"cuantos", std::to_string(merged)}}));
}

void importarDXF() {
  endDrawingMode("LEYENDAIMPORTARDXF");
  hg::FileRequest request;
  request.title = texto("LEYENDAELIJAARCHIVO");
  request.folder = dataFolder();
  request.filters = {{"*.dxf", ""}};
  const auto choice = hg::standardDialogs().openFile(request);
  if (!choice || choice->names.empty() || choice->names[0].empty() || choice->folder.empty()) {
    informacion(texto("LEYENDALECTURACANCELADA"));
    return;
  }
  shellState().valoresPorDefecto.setField("DirectorioDatos", Value(choice->folder));
  const std::string file = choice->path();
  std::map<std::string, std::size_t> notDrawn;
  // No value means that the file could not be read, while an empty list means that it was read but
  // nothing was drawn. The second case goes on and still reports what was left out.
  const std::optional<hg::Handles> drawn = leerDXF(file, &notDrawn);
  if (!drawn) {
    informacion(texto("LEYENDALECTURACANCELADA"));
    dialogs::errorAndWait("ERRORDXFIlegible"_msg, file + texto("ERRORDXFIlegible"));
    return;
  }
  const Value* layer = shellState().valoresPorDefecto.findField("layer");
  std::vector<double> xs, ys;
  for (hg::Handle h : *drawn) {
    // The layer of an object is kept in its UserData; without a stored current layer it is 1.
    hg::set(h, "UserData", layer ? *layer : Value(1.0));
    const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
    // The coordinates of all objects are gathered first, so that the drawing is fitted once to the
    // whole import.
    xs.insert(xs.end(), x.begin(), x.end());
    ys.insert(ys.end(), y.begin(), y.end());
  }
  // An import that drew nothing leaves the extent alone and does not report a change of the
  // drawing.
  if (!drawn->empty()) {
    fitDrawingToImport(xs, ys);
    drawingChanged();
  }
  informacion(texto("INFOListo"));
  if (!notDrawn.empty()) {
    std::string said = texto("WARNDXFNoDibujadas");
    // The 11 is the length of "{entidades}".
    if (const auto at = said.find("{entidades}"); at != std::string::npos)
      said.replace(at, 11, notDrawnList(notDrawn));
    dialogs::warnAndWait("WARNDXFNoDibujadas"_msg, said);
  }
}

}  // namespace calvian::exchange
