/*
 * Labels the visible points of the drawing with hidden texts for as long as a PointLabels object
 * lives. The constructor settles the three layers and stores the list, measures the shift of the
 * texts, then walks the line objects; the destructor finds the texts again by their tag and the
 * layers by the names noted in addedLayers_. Layer names and the flags in layersVisibles are
 * matched by index, so both change together.
 */
#include "exchange/point_labels.h"

#include <algorithm>

#include "exchange/layer_list.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::exchange {
namespace {

using val::Value;

// No handles of the labels are kept: this tag is all the destructor has to find them by.
constexpr const char* kLabelTag = "Borrame";

std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The text style of the labels, from the preferences.
hg::PropList labelStyle() {
  hg::PropList style;
  const Value& prefs = shellState().valoresPorDefecto;
  for (const char* name : {"FontName", "FontUnits", "FontSize", "FontWeight", "FontAngle"})
    if (const Value* v = prefs.findField(name)) style.push_back({name, *v});
  return style;
}

}  // namespace

// Later colons stay in the descriptor: "P7: oak: old" gives "P7" and "oak: old".
PointTagParts splitPointTag(const std::string& tag) {
  const std::size_t colon = tag.find(':');
  if (colon == std::string::npos) return {};
  return {trimmed(tag.substr(0, colon)), trimmed(tag.substr(colon + 1))};
}

PointLabels::PointLabels(const std::function<void(double)>& progress) {
  std::vector<std::string> names = layerNames();
  double layerOf[3] = {1, 1, 1};
  const char* keys[3] = {"Cota", "Npto", "Descriptor"};
  for (int k = 0; k < 3; ++k) {
    const std::string name = texto(keys[k]);
    // The search sees the names added in earlier rounds, so two keys with the same text share one
    // layer.
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
      names.push_back(name);
      it = names.end() - 1;
      // The flags may be fewer or more than the names. With 5 names and 3 flags the list grows to
      // 5, the gap filled with 1; it is never shortened here.
      drawingState().layersVisibles.resize(
          std::max(drawingState().layersVisibles.size(), names.size()), 1.0);
      drawingState().layersVisibles[names.size() - 1] = 1.0;
      addedLayers_.push_back(name);
    }
    // Layer numbers count from 1: the name at index 0 is layer 1.
    layerOf[k] = static_cast<double>(it - names.begin() + 1);
  }
  storeLayerNames(names);
  refreshLayerPopUp();

  const hg::PropList style = labelStyle();
  // The labels stand one letter width to the right of their point.
  hg::PropList sampleProps = {
      {"String", "H"},
      {"Position",
       Value::row({(drawingState().RangoValoresX[0] + drawingState().RangoValoresX[1]) / 2,
                   (drawingState().RangoValoresY[0] + drawingState().RangoValoresY[1]) / 2})},
      {"Visible", "off"}};
  sampleProps.insert(sampleProps.end(), style.begin(), style.end());
  // A hidden sample in the labels' own style gives the letter width, the third number of its
  // extent; it is deleted once measured.
  const hg::Handle sample = hg::create(hg::Type::Text, mainWindowState().ax, sampleProps);
  const double offset = hg::extentOf(sample)[2];
  hg::deleteObject(sample);

  const hg::Handles lines =
      hg::findobj(mainWindowState().ax, hg::Query().type(hg::Type::Line).where("Visible", "on"));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (progress && (i + 1) % 10 == 0) progress(static_cast<double>(i + 1) / lines.size());
    const hg::Handle point = lines[i];
    const auto x = hg::xdataOf(point);
    // A point is a line object with exactly one x value; longer lines are skipped, though progress
    // counts them.
    if (x.size() != 1) continue;
    const auto y = hg::ydataOf(point);
    const auto z = hg::zdataOf(point);
    const PointTagParts parts = splitPointTag(hg::tagOf(point));
    // Same order as the layer keys above, so texts[k] belongs on layerOf[k].
    const std::string texts[3] = {z.empty() ? std::string() : val::num2str(z[0]), parts.id,
                                  parts.descriptor};
    for (int k = 0; k < 3; ++k) {
      hg::PropList props = {{"String", Value(texts[k])},
                            {"Position", Value::row({x[0] + offset, y.empty() ? 0.0 : y[0]})},
                            {"Clipping", "on"},
                            {"UserData", Value(layerOf[k])},
                            {"Tag", kLabelTag},
                            {"Visible", "off"}};
      props.insert(props.end(), style.begin(), style.end());
      if (k == 0) props.push_back({"Rotation", Value(0.0)});
      hg::create(hg::Type::Text, mainWindowState().ax, props);
      // Counts texts, not points: three for each point, empty ones included.
      ++labels_;
    }
  }
}

PointLabels::~PointLabels() {
  // After the program's exit the drawing and its layer list are gone with the main window.
  if (!hg::ishandle(mainWindowState().ax) || !hg::ishandle(mainWindowState().fig)) return;
  // An exception leaving a destructor would end the program, so a failure is only written to the
  // console.
  try {
    hg::deleteObjects(hg::findall(mainWindowState().ax, hg::Query().tag(kLabelTag)));
    std::vector<std::string> names = layerNames();
    for (const std::string& added : addedLayers_) {
      // Walks backwards so that an erase moves only entries already looked at.
      for (std::size_t k = names.size(); k-- > 0;) {
        if (names[k] != added) continue;
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(k));
        if (k < drawingState().layersVisibles.size())
          drawingState().layersVisibles.erase(drawingState().layersVisibles.begin() +
                                              static_cast<std::ptrdiff_t>(k));
      }
    }
    storeLayerNames(names);
    refreshLayerPopUp();
  } catch (const std::exception& e) {
    hg::consoleLine(std::string("point labels: ") + e.what());
  }
}

}  // namespace calvian::exchange
