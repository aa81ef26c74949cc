/*
 * Keeps the layer choice of a tool window in step with its role layer. The entries are built
 * afresh from the language list and the "layers" data of the main window, then written to the
 * control found by its tag.
 */
#include "mainwin/layer_donde.h"

#include "dialogs/gui_handles.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/object_api.h"
#include "state/main_window_state.h"
#include "state/texts.h"

namespace calvian {

std::vector<std::string> layerDondeEntries(double roleLayer) {
  const val::Value& list = textoValue("LAYERDonde");
  std::vector<std::string> entries = list.isCell() ? list.cellTexts() : std::vector<std::string>{};
  std::vector<std::string> names;
  if (mainWindowState().fig != hg::kRoot && hg::ishandle(mainWindowState().fig)) {
    const val::Value layers = hg::getappdata(mainWindowState().fig, "layers");
    if (layers.isCell()) names = layers.cellTexts();
  }
  // The range test comes first, so NaN or a huge number is never cast to long. With three layers,
  // 2 picks names[1], while 2.5 and 4 fall back to the first name.
  const bool inList = roleLayer >= 1 && roleLayer <= static_cast<double>(names.size()) &&
                      roleLayer == static_cast<double>(static_cast<long>(roleLayer));
  const std::string name =
      inList ? names[static_cast<std::size_t>(roleLayer) - 1] : (names.empty() ? "" : names[0]);
  if (entries.empty())
    entries.push_back(name);
  else
    entries[0] = name;
  return entries;
}

void refillLayerDonde(hg::Handle window, const std::string& tag, double roleLayer) {
  if (window == hg::kRoot || !hg::ishandle(window)) return;
  const dialogs::GuiHandles handles = dialogs::GuiHandles::of(window);
  if (handles.empty() || !handles.has(tag)) return;
  // Entries and choice are set in one call, so an old choice cannot point past a shorter list.
  hg::set(handles[tag], {{"String", val::Value::cellOfTexts(layerDondeEntries(roleLayer))},
                         {"Value", val::Value(1.0)}});
}

}  // namespace calvian
