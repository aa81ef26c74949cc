#include "exchange/insert_points.h"

#include <algorithm>
#include <map>
#include <memory>

#include "exchange/drawing_extent.h"
#include "exchange/layer_list.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::exchange {
namespace {

using val::Value;

std::string withoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// The layer number of each name, appending the names the list lacks (shown).
std::map<std::string, double> layerNumbers(const std::vector<std::string>& names) {
  std::vector<std::string> list = layerNames();
  std::map<std::string, double> numbers;
  for (const std::string& name : names) {
    auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) {
      list.push_back(name);
      it = list.end() - 1;
      drawingState().layersVisibles.resize(
          std::max(drawingState().layersVisibles.size(), list.size()), 1.0);
      drawingState().layersVisibles[list.size() - 1] = 1.0;
    }
    numbers[name] = static_cast<double>(it - list.begin() + 1);
  }
  storeLayerNames(list);
  return numbers;
}

double currentLayer() {
  const Value* layer = shellState().valoresPorDefecto.findField("layer");
  return layer && layer->isNumeric() && layer->numel() == 1 ? layer->number(0) : 1.0;
}

// Imports of this many points take longer than a moment: they show their progress.
constexpr std::size_t kProgressFrom = 10000;

Value preference(const char* name, Value fallback) {
  const Value* v = shellState().valoresPorDefecto.findField(name);
  return v ? *v : fallback;
}

}  // namespace

TagLayers tagLayers(const std::vector<std::string>& tags) {
  TagLayers out;
  out.pointLayer.assign(tags.size(), std::string());
  std::map<std::string, std::size_t> counts;  // sorted by tag
  for (const std::string& t : tags)
    if (!t.empty()) ++counts[t];
  if (counts.size() < 2) return out;

  std::vector<std::string> ordered;
  for (const auto& [tag, count] : counts) ordered.push_back(tag);
  std::stable_sort(ordered.begin(), ordered.end(), [&](const std::string& a, const std::string& b) {
    return counts[a] > counts[b];
  });
  // Every tag that differs only in blanks takes the form of the most used one.
  std::map<std::string, std::string> unified;
  std::vector<std::string> keys(ordered.size());
  for (std::size_t i = 0; i < ordered.size(); ++i) keys[i] = withoutBlanks(ordered[i]);
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    if (unified.count(ordered[i])) continue;
    unified[ordered[i]] = ordered[i];
    for (std::size_t j = i + 1; j < ordered.size(); ++j)
      if (!unified.count(ordered[j]) && keys[j] == keys[i]) unified[ordered[j]] = ordered[i];
  }
  for (const auto& [tag, form] : unified)
    if (std::find(out.layers.begin(), out.layers.end(), form) == out.layers.end())
      out.layers.push_back(form);
  std::sort(out.layers.begin(), out.layers.end());
  for (std::size_t p = 0; p < tags.size(); ++p)
    if (!tags[p].empty()) out.pointLayer[p] = unified[tags[p]];
  return out;
}

hg::Handles insertPoints(const std::vector<ImportedPoint>& points) {
  // The copy of the tags goes before the objects are made: large imports need the room.
  const TagLayers assignment = [&] {
    std::vector<std::string> tags;
    tags.reserve(points.size());
    for (const ImportedPoint& p : points) tags.push_back(p.tag);
    return tagLayers(tags);
  }();
  const std::map<std::string, double> numbers =
      assignment.layers.empty() ? std::map<std::string, double>() : layerNumbers(assignment.layers);
  const double current = currentLayer();
  const std::string noComment = texto("WARNSinComentarios");

  // One list for every point: the position, layer and tag change, the style stays.
  hg::PropList props = {
      {"XData", Value()},
      {"YData", Value()},
      {"ZData", Value()},
      {"UserData", Value()},
      {"Tag", Value()},
      {"Color", preference("LineColor", Value::row({0, 0, 0}))},
      {"Marker", preference("Marker", Value("+"))},
      {"MarkerSize", preference("MarkerSize", Value(3.0))},
      {"MarkerEdgeColor", preference("MarkerEdgeColor", Value::row({0, 0, 0}))},
      {"MarkerFaceColor", preference("MarkerFaceColor", Value("none"))},
  };
  hg::Handles made;
  made.reserve(points.size());
  std::vector<double> xs, ys;
  xs.reserve(points.size());
  ys.reserve(points.size());
  std::unique_ptr<hg::WaitBar> bar;
  if (points.size() >= kProgressFrom)
    bar = hg::standardDialogs().openWaitBar(0, texto("LEYENDAPORFAVORESPERE"));
  const std::size_t step = std::max<std::size_t>(1, points.size() / 50);
  const hg::Handle ax = mainWindowState().ax;
  {
    // The window hears of the new points once, when they are all made.
    hg::CreationBatch batch;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (bar && i % step == 0) bar->update(static_cast<double>(i) / points.size());
      const ImportedPoint& p = points[i];
      const std::string& layerName = assignment.pointLayer[i];
      const double layer = layerName.empty() ? current : numbers.at(layerName);
      props[0].second = Value(p.x);
      props[1].second = Value(p.y);
      props[2].second = Value(p.z);
      props[3].second = Value(layer);
      const std::string& tag = layerName.empty() ? p.tag : layerName;  // the unified form
      props[4].second = Value(p.id + ": " + (tag.empty() ? noComment : tag));
      made.push_back(hg::create(hg::Type::Line, ax, props));
      xs.push_back(p.x);
      ys.push_back(p.y);
    }
  }
  if (bar) bar->update(1);
  fitDrawingToImport(xs, ys);
  return made;
}

}  // namespace calvian::exchange
