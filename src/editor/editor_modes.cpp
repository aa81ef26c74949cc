#include "editor/editor_modes.h"

#include <map>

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

bool isViewMode(std::string_view mode) {
  return mode == "zoomon" || mode == "zoomplus" || mode == "zoomminus" || mode == "panning";
}

void runEnd(std::string_view name) {
  if (const Mode* m = findMode(name); m && m->end) m->end();
}

// The end step of the armed mode. A zoom or pan armed over a drawing mode ends that mode too:
// the view mode's frame goes and the interrupted mode ends with the picks it had.
void endStep() {
  EditorState& e = editorState();
  const std::string armed = shellState().OpEnDibujo;
  if (isViewMode(armed) && e.suspendido) {
    deletePreview(e.objPersistente);
    const std::string interrupted = e.venimosDe;
    e.venimosDe = e.suspendido->venimosDe;
    e.origenSegmento = e.suspendido->origenSegmento;
    e.objPersistente = e.suspendido->objPersistente;
    e.suspendido.reset();
    if (!isViewMode(interrupted)) runEnd(interrupted);
    return;
  }
  runEnd(armed);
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

void clearModes() {
  table() = ModeTable{};
}

}  // namespace calvian::editor
