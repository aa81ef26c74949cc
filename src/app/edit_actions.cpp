#include "app/edit_actions.h"

#include <string>
#include <utility>
#include <vector>

#include "editor/profile_placement.h"
#include "editor/selection_support.h"
#include "mainwin/informacion.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// The selected patches, lines, texts and rectangles, in that order.
hg::Handles selectedList() {
  hg::Handles out;
  for (hg::Type t : {hg::Type::Patch, hg::Type::Line, hg::Type::Text, hg::Type::Rectangle}) {
    const hg::Handles f = editor::selectedOfType(t);
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

hg::Handles clipboard() {
  return hg::findobj(programState().ax, hg::Query().where("UserData", Value(0.0)));
}

// Undo shows each object again on its former layer, selected; redo hides it again.
void recordRemoval(const hg::Handles& objects, const std::string& what) {
  std::vector<std::pair<Value, Value>> pairs;
  pairs.reserve(objects.size());
  for (hg::Handle h : objects) {
    Value u = Value::structure(), r = Value::structure();
    u.setField("handles", Value(h));
    u.setField("tip", Value("UNDO" + what));
    u.setField("userdata", hg::userDataOf(h));
    u.setField("visible", Value("on"));
    u.setField("selected", Value("on"));
    r.setField("handles", Value(h));
    r.setField("tip", Value("REDO" + what));
    r.setField("userdata", Value(-2.0));
    r.setField("visible", Value("off"));
    r.setField("selected", Value("off"));
    pairs.emplace_back(std::move(u), std::move(r));
  }
  recordUndo(std::move(pairs));
}

void softDelete(const hg::Handles& objects) {
  hg::set(objects, "Visible", Value("off"));
  hg::set(objects, "Selected", Value("off"));
  hg::set(objects, "UserData", Value(-2.0));
  // A profile whose frame went hides with it.
  editor::placeProfileAxes();
}

void idleMotion() {
  hg::set(programState().fig, "WindowButtonMotionFcn", Value("coords"));
}

void replaceClipboard(const hg::Handles& sources) {
  hg::deleteObjects(clipboard());
  const hg::Handles copies = hg::copyobj(sources, programState().ax);
  if (copies.empty()) return;
  // A copy is no part of a profile: the tags that tie a profile's frame, trace and letters to
  // its row stay with the originals, or an opened job would find the row in the copy.
  for (hg::Handle c : copies)
    for (const char* row : {"RectanguloPerfil:", "PlantaPerfil:", "TextosPerfil:"})
      if (hg::tagOf(c).rfind(row, 0) == 0) hg::set(c, "Tag", Value(""));
  hg::set(copies, "UserData", Value(0.0));
  hg::set(copies, "Visible", Value("off"));
  hg::set(copies, "Selected", Value("off"));
}

// With nothing selected the edit actions change nothing: the clipboard and the undo history are
// kept, so a stray Delete key loses nothing.
void deleteSelection() {
  const hg::Handles l = selectedList();
  if (l.empty()) return;
  recordRemoval(l, "eliminar");
  softDelete(l);
  idleMotion();
  informacion(texto("LEYENDAELIMINAR"));
}

void cutSelection() {
  const hg::Handles l = selectedList();
  if (l.empty()) return;
  informacion(texto("LEYENDACORTAR"));
  recordRemoval(l, "cortar");
  softDelete(l);
  replaceClipboard(l);
  idleMotion();
}

void copySelection() {
  hg::Handles l;
  for (hg::Handle h : editor::selectedObjects())
    if (h != programState().ax) l.push_back(h);
  if (l.empty()) return;
  replaceClipboard(l);
}

void paste() {
  ProgramState& s = programState();
  const hg::Handles q = clipboard();
  if (q.empty()) return;
  informacion(texto("LEYENDAPEGAR"));
  const hg::Handles k = hg::copyobj(q, s.ax);
  const Value layer = s.valoresPorDefecto.field("layer");
  Value u = Value::structure(), r = Value::structure();
  u.setField("handles", hg::handlesValue(k));
  u.setField("tip", Value("UNDOpegar"));
  u.setField("action", Value("delete"));
  r.setField("handles", hg::handlesValue(k));
  r.setField("tip", Value("REDOpegar"));
  r.setField("userdata", layer);
  r.setField("visible", Value("on"));
  recordUndo({{u, r}});
  hg::set(k, "UserData", layer);
  hg::set(k, "Visible", Value("on"));
  idleMotion();
  endArmedMode();
}

}  // namespace

void registerEditActions() {
  registerAction("menuEliminar", deleteSelection);
  registerAction("cortar", cutSelection);
  registerAction("copiar", copySelection);
  registerAction("pegar", paste);
}

}  // namespace calvian
