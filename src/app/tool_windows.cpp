/*
 * Holds the one list of tool windows and walks it to build them and to reset their records.
 * Registration keeps the list sorted by order, and createToolWindows follows that order, so a
 * window must be registered before that call to be built by it. Each new handle goes into the
 * program state field its entry points to.
 */
#include "app/tool_windows.h"

#include <algorithm>

#include "mainwin/tool_window_state.h"

namespace calvian {
namespace {

std::vector<ToolWindow>& windows() {
  static std::vector<ToolWindow> list;
  return list;
}

}  // namespace

void registerToolWindow(ToolWindow tool) {
  auto& list = windows();
  // An entry with the same order is replaced, so registering order 3 twice leaves one window, the
  // later one.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const ToolWindow& t) { return t.order == tool.order; }),
             list.end());
  list.push_back(std::move(tool));
  std::stable_sort(list.begin(), list.end(),
                   [](const ToolWindow& a, const ToolWindow& b) { return a.order < b.order; });
}

void clearToolWindows() {
  windows().clear();
}

const std::vector<ToolWindow>& registeredToolWindows() {
  return windows();
}

void createToolWindows() {
  ProgramState& s = programState();
  for (const ToolWindow& tool : windows()) {
    const val::Value remembered = s.valoresPorDefecto.field(tool.positionField);
    hg::PropList pairs = {{"Visible", "off"}, {"name", texto(tool.titleKey)}};
    pairs.insert(pairs.end(), tool.extraPairs.begin(), tool.extraPairs.end());
    pairs.emplace_back("units", "normalized");
    pairs.emplace_back("resize", "on");
    // Only the remembered width and height count here: in normalized units -3 lies off the screen,
    // and the full position follows once the window exists.
    pairs.emplace_back("position",
                       val::Value::row({-3, -3, remembered.number(2), remembered.number(3)}));
    const hg::Handle window = tool.create(pairs);
    if (tool.slot) s.*tool.slot = window;
    hg::set(window, {{"units", "normalized"},
                     {"position", remembered},
                     {"CloseRequestFcn", "cerrarfigs"},
                     {"KeyPressFcn", "k72('teclazo')"}});
    if (tool.finished) tool.finished(window);
  }
}

void resetToolWindows() {
  inicializoBotones();
  for (const ToolWindow& tool : windows())
    if (tool.resetRecords) tool.resetRecords();
}

}  // namespace calvian
