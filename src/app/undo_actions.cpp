#include "app/undo_actions.h"

#include <optional>
#include <string>
#include <vector>

#include "mainwin/coords.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/object_api.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

bool alive(hg::Handle h) {
  return h != hg::kRoot && hg::ishandle(h);
}

void setButton(hg::Handle h, const hg::PropList& props) {
  if (alive(h)) hg::set(h, props);
}

// The tip of an entry, or nothing when the element is the floor or missing.
std::optional<std::string> tipAt(const std::vector<Value>& list, std::size_t i) {
  if (i >= list.size() || !list[i].isStruct()) return std::nullopt;
  const Value* tip = list[i].findField("tip");
  if (!tip || !tip->isChar()) return std::nullopt;
  return tip->str();
}

}  // namespace

void deshacer() {
  const UndoLists before = programUndoLists();
  storeUndoLists(undo(before));
  const ProgramState& s = programState();
  if (s.undoList.size() != before.undoList.size()) drawingChanged();
  setButton(s.BTNUndo, {{"Selected", "off"}});
  const auto lastTip = tipAt(s.undoList, s.undoList.size() - 1);
  const std::string undoTag =
      s.undoList.size() <= 1 || !lastTip ? "INFOnadaParaDeshacer" : *lastTip;
  setButton(s.BTNUndo, {{"Enable", "on"}, {"Tag", undoTag}});
  setLetreritoText(texto(undoTag));
  setButton(s.BTNRedo, {{"Tag", "INFOnadaParaRehacer"}, {"Enable", "off"}});
  if (const auto redoTip = tipAt(s.redoList, s.undoList.size())) {
    setButton(s.BTNRedo, {{"Tag", *redoTip}, {"Enable", "on"}});
    if (s.undoList.size() > 1 && lastTip) setLetreritoText(texto(*lastTip));
  }
}

void rehacer() {
  const UndoLists before = programUndoLists();
  storeUndoLists(redo(before));
  const ProgramState& s = programState();
  if (s.undoList.size() != before.undoList.size()) drawingChanged();
  setButton(s.BTNRedo, {{"Selected", "off"}});
  if (s.undoList.size() <= 1) return;
  const auto lastTip = tipAt(s.undoList, s.undoList.size() - 1);
  setButton(s.BTNUndo, {{"Tag", lastTip.value_or("INFOnadaParaDeshacer")}, {"Enable", "on"}});
  if (const auto redoTip = tipAt(s.redoList, s.undoList.size())) {
    setButton(s.BTNRedo, {{"Tag", *redoTip}, {"Enable", "on"}});
    setLetreritoText(texto(*redoTip));
  } else {
    setButton(s.BTNRedo, {{"Tag", "INFOnadaParaRehacer"}, {"Enable", "off"}});
    setLetreritoText(texto("INFOnadaParaRehacer"));
  }
}

}  // namespace calvian
