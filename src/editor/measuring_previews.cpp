/*
 * Draws what the user sees while the pointer moves in the measuring, annotation, selection and
 * moving modes. Most of these functions return at once without a pending click; otherwise they
 * take the pressed point from origenSegmento, remove the previous preview and draw a new one up to
 * the pointer. The objects drawn are held in the objPersistente lists of the editor state, so the
 * next call can delete them. The dimension and measuring previews also leave their figures in the
 * Measured mode state, and registration ties each function to its mode by name.
 */
#include <cmath>
#include <numbers>
#include <string>

#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/k72motion.h"
#include "editor/mode_picks.h"
#include "editor/move_record.h"
#include "editor/preview_support.h"
#include "mainwin/informacion.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/text_number.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

// The previews of the measuring, annotation, selection and view modes: the dimension being
// placed, the explorer label, dynamic measuring, the tolerance circle, the selection frame, the
// objects being moved and the zoom window.
namespace calvian::editor {
namespace {

using val::Value;

// Arrows of an annotation or measurement: drawn in the drawing axes, flat.
hg::Handle flatArrow(std::array<double, 2> tail, std::array<double, 2> head, const Value& color,
                     const Value& userdata) {
  const hg::Handle a = arrowInDrawing(tail, head);
  // The zero heights are counted from the arrow's own vertices, because ZData has to be as long as
  // XData.
  hg::set(a, {{"Color", color},
              {"UserData", userdata},
              {"ZData", Value::zeros(1, hg::xdataOf(a).size())}});
  return a;
}

void deleteAllPreviews(EditorState& e) {
  deletePreview(e.objPersistente);
  deletePreview(e.objPersistente2);
  deletePreview(e.objPersistente3);
}

// The direction of a dimension in degrees, brought into -90..90 so that its label reads upright.
double uprightAngle(double dx, double dy) {
  // A direction of (-1, 1) gives 135 and becomes -45, and (-1, -1) gives -135 and becomes 45.
  // Exactly 90 and -90 stay as they are, and a pointer still on the origin gives 0.
  double a = std::atan2(dy, dx) * 180 / std::numbers::pi;
  if (!std::isfinite(a)) return 90;
  if (a > 90) a -= 180;
  if (a < -90) a += 180;
  return a;
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that itself contains the pattern
  // is not replaced again. The pattern must not be empty, since an empty one matches at every
  // position and the loop would not end.
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

void dimensionPreview() {
  if (!pendingClick()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto o = editorState().origenSegmento.at(0);
  deleteAllPreviews(e);
  const Value minusOne(-1.0);
  // Two arrows drawn in opposite directions over the same stretch make one line with a head at
  // each end.
  e.objPersistente = {flatArrow({p[0], p[1]}, {o[0], o[1]}, preferencia("LineColor"), minusOne)};
  e.objPersistente3 = {flatArrow({o[0], o[1]}, {p[0], p[1]}, preferencia("LineColor"), minusOne)};
  Measured& m = modeState<Measured>();
  m.angulo = uprightAngle(p[0] - o[0], p[1] - o[1]);

  const Value handles = hg::guidata(toolWindows().acot_fig);
  auto control = [&](const char* name) { return handles.field(name).number(0); };
  std::string label = hg::get(control("textoingresado"), "String").str();
  const double mx = (o[0] + p[0]) / 2, my = (o[1] + p[1]) / 2;
  const hg::Handle text =
      hg::create(hg::Type::Text, mainWindowState().ax,
                 {{"Position", Value::row({mx, my, 0})}, {"String", Value(label)}});
  e.objPersistente2 = {text};
  if (hg::get(control("checkbox1"), "Value").number(0) == 1) {
    const auto n = val::str2num(hg::get(control("textosecuencial"), "String").str());
    // Text that cannot be read as a number gives an empty string, so the "[]" marks then vanish
    // from the label instead of staying visible.
    const std::string number = n && !n->isEmpty() ? val::num2str(n->number(0)) : "";
    hg::set(text, "String", Value(replaceAll(label, "[]", number)));
  }
  if (hg::get(control("acotdistcheckbox"), "Value").number(0) == 1) {
    // The stored distance is refreshed only while the box is ticked; otherwise the earlier value
    // stays in the mode state.
    m.distancia = std::hypot(p[0] - o[0], p[1] - o[1]);
    // The height is read before the rotation is set below, because the extent of a slanted text is
    // the larger upright box around it. The distance is then placed that height away from the
    // label, at right angles to the dimension: at 0 degrees it goes to (mx, my - h).
    const double h = hg::extentOf(text)[3];
    const double a = m.angulo * std::numbers::pi / 180;
    e.objPersistente2.push_back(
        hg::create(hg::Type::Text, mainWindowState().ax,
                   {{"Position", Value::row({mx + h * std::sin(a), my - h * std::cos(a), 0})},
                    {"String", Value(distanceText(m.distancia))}}));
  }
  const double fontSize = preferenciaNumber("FontSize", 10);
  for (hg::Handle t : e.objPersistente2)
    hg::set(t, {{"Rotation", Value(m.angulo)},
                {"Color", preferencia("LineColor")},
                {"Clipping", "on"},
                {"HorizontalAlignment", "center"},
                {"VerticalAlignment", "bottom"},
                {"FontName", preferencia("FontName")},
                {"FontUnits", preferencia("FontUnits")},
                {"FontSize", Value(fontSize * mainWindowState().escala)},
                {"FontWeight", preferencia("FontWeight")},
                {"FontAngle", preferencia("FontAngle")},
                {"Tag", Value(val::num2str(fontSize))},
                {"UserData", minusOne}});
}

// The explorer label follows the pointer with its box; a leader arrow points at the explored
// point.
void explorerPreview() {
  if (!pendingClick()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto o = e.origenSegmento.at(0);
  // The text has to be stored first and its box second; at() throws if either is absent.
  const hg::Handle text = e.objPersistente2.at(0), box = e.objPersistente2.at(1);
  const Value pos = hg::get(text, "Position");
  // The extent and position are read before the text moves, since their difference is the offset
  // used below. If the text is anchored at x = 5 and its left edge is at 4, a pointer at 20 puts
  // the box's left edge at 19 + 1 = 20 and the anchor at 21, so both left edges meet the pointer.
  const std::array<double, 4> ext = hg::extentOf(text);
  hg::set(text, "Position", Value::row({p[0], p[1], 0}));
  const std::array<double, 4> moved = hg::extentOf(text);
  hg::set(box, "Position",
          Value::row({moved[0] - (ext[0] - pos.number(0)), moved[1] - (ext[1] - pos.number(1)),
                      moved[2], moved[3]}));
  hg::set(text, "Position", Value::row({p[0] + pos.number(0) - ext[0], p[1], 0}));
  deletePreview(e.objPersistente);
  std::array<double, 2> start{p[0], p[1]};
  const double style = preferenciaNumber("XplorerStyle", 1);
  if (style == 2 || style == 3) start[0] += ext[2] / 2;
  // When the label is below the explored point, the arrow starts from the top of the text, so that
  // it does not cross the letters.
  if (start[1] < o[1]) start[1] += ext[3];
  e.objPersistente = {flatArrow(start, {o[0], o[1]}, preferencia("LineColor"), Value(-1.0))};
}

void measuringPreview() {
  if (!pendingClick()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto o = e.origenSegmento.at(0);
  deleteAllPreviews(e);
  const Value& color = preferencia("colorRealzado");
  const Value& layer = preferencia("layer");
  e.objPersistente = {flatArrow({p[0], p[1]}, {o[0], o[1]}, color, layer)};
  e.objPersistente3 = {flatArrow({o[0], o[1]}, {p[0], p[1]}, color, layer)};
  Measured& m = modeState<Measured>();
  // The length is stored on every move as well as shown, so the mode state holds the figure last
  // reported.
  m.distancia = std::hypot(p[0] - o[0], p[1] - o[1]);
  informacion(texto("LEYENDAdistancia") + "=" + distanceText(m.distancia));
}

void tolerancePreview() {
  if (!pendingClick()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto o = e.origenSegmento.at(0);
  deletePreview(e.objPersistente);
  const double w = std::fabs(2 * (p[0] - o[0])), h = std::fabs(2 * (p[1] - o[1]));
  // The old circle is already gone by now, so none is shown while the pointer is exactly level
  // with the centre or straight above or below it.
  if (!(w > 0 && h > 0)) return;
  // The circle's radius is the larger of the two offsets, not the distance to the pointer: offsets
  // of 3 and 1 give a side of 6 and a radius of 3.
  const double side = std::max(w, h);
  informacion(texto("INFOTolerancia") + val::num2str(side));
  e.objPersistente = {
      hg::create(hg::Type::Rectangle, mainWindowState().ax,
                 {{"Position", Value::row({o[0] - side / 2, o[1] - side / 2, side, side})},
                  {"Curvature", Value::row({1, 1})}})};
}

void selectionFramePreview() {
  if (!pendingClick()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto o = e.origenSegmento.at(0);
  deletePreview(e.objPersistente);
  // The fifth point repeats the first to close the frame, which works whichever way the pointer
  // was dragged.
  e.objPersistente = {hg::create(hg::Type::Line, mainWindowState().ax,
                                 {{"XData", Value::row({o[0], o[0], p[0], p[0], o[0]})},
                                  {"YData", Value::row({o[1], p[1], p[1], o[1], o[1]})},
                                  {"LineStyle", ":"},
                                  {"Color", Value::row({0, 0, 1})}})};
}

void movePreview() {
  EditorState& e = editorState();
  const auto p = pointerPosition();
  // The displacement is the total since the press and not the step since the last move, because
  // placeMovedObjects adds it to the recorded start.
  if (e.objetos)
    placeMovedObjects(*e.objetos, p[0] - e.objetos->pressPoint[0], p[1] - e.objetos->pressPoint[1]);
  e.ptdown = {p, p};
}

}  // namespace

void registerMeasuringPreviews() {
  registerPreview({"dibujarAcotaciones"}, dimensionPreview);
  registerPreview({"xplorar"}, explorerPreview);
  registerPreview({"medirDinamicamente"}, measuringPreview);
  registerPreview({"setearTolerancia"}, tolerancePreview);
  registerPreview({"seleccionPorRectangulo"}, selectionFramePreview);
  registerPreview({"moverSeleccion"}, movePreview);
}

}  // namespace calvian::editor
