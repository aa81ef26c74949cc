#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/object_api.h"
#include "state/program_state.h"

// The hidden tool windows of the calculation and option dialogs (contours, profiles, volumes,
// the 3-D view, the terrain model, dimensions), made once at start-up and shown by their
// actions. Each subsystem registers the builder of its window here; the start-up calls the
// registered builders in order.
namespace calvian {

struct ToolWindow {
  int order = 0;              // creation order: 1 contours, 2 profiles, 3 volumes, 4 3-D view,
                              // 5 terrain model, 6 dimensions
  std::string positionField;  // its remembered position in valoresPorDefecto ("POSmenucnivel")
  std::string titleKey;       // the language key of its name
  // Where the program keeps it (&ProgramState::cniv_fig).
  hg::Handle ProgramState::*slot = nullptr;
  // Makes the window (hidden) with the given pairs and returns it.
  std::function<hg::Handle(const hg::PropList&)> create;
  hg::PropList extraPairs{};  // pairs of its own after "name" ("tag" "menuacotaciones")
  // Runs once the window has its place and handlers, when the window needs them.
  std::function<void(hg::Handle)> finished{};
  // Puts back what the window keeps beside its controls (records a control is drawn from), for
  // a new or reopened job; run by resetToolWindows after the controls are reset.
  std::function<void()> resetRecords{};
};

void registerToolWindow(ToolWindow tool);
void clearToolWindows();
const std::vector<ToolWindow>& registeredToolWindows();

// Makes every registered window hidden: pairs "Visible" "off", "name", its own pairs, "units"
// "normalized", "resize" "on", "position" [-3 -3 w h] (w, h of its remembered position); then its
// whole remembered position, the close request "cerrarfigs" (which hides it) and the key press
// "k72('teclazo')"; then its `finished` step.
void createToolWindows();

// The one reset of the tool windows for a new or reopened job: every window's controls back to
// their state without data (inicializoBotones), then every registered window's records.
void resetToolWindows();

}  // namespace calvian
