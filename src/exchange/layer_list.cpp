/*
 * Keeps the layer names as a cell row in the main figure's application data; a caller reads the
 * list, changes its copy, stores it, and then refreshes the pop-up, which rereads what was stored.
 */
#include "exchange/layer_list.h"

#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"

namespace calvian::exchange {

using val::Value;

std::vector<std::string> layerNames() {
  const Value layers = hg::getappdata(mainWindowState().fig, "layers");
  std::vector<std::string> names;
  // A non-text entry becomes an empty name instead of being dropped, so later names keep their
  // layer numbers.
  if (layers.isCell())
    for (const Value& v : layers.cells()) names.push_back(v.isChar() ? v.str() : std::string());
  return names;
}

void storeLayerNames(const std::vector<std::string>& names) {
  std::vector<Value> cells;
  for (const std::string& n : names) cells.emplace_back(n);
  hg::setappdata(mainWindowState().fig, "layers", Value::cellRow(std::move(cells)));
}

void refreshLayerPopUp() {
  const Value layers = hg::getappdata(mainWindowState().fig, "layers");
  const Value* layer = shellState().valoresPorDefecto.findField("layer");
  for (hg::Handle p : hg::findall(mainWindowState().fig, hg::Query().tag("PopUpDeCapas")))
    hg::set(p, {{"String", layers}, {"Value", layer ? *layer : Value(1.0)}});
}

}  // namespace calvian::exchange
