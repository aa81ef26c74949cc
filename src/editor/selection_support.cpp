/*
 * Finds, clears and records the selection for the selection modes. The Selected property is
 * searched afresh on each call, so there is no separate list to keep in step with the drawing.
 * Recording changes no object: callers set the property themselves and then pass the same objects
 * to recordSelection.
 */
#include "editor/selection_support.h"

#include "mainwin/undo_redo.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "state/main_window_state.h"
#include "state/passing_objects.h"

namespace calvian::editor {

using val::Value;

hg::Handles selectedObjects() {
  return hg::findobj(mainWindowState().ax, hg::Query().where("Selected", Value("on")));
}

hg::Handles selectedOfType(hg::Type type) {
  return hg::findobj(mainWindowState().ax, hg::Query().type(type).where("Selected", Value("on")));
}

void deselectAll() {
  const hg::Handles s = selectedObjects();
  if (!s.empty()) hg::set(s, "Selected", Value("off"));
}

hg::Handles visibleDrawnObjects() {
  hg::Handles out;
  // One search per type fixes the order of the result; hidden objects, such as the rectangle
  // partner of a drawn shape, are left out.
  for (hg::Type t : {hg::Type::Rectangle, hg::Type::Patch, hg::Type::Line, hg::Type::Text}) {
    for (hg::Handle h :
         hg::findobj(mainWindowState().ax, hg::Query().type(t).where("Visible", Value("on"))))
      if (!passingObject(h)) out.push_back(h);
  }
  return out;
}

void recordSelection(const hg::Handles& objects, const std::string& what, const char* undoValue) {
  if (objects.empty()) return;
  // Undo "off" gives redo "on", and the reverse.
  const char* redoValue = std::string(undoValue) == "on" ? "off" : "on";
  // Every entry is a copy of one of two records with their fields in place.
  Value u0 = Value::structure(), r0 = Value::structure();
  // The zero just creates the field; each pair gets its object's handle in the loop below.
  u0.setField("handles", Value(0.0));
  u0.setField("tip", Value("UNDO" + what));
  u0.setField("selected", Value(undoValue));
  r0.setField("handles", Value(0.0));
  r0.setField("tip", Value("REDO" + what));
  r0.setField("selected", Value(redoValue));
  std::vector<std::pair<Value, Value>> pairs;
  pairs.reserve(objects.size());
  for (hg::Handle h : objects) {
    pairs.emplace_back(u0, r0);
    pairs.back().first.setField("handles", Value(h));
    pairs.back().second.setField("handles", Value(h));
  }
  // One call with all the pairs makes a single undo step of the whole selection.
  recordUndo(std::move(pairs));
}

bool isLineLike(hg::Handle h) {
  const hg::Type t = hg::typeOf(h);
  return t == hg::Type::Line || t == hg::Type::Patch;
}

}  // namespace calvian::editor
