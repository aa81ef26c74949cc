/*
 * Handles the mouse presses that select drawing objects by pick, rectangle, region, whole drawing
 * or single segment. Each press function branches on the kind of press: shift adds to the
 * selection, a right press leads to a property dialog, and a left press does the mode's own work.
 * The pick, rectangle, region and select-all modes send their right presses through pickPress to
 * openSelectionDialog, which chooses a dialog by the first selected object. Work pending between
 * presses lives in the shared editor state, and the name of the armed mode in the shell state.
 */
#include "editor/selection_modes.h"

#include <cmath>
#include <string>

#include "editor/dialog_openers.h"
#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/flashes.h"
#include "editor/isonline.h"
#include "editor/k72down.h"
#include "editor/selection_support.h"
#include "editor/snapping.h"
#include "editor/undo_group.h"
#include "mainwin/informacion.h"
#include "platform/graphics/console.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "state/armed_mode.h"
#include "state/main_window_state.h"
#include "state/passing_objects.h"
#include "state/shell_state.h"
#include "state/texts.h"

// The presses of the selection modes. The selection itself is the Selected property of the
// drawing axes' objects; only select all and the region's shift press record it for undo.
namespace calvian::editor {
namespace {

using val::Value;

hg::Handle drawingAxes() {
  return mainWindowState().ax;
}

double tolerance() {
  return preferenciaNumber("tol", 0);
}

// A rectangle whose outline (ellipse band or rectangle sides) passes within 4 tol of p.
bool outlineNear(hg::Handle r, double px, double py) {
  const Value pos = hg::get(r, "Position");
  const Value curv = hg::get(r, "Curvature");
  // Fewer than four position values or two curvature values cannot describe an outline, so the
  // indexed reads below depend on this test.
  if (pos.numel() < 4 || curv.numel() < 2) return false;
  const double rx = pos.number(2) / 2, ry = pos.number(3) / 2;
  const double cx = pos.number(0) + rx, cy = pos.number(1) + ry;
  const double tol = tolerance();
  if (curv.number(0) == 1 && curv.number(1) == 1) {
    // c is 1 on the ellipse, less inside and more outside; e is the half-width of the accepted
    // band around 1. With rx = ry = 10 and tol = 1, e is 0.08: a point 10 right of the centre has
    // c = 1 and hits, the centre itself has c = 0 and misses.
    const double e = 4 * tol * tol * (1 / (rx * rx) + 1 / (ry * ry));
    const double c = std::pow((px - cx) / rx, 2) + std::pow((py - cy) / ry, 2);
    return 1 - e < c && c < 1 + e;
  }
  // Past the ellipse case only square corners are handled; a rectangle with any other curvature is
  // not matched.
  if (curv.number(0) != 0 || curv.number(1) != 0) return false;
  // The fifth corner repeats the first, so that side i runs from corner i to corner i + 1 and the
  // fourth side closes the outline.
  const double xs[] = {cx - rx, cx - rx, cx + rx, cx + rx, cx - rx};
  const double ys[] = {cy - ry, cy + ry, cy + ry, cy - ry, cy - ry};
  Eigen::MatrixXd sides(4, 4);
  for (int i = 0; i < 4; ++i) sides.row(i) << xs[i], ys[i], xs[i + 1], ys[i + 1];
  Eigen::MatrixXd pt(1, 2);
  pt << px, py;
  return isonline(pt, sides, false, 4 * tol).sum() > 0;
}

void flashRectangle(hg::Handle r) {
  flashLook(r, {{"EdgeColor", Value::row({1, 0, 0})}}, 1.0);
}

void pickPress(const Press& p) {
  if (p.isRight()) {
    openSelectionDialog();
    return;
  }
  if (p.kind == "extend") {
    // Shift adds the pressed object and returns before deselectAll, which keeps the earlier
    // selection.
    hg::set(p.object, "Selected", Value("on"));
    return;
  }
  hg::Handle h = p.object;
  const double px = p.point.at(0)[0], py = p.point.at(0)[1];
  // A visible rectangle whose outline is near the press takes precedence over the object that
  // received it. Where several are near, the last one found wins, as h is overwritten each time.
  for (hg::Handle r : hg::findobj(
           drawingAxes(), hg::Query().type(hg::Type::Rectangle).where("Visible", Value("on"))))
    if (outlineNear(r, px, py)) h = r;
  deselectAll();
  // A press on the bare axes, on a deleted object or on a control selects nothing new, so the
  // earlier selection ends up cleared.
  if (h == drawingAxes() || !alive(h) || hg::typeOf(h) == hg::Type::Uicontrol) {
    if (alive(h)) hg::set(h, "Selected", Value("off"));
    return;
  }
  hg::set(h, "Selected", Value("on"));
  if (hg::typeOf(h) == hg::Type::Rectangle) flashRectangle(h);
  editorState().ptdown = currentPoint(drawingAxes());
}

// `position` is the name of a preference, whose value becomes the window position. Without
// `resize` no such pair is added, which leaves that property to the window itself.
hg::PropList windowPairs(const char* position, const char* tag, bool resize) {
  hg::PropList pairs{{"name", Value("")},
                     {"units", Value("normalized")},
                     {"position", preferencia(position)},
                     {"tag", Value(tag)}};
  if (resize) pairs.emplace_back("resize", Value("on"));
  return pairs;
}

// The rectangles whose partner is the polyline; the rectangle dialog shows the rectangle in the
// polyline's place as it opens, which is no change of the job. Several rectangles naming one
// polyline open one dialog, for the first of them.
bool openShapeDialog(hg::Handle line) {
  hg::Handles partners;
  for (hg::Handle r : hg::findobj(drawingAxes(), hg::Query().type(hg::Type::Rectangle))) {
    const Value& u = hg::userDataOf(r);
    // UserData of a rectangle may hold something other than a partner, so it is compared as a
    // handle only when it is a single number.
    if (u.numel() == 1 && u.isNumeric() && static_cast<hg::Handle>(u.number(0)) == line)
      partners.push_back(r);
  }
  // False tells openSingleLineDialog to go on to the plain line dialog.
  if (partners.empty()) return false;
  hg::PropList pairs = windowPairs("POSPropRectangle", "proprectangle", false);
  pairs.emplace_back("rectangleHandle", Value(partners[0]));
  pairs.emplace_back("polylineHandle", Value(line));
  openDialog("proprectangle_export", pairs);
  return true;
}

// The order of the tests decides: one vertex means a point, then the tag prefix is tried, then a
// partner rectangle, and the line dialog takes what is left. A one-vertex object therefore gets
// the point dialog whatever its tag.
void openSingleLineDialog(hg::Handle h) {
  const std::string tag = hg::tagOf(h);
  if (hg::xdataOf(h).size() == 1) {
    hg::PropList pairs = windowPairs("POSPropPuntos", "proppuntos", true);
    pairs.emplace_back("pointhandle", Value(h));
    openDialog("proppuntos_export", pairs);
  } else if (tag.rfind("NorteNorteNorte", 0) == 0) {
    hg::PropList pairs = windowPairs("POSPropNorte", "proplineas", true);
    pairs.emplace_back("pointhandle", Value(h));
    openDialog("propnorte_export", pairs);
  } else if (!openShapeDialog(h)) {
    hg::PropList pairs = windowPairs("POSPropLineas", "proplineas", true);
    pairs.emplace_back("pointhandle", Value(h));
    openDialog("proplineas_export", pairs);
  }
}

void endPickMode() {
  endArmedMode(ModeEnd::Finished);
  // k72down stays as the press handler after the mode has ended, while the motion handler goes
  // back to coords and the release handler is emptied.
  hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", Value("coords")},
                                  {"WindowButtonUpFcn", Value("")},
                                  {"WindowButtonDownFcn", Value("k72down")}});
  if (const Value& pointer = preferencia("pointer"); !pointer.isEmpty())
    hg::set(mainWindowState().fig, "Pointer", pointer);
  informacion(texto("LEYENDAtareaCulminada"));
}

// Selecting objects of other types than the first, or a first object without a dialog, opens
// nothing; the mode stays armed.
void pickTypeSwitch(hg::Handle first, const hg::Handles& s) {
  const hg::Type t = hg::typeOf(first);
  if (isLineLike(first) && s.size() == 1) {
    // A failure here is written to the console and goes no further, so the mode stays armed. One
    // from the other branches reaches openSelectionDialog, which ends the mode.
    try {
      openSingleLineDialog(first);
    } catch (const std::exception& e) {
      hg::consoleLine(std::string("dialogo de propiedades: ") + e.what());
    }
  } else if (isLineLike(first)) {
    hg::PropList pairs = windowPairs("POSeditarpuntos", "proplineas", true);
    pairs.emplace_back("pointhandle", hg::handlesValue(s));
    // The wait keeps this call from returning until the window is done with; it is skipped when no
    // window was opened or it is already gone.
    if (const auto w = openDialog("editarpuntos_export", pairs); w && alive(*w)) hg::uiwait(*w);
  } else if (t == hg::Type::Text) {
    hg::PropList pairs{{"name", Value("")},
                       {"units", Value("normalized")},
                       {"tag", Value("proptextos")},
                       {"resize", Value("on")},
                       {"position", preferencia("POSPropTextos")},
                       {"texthandle", hg::handlesValue(s)}};
    openDialog("proptextos_export", pairs);
  }
}

// Re-handles a right press as a right press of the pick mode.
void rerunAsPick() {
  // The name has to change before k72down runs, or the press would come back to the mode that gave
  // it up. It is not put back here, so the pick mode remains the armed name.
  shellState().OpEnDibujo = "seleccionPorPicado";
  k72down();
}

void rectanglePress(const Press& p) {
  EditorState& e = editorState();
  if (p.kind == "extend") {
    hg::set(p.object, "Selected", Value("on"));
    return;
  }
  if (p.isRight()) {
    rerunAsPick();
    return;
  }
  if (e.origenSegmento.empty()) {
    // The first left press stores a corner; a filled origenSegmento makes the next one the
    // opposite corner.
    e.origenSegmento = p.point;
    // Only drawn objects are released; a selected axes stays selected.
    for (hg::Handle h : selectedObjects()) {
      const hg::Type t = hg::typeOf(h);
      if (isLineLike(h) || t == hg::Type::Text || t == hg::Type::Rectangle)
        hg::set(h, "Selected", Value("off"));
    }
    e.objetos = MoveRecord{};
    setMotion("k72motion");
    return;
  }
  const double x0 = e.origenSegmento[0][0], y0 = e.origenSegmento[0][1];
  const double x = p.point.at(0)[0], y = p.point.at(0)[1];
  // Sorting lets the corners be given in any order: (5, 1) then (2, 4) gives x from 2 to 5 and y
  // from 1 to 4.
  const double x1 = std::min(x0, x), x2 = std::max(x0, x);
  const double y1 = std::min(y0, y), y2 = std::max(y0, y);
  // The corner and its preview go before the search, so the next left press starts a new rectangle
  // whatever is found.
  e.origenSegmento.clear();
  deletePreview(e.objPersistente);
  // The comparisons are strict: a point exactly on the edge is outside.
  auto inside = [&](double px, double py) { return x1 < px && px < x2 && y1 < py && py < y2; };
  MoveRecord found;
  hg::Handles chosen;
  for (hg::Handle h : hg::findobj(drawingAxes(), hg::Query().where("Visible", Value("on")))) {
    if (passingObject(h)) continue;
    const hg::Type t = hg::typeOf(h);
    if (t == hg::Type::Line || t == hg::Type::Patch) {
      const auto xs = hg::xdataOf(h), ys = hg::ydataOf(h);
      // The four flags may be met by different vertices, so this compares extents rather than
      // looking for a crossing. In a box from 0 to 10 both ways, the line (-8, 5) to (5, 18) is
      // chosen although it passes outside the corner (0, 10).
      bool a = false, b = false, c = false, d = false;
      for (double v : xs) a = a || v > x1, b = b || v < x2;
      for (double v : ys) c = c || v > y1, d = d || v < y2;
      if (!(a && b && c && d)) continue;
      (xs.size() == 1 ? found.punto : found.linea).push_back(h);
    } else if (t == hg::Type::Rectangle) {
      const Value q = hg::get(h, "Position");
      const double rx = q.number(0), ry = q.number(1), w = q.number(2), hh = q.number(3);
      // One corner inside is enough. A rectangle that encloses the whole box has none inside and
      // is not chosen.
      if (!(inside(rx, ry) || inside(rx, ry + hh) || inside(rx + w, ry) || inside(rx + w, ry + hh)))
        continue;
      found.rectangulo.push_back(h);
    } else if (t == hg::Type::Text) {
      const Value q = hg::get(h, "Position");
      // Text counts by its position point alone, not by the space its letters cover.
      if (!inside(q.number(0), q.number(1))) continue;
      found.texto.push_back(h);
    } else {
      // The search can return the axes itself and other types; these are neither selected nor
      // recorded.
      continue;
    }
    chosen.push_back(h);
  }
  if (!chosen.empty()) hg::set(chosen, "Selected", Value("on"));
  e.objetos = std::move(found);
  setMotion("coords");
}

void regionPress(const Press& p) {
  EditorState& e = editorState();
  if (p.kind == "extend") {
    hg::set(p.object, "Selected", Value("on"));
    recordSelection({p.object}, "seleccionar", "off");
    return;
  }
  if (p.isRight()) {
    rerunAsPick();
    return;
  }
  deletePreview(e.patchPoligonal);
  // This press already supplies the first vertex of the region. The rest is left to the closed
  // polygon mode armed below, with pedidoDelModo carrying the reason for the polygon.
  e.origenPoligonal = p.point;
  e.ultimoPunto = p.point;
  e.patchPoligonal = {startLine(p.point, true, "LineColor")};
  e.pedidoDelModo = "seleccionarRegion";
  e.venimosDeMenu.clear();
  hg::makeCurrentFigure(mainWindowState().fig);
  shellState().OpEnDibujo = "dibujarPoligonoCerrado";
  informacion(texto("LEYENDADIBUJARPOLIGONOCERRADO"));
  hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", Value("k72motion")},
                                  {"WindowButtonDownFcn", Value("k72down")}});
}

void selectAllPress(const Press& p) {
  // The handlers are installed for every kind of press; a plain left press does nothing more.
  hg::set(mainWindowState().fig,
          {{"WindowButtonMotionFcn", Value("k72motion")}, {"WindowButtonUpFcn", Value("k72up")}});
  if (p.kind == "extend") {
    const hg::Handles all = visibleDrawnObjects();
    if (!all.empty()) hg::set(all, "Selected", Value("on"));
    recordSelection(all, "seleccionarTodo", "off");
  } else if (p.isRight()) {
    shellState().OpEnDibujo = "seleccionPorPicado";
    // The flag is raised before the press is handed on, so it is already set while k72down runs.
    editorState().pulsacionCedida = true;
    k72down();
  }
}

// The nearest segment of the pressed polyline becomes a line of its own, flashed red. Patches and
// lines of one vertex have no segment to copy and are refused before any copy is made.
void segmentPress(const Press& p) {
  EditorState& e = editorState();
  e.ptdown = p.point;
  const bool onGround = p.object == drawingAxes();
  // A press on the ground clears the visible objects even with shift held, which then selects the
  // axes alone among them.
  if (onGround)
    for (hg::Handle h : hg::findobj(drawingAxes(), hg::Query().where("Visible", Value("on"))))
      if (h != drawingAxes()) hg::set(h, "Selected", Value("off"));
  if (p.kind == "extend") {
    hg::set(p.object, "Selected", Value("on"));
    return;
  }
  if (p.isRight()) {
    if (!alive(p.object) || !isLineLike(p.object)) return;
    const bool point = hg::xdataOf(p.object).size() == 1;
    openDialog(point ? "proppuntos_export" : "proplineas_export",
               {{"name", Value("")}, {"pointhandle", Value(p.object)}});
    return;
  }
  if (onGround) {
    deselectAll();
    return;
  }
  deselectAll();
  if (!alive(p.object) || hg::typeOf(p.object) != hg::Type::Line) return;
  const auto xs = hg::xdataOf(p.object), ys = hg::ydataOf(p.object), zs = hg::zdataOf(p.object);
  // A segment needs two vertices, and each x needs its y.
  if (xs.size() < 2 || ys.size() != xs.size()) return;
  // Z values are passed on only when there is one for each vertex; otherwise the search gets an
  // empty span.
  const NearSegment s = tramoMasProximo({p.point[0][0], p.point[0][1]}, xs, ys,
                                        zs.size() == xs.size() ? zs : std::span<const double>());
  const hg::Handle copy = hg::copyobj(p.object, drawingAxes());
  // P holds both x values, then both y values, then both z values: a segment from (0, 0, 0) to (4,
  // 3, 0) is 0, 4, 0, 3, 0, 0. The copy starts with all the vertices of the picked line, so its
  // data is replaced here.
  hg::set(copy, {{"XData", Value::row({s.P[0], s.P[1]})},
                 {"YData", Value::row({s.P[2], s.P[3]})},
                 {"ZData", Value::row({s.P[4], s.P[5]})},
                 {"Selected", Value("off")}});
  // The segment is a line of its own on the picked line's layer: Undo takes it away.
  const Value layer = hg::get(copy, "UserData");
  // Layer 1 is used when UserData is not a single number.
  UndoGroup().push({newObjectPair(copy, "seleccionarPorTramo",
                                  layer.isNumeric() && layer.numel() == 1 ? layer.number(0) : 1)});
  flashLook(copy, {{"Color", Value::row({1, 0, 0})}}, 0.5);
}

}  // namespace

void openSelectionDialog() {
  const hg::Handles s = selectedObjects();
  if (s.empty()) {
    endPickMode();
    return;
  }
  try {
    // The first object found stands for the whole selection when the dialog is chosen.
    pickTypeSwitch(s.front(), s);
  } catch (const std::exception& ex) {
    hg::consoleLine(std::string("dialogo de la seleccion: ") + ex.what());
    endPickMode();
  }
}

void registerMovePress();
void registerProfileModes();

void registerSelectionModes() {
  // Empty functions mean that the mode has nothing to prepare on arming or to tidy up at its end.
  registerMode({{"seleccionPorPicado"}, pickPress, {}, {}});
  // A first corner left pending belongs to that use of the tool only: choosing the tool again,
  // or ending it, drops the corner and its rubber rectangle.
  const auto dropCorner = [] {
    EditorState& e = editorState();
    deletePreview(e.objPersistente);
    e.origenSegmento.clear();
  };
  registerMode({{"seleccionPorRectangulo"}, rectanglePress, dropCorner, dropCorner});
  registerMode({{"seleccionarPorRegion"}, regionPress, {}, {}});
  registerMode({{"seleccionarTodo"}, selectAllPress, {}, {}});
  registerMode({{"seleccionarPorTramo"}, segmentPress, {}, {}});
  registerMovePress();
  registerProfileModes();
}

}  // namespace calvian::editor
