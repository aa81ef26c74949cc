#include "app/calculation_launchers.h"

#include <algorithm>

#include "app/tool_windows.h"
#include "contours/line_types.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/typed_access.h"
#include "profiles/menuperfiles_export.h"
#include "state/drawing_state.h"
#include "state/k72.h"
#include "state/viewer_state.h"

namespace calvian {

using val::Value;

namespace {

bool anyTagged(hg::Handle parent, const char* tag) {
  return hg::ishandle(parent) && !hg::findall(parent, hg::Query().tag(tag)).empty();
}

// The terrain window's options that depend on the drawing: the cut areas, the drop paths (their
// animation needs a kriging model) and the kept contour lines of the current method.
void terrainOptions(hg::Handle window) {
  const dialogs::GuiHandles h = toolWindowHandles(window);
  const ProgramState& s = programState();
  setIf(h, "radiobutton3",
        {{"Enable", anyTagged(s.fig, "desmonte") ? "on" : "off"}, {"Value", Value(0.0)}});
  const double method = h.has("popupmenu1") ? hg::get(h["popupmenu1"], "Value").number(0) : 0;
  const bool drops = method == 2 && std::any_of(s.Gotas.begin(), s.Gotas.end(),
                                                [](hg::Handle g) { return hg::ishandle(g); });
  setIf(h, "radiobutton16", {{"Enable", drops ? "on" : "off"}, {"Value", Value(0.0)}});
  const char* tag = method == 1 ? "Hcubico" : method == 2 ? "Hkrigeado" : "H_TIN";
  setIf(h, "radiobutton2",
        {{"Enable", anyTagged(s.ax, tag) ? "on" : "off"}, {"Value", Value(0.0)}});
}

// The 3-D view is shown with the terrain window while it holds a model.
void showTerrainView(hg::Handle) {
  const ViewerState& s = viewerState();
  if (hg::ishandle(s.DEMax) && !hg::children(s.DEMax).empty() && hg::ishandle(s.DEMfig))
    hg::set(s.DEMfig, "Visible", Value("on"));
}

// The contour window's line-type pictures are taken once it is on screen.
void redrawLineTypes(hg::Handle window) {
  const dialogs::GuiHandles h = toolWindowHandles(window);
  contours::redibujarMuestra(h);
  contours::redibujarBoton(h);
}

bool windowRegistered(hg::Handle ProgramState::*slot) {
  const auto& tools = registeredToolWindows();
  return std::any_of(tools.begin(), tools.end(),
                     [slot](const ToolWindow& t) { return t.slot == slot; });
}

}  // namespace

void refreshEveryWindowData() {
  for (const contours::LauncherRow& row : calculationLaunchers())
    if (const hg::Handle window = programState().*row.window; hg::ishandle(window))
      contours::refreshWindowData(window, row.dataButton, row.noDataControl);
}

const std::vector<contours::LauncherRow>& calculationLaunchers() {
  using contours::LauncherRow;
  static const std::vector<LauncherRow> rows = {
      {"menumdt", "LEYENDAMDT", &ProgramState::mdt_fig, "pushbutton1", "pushbutton14", false,
       terrainOptions, showTerrainView},
      {"menuVolumenes", "LEYENDAVOLUMEN", &ProgramState::vol_fig, "pushbutton1", "", true},
      {"menuPerfiles", "LEYENDAPERFILES", &ProgramState::perf_fig, "pushbutton1", "radiobutton4",
       false, [](hg::Handle) { profiles::recuperarP_handle(); }},
      {"menucnivel",
       "LEYENDACNIVEL",
       &ProgramState::cniv_fig,
       "pushbutton10",
       "",
       false,
       {},
       redrawLineTypes},
      {"menugotas",
       "LEYENDAGOTAS",
       &ProgramState::cniv_fig,
       "pushbutton10",
       "",
       false,
       {},
       redrawLineTypes},
  };
  return rows;
}

void registerCalculationLaunchers() {
  for (const contours::LauncherRow& row : calculationLaunchers())
    if (windowRegistered(row.window))
      registerAction(row.action, [&row] {
        // A window that finds a chosen point gone ends the choice: every window is told.
        const bool chosen = !drawingState().puntosDatoMDT.empty();
        contours::launch(row);
        if (chosen && drawingState().puntosDatoMDT.empty()) refreshEveryWindowData();
      });
}

}  // namespace calvian
