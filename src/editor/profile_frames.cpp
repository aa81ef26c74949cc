#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/profile_placement.h"
#include "editor/region_completion.h"
#include "editor/selection_support.h"
#include "mainwin/informacion.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "platform/value/text_number.h"
#include "state/armed_mode.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"

// The profile frames laid in the plan, and the picks that hand a drawn line to the profile and
// volume windows: the profile's trace and the integration border.
namespace calvian::editor {

void registerProfileModes();

namespace {

using val::Value;

// A control of a tool window by its tag in the window's handles record; 0 when the window or
// the control does not exist.
hg::Handle control(hg::Handle window, const char* tag) {
  if (!alive(window)) return 0;
  const Value handles = hg::guidata(window);
  if (!handles.isStruct() || !handles.hasField(tag)) return 0;
  const hg::Handle c = static_cast<hg::Handle>(handles.field(tag).number(0));
  return alive(c) ? c : 0;
}

void setControl(hg::Handle window, const char* tag, const hg::PropList& props) {
  if (const hg::Handle c = control(window, tag)) hg::set(c, props);
}

// Ending the mode removes the rubber rectangle of a pending frame.
void endFrames() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente3);
  deletePreview(e.objPersistente);
  e.origenSegmento.clear();
}

void pressFrame(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    endArmedMode();
    setMotion("coords");
    informacion(texto("LEYENDAtareaCulminada"));
    return;
  }
  if (e.origenSegmento.empty()) {
    e.origenSegmento = p.point;
    setMotion("k72motion");
    return;
  }
  const double ox = e.origenSegmento[0][0], oy = e.origenSegmento[0][1];
  const double px = p.point.at(0)[0], py = p.point.at(0)[1];
  // A frame without width or height holds no profile: the first corner stays.
  if (px == ox || py == oy) return;
  deletePreview(e.objPersistente3);
  const hg::Handle frame = hg::create(hg::Type::Line, mainWindowState().ax,
                                      {{"XData", Value::row({px, px, ox, ox, px})},
                                       {"YData", Value::row({py, oy, oy, py, py})},
                                       {"UserData", preferencia("layer")},
                                       {"LineWidth", Value(4.0)}});
  e.origenSegmento.clear();
  if (e.venimosDeMenu != "menuperfiles") {
    // No profile window is waiting for it: the frame is no part of the drawing.
    hg::deleteObject(frame);
    return;
  }
  hg::makeCurrentFigure(mainWindowState().fig);
  const hg::Handle axes =
      hg::create(hg::Type::Axes, mainWindowState().fig, {{"Visible", Value("off")}});
  hg::makeCurrentAxes(mainWindowState().ax);
  e.p_handle.push_back({axes, frame, std::numeric_limits<double>::quiet_NaN()});
  e.contador = static_cast<int>(e.p_handle.size());
  hg::set(frame, "UserData", Value());
  // The new axes over its frame, and the row shown as every row is: by its frame until a
  // profile is drawn.
  placeProfileAxes();
  const hg::Handle perf = toolWindows().perf_fig;
  setControl(perf, "pushbutton5", {{"Enable", Value("on")}});
  setControl(perf, "pushbutton3", {{"Enable", Value("off")}});
  profileRowsChanged();
  drawingChanged();
}

void pickBorder(const Press& p) {
  if (p.kind != "normal") return;
  deselectAll();
  Value& border = volumesState().regionIntegrationBorder;
  const hg::Handle h = p.object;
  if (!alive(h) || h == mainWindowState().ax || hg::typeOf(h) != hg::Type::Line) {
    border = Value();
    return;
  }
  // With data selected the picked border passes the test of a drawn one.
  if (!drawingState().seleccionados.empty()) {
    const BorderCheck check = checkIntegrationBorder(hg::xdataOf(h), hg::ydataOf(h));
    if (!check.ok) {
      errorBox(dialogs::MessageId::named(check.message));
      return;
    }
  }
  border = Value(h);
  hg::set(h, "Selected", Value("on"));
  hg::pause(0.5);
  if (alive(h)) hg::set(h, "Selected", Value("off"));
  enableVolumeControls(false);
}

// The trace's plan length over 100.
double proposedStep(hg::Handle h) {
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
  double length = 0;
  for (std::size_t i = 1; i < x.size() && i < y.size(); ++i)
    length += std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
  return length / 100;
}

void pickTrace(const Press& p) {
  if (p.kind != "normal") return;
  deselectAll();
  const hg::Handle h = p.object;
  if (!alive(h) || hg::typeOf(h) != hg::Type::Line || hg::xdataOf(h).size() <= 1) return;
  EditorState& e = editorState();
  if (e.contador < 1 || e.contador > static_cast<int>(e.p_handle.size())) return;
  hg::set(h, "Selected", Value("on"));
  ProfileRow& row = e.p_handle[static_cast<std::size_t>(e.contador - 1)];
  row.trace = static_cast<double>(h);
  const hg::Handle perf = toolWindows().perf_fig;
  if (alive(row.axes) && alive(row.frame)) {
    setControl(perf, "pushbutton3", {{"Enable", Value("on")}});
    setControl(perf, "edit1",
               {{"Enable", Value("on")}, {"String", Value(val::num2str(proposedStep(h)))}});
    setControl(perf, "text15", {{"Enable", Value("on")}});
  } else {
    setControl(perf, "pushbutton3", {{"Enable", Value("off")}});
    setControl(perf, "edit1", {{"Enable", Value("off")}, {"String", Value("")}});
    setControl(perf, "text15", {{"Enable", Value("off")}});
  }
  profileRowsChanged();
}

}  // namespace

void registerProfileModes() {
  registerMode({{"dibujarRectangulo2"},
                pressFrame,
                [] { editorState().origenSegmento.clear(); },
                endFrames});
  registerMode({{"seleccionRegionIntegracionPorPicado"}, pickBorder, {}, {}});
  registerMode({{"seleccionPerfilPorPicado"}, pickTrace, {}, {}});
}

}  // namespace calvian::editor
