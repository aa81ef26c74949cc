#include "exchange/layer_list.h"

#include "app/program_state.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"

namespace calvian::exchange {

using val::Value;

std::vector<std::string> layerNames() {
  const Value layers = hg::getappdata(programState().fig, "layers");
  std::vector<std::string> names;
  if (layers.isCell())
    for (const Value& v : layers.cells()) names.push_back(v.isChar() ? v.str() : std::string());
  return names;
}

void storeLayerNames(const std::vector<std::string>& names) {
  std::vector<Value> cells;
  for (const std::string& n : names) cells.emplace_back(n);
  hg::setappdata(programState().fig, "layers", Value::cellRow(std::move(cells)));
}

void refreshLayerPopUp() {
  const ProgramState& s = programState();
  const Value layers = hg::getappdata(s.fig, "layers");
  const Value* layer = s.valoresPorDefecto.findField("layer");
  for (hg::Handle p : hg::findall(s.fig, hg::Query().tag("PopUpDeCapas")))
    hg::set(p, {{"String", layers}, {"Value", layer ? *layer : Value(1.0)}});
}

}  // namespace calvian::exchange
