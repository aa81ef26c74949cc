#include "exchange/insert_points.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "exchange/drawing_extent.h"
#include "exchange/layer_list.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/numeric/parallel_for.h"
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

// The least and greatest of the numbers that are not NaN (none when all are NaN), block by block
// on several cores. Each end keeps the first of equal numbers (0 and -0), in a block and then
// from block to block, as one walk over them all keeps it.
std::vector<double> extremes(const std::vector<double>& v) {
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  std::vector<std::pair<double, double>> parts((v.size() + kBlock - 1) / kBlock);
  num::parallelChunks(v.size(), kBlock, 0, [&](std::size_t begin, std::size_t end) {
    double lo = kNone, hi = -kNone;
    for (std::size_t i = begin; i < end; ++i) {
      const double x = v[i];
      if (std::isnan(x)) continue;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    parts[begin / kBlock] = {lo, hi};
  });
  double lo = kNone, hi = -kNone;
  for (const auto& [partLo, partHi] : parts) {
    lo = std::min(lo, partLo);
    hi = std::max(hi, partHi);
  }
  if (!(lo <= hi)) return {};
  return {lo, hi};
}

Value preference(const char* name, Value fallback) {
  const Value* v = shellState().valoresPorDefecto.findField(name);
  return v ? *v : fallback;
}

// The layers the tags call for (see tagLayers) and, for each point, the index of its layer among
// them, or kNoLayer.
constexpr std::uint32_t kNoLayer = UINT32_MAX;
struct LayerIndex {
  std::vector<std::string> layers;
  std::vector<std::uint32_t> pointLayer;
};

// Over the tags as strings or as a text column.
template <class Tags>
LayerIndex layerIndex(const Tags& tags) {
  LayerIndex out;
  std::map<std::string, std::size_t, std::less<>> counts;  // sorted by tag
  for (std::size_t p = 0; p < tags.size(); ++p) {
    const std::string_view t = tags[p];
    if (t.empty()) continue;
    if (const auto it = counts.find(t); it != counts.end())
      ++it->second;
    else
      counts.emplace(t, 1);
  }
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
  // Each distinct tag's layer once; then each point by a lookup of its tag.
  std::map<std::string, std::uint32_t, std::less<>> indexOf;
  for (const auto& [tag, form] : unified)
    indexOf[tag] = static_cast<std::uint32_t>(
        std::lower_bound(out.layers.begin(), out.layers.end(), form) - out.layers.begin());
  out.pointLayer.assign(tags.size(), kNoLayer);
  for (std::size_t p = 0; p < tags.size(); ++p)
    if (const std::string_view t = tags[p]; !t.empty()) out.pointLayer[p] = indexOf.find(t)->second;
  return out;
}

}  // namespace

TagLayers tagLayers(const std::vector<std::string>& tags) {
  LayerIndex index = layerIndex(tags);
  TagLayers out;
  out.pointLayer.assign(tags.size(), std::string());
  for (std::size_t p = 0; p < index.pointLayer.size(); ++p)
    if (index.pointLayer[p] != kNoLayer) out.pointLayer[p] = index.layers[index.pointLayer[p]];
  out.layers = std::move(index.layers);
  return out;
}

void insertPoints(const std::vector<ImportedPoint>& points) {
  ImportedColumns columns;
  for (const ImportedPoint& p : points) {
    columns.x.push_back(p.x);
    columns.y.push_back(p.y);
    columns.z.push_back(p.z);
    columns.ids.push_back(p.id);
    columns.tags.push_back(p.tag);
  }
  insertPoints(std::move(columns));
}

void insertPoints(ImportedColumns points) {
  const std::size_t n = points.size();
  LayerIndex assignment = layerIndex(points.tags);
  std::vector<double> layerNumber;
  if (!assignment.layers.empty()) {
    const std::map<std::string, double> numbers = layerNumbers(assignment.layers);
    for (const std::string& name : assignment.layers) layerNumber.push_back(numbers.at(name));
  }
  // With layers, a point's tag is its layer's name: the tags themselves are no longer needed.
  if (!assignment.layers.empty()) points.tags = TextColumn();
  // The drawing's extent needs only the extremes; the coordinates become the points' own as they
  // are, without a copy, and so does each point's layer number.
  const std::vector<double> xSpan = extremes(points.x), ySpan = extremes(points.y);
  const double current = currentLayer();
  const auto layerAt = [&](std::size_t i) {
    return assignment.pointLayer.empty() ? kNoLayer : assignment.pointLayer[i];
  };
  // Every number is written below, on several cores: the list's new pages are made ready on
  // every core first rather than cleared one after another by this thread.
  std::vector<double> layerOf;
  num::resizeReady(layerOf, n);
  num::parallelChunks(n, std::size_t{1} << 16, 0, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const std::uint32_t layer = layerAt(i);
      layerOf[i] = layer == kNoLayer ? current : layerNumber[layer];
    }
  });
  std::vector<hg::NumberColumn> columns;
  columns.push_back({"XData", std::move(points.x)});
  columns.push_back({"YData", std::move(points.y)});
  columns.push_back({"ZData", std::move(points.z)});
  columns.push_back({"UserData", std::move(layerOf)});
  // The texts are kept whole until every point is made.
  const TextColumn& ids = points.ids;
  const TextColumn& tags = points.tags;
  const std::string noComment = texto("WARNSinComentarios");

  // The style is the same for every point: given once for all of them.
  const hg::PropList style = {
      {"Color", preference("LineColor", Value::row({0, 0, 0}))},
      {"Marker", preference("Marker", Value("+"))},
      {"MarkerSize", preference("MarkerSize", Value(3.0))},
      {"MarkerEdgeColor", preference("MarkerEdgeColor", Value::row({0, 0, 0}))},
      {"MarkerFaceColor", preference("MarkerFaceColor", Value("none"))},
  };
  std::unique_ptr<hg::WaitBar> bar;
  if (n >= kProgressFrom)
    bar = hg::standardDialogs().openWaitBar(0, texto("LEYENDAPORFAVORESPERE"));
  // The points are made on several cores; between their steps the wait bar moves.
  const auto progress = [&](double share) {
    if (bar) bar->update(share);
  };
  {
    // The window hears of the new points once, when they are all made.
    hg::CreationBatch batch;
    hg::createManyUnlisted(
        hg::Type::Line, mainWindowState().ax, style, {}, std::move(columns), n,
        [&](std::size_t i, hg::NewObject& o) {
          const std::uint32_t layer = layerAt(i);
          // The tag in its unified form, or the no-comment text.
          const bool untagged = layer == kNoLayer && (tags.empty() || tags[i].empty());
          const std::string_view tag = layer != kNoLayer
                                           ? std::string_view(assignment.layers[layer])
                                       : untagged ? std::string_view(noComment)
                                                  : tags[i];
          o.tag.assign({ids[i], ": ", tag});
        },
        progress);
    // Every text was read: their memory goes before the window makes room for the points.
    points.ids = TextColumn();
    points.tags = TextColumn();
  }
  if (bar) bar->update(1);
  fitDrawingToImport(xSpan, ySpan);
}

}  // namespace calvian::exchange
