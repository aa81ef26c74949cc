#include "app/reopen_view.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "app/job_folder.h"
#include "app/job_name.h"
#include "app/save_changes_question.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/console.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/foreign_callbacks.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/job_changes.h"
#include "state/k72.h"
#include "state/program_state.h"
#include "state/viewer_state.h"
#include "viewer3d/scene_light.h"

namespace calvian {
namespace {

using dialogs::GuiHandles;
using val::Value;

constexpr const char* kSceneLight = "mycameratoolbarScenelight";

// Deletes a window read from a file without running any of its callbacks.
void discard(hg::Handle loaded) {
  if (loaded == hg::kRoot || !hg::ishandle(loaded)) return;
  for (hg::Handle h : hg::findall(loaded)) hg::set(h, "DeleteFcn", Value(""));
  hg::deleteObject(loaded);
}

// The loaded window and its 3-D axes, or nothing when the file is no 3-D view; the reason goes
// to the console. Callback texts the viewer does not carry itself are cleared.
struct LoadedView {
  hg::Handle window = 0;
  hg::Handle axes = 0;
};
std::optional<LoadedView> loadView(const std::string& path) {
  LoadedView view;
  try {
    view.window = hg::hgload(path);
  } catch (const std::exception& e) {
    hg::consoleLine(e.what());
    return std::nullopt;
  }
  hg::CallbackTexts own;
  own.addFrom(viewerState().DEMfig);
  hg::clearForeignCallbacks(view.window, own);
  const hg::Handles axes =
      hg::typeOf(view.window) == hg::Type::Figure
          ? hg::findall(view.window, hg::Query().type(hg::Type::Axes).tag("DEMax"))
          : hg::Handles();
  if (axes.empty()) {
    hg::consoleLine(path + ": no 3-D view axes");
    discard(view.window);
    return std::nullopt;
  }
  hg::set(view.window, {{"Visible", "off"}, {"Name", "NewDEMfig"}});
  view.axes = axes.front();
  return view;
}

// The view opens only when the plan holds no unsaved changes. Otherwise the question is put and
// the open ends whatever the answer: No forgets the changes and Yes saves them, so that the next
// open of the file goes ahead without asking.
bool mayDiscardPlan() {
  if (!drawingNeedsSaving()) return true;
  if (saveChangesQuestion() == SaveChanges::Proceed) jobUnchanged();
  return false;
}

void emptyPlan() {
  ProgramState& s = programState();
  for (hg::Handle h : hg::allChildren(s.ax)) {
    const std::string& tag = hg::tagOf(h);
    if (tag != "ejesPorDefault" && tag != "letrerito") hg::deleteObject(h);
  }
  s.clearData();
}

// The saved axes in place of the viewer's; a saved light goes, and the camera tools light the
// axes as the file's record of their light says.
hg::Handle placeAxes(const LoadedView& view) {
  ViewerState& v = viewerState();
  hg::deleteObjects(hg::findall(view.axes, hg::Query().tag(kSceneLight)));
  if (v.DEMax != hg::kRoot && hg::ishandle(v.DEMax)) hg::deleteObject(v.DEMax);
  v.DEMax = hg::copyobj(view.axes, v.DEMfig);
  discard(view.window);
  Value light;
  if (hg::isappdata(v.DEMax, viewer3d::kSceneLightRecord)) {
    light = hg::getappdata(v.DEMax, viewer3d::kSceneLightRecord);
    hg::rmappdata(v.DEMax, viewer3d::kSceneLightRecord);
  }
  viewer3d::validateScenelights(v.DEMax);
  viewer3d::restoreSceneLight(v.DEMax, light);
  return v.DEMax;
}

hg::Handles hiddenTagged(hg::Handle axes, const char* tag) {
  const hg::Handles found = hg::findall(axes, hg::Query().tag(tag).depth(1));
  for (hg::Handle h : found) hg::set(h, "Visible", Value("off"));
  return found;
}

const char* onOff(bool on) {
  return on ? "on" : "off";
}

// The results found in the axes, and the terrain-model window set to change only the display.
void adoptResults(hg::Handle axes) {
  ProgramState& s = programState();
  s.Gotas = hiddenTagged(axes, "Gotas");
  s.HDesmontes = hiddenTagged(axes, "desmonte");
  ContourResults& r = s.results;
  r.TIN.H = hiddenTagged(axes, "H_TIN");
  r.cubico.H = hiddenTagged(axes, "Hcubico");
  r.krigeado.H = hiddenTagged(axes, "Hkrigeado");
  const bool reference = !hiddenTagged(axes, "superficieDeReferencia").empty();
  int method = 0;
  if (!r.TIN.H.empty()) method = 3;
  if (!r.cubico.H.empty()) method = 1;
  if (!r.krigeado.H.empty()) method = 2;

  const GuiHandles h = toolWindowHandles(s.mdt_fig);
  if (h.empty()) return;
  setAll(h,
         {"pushbutton1", "text1", "text3", "text4", "text5", "text6", "text7", "pushbutton13",
          "radiobutton1", "popupmenu3"},
         "Enable", Value("off"));
  setIf(h, "radiobutton16", "Enable", Value(onOff(!s.Gotas.empty())));
  setIf(h, "radiobutton3", {{"Enable", onOff(!s.HDesmontes.empty())}, {"Value", 0.0}});
  setIf(h, "radiobutton2", {{"Enable", onOff(method != 0)}, {"Value", 0.0}});
  setIf(h, "text2", "Enable", Value(onOff(method != 0)));
  setIf(h, "popupmenu1", "Enable", Value(onOff(method != 0)));
  if (method != 0) setIf(h, "popupmenu1", "Value", Value(static_cast<double>(method)));
  if (reference) setIf(h, "radiobutton1", {{"Enable", "on"}, {"Value", 0.0}});
  setAll(h, {"pushbutton12", "pushbutton32", "radiobutton7", "text5", "slider1"}, "Enable",
         Value("on"));
  // The axes keep the box and background they were saved with; the background switch says so.
  setIf(h, "radiobutton7", "Value", Value(hg::get(axes, "Visible").str() == "on" ? 1.0 : 0.0));
  setAll(h,
         {"text4", "pushbutton3", "pushbutton4", "pushbutton5", "text6", "pushbutton6",
          "pushbutton7", "pushbutton8", "text7", "radiobutton4", "radiobutton5", "radiobutton6",
          "pushbutton9", "pushbutton10", "pushbutton11"},
         "Enable", Value("off"));
  hg::set(s.mdt_fig, "Visible", Value("on"));
}

}  // namespace

void reabrirFig() {
  ProgramState& s = programState();
  const std::string path = s.OpEnDibujo;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    hg::uiwait(dialogs::errordlgMorvela("ERRORalLocalizarArchivo"_msg,
                                        path + texto("ERRORalLocalizarArchivo"), texto("ERROR"),
                                        "modal"));
    endArmedMode();
    return;
  }
  const std::optional<LoadedView> view = loadView(path);
  if (!view) {
    hg::uiwait(dialogs::errordlgMorvela(
        "ERRORVistaIlegible"_msg, path + texto("ERRORVistaIlegible"), texto("ERROR"), "modal"));
    endArmedMode();
    return;
  }
  if (!mayDiscardPlan()) {
    discard(view->window);
    endArmedMode();
    return;
  }
  emptyPlan();
  const hg::Handle axes = placeAxes(*view);
  hg::set(viewerState().DEMfig, "Visible", Value("on"));
  hg::setappdata(s.fig, "MDT", hg::get(axes, "UserData"));
  hg::set(axes, "UserData", Value());
  untitleJob();
  jobUnchanged();
  setearTitulo(path);
  adoptResults(axes);
  hg::makeCurrentFigure(viewerState().DEMfig);
  editorState().pedidoDelModo.clear();
  endArmedMode();
  idleHandlers();
}

}  // namespace calvian
