#include "mainwin/undo_redo.h"

#include <algorithm>
#include <cmath>

#include "dialogs/message_dialogs.h"
#include "mainwin/coords.h"
#include "platform/graphics/console.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "state/contour_state.h"
#include "state/dialogs_on_plan.h"
#include "state/drawing_state.h"
#include "state/shape_in_dialog.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/undo_state.h"

namespace calvian {
namespace {

using val::Value;

bool alive(hg::Handle h) {
  return h != hg::kRoot && hg::ishandle(h);
}

const Value* stepOf(const Value& entry) {
  return entry.isStruct() ? entry.findField("step") : nullptr;
}

bool isStepOne(const Value& entry) {
  const Value* step = stepOf(entry);
  return step && step->isNumeric() && !step->isEmpty() && step->number(0) == 1;
}

double stepNumber(const Value& entry) {
  const Value* step = stepOf(entry);
  return step && step->isNumeric() && !step->isEmpty() ? step->number(0) : 0;
}

void assignVariable(const Value& entry) {
  const Value* variable = entry.findField("variable");
  const Value* value = entry.findField("value");
  const std::string name = variable && variable->isChar() ? variable->str() : std::string();
  if (name == "H_TINspline") {
    contourState().H_TINspline = value ? *value : Value();
  } else if (name == "CS_TINspline") {
    contourState().CS_TINspline = value ? *value : Value();
  } else if (name == "Represas") {
    contourState().Represas = value ? *value : Value();
  } else {
    std::string message = texto("WARNRedoUndoCannotBeDone");
    if (auto at = message.find("XXX"); at != std::string::npos) message.replace(at, 3, name);
    dialogs::errorAndWait("WARNRedoUndoCannotBeDone"_msg, message);
  }
}

void setOnAll(const hg::Handles& hs, const std::string& property, const Value& v) {
  for (hg::Handle h : hs) {
    try {
      hg::set(h, property, v);
    } catch (const std::exception& e) {
      hg::consoleLine(std::string("undo/redo: ") + e.what());
    }
  }
}

// Applies the entries of one group in the given order; true when something was acted on.
bool applyGroup(const std::vector<Value>& group) {
  bool any = false;
  for (const Value& entry : group) any = applyUndoEntry(entry) || any;
  return any;
}

void setIfAlive(hg::Handle h, const hg::PropList& props) {
  if (!alive(h)) return;
  try {
    hg::set(h, props);
  } catch (const std::exception&) {
  }
}

std::string tipOf(const Value& entry) {
  const Value* tip = entry.isStruct() ? entry.findField("tip") : nullptr;
  return tip && tip->isChar() ? tip->str() : std::string();
}

// An entry brings its objects back as they were when it was recorded, visible; annotations
// brought back while View › Dimensions hides them stay hidden, as the rest of them are.
void keepAnnotationsHidden(const hg::Handles& hs) {
  if (annotationsShown()) return;
  for (hg::Handle h : hs) {
    if (!alive(h)) continue;
    const Value layer = hg::get(h, "UserData");
    if (layer.isNumeric() && layer.numel() == 1 && layer.number(0) == -1 &&
        hg::get(h, "Visible").isText("on"))
      setOnAll({h}, "Visible", Value("off"));
  }
}

// A shape's frame (a rectangle whose UserData names its line) is shown only in its line's place
// while the shape's dialog is open. Taken away while its dialog showed it, it was recorded as
// shown: brought back, it hides again, and the line is the shape.
void keepFramesHidden(const hg::Handles& hs) {
  const hg::Handle inDialog = shapeInDialog().frame;
  for (hg::Handle h : hs) {
    if (!alive(h) || h == inDialog || hg::typeOf(h) != hg::Type::Rectangle || !hg::isVisible(h))
      continue;
    const Value& named = hg::userDataOf(h);
    if (!named.isNumeric() || named.numel() != 1) continue;
    const hg::Handle line = named.number(0);
    if (alive(line) && hg::typeOf(line) == hg::Type::Line) setOnAll({h}, "Visible", Value("off"));
  }
}

// An entry brings its objects back visible; those the layer switch hid stay hidden while their
// layer is hidden, as the rest of it is. An object drawn on a hidden layer was shown by the action
// that drew it, and is brought back shown.
void keepHiddenLayersHidden(const hg::Handles& hs) {
  const DrawingState& d = drawingState();
  const std::vector<double>& flags = d.layersVisibles;
  if (d.hiddenWithLayer.empty() ||
      std::none_of(flags.begin(), flags.end(), [](double f) { return f == 0; }))
    return;
  std::vector<double> listed = d.hiddenWithLayer;
  std::sort(listed.begin(), listed.end());
  for (hg::Handle h : hs) {
    if (!alive(h) || !hg::isVisible(h) || !std::binary_search(listed.begin(), listed.end(), h))
      continue;
    const Value& layer = hg::userDataOf(h);
    if (!layer.isDouble() || layer.numel() != 1) continue;
    const double n = layer.number(0);
    if (n >= 1 && n <= static_cast<double>(flags.size()) && n == std::floor(n) &&
        flags[static_cast<std::size_t>(n) - 1] == 0)
      setOnAll({h}, "Visible", Value("off"));
  }
}

// An object an entry takes away (hidden as deleted) leaves the selection, as Delete deselects
// what it deletes: what acts on the selection afterwards (Delete, Move, Cut) never reaches it.
void deselectTakenAway(const hg::Handles& hs) {
  for (hg::Handle h : hs) {
    if (alive(h) && takenAwayFromPlan(h) && hg::get(h, "Selected").isText("on"))
      setOnAll({h}, "Selected", Value("off"));
  }
}

bool onlyFloor(const UndoLists& l) {
  return l.undoList.size() <= 1;
}

// Whether applying the entry would act on something: it names no objects (an assignment), or
// one of those it names still exists.
bool entryActs(const Value& entry) {
  if (!entry.isStruct() || entry.isEmpty()) return true;
  if (!entry.hasField("handles")) return true;
  for (std::size_t j = 0; j < entry.numel(); ++j)
    for (hg::Handle x : hg::handlesOf(entry.field("handles", j)))
      if (alive(x)) return true;
  return false;
}

// Whether the entry below `last` on the undo list belongs to the group `last` is in.
bool sameUndoGroup(const Value& last, const Value& previous) {
  return stepOf(last) && !isStepOne(last) && !previous.isEmpty() && stepOf(previous);
}

// Where the last group of the undo list begins (its size at the floor).
std::size_t topUndoGroup(const UndoLists& l) {
  std::size_t at = l.undoList.size();
  while (at > 0 && !l.undoList[at - 1].isEmpty()) {
    --at;
    if (at == 0 || !sameUndoGroup(l.undoList[at], l.undoList[at - 1])) break;
  }
  return at;
}

// Takes the last group off the undo list (from its last entry back to step 1), each entry kept
// in the undoTask of its redo entry; empty at the floor.
std::vector<Value> popUndoGroup(UndoLists& l) {
  const std::size_t from = topUndoGroup(l);
  std::vector<Value> group;
  while (l.undoList.size() > from) {
    Value s = std::move(l.undoList.back());
    l.undoList.pop_back();
    const std::size_t at = l.undoList.size();
    if (l.redoList.size() <= at) l.redoList.resize(at + 1);
    if (!l.redoList[at].isStruct()) l.redoList[at] = Value::structure();
    l.redoList[at].setField("undoTask", s);
    group.push_back(std::move(s));
  }
  return group;
}

// Whether the redo entry after `s` belongs to the group `s` is in.
bool sameRedoGroup(const Value& s, const Value& next) {
  return stepNumber(next) > 1 && stepOf(s) && stepNumber(s) < stepNumber(next);
}

bool redoable(const Value& s) {
  return !s.isEmpty() && s.isStruct() && s.findField("undoTask");
}

// Where the next group to redo ends on the redo list (the undo list's size when nothing is left).
std::size_t nextRedoGroupEnd(const UndoLists& l) {
  std::size_t p = l.undoList.size();
  while (p < l.redoList.size() && redoable(l.redoList[p])) {
    ++p;
    if (p == l.redoList.size() || !sameRedoGroup(l.redoList[p - 1], l.redoList[p])) break;
  }
  return p;
}

// Whether the last group of the undo list acts on something, read from its last entry back and
// only as far as the first entry that does.
bool topUndoGroupActs(const UndoLists& l) {
  for (std::size_t at = l.undoList.size(); at > 0 && !l.undoList[at - 1].isEmpty();) {
    --at;
    if (entryActs(l.undoList[at])) return true;
    if (at == 0 || !sameUndoGroup(l.undoList[at], l.undoList[at - 1])) break;
  }
  return false;
}

// Whether the next group to redo acts on something, read from its first entry on and only as
// far as the first entry that does.
bool nextRedoGroupActs(const UndoLists& l) {
  for (std::size_t p = l.undoList.size(); p < l.redoList.size() && redoable(l.redoList[p]);) {
    if (entryActs(l.redoList[p])) return true;
    ++p;
    if (p == l.redoList.size() || !sameRedoGroup(l.redoList[p - 1], l.redoList[p])) break;
  }
  return false;
}

// Puts the next undone group's undo entries back on the undo list (from step 1 on); its redo
// entries stay where they are. Returns the undo list's new size.
std::size_t pushRedoGroup(UndoLists& l) {
  const std::size_t to = nextRedoGroupEnd(l);
  for (std::size_t p = l.undoList.size(); p < to; ++p)
    l.undoList.push_back(l.redoList[p].field("undoTask"));
  return l.undoList.size();
}

}  // namespace

bool applyUndoEntry(const Value& entry) {
  if (!entry.isStruct() || entry.isEmpty()) return true;
  hg::Handles h;
  bool namesObjects = false;
  for (const std::string& field : entry.fieldNames()) {
    if (field == "handles") {
      namesObjects = true;
      h.clear();
      for (std::size_t j = 0; j < entry.numel(); ++j)
        for (hg::Handle x : hg::handlesOf(entry.field("handles", j)))
          if (alive(x)) h.push_back(x);
      std::sort(h.begin(), h.end());
      h.erase(std::unique(h.begin(), h.end()), h.end());
    } else if (field == "action") {
      const Value& action = entry.field("action");
      if (action.isText("delete")) {
        setOnAll(h, "Visible", Value("off"));
        setOnAll(h, "UserData", Value(-2.0));
      } else if (action.isText("assign")) {
        assignVariable(entry);
      }
    } else if (field == "step" || field == "tip" || field == "undoTask" || field == "variable" ||
               field == "value") {
    } else {
      for (std::size_t j = 0; j < entry.numel(); ++j) setOnAll(h, field, entry.field(field, j));
    }
  }
  keepAnnotationsHidden(h);
  keepHiddenLayersHidden(h);
  keepFramesHidden(h);
  deselectTakenAway(h);
  // A dialog whose object the entry took away closes; a shape whose dialog stays open stays
  // shown as its frame.
  keepDialogsWithPlan();
  return !namesObjects || !h.empty();
}

UndoLists undo(UndoLists l) {
  if (l.undoList.empty()) {
    hg::consoleLine("nothing to undo!");
    return l;
  }
  // One press undoes one group that still acts on something; the groups whose objects are all
  // gone are passed over on both sides of it, as Redo passes them, so that as many Redo presses
  // as Undo presses bring back where the user stood.
  bool applied = false;
  while (true) {
    if (applied && topUndoGroupActs(l)) return l;
    const std::vector<Value> group = popUndoGroup(l);
    if (group.empty()) return l;
    if (!applied) applied = applyGroup(group);
  }
}

UndoLists redo(UndoLists l) {
  bool applied = false;
  while (true) {
    const std::size_t from = l.undoList.size();
    if (applied && nextRedoGroupActs(l)) return l;
    const std::size_t to = pushRedoGroup(l);
    if (to == from) return l;
    if (applied) continue;
    for (std::size_t p = from; p < to; ++p) applied = applyUndoEntry(l.redoList[p]) || applied;
  }
}

UndoButtonTags followUndoButtons(const UndoLists& l) {
  const bool canUndo = !l.undoList.empty() && !onlyFloor(l);
  const bool canRedo =
      l.undoList.size() < l.redoList.size() && !l.redoList[l.undoList.size()].isEmpty();
  UndoButtonTags tags;
  tags.undo = canUndo ? tipOf(l.undoList.back()) : "INFOnadaParaDeshacer";
  tags.redo = canRedo ? tipOf(l.redoList[l.undoList.size()]) : "INFOnadaParaRehacer";
  setIfAlive(undoState().BTNUndo, {{"Enable", canUndo ? "on" : "off"}, {"Tag", tags.undo}});
  setIfAlive(undoState().BTNRedo, {{"Enable", canRedo ? "on" : "off"}, {"Tag", tags.redo}});
  return tags;
}

UndoLists undoListEQUALredoList(UndoLists l) {
  l.redoList.resize(l.undoList.size());
  followUndoButtons(l);
  followTooltipUnderPointer();
  return l;
}

UndoLists updateBTNundoRedo(UndoLists l) {
  followUndoButtons(l);
  followTooltipUnderPointer();
  return l;
}

UndoLists programUndoLists() {
  return {undoState().undoList, undoState().redoList};
}

void storeUndoLists(UndoLists lists) {
  undoState().undoList = std::move(lists.undoList);
  undoState().redoList = std::move(lists.redoList);
}

void recordUndo(const std::vector<std::pair<Value, Value>>& pairs) {
  recordUndo(pairs, pairs.size() > 1 ? 1 : 0);
}

void recordUndo(std::vector<std::pair<Value, Value>> pairs, int firstStep) {
  // The steps are set first, so that a failure leaves the lists as they were; then the lists
  // are extended where they are (copying them would make every record cost the whole history).
  try {
    for (std::size_t i = 0; firstStep > 0 && i < pairs.size(); ++i) {
      const Value step(static_cast<double>(firstStep) + static_cast<double>(i));
      pairs[i].first.setField("step", step);
      pairs[i].second.setField("step", step);
    }
  } catch (const std::exception& e) {
    hg::consoleLine(std::string("undo: the action could not be recorded: ") + e.what());
    drawingChanged();
    return;
  }
  // What the action left is what its Redo gives back: annotations it shows while View ›
  // Dimensions hides them are hidden as Redo would hide them.
  if (!annotationsShown())
    for (const auto& pair : pairs) {
      const Value& r = pair.second;
      if (!r.isStruct() || !r.hasField("handles")) continue;
      for (std::size_t j = 0; j < r.numel(); ++j)
        keepAnnotationsHidden(hg::handlesOf(r.field("handles", j)));
    }
  UndoState& state = undoState();
  UndoLists l{std::move(state.undoList), std::move(state.redoList)};
  // Recording cuts the redo list: what was undone before can no longer be redone.
  l.undoList.reserve(l.undoList.size() + pairs.size());
  l.redoList.resize(l.undoList.size());
  l.redoList.reserve(l.undoList.capacity());
  for (auto& [u, r] : pairs) {
    l.undoList.push_back(std::move(u));
    l.redoList.push_back(std::move(r));
  }
  try {
    followUndoButtons(l);
    followTooltipUnderPointer();
  } catch (const std::exception& e) {
    hg::consoleLine(std::string("undo: the buttons could not follow: ") + e.what());
  }
  storeUndoLists(std::move(l));
  drawingChanged();
}

void recordUndo(std::vector<std::pair<Value, Value>>&& pairs) {
  const int firstStep = pairs.size() > 1 ? 1 : 0;
  recordUndo(std::move(pairs), firstStep);
}

void resetUndoLists() {
  storeUndoLists(UndoLists{});
  followUndoButtons(programUndoLists());
}

}  // namespace calvian
