/*
 * Switches the grid and the annotations of the drawing on and off from the View menu. Each toggle
 * reads the present state, changes the graphics objects, stores the opposite state as "ver" or
 * "ocultar" in the preferences, and then changes the menu label to offer the reverse action.
 */
#include "app/view_actions.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// A missing preference counts as not shown, so the first toggle then turns the item on.
bool shown(const char* preference) {
  const Value* v = programState().valoresPorDefecto.findField(preference);
  return v && v->isText("ver");
}

// The label in use is kept in TEXTOS under the item's own key, and shown on the View menu item.
void relabel(const char* key, const char* labelKey, const char* tag) {
  ProgramState& s = programState();
  s.TEXTOS.setField(key, Value(texto(labelKey)));
  for (hg::Handle item : s.ver_menu)
    if (hg::ishandle(item) && item != hg::kRoot && hg::tagOf(item) == tag)
      hg::set(item, "Label", Value(texto(key)));
}

void verGrilla() {
  ProgramState& s = programState();
  // The state is read before anything changes. With "ver" stored, hide is true: the grid goes off,
  // "ocultar" is stored and the label becomes the MENUVERGRILLAVER text.
  const bool hide = shown("grilla");
  const char* grid = hide ? "off" : "on";
  hg::set(s.ax, {{"XGrid", Value(grid)},
                 {"YGrid", Value(grid)},
                 {"ZGrid", Value(grid)},
                 {"TickLength", hide ? Value::row({0, 0}) : Value::row({0.01, 0.025})}});
  s.valoresPorDefecto.setField("grilla", Value(hide ? "ocultar" : "ver"));
  relabel("MENUVERGRILLA", hide ? "MENUVERGRILLAVER" : "MENUVERGRILLANOVER", "menuVerGrilla");
}

// Dimensions, elevation labels and the other annotation objects carry userdata -1.
void verAcotaciones() {
  ProgramState& s = programState();
  const bool hide = annotationsShown();
  const hg::Handles notes = hg::findobj(s.ax, hg::Query().where("UserData", Value(-1.0)));
  // The preference and the label below change even when no annotation exists yet.
  if (!notes.empty()) hg::set(notes, "Visible", Value(hide ? "off" : "on"));
  s.valoresPorDefecto.setField("acotaciones", Value(hide ? "ocultar" : "ver"));
  relabel("MENUVERACOTACIONES", hide ? "MENUVERACOTACIONESVER" : "MENUVERACOTACIONESNOVER",
          "menuVerAcotaciones");
}

}  // namespace

void registerViewToggles() {
  registerAction("VerGrilla", verGrilla);
  registerAction("VerAcotaciones", verAcotaciones);
}

}  // namespace calvian
