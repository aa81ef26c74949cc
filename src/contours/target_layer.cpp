/*
 * Turns the entry picked in the contour window's layer pop-up into a layer number and stores it in
 * valoresPorDefecto. Layers count from 1 in the order of the figure's "layers" list, which leaves
 * 0 free to mean that no layer was chosen. The helpers that ask the user return 0 on a cancelled
 * dialog, and chooseTargetLayer then falls back on roleLayer. The pop-up is refilled last, from
 * the number just stored.
 */
#include "contours/target_layer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/inputdlg_morvela.h"
#include "dialogs/listdlg.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/layer_donde.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::contours {

using val::Value;

namespace {

std::vector<std::string> layerNames() {
  const Value layers = hg::getappdata(mainWindowState().fig, "layers");
  // Application data that is not a cell counts as no layers, so a layer added then becomes number
  // 1.
  return layers.isCell() ? layers.cellTexts() : std::vector<std::string>{};
}

// A new layer at the end of the list, visible; the main window's layer pop-up shows the list.
double appendLayer(std::vector<std::string> names, const std::string& name) {
  names.push_back(name);
  std::vector<Value> items(names.begin(), names.end());
  const hg::Handle fig = mainWindowState().fig;
  hg::setappdata(fig, "layers", Value::cellColumn(items));
  auto& visible = drawingState().layersVisibles;
  // Keeps one flag per layer: with 4 names and 2 flags, entry 3 is filled with 1 as well as the
  // new entry 4.
  visible.resize(names.size(), 1.0);
  visible.back() = 1.0;
  for (hg::Handle p : hg::findall(fig, hg::Query().tag("PopUpDeCapas")))
    hg::set(p, "String", Value::cellOfTexts(names));
  return static_cast<double>(names.size());
}

// The layer of the data points; 0 when there are none.
double dataLayer() {
  const DataOwners points = drawingState().puntosDatoMDT.owners();
  if (points.empty() || !hg::ishandle(points.front())) return 0;
  const Value u = hg::get(points.front(), "UserData");
  // Only the first owner is asked; a UserData that is not a single number gives 0, which excludes
  // no layer from the offer.
  return u.isNumeric() && u.numel() == 1 ? u.number(0) : 0;
}

double offeredChoice(const std::vector<std::string>& names) {
  const double data = dataLayer();
  std::vector<std::string> offered;
  std::vector<double> numbers;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (static_cast<double>(i + 1) != data) {
      offered.push_back(names[i]);
      // Keeps the real layer number beside each offered name, since skipping the data layer shifts
      // the positions. With layers A, B, C and data on 2, the list shows A, C; picking its second
      // row reads numbers[1], which is 3.
      numbers.push_back(static_cast<double>(i + 1));
    }
  if (offered.empty()) return 0;
  const dialogs::ListdlgResult r = dialogs::listdlg({.dialog = "contour_layer"_dialog,
                                                     .listString = offered,
                                                     .selectionMode = "single",
                                                     .okString = texto("MENUAPROBAR"),
                                                     .cancelString = texto("MENUCANCELAR")});
  if (!r.ok() || r.selection.empty()) return 0;
  return numbers[static_cast<std::size_t>(r.selection.front()) - 1];
}

double newLayer(const std::vector<std::string>& names) {
  const std::vector<std::string> answer =
      dialogs::inputdlgMorvela("LAYERNombreLayerAgregar"_msg, {texto("LAYERNombreLayerAgregar")},
                               texto("LAYERAgregar"), Value(1.0), {texto("LAYERNuevo")});
  if (answer.empty()) return 0;
  const auto at = std::find(names.begin(), names.end(), answer.front());
  if (at == names.end()) return appendLayer(names, answer.front());
  // A name already in the list adds nothing: after the warning, the existing layer of that name is
  // the one returned.
  dialogs::warnAndWait("ERRORRequiereCapaDiferente@layer"_msg);
  return static_cast<double>(at - names.begin()) + 1;
}

}  // namespace

void chooseTargetLayer(const dialogs::GuiHandles& handles) {
  if (!handles.has("radiobutton1")) return;
  const std::vector<std::string> names = layerNames();
  const int entry = static_cast<int>(hg::get(handles["radiobutton1"], "Value").number(0));
  double layer = 0;
  if (entry == 2) layer = offeredChoice(names);
  if (entry == 3) layer = newLayer(names);
  // Reached with 0 by entry 1, by a cancelled dialog and by an empty offer.
  if (layer == 0) layer = roleLayer("layerCNivel");
  Value& prefs = shellState().valoresPorDefecto;
  prefs.setField("layerCNivel", Value(layer));
  refillLayerDonde(handles.output(), "radiobutton1", layer);
}

}  // namespace calvian::contours
