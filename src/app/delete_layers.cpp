#include <algorithm>
#include <cmath>

#include "app/calculation_launchers.h"
#include "app/layer_actions.h"
#include "dialogs/listdlg_morvela2.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/layer_donde.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "state/drawing_state.h"
#include "state/program_state.h"

// Deleting layers. A layer's number is its place in the list, so removing a name moves every
// later layer down by one: the objects' UserData and every stored layer number above the removed
// place go down with it, and each keeps naming the same layer.
namespace calvian {
namespace {

using val::Value;

// The check boxes of the delete list (14 x 14 x 3): a blue square on white, and a red tick.
Value checkBox(bool ticked) {
  constexpr std::size_t n = 14;
  std::vector<double> px(n * n * 3, 1.0);
  auto paint = [&](std::size_t row, std::size_t col, double r, double g, double b) {
    const std::size_t at = (row - 1) + (col - 1) * n;  // 1-based, column-major
    px[at] = r;
    px[at + n * n] = g;
    px[at + 2 * n * n] = b;
  };
  for (std::size_t r = 3; r <= 11; ++r) paint(r, 3, 0, 0, 1);
  for (std::size_t r = 3; r <= 12; ++r) paint(r, 12, 0, 0, 1);
  for (std::size_t c = 3; c <= 11; ++c) {
    paint(3, c, 0, 0, 1);
    paint(12, c, 0, 0, 1);
  }
  if (ticked) {
    const std::size_t tick[][3] = {{4, 9, 10}, {5, 10, 11}, {6, 11, 13}, {7, 8, 11}, {8, 6, 9},
                                   {9, 5, 7},  {10, 4, 7},  {11, 3, 6},  {12, 3, 5}};
    for (const auto& [col, from, to] : tick)
      for (std::size_t r = from; r <= to; ++r) paint(r, col, 1, 0, 0);
  }
  return Value::array({n, n, 3}, std::move(px));
}

bool isLayerNumber(const Value& u, std::size_t count) {
  if (!u.isDouble() || u.numel() != 1) return false;
  const double v = u.number(0);
  return v >= 1 && v <= static_cast<double>(count) && v == std::floor(v);
}

// The number of a layer after layer k is removed; k itself gives `replacement`.
double renumbered(double layer, double k, double replacement) {
  if (layer == k) return replacement;
  return layer > k ? layer - 1 : layer;
}

double numberOf(const char* field) {
  const Value* v = programState().valoresPorDefecto.findField(field);
  return v && v->isNumeric() && v->numel() == 1 ? v->number(0) : 1;
}

struct RoleWindow {
  const char* field;
  hg::Handle ProgramState::*window;
  const char* choice;
};
constexpr RoleWindow kRoles[] = {{"layerDesmonte", &ProgramState::vol_fig, "popupmenu2"},
                                 {"layerCNivel", &ProgramState::cniv_fig, "radiobutton1"},
                                 {"layerPerfiles", &ProgramState::perf_fig, "popupmenu3"}};

// Removes layer k (from 1) of a list of `count` names: its objects, its flag, and the numbers.
void removeLayer(double k, std::size_t count) {
  ProgramState& s = programState();
  Value& prefs = s.valoresPorDefecto;
  hg::Handles doomed;
  for (hg::Handle h : hg::findall(s.ax, hg::Query())) {
    if (h == s.ax || !hg::ishandle(h)) continue;
    const Value u = hg::get(h, "UserData");
    if (!isLayerNumber(u, count)) continue;
    if (u.number(0) == k)
      doomed.push_back(h);
    else if (u.number(0) > k)
      hg::set(h, "UserData", Value(u.number(0) - 1));
  }
  hg::deleteObjects(doomed);

  const double current = renumbered(numberOf("layer"), k, 1);
  prefs.setField("layer", Value(current));
  for (const RoleWindow& role : kRoles)
    prefs.setField(role.field, Value(renumbered(numberOf(role.field), k, current)));
  if (const Value* last = prefs.findField("ultimoLayer");
      last && last->isNumeric() && last->numel() == 1)
    prefs.setField("ultimoLayer", Value(renumbered(last->number(0), k, current)));
  const auto at = static_cast<std::size_t>(k - 1);
  if (at < s.layersVisibles.size()) s.layersVisibles.erase(s.layersVisibles.begin() + at);
}

}  // namespace

void borrarLayer() {
  std::vector<std::string> names = layerNames();
  if (names.empty()) {
    dialogs::errorAndWait("ERRORNoHayMasCapas"_msg);
    return;
  }
  dialogs::LayerListOptions o;
  o.dialog = "layers_to_delete"_dialog;
  o.listString = names;
  o.initialValue.assign(names.size(), 0.0);
  o.encendida = checkBox(true);
  o.apagada = checkBox(false);
  o.selectionMode = "multiple";
  o.okString = texto("MENUAPROBAR");
  o.cancelString = texto("MENUCANCELAR");
  auto chosen = dialogs::listdlgMorvela2(o);
  if (!chosen.ok() || chosen.selection.empty()) return;

  ProgramState& s = programState();
  s.layersVisibles.resize(names.size(), 1.0);
  std::sort(chosen.selection.begin(), chosen.selection.end());
  for (auto it = chosen.selection.rbegin(); it != chosen.selection.rend(); ++it) {
    removeLayer(*it, names.size());
    names.erase(names.begin() + (*it - 1));
  }
  if (names.empty()) {
    names = {texto("LAYERNombreLayerDefecto")};
    for (const char* f : {"layer", "layerDesmonte", "layerCNivel", "layerPerfiles"})
      s.valoresPorDefecto.setField(f, Value(1.0));
    s.layersVisibles = {1.0};
  }
  // Undo entries may restore layer numbers of before the deletion, and the deleted objects are
  // gone for good: no entry of either list may be applied any more.
  resetUndoLists();
  // The chosen data points on a deleted layer are gone: no window may show them chosen.
  if (!drawingState().puntosDatoMDT.empty()) refreshEveryWindowData();
  storeLayerNames(names, numberOf("layer"));
  drawingChanged();
  // The tool windows show their role layers by name, from the list as it is now.
  for (const RoleWindow& role : kRoles)
    refillLayerDonde(s.*role.window, role.choice, numberOf(role.field));
}

}  // namespace calvian
