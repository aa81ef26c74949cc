#include <optional>
#include <string>

#include "editor/annotation_tools.h"
#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/k72motion.h"
#include "mainwin/informacion.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/object_api.h"
#include "platform/value/text_number.h"
#include "state/armed_mode.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

// The dimensions and elevation labels, driven by the dimensioning window: two presses place a
// dimension with its arrows and label, or freeze the explorer's tooltip and leave it with a
// leader arrow. Each placement is one undo pair; the parts carry userdata -1, the class that
// "VerAcotaciones" shows and hides.
namespace calvian::editor {
namespace {

using val::Value;

// A control of the dimensioning window by tag, 0 when the window or the control is missing.
hg::Handle acotControl(const char* tag) {
  const hg::Handle w = toolWindows().acot_fig;
  if (!alive(w)) return hg::kRoot;
  const Value handles = hg::guidata(w);
  const Value* h = handles.findField(tag);
  return h && h->isNumeric() && !h->isEmpty() ? h->number(0) : hg::kRoot;
}

bool ticked(const char* tag) {
  const hg::Handle c = acotControl(tag);
  return alive(c) && hg::get(c, "Value").number(0) == 1;
}

std::string stringOf(const char* tag) {
  const hg::Handle c = acotControl(tag);
  return alive(c) ? hg::get(c, "String").str() : std::string();
}

void hideWindow() {
  const hg::Handle w = toolWindows().acot_fig;
  if (alive(w)) hg::set(w, "Visible", "off");
}

// A dimension or label placed while View › Dimensions hides the annotations is hidden with the
// rest of them, as Undo and Redo keep it.
void pushPlacement(const hg::Handles& parts) {
  if (!annotationsShown()) hg::set(parts, "Visible", "off");
  Value u = Value::structure();
  u.setField("handles", hg::handlesValue(parts));
  u.setField("tip", Value("UNDOinsertarAcotaciones"));
  u.setField("action", Value("delete"));
  Value r = Value::structure();
  r.setField("handles", hg::handlesValue(parts));
  r.setField("tip", Value("REDOinsertarAcotaciones"));
  r.setField("userdata", Value(-1.0));
  r.setField("visible", Value("on"));
  recordUndo({{u, r}});
}

hg::Handles liveParts(std::initializer_list<const hg::Handles*> lists) {
  hg::Handles out;
  for (const hg::Handles* l : lists)
    for (hg::Handle h : *l)
      if (alive(h)) out.push_back(h);
  return out;
}

void dropDimension() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente);
  deletePreview(e.objPersistente2);
  deletePreview(e.objPersistente3);
  e.origenSegmento.clear();
}

// The second press places the dimension the motion handler drew; when the pointer did not move
// since the first press, the dimension is drawn to this press first. The number advances only
// with a placed dimension.
void placeDimension() {
  EditorState& e = editorState();
  std::optional<double> next;
  if (ticked("checkbox1")) {
    const auto n = val::str2num(stringOf("textosecuencial"));
    if (!n || !n->isScalar()) {
      dropDimension();
      setMotion("coords");
      errorBox("ERRORDatosNoValidos");
      return;
    }
    next = n->number(0) + 1;
  }
  if (liveParts({&e.objPersistente2}).empty()) k72motion();
  const hg::Handles parts = liveParts({&e.objPersistente, &e.objPersistente2, &e.objPersistente3});
  if (parts.empty()) return;
  if (next) hg::set(acotControl("textosecuencial"), "String", Value(val::num2str(*next)));
  pushPlacement(parts);
  e.objPersistente.clear();
  e.objPersistente2.clear();
  e.objPersistente3.clear();
  e.origenSegmento.clear();
  setMotion("coords");
}

void pressDimension(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    dropDimension();
    endMode();
    setMotion("coords");
    hideWindow();
    return;
  }
  if (!e.origenSegmento.empty()) {
    placeDimension();
    return;
  }
  deletePreview(e.objPersistente);
  deletePreview(e.objPersistente2);
  deletePreview(e.objPersistente3);
  e.origenSegmento = p.point;
  setMotion("k72motion");
  if (ticked("checkbox1") && stringOf("textoingresado").find("[]") == std::string::npos) {
    warnBox("WARNComoUsarSecuencias");
    setMotion("coords");
    e.origenSegmento.clear();
  }
}

void dropLabel() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente2);
  deletePreview(e.objPersistente);
  e.origenSegmento.clear();
}

// The explorer's tooltip is frozen at the first press; without a visible tooltip (no data, or
// the pointer outside the model) nothing is frozen and the status line says how to go on.
void freezeLabel(const Press& p) {
  EditorState& e = editorState();
  const hg::Handles& tip = e.xplorador;
  if (tip.size() < 2 || !alive(tip[0]) || !alive(tip[1]) ||
      hg::get(tip[0], "Visible").str() != "on") {
    informacion(texto("xplorador"));
    return;
  }
  e.origenSegmento = p.point;
  e.objPersistente2 = {tip[0], tip[1]};
  e.xplorador.clear();
  hg::set(e.objPersistente2, "UserData", Value(-1.0));
  setMotion("k72motion");
}

void pressLabel(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    endArmedMode();
    hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", "coords"},
                                    {"WindowButtonUpFcn", ""},
                                    {"WindowButtonDownFcn", "k72down"},
                                    {"Pointer", preferencia("pointer")}});
    for (hg::Handle h : e.xplorador)
      if (alive(h)) hg::set(h, "Visible", "off");
    hideWindow();
    informacion(texto("LEYENDAtareaCulminada"));
    return;
  }
  if (e.origenSegmento.empty()) {
    freezeLabel(p);
    return;
  }
  const hg::Handles parts = liveParts({&e.objPersistente, &e.objPersistente2});
  if (!parts.empty()) pushPlacement(parts);
  e.objPersistente.clear();
  e.objPersistente2.clear();
  e.origenSegmento.clear();
  setMotion("xplore");
}

}  // namespace

void registerDimensionModes() {
  registerMode({{"dibujarAcotaciones"},
                pressDimension,
                [] { editorState().origenSegmento.clear(); },
                dropDimension});
  registerMode({{"xplorar"}, pressLabel, [] { editorState().origenSegmento.clear(); }, dropLabel});
  // The dimension's lines and text, and the explorer's frozen label, follow the pointer in the
  // other preview slots until the second press places them.
  for (const char* mode : {"dibujarAcotaciones", "xplorar"})
    setShownWork(mode, [] {
      const EditorState& e = editorState();
      hg::Handles shown = e.objPersistente2;
      shown.insert(shown.end(), e.objPersistente3.begin(), e.objPersistente3.end());
      return shown;
    });
}

void registerAnnotationTools() {
  registerSplineMode();
  registerMeasuringModes();
  registerAnnotationModes();
  registerDimensionModes();
}

}  // namespace calvian::editor
