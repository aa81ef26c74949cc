#include <functional>

#include "editor/drawing_mode_support.h"
#include "editor/drawing_modes.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/flashes.h"
#include "editor/snapping.h"
#include "editor/terrain_height.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"

// Lines built vertex by vertex: the closed polygon, the polygon through picked vertices, the open
// polyline and the freehand line. The rubber edge and the freehand growth are the motion
// handler's; here the presses place, finish and hand over.
namespace calvian::editor {
namespace {

using val::Value;

std::function<void()>& selectRegionRoutine() {
  static std::function<void()> routine;
  return routine;
}

hg::Handle pending() {
  const EditorState& e = editorState();
  return !e.patchPoligonal.empty() && alive(e.patchPoligonal[0]) ? e.patchPoligonal[0] : 0;
}

// Back to nothing pending: the rubber edge goes, the line being built stays as it is.
void forgetPending() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente);
  e.patchPoligonal.clear();
  e.origenPoligonal.clear();
  e.ultimoPunto.clear();
  setMotion("coords");
}

void placeVertex(const PointRows& v, bool withZ, const char* colorField) {
  EditorState& e = editorState();
  if (e.origenPoligonal.empty()) {
    e.origenPoligonal = v;
    e.patchPoligonal = {startLine(v, withZ, colorField)};
  } else if (const hg::Handle line = pending()) {
    appendVertex(line, v.at(0));
  }
  e.ultimoPunto = v;
  setMotion("k72motion");
}

bool closedOutline(hg::Handle h) {
  if (!alive(h)) return false;
  const hg::Type t = hg::typeOf(h);
  if (t != hg::Type::Line && t != hg::Type::Patch) return false;
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
  return x.size() > 1 && y.size() == x.size() && x.front() == x.back() && y.front() == y.back();
}

// An existing closed outline stands for the polygon only when a tool asked for a region (a data
// region, a hole, an integration border, a selection area). For the plain drawing tool it has no
// role: the press is a vertex where it lands. The polygon being drawn, closed by snapping, is no
// outline to adopt either.
bool takesOutline(hg::Handle h) {
  return !editorState().pedidoDelModo.empty() && h != pending() && closedOutline(h);
}

// An existing closed outline under the pointer stands for the polygon. An integration border
// stays in view as a drawn one does: the user's outline itself is the border. The other tools
// hide the polygon (the data region) or use it up (a hole, a selection area): they work on a
// hidden copy that belongs to no layer, so the user's outline stays in the drawing as it was and
// no layer switch, save or export ever takes the copy for drawing. A copy the tool did not keep
// goes with the pick.
void adopt(hg::Handle outline) {
  const bool line = hg::typeOf(outline) == hg::Type::Line;
  flashLook(outline,
            {{line ? "Color" : "EdgeColor", Value::row({1, 0, 0})}, {"LineWidth", Value(3.0)}},
            0.5);
  setMotion("coords");
  EditorState& e = editorState();
  hg::Handle region = outline;
  if (e.pedidoDelModo != "definirRegionIntegracion") {
    region = hg::copyobj(outline, mainWindowState().ax);
    hg::set(region, {{"Visible", Value("off")}, {"UserData", Value()}});
  }
  e.patchPoligonal = {region};
  selectRegion();
  e.patchPoligonal.clear();
  if (region != outline && alive(region) && region != terrainState().PoligonalPuntosDatoMDT)
    hg::deleteObject(region);
}

void closePolygon(const Press& p) {
  EditorState& e = editorState();
  const hg::Handle line = pending();
  if (!line) {
    forgetPending();
    endMode();
    return;
  }
  const auto x = hg::xdataOf(line), y = hg::ydataOf(line);
  if (!(x.front() == x.back() && y.front() == y.back())) {
    // The right press is not snapped: it gets the height of an unsnapped vertex (the ground's),
    // not the pointer's depth in the view.
    const auto at = p.point.at(0);
    appendVertex(line, {at[0], at[1], terrainHeightAt(at[0], at[1]).value_or(0.0)});
    appendVertex(line, e.origenPoligonal.at(0));
    hg::set(line, "UserData", preferencia("layer"));
  }
  deletePreview(e.objPersistente);
  // No rubber edge may start while the tool behind the polygon shows its messages.
  e.ultimoPunto.clear();
  setMotion("coords");
  selectRegion();
  // A polygon the tool took away (a hole, a selection area) leaves nothing to undo.
  if (alive(line)) pushNewObject(line, "PolyCerrado");
  e.patchPoligonal.clear();
  e.origenPoligonal.clear();
}

void pressClosedPolygon(const Press& p) {
  if (p.isRight()) {
    closePolygon(p);
    return;
  }
  if (takesOutline(p.object)) {
    adopt(p.object);
    return;
  }
  placeVertex(snappedPoint(p.point, false), true, "LineColor");
}

// The polygon through picked vertices takes the line colour; with two vertices or more it is
// a finished polygon with its undo entry, a single vertex stays as it is.
void finishPickedPolygon() {
  const hg::Handle line = pending();
  if (line) hg::set(line, "Color", preferencia("LineColor"));
  if (line && hg::xdataOf(line).size() >= 2) {
    deletePreview(editorState().objPersistente);
    pushNewObject(line, "PolyCerrado");
  } else if (line) {
    drawingChanged();
  }
  forgetPending();
}

void pressPickedPolygon(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    finishPickedPolygon();
    return;
  }
  const SnapResult s = puntoMasCercano(p.point);
  if (s.pt.empty()) return;
  if (!e.origenPoligonal.empty()) {
    deletePreview(e.objPersistente);
    if (const hg::Handle line = pending()) {
      appendVertex(line, s.pt[0]);
      hg::set(line, "UserData", preferencia("layer"));
    }
    e.ultimoPunto = s.pt;
    setMotion("k72motion");
    return;
  }
  placeVertex(s.pt, false, "colorRealzado");
}

void finishOpenPolyline() {
  if (const hg::Handle line = pending()) {
    giveLineStyle(line);
    pushNewObject(line, "PolyAbierto");
  }
  forgetPending();
}

void pressOpenPolyline(const Press& p) {
  if (p.isRight()) {
    if (!pending()) {
      forgetPending();
      endMode();
      return;
    }
    finishOpenPolyline();
    return;
  }
  placeVertex(snappedPoint(p.point, false), true, "LineColor");
}

// Another tool or a save ends the mode. The polygon being drawn is closed on its first vertex
// and kept, as the screen shows it and the saved job holds it; one drawn for a window or a
// selection is that tool's pick and goes with the tool.
void endClosedPolygon() {
  EditorState& e = editorState();
  const hg::Handle line = pending();
  if (line && !e.pedidoDelModo.empty()) {
    deletePreview(e.patchPoligonal);
  } else if (line) {
    const auto x = hg::xdataOf(line), y = hg::ydataOf(line);
    if (!(x.front() == x.back() && y.front() == y.back()) && !e.origenPoligonal.empty())
      appendVertex(line, e.origenPoligonal.at(0));
    hg::set(line, "UserData", preferencia("layer"));
    pushNewObject(line, "PolyCerrado");
  }
  forgetPending();
}

void pressFreehand(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    const bool drawing = pending() != 0;
    forgetPending();
    if (drawing) {
      drawingChanged();
    } else {
      endMode();
    }
    return;
  }
  const PointRows raw = p.point;
  if (e.origenPoligonal.empty()) {
    e.origenPoligonal = raw;
    e.patchPoligonal = {startLine(raw, false, "LineColor")};
  }
  e.ultimoPunto = raw;
  setMotion("k72motion");
}

// The freehand line drawn so far is kept when the mode ends, as a right press keeps it.
void endFreehand() {
  if (pending()) drawingChanged();
  forgetPending();
}

void armPolyline() {
  EditorState& e = editorState();
  e.origenPoligonal.clear();
  e.patchPoligonal.clear();
  e.ultimoPunto.clear();
}

}  // namespace

void setSelectRegion(std::function<void()> routine) {
  selectRegionRoutine() = std::move(routine);
}

void selectRegion() {
  if (editorState().pedidoDelModo.empty() || !selectRegionRoutine()) return;
  selectRegionRoutine()();
}

void registerPolylineModes() {
  // Ending these modes finishes the line being built as the right press does.
  registerMode({{"dibujarPoligonoCerrado"},
                pressClosedPolygon,
                armPolyline,
                endClosedPolygon,
                takesOutline});
  registerMode({{"dibujarPoligonoPicando"}, pressPickedPolygon, armPolyline, finishPickedPolygon});
  registerMode({{"dibujarPoligonoAbierto"}, pressOpenPolyline, armPolyline, finishOpenPolyline});
  registerMode({{"dibujarAMano"}, pressFreehand, armPolyline, endFreehand});
}

}  // namespace calvian::editor
