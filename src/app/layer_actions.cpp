/*
 * Carries out the layer commands: add, rename, show or hide, and choose the current layer. Layers
 * are numbered from 1. Their names are kept in the window's "layers" data and repeated in the
 * pop-up, their shown flags in layersVisibles, and the current number in the preference "layer";
 * the commands must keep these in step. An object belongs to a layer when its UserData equals the
 * layer's number, and drawingState().hiddenWithLayer remembers which objects went dark with their
 * layer.
 */
#include "app/layer_actions.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "dialogs/inputdlg_morvela.h"
#include "dialogs/listdlg.h"
#include "dialogs/listdlg_morvela2.h"
#include "dialogs/message_dialogs.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "state/drawing_state.h"
#include "state/k72.h"
#include "state/passing_objects.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// A missing, empty or non-numeric preference reads as 1, which for "layer" is the first layer.
double preference(const char* name) {
  const Value* v = programState().valoresPorDefecto.findField(name);
  return v && v->isNumeric() && !v->isEmpty() ? v->number(0) : 1;
}

void setPreference(const char* name, double value) {
  programState().valoresPorDefecto.setField(name, Value(value));
}

// Layer 3 reads flags[2]. A number below 1 or past the end of the flags counts as hidden.
bool flagOn(double layer) {
  const auto& flags = programState().layersVisibles;
  const auto i = static_cast<std::size_t>(layer);
  return layer >= 1 && i <= flags.size() && flags[i - 1] != 0;
}

// The objects the layer switch hid, kept as one list of the run rather than a mark on each
// object: a mark of its own would make every point of an imported survey an object of its own.
std::vector<double> hiddenWithLayer() {
  // Sorted because showLayer looks handles up in this copy by binary search.
  std::vector<double> hidden = drawingState().hiddenWithLayer;
  std::sort(hidden.begin(), hidden.end());
  return hidden;
}

// Objects deleted since are let go: no other object is ever given their handles.
void keepHiddenWithLayer(std::vector<double> hidden) {
  std::erase_if(hidden, [](double h) { return !hg::ishandle(h); });
  drawingState().hiddenWithLayer = std::move(hidden);
}

// A hidden layer hides what it shows. A layer shown again shows what hiding it hid; a layer
// hidden otherwise (before the list existed, or in a job opened since), none of its objects
// listed, shows all it holds, as it did then. A layer that stays shown is left as it is.
void showLayer(double layer, bool wasShown, bool shown) {
  // A layer that stays hidden goes on, so visible objects that came into it since are hidden and
  // listed too.
  if (wasShown && shown) return;
  const hg::Handle ax = programState().ax;
  hg::Handles objects;
  for (hg::Handle h : hg::findall(ax, hg::Query().where("UserData", Value(layer))))
    if (h != ax && !passingObject(h)) objects.push_back(h);
  std::vector<double> hidden = hiddenWithLayer();
  const auto listed = [&](hg::Handle h) {
    return std::binary_search(hidden.begin(), hidden.end(), h);
  };
  if (!shown) {
    // Only objects still visible are listed, so one hidden for another reason does not reappear
    // with its layer. If a layer holds 10, 11 and 12 and 11 is already invisible, the list gains
    // 10 and 12, and showing the layer later leaves 11 hidden.
    for (hg::Handle h : objects)
      if (hg::isVisible(h) && !listed(h)) {
        hg::set(h, "Visible", Value("off"));
        hidden.push_back(h);
      }
    std::sort(hidden.begin(), hidden.end());
    keepHiddenWithLayer(std::move(hidden));
    return;
  }
  const bool marked = std::any_of(objects.begin(), objects.end(), listed);
  std::vector<double> stillHidden;
  for (hg::Handle h : objects) {
    if (marked && !listed(h)) continue;
    hg::set(h, "Visible", Value("on"));
  }
  // Only this layer's handles leave the list; those of other hidden layers must stay, or their
  // next showing would find nothing listed and turn on everything they hold.
  if (marked) {
    std::sort(objects.begin(), objects.end());
    for (double h : hidden)
      if (!std::binary_search(objects.begin(), objects.end(), h)) stillHidden.push_back(h);
    keepHiddenWithLayer(std::move(stillHidden));
  }
}

// The limits of the current axes, put back after a dialog so the view does not move.
struct KeptView {
  hg::Handle axes = hg::kRoot;
  Value xlim, ylim;
  // Reads the limits at construction, so the object must be made before the dialog opens. Without
  // valid axes the limits stay empty and restore does nothing.
  KeptView() {
    axes = programState().ax;
    if (axes == hg::kRoot || !hg::ishandle(axes)) return;
    xlim = hg::get(axes, "XLim");
    ylim = hg::get(axes, "YLim");
  }
  void restore() const {
    if (axes != hg::kRoot && hg::ishandle(axes)) hg::set(axes, {{"XLim", xlim}, {"YLim", ylim}});
  }
};

// Returns true after reporting the error, which tells the caller to stop.
bool noLayers(const std::vector<std::string>& names) {
  if (!names.empty()) return false;
  dialogs::errorAndWait("ERRORNoHayMasCapas"_msg);
  return true;
}

// The warning when the current layer is hidden.
void warnWhenCurrentHidden(const char* mode) {
  if (flagOn(preference("layer"))) return;
  hg::uiwait(dialogs::warndlgMorvela("WARNLayerPorDefectoNoVisible"_msg,
                                     texto("WARNLayerPorDefectoNoVisible"), texto("WARN"), mode));
}

// The name at index `except` is skipped, so a layer can keep its own name when renamed. Passing
// names.size() skips none, as a new layer needs.
bool nameTaken(const std::vector<std::string>& names, const std::string& name, std::size_t except) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (i != except && names[i] == name) return true;
  return false;
}

void warnNameTaken() {
  dialogs::warndlgMorvela("ERRORNombreRepetido@layer"_msg, texto("ERRORNombreRepetido"),
                          texto("WARNCreandoCapas"));
}

dialogs::ListdlgOptions singleChoice(dialogs::DialogName dialog,
                                     const std::vector<std::string>& names) {
  dialogs::ListdlgOptions o;
  o.dialog = dialog;
  o.listString = names;
  o.selectionMode = "single";
  o.okString = texto("MENUAPROBAR");
  o.ttOkString = texto("TTAprobar");
  o.cancelString = texto("MENUCANCELAR");
  o.ttCancelString = texto("TTCancelar");
  o.initialValue = {preference("layer")};
  return o;
}

}  // namespace

std::vector<std::string> layerNames() {
  const hg::Handle fig = programState().fig;
  if (fig == hg::kRoot || !hg::ishandle(fig)) return {};
  const Value layers = hg::getappdata(fig, "layers");
  return layers.isCell() ? layers.cellTexts() : std::vector<std::string>{};
}

// Writes the names and the current number together, since a job record takes its layer list from
// "layers" and its current layer from the pop-up's Value.
void storeLayerNames(const std::vector<std::string>& names, double current) {
  const hg::Handle fig = programState().fig;
  std::vector<Value> items;
  for (const std::string& n : names) items.emplace_back(n);
  const Value list = Value::cellRow(std::move(items));
  hg::setappdata(fig, "layers", list);
  for (hg::Handle p : hg::findall(fig, hg::Query().tag("PopUpDeCapas")))
    hg::set(p, {{"String", list}, {"Value", Value(current)}});
}

void agregarLayer() {
  const auto answer =
      dialogs::inputdlgMorvela("LAYERNombreLayerAgregar"_msg, {texto("LAYERNombreLayerAgregar")},
                               texto("LAYERAgregar"), Value(1.0), {texto("LAYERNuevo")});
  if (answer.empty()) return;
  std::vector<std::string> names = layerNames();
  if (nameTaken(names, answer[0], names.size())) {
    warnNameTaken();
    return;
  }
  names.push_back(answer[0]);
  const double n = static_cast<double>(names.size());
  auto& flags = programState().layersVisibles;
  // Missing flags are filled in as shown: with one flag and three names, layers 2 and 3 both get
  // 1.
  flags.resize(names.size(), 1.0);
  // resize leaves existing flags alone, so a leftover 0 at this position would otherwise make the
  // new layer start hidden.
  flags.back() = 1.0;
  setPreference("layer", n);
  storeLayerNames(names, n);
  drawingChanged();
}

void renombrarLayer() {
  std::vector<std::string> names = layerNames();
  const KeptView view;
  if (noLayers(names)) return;
  const auto chosen = dialogs::listdlg(singleChoice("layer_to_rename"_dialog, names));
  if (!chosen.ok() || chosen.selection.empty()) return;
  // The list counts rows from 1 and names from 0: row 3 is names[2].
  const auto k = static_cast<std::size_t>(chosen.selection.front() - 1);
  const auto answer =
      dialogs::inputdlgMorvela("INFOIngreseUnNuevoNombre"_msg, {texto("INFOIngreseUnNuevoNombre")},
                               texto("RenombrandoCapa"), Value(1.0), {names[k]});
  if (!answer.empty()) {
    // Two layers of one name would be one layer in every list and in the DXF layer table.
    if (nameTaken(names, answer[0], k)) {
      warnNameTaken();
    } else {
      names[k] = answer[0];
      storeLayerNames(names, preference("layer"));
      drawingChanged();
    }
  }
  view.restore();
}

void mostrarLayers() {
  const std::vector<std::string> names = layerNames();
  const KeptView view;
  if (noLayers(names)) return;
  ProgramState& s = programState();
  // Gives every layer exactly one flag, so the loops below can use the flag count as the layer
  // count.
  s.layersVisibles.resize(names.size(), 1.0);
  dialogs::LayerListOptions o;
  o.dialog = "layers_to_show"_dialog;
  o.listString = names;
  o.initialValue = s.layersVisibles;
  o.selectionMode = "multiple";
  o.okString = texto("MENUAPROBAR");
  o.cancelString = texto("MENUCANCELAR");
  const auto chosen = dialogs::listdlgMorvela2(o);
  if (chosen.ok()) {
    // The old flags are copied before being cleared, because showLayer acts on the difference.
    // With flags 1, 1, 0 and rows 1 and 3 chosen, the new flags are 1, 0, 1: layer 1 is left
    // alone, layer 2 is hidden and layer 3 is shown.
    const std::vector<double> before = s.layersVisibles;
    std::fill(s.layersVisibles.begin(), s.layersVisibles.end(), 0.0);
    for (int row : chosen.selection)
      if (row >= 1 && static_cast<std::size_t>(row) <= s.layersVisibles.size())
        s.layersVisibles[static_cast<std::size_t>(row) - 1] = 1.0;
    for (std::size_t i = 0; i < s.layersVisibles.size(); ++i)
      showLayer(static_cast<double>(i + 1), before[i] != 0, s.layersVisibles[i] != 0);
    drawingChanged();
    view.restore();
  }
  warnWhenCurrentHidden("modal");
}

void setearLayerPorDefecto() {
  const std::vector<std::string> names = layerNames();
  if (!names.empty()) {
    const auto chosen = dialogs::listdlg(singleChoice("current_layer"_dialog, names));
    if (chosen.ok() && !chosen.selection.empty()) {
      // The chosen row already is the layer number, so it is stored without shifting.
      const double layer = chosen.selection.front();
      setPreference("layer", layer);
      for (hg::Handle p : hg::findall(programState().fig, hg::Query().tag("PopUpDeCapas")))
        hg::set(p, "Value", Value(layer));
    }
  }
  // Checked after a cancelled dialog as well, since the current layer may have been hidden
  // earlier.
  warnWhenCurrentHidden("non-modal");
}

void setearLayerPorDefectoConPopUp() {
  // The first pop-up found decides, and the loop returns after it; with no pop-up the preference
  // is left unchanged.
  for (hg::Handle p : hg::findall(programState().fig, hg::Query().tag("PopUpDeCapas"))) {
    setPreference("layer", hg::get(p, "Value").number(0));
    return;
  }
}

void registerLayerActions() {
  registerAction("agregarLayer", agregarLayer);
  registerAction("renombrarLayer", renombrarLayer);
  registerAction("borrarLayer", borrarLayer);
  registerAction("mostrarLayers", mostrarLayers);
  registerAction("setearLayerPorDefecto", setearLayerPorDefecto);
  registerAction("setearLayerPorDefectoConPopUp", setearLayerPorDefectoConPopUp);
  // The Layers menu calls these when it opens and closes; nothing is to be done then.
  registerAction("ocultarMenuLayers", [] {});
  registerAction("mostrarMenuLayers", [] {});
}

}  // namespace calvian
