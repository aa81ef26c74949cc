#include "state/k72.h"

#include <algorithm>
#include <map>

#include "platform/graphics/console.h"
#include "platform/graphics/object_api.h"
#include "platform/value/error.h"
#include "state/dialogs_on_plan.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian {
namespace {

std::map<std::string, ActionHandler, std::less<>>& actions() {
  static std::map<std::string, ActionHandler, std::less<>> table;
  return table;
}

void traceLine(std::string_view action) {
  const std::string& mode = shellState().OpEnDibujo;
  if (mode.empty())
    hg::consoleLine("En k72 action es \"" + std::string(action) + "\"");
  else
    hg::consoleLine("En k72 OpEnDibujo es \"" + mode + "\" y action es \"" + std::string(action) +
                    "\"");
}

// Before every action the main window gets the pointer of the preferences; the window or the
// preferences may not exist yet, which is no failure.
void resetPointer() {
  try {
    const hg::Handle fig = mainWindowState().fig;
    if (!hg::ishandle(fig) || fig == hg::kRoot) return;
    const val::Value* pointer = shellState().valoresPorDefecto.findField("pointer");
    if (pointer) hg::set(fig, "Pointer", *pointer);
  } catch (const std::exception&) {
  }
}

}  // namespace

void k72(std::string_view action) {
  traceLine(action);
  resetPointer();
  // A copy: the action may register or replace actions while it runs.
  ActionHandler handler;
  if (auto it = actions().find(action); it != actions().end()) handler = it->second;
  if (!handler) {
    hg::consoleLine("En k72 no conozco la accion \"" + std::string(action) + "\"!");
    return;
  }
  // Whatever the action took away from the plan (Delete, Cut, Undo, a new job) closes the
  // dialog that edits it, and a shape whose dialog stays open is shown as its dialog shows it.
  struct DialogsWithPlan {
    ~DialogsWithPlan() {
      try {
        keepDialogsWithPlan();
      } catch (const std::exception&) {
      }
    }
  } after;
  handler();
}

void registerAction(std::string name, ActionHandler handler) {
  actions()[std::move(name)] = std::move(handler);
}

void unregisterAction(std::string_view name) {
  if (auto it = actions().find(name); it != actions().end()) actions().erase(it);
}

bool isAction(std::string_view name) {
  return actions().find(name) != actions().end();
}

std::vector<std::string> actionNames() {
  std::vector<std::string> names;
  for (const auto& [name, handler] : actions()) names.push_back(name);
  return names;
}

std::string tituloDe(const std::string& trabajo) {
  return texto("PROGRAMA") + " - [" + trabajo + "]";
}

void setearTitulo(const std::string& trabajo) {
  hg::set(mainWindowState().fig, "Name", val::Value(tituloDe(trabajo)));
}

std::string estilo(int indice) {
  static const char* const kStyles[] = {"-", "--", ":", "-."};
  if (indice < 1 || indice > 4)
    throw Error("estilo: there is no line style " + std::to_string(indice));
  return kStyles[indice - 1];
}

}  // namespace calvian
