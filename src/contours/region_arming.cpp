#include "contours/region_arming.h"

#include <algorithm>

#include "contours/dibujarcnivel.h"
#include "mainwin/informacion.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/main_window_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"

namespace calvian::contours {

using val::Value;

namespace {

// The hole at `numAgujero`, or 0 when that place is out of the list.
hg::Handle currentHole() {
  const TerrainState& t = terrainState();
  return t.numAgujero >= 1 && t.numAgujero <= static_cast<int>(t.Agujeros.size())
             ? t.Agujeros[static_cast<std::size_t>(t.numAgujero) - 1]
             : 0;
}

}  // namespace

// Only the mode is armed: the Draw menu's action would also promote the closed-polygon tool in
// the tool column and the line palette.
void armRegionPolygon(const char* purpose) {
  // A line the user has under way is finished before the window's polygon starts.
  endArmedMode();
  EditorState& e = editorState();
  for (hg::Handle h : e.patchPoligonal)
    if (hg::ishandle(h)) hg::deleteObject(h);
  e.patchPoligonal.clear();
  armMode("dibujarPoligonoCerrado");
  e.pedidoDelModo = purpose;
  e.venimosDeMenu = "menucnivel";
  informacion(texto("LEYENDADIBUJARPOLIGONOCERRADO"));
  // The plan takes the vertex clicks whatever handler an earlier mode left installed.
  const hg::Handle fig = mainWindowState().fig;
  if (!hg::ishandle(fig)) return;
  hg::set(fig,
          {{"WindowButtonMotionFcn", Value("coords")}, {"WindowButtonDownFcn", Value("k72down")}});
  hg::makeCurrentFigure(fig);
}

void purgeHoles() {
  TerrainState& t = terrainState();
  const hg::Handle current = currentHole();
  std::erase_if(t.Agujeros, [](hg::Handle h) { return !dataObjectAlive(h); });
  const auto at = std::find(t.Agujeros.begin(), t.Agujeros.end(), current);
  t.numAgujero = at != t.Agujeros.end() && current != 0
                     ? static_cast<int>(at - t.Agujeros.begin()) + 1
                     : static_cast<int>(t.Agujeros.size());
}

void deleteCurrentHole(const dialogs::GuiHandles& handles) {
  TerrainState& t = terrainState();
  const hg::Handle current = currentHole();
  // A current hole already deleted in the plan takes no other hole with it.
  const bool alive = current != 0 && dataObjectAlive(current);
  purgeHoles();
  if (alive) {
    hg::deleteObject(current);
    std::erase(t.Agujeros, current);
  }
  t.numAgujero = static_cast<int>(t.Agujeros.size());
  if (t.Agujeros.empty()) setAll(handles, {"pushbutton22", "pushbutton23"}, "Enable", Value("off"));
}

void showNextHole(const dialogs::GuiHandles& handles) {
  purgeHoles();
  TerrainState& t = terrainState();
  if (t.Agujeros.empty()) {
    setIf(handles, "pushbutton23", "Enable", Value("off"));
    return;
  }
  t.numAgujero = t.numAgujero % static_cast<int>(t.Agujeros.size()) + 1;
  const hg::Handle hole = t.Agujeros[static_cast<std::size_t>(t.numAgujero) - 1];
  hg::set(hole, {{"FaceColor", Value::row({1, 0, 0})}, {"Visible", "on"}});
  hg::pause(0.5);
  if (hg::ishandle(hole)) hg::set(hole, "FaceColor", Value::row({0, 0, 0}));
  setIf(handles, "pushbutton23", "Enable", Value("on"));
}

}  // namespace calvian::contours
