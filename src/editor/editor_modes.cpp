#include "editor/editor_modes.h"

#include <algorithm>
#include <map>

#include "editor/drag_presses.h"
#include "editor/editor_idioms.h"
#include "state/armed_mode.h"
#include "state/shell_state.h"

namespace calvian::editor {
namespace {

struct ModeTable {
  std::vector<Mode> modes;
  std::map<std::string, std::size_t, std::less<>> byName;
};

ModeTable& table() {
  static ModeTable t;
  return t;
}

// The mode's own end, then what it still shows of its work goes: the rubber shapes it holds in
// the editor's preview slots (whatever the mode kept of its work has left them) and whatever else
// it shows of the work under way. After the end nothing may stay on the screen that the job does
// not hold. (Tool windows keep markers of their own in objPersistente2: a mode that draws there
// names them in its `shows`.)
void runEnd(std::string_view name) {
  const Mode* m = findMode(name);
  if (m && m->end) m->end();
  EditorState& e = editorState();
  deletePreview(e.objPersistente);
  deletePreview(e.objPersistente3);
  if (m && m->shows) {
    hg::Handles left = m->shows();
    deletePreview(left);
  }
}

// The drawing mode whose work is under way: the armed one, or the one beneath the view modes.
std::string workingMode() {
  const std::string armed = shellState().OpEnDibujo;
  if (!isViewMode(armed)) return armed;
  const EditorState& e = editorState();
  return e.suspendido ? e.suspendido->mode : std::string();
}

// The end step of the armed mode. Zoom and pan modes armed over a drawing mode, however many in
// a row, end that mode too: their frame goes and the mode beneath ends with the picks it had.
void endStep() {
  forgetDrag();
  const std::string armed = shellState().OpEnDibujo;
  if (isViewMode(armed)) {
    if (const auto beneath = dropViewModes())
      runEnd(*beneath);
    else
      deletePreview(editorState().objPersistente);
  } else {
    runEnd(armed);
  }
}

void armStep(const std::string& mode) {
  if (const Mode* m = findMode(mode); m && m->arm) m->arm();
}

}  // namespace

void registerMode(Mode mode) {
  static const bool installed = [] {
    setArmedModeSteps({endStep, armStep});
    return true;
  }();
  (void)installed;
  ModeTable& t = table();
  const std::size_t index = t.modes.size();
  for (const std::string& name : mode.names) t.byName[name] = index;
  t.modes.push_back(std::move(mode));
}

const Mode* findMode(std::string_view name) {
  const ModeTable& t = table();
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : &t.modes[it->second];
}

void setPressRole(std::string_view name, std::function<bool(hg::Handle)> takes,
                  const char* refusal) {
  ModeTable& t = table();
  auto it = t.byName.find(name);
  if (it == t.byName.end()) return;
  Mode& m = t.modes[it->second];
  m.takes = std::move(takes);
  m.refusal = refusal;
}

void setShownWork(std::string_view name, std::function<hg::Handles()> shows) {
  ModeTable& t = table();
  auto it = t.byName.find(name);
  if (it != t.byName.end()) t.modes[it->second].shows = std::move(shows);
}

hg::Handles shownUnderWay() {
  const EditorState& e = editorState();
  hg::Handles out;
  const auto add = [&out](const hg::Handles& hs) {
    for (hg::Handle h : hs)
      if (alive(h) && std::find(out.begin(), out.end(), h) == out.end()) out.push_back(h);
  };
  add(e.objPersistente);
  add(e.objPersistente3);
  add(e.patchPoligonal);
  // A drawing mode set aside beneath the view modes still shows its rubber shape.
  if (e.suspendido) add(e.suspendido->objPersistente);
  if (const Mode* m = findMode(workingMode()); m && m->shows) add(m->shows());
  return out;
}

void clearModes() {
  table() = ModeTable{};
}

bool isViewMode(std::string_view mode) {
  return mode == "zoomon" || mode == "zoomplus" || mode == "zoomminus" || mode == "panning";
}

std::optional<std::string> dropViewModes() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente);
  e.vistaDebajo.clear();
  if (!e.suspendido) return std::nullopt;
  SuspendedMode beneath = std::move(*e.suspendido);
  e.suspendido.reset();
  shellState().OpEnDibujo = beneath.mode;
  e.origenSegmento = std::move(beneath.origenSegmento);
  e.objPersistente = std::move(beneath.objPersistente);
  return beneath.mode;
}

}  // namespace calvian::editor
