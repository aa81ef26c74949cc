#include "app/point_labels.h"

#include <string>
#include <vector>

#include "dialogs/message_dialogs.h"
#include "editor/selection_support.h"
#include "editor/text_rescale.h"
#include "mainwin/informacion.h"
#include "mainwin/point_label.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/text_number.h"
#include "state/k72.h"
#include "state/program_lived.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// The points the labels name, rows [x y z owner]: the drawing's selection as it stands at the
// press, which is not a choice of data (the chosen data stay as they are).
struct LabelledPoints {
  DataRows rows;
};
DataRows& labelledPoints() {
  return programLived<LabelledPoints>().rows;
}

// One column of the selection (2 heights, 3 handles) as the runtime prints a column: one block
// whose rows share a format and a width.
std::vector<std::string> columnBlock(std::size_t column) {
  std::vector<double> v;
  for (const auto& r : labelledPoints()) v.push_back(r[column]);
  return val::num2str(Value::column(v)).textLines();
}

// The text form of each point's handle, row i for label i.
std::vector<std::string> handleTexts() {
  return columnBlock(3);
}

// The selected points of the drawing, in the order of the search, where they are now (a point
// moved or given another height since the last labels is labelled where it is); selected
// polylines are deselected.
void alignSelection() {
  // Rows of their own: the chosen data points stay as they are.
  std::vector<DataRow> rows;
  for (hg::Handle p : editor::selectedOfType(hg::Type::Line)) {
    const auto x = hg::xdataOf(p);
    if (x.size() != 1) {
      hg::set(p, "Selected", Value("off"));
      continue;
    }
    const auto z = hg::zdataOf(p);
    rows.push_back({x[0], hg::ydataOf(p)[0], z.empty() ? 0.0 : z[0], static_cast<double>(p)});
  }
  labelledPoints() = DataRows(std::move(rows));
}

// The heights as text, each row of the block trimmed; a point without z counts as 0.
std::vector<std::string> heightTexts() {
  std::vector<std::string> out;
  for (std::string t : columnBlock(2)) {
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    out.push_back(t);
  }
  return out;
}

// Identifier (before the first ':') or comment (after it) of a point's tag.
std::string tagPart(hg::Handle point, bool identifier) {
  std::string tag = hg::tagOf(point);
  if (tag.empty()) tag = texto("INFOSinID");
  const auto colon = tag.find(':');
  if (colon == std::string::npos) return {};
  return identifier ? tag.substr(0, colon) : tag.substr(colon + 1);
}

bool labelsCurrent() {
  const ProgramState& s = programState();
  const hg::Handles& l = s.verDatosPuntos;
  for (hg::Handle h : l)
    if (!hg::ishandle(h)) return false;
  if (l.size() != labelledPoints().size()) return false;
  const Value& layer = s.valoresPorDefecto.field("layer");
  const std::vector<std::string> tags = handleTexts();
  for (std::size_t i = 0; i < l.size(); ++i)
    if (hg::tagOf(l[i]) != tags[i] || !(hg::userDataOf(l[i]) == layer)) return false;
  return true;
}

bool allTexts(const std::vector<std::string>& wanted) {
  const hg::Handles& l = programState().verDatosPuntos;
  for (std::size_t i = 0; i < l.size(); ++i)
    if (hg::get(l[i], "String").str() != wanted[i]) return false;
  return true;
}

std::vector<std::string> tagParts(bool identifier) {
  std::vector<std::string> out;
  for (const auto& r : labelledPoints())
    out.push_back(tagPart(static_cast<hg::Handle>(r[3]), identifier));
  return out;
}

void showParts(const std::vector<std::string>& parts) {
  const hg::Handles& l = programState().verDatosPuntos;
  for (std::size_t i = 0; i < l.size(); ++i) {
    try {
      hg::set(l[i], {{"String", Value(parts[i])},
                     {"Color", Value::row({1, 0, 0})},
                     {"Visible", Value("on")}});
    } catch (const std::exception&) {
    }
  }
}

// The labels' next stage; false when they show none of the stages of these points any more (a
// point's height or tag changed since they were made).
bool cycleLabels() {
  ProgramState& s = programState();
  const hg::Handles& l = s.verDatosPuntos;
  bool hidden = true;
  for (hg::Handle h : l) hidden = hidden && hg::get(h, "Visible").str() == "off";
  const std::vector<std::string> ids = tagParts(true), comments = tagParts(false);
  if (hidden) {
    informacion(texto("LEYENDAVerDatosPuntosAltura"));
    if (!l.empty()) hg::set(l, "Visible", Value("on"));
  } else if (allTexts(heightTexts())) {
    informacion(texto("LEYENDAVerDatosPuntosID"));
    showParts(ids);
  } else if (allTexts(ids)) {
    informacion(texto("LEYENDAVerComentariosDeDatosPuntos"));
    showParts(comments);
  } else if (allTexts(comments)) {
    informacion(texto("LEYENDAVerDatosPuntosNada"));
    hg::deleteObjects(l);
  } else {
    return false;
  }
  return true;
}

void newLabels() {
  ProgramState& s = programState();
  const std::vector<std::string> heights = heightTexts(), tags = handleTexts();
  const auto& first = labelledPoints().front();
  const hg::Handle probe =
      hg::create(hg::Type::Text, s.ax,
                 {{"Position", Value::row({first[0], first[1]})}, {"String", Value("H")}});
  const double w = hg::get(probe, "Extent").number(2);
  hg::deleteObject(probe);
  hg::Handles labels;
  for (std::size_t i = 0; i < labelledPoints().size(); ++i) {
    const auto& r = labelledPoints()[i];
    labels.push_back(hg::create(hg::Type::Text, s.ax,
                                {{"Position", Value::row({r[0] + w, r[1]})},
                                 {"String", Value(heights[i])},
                                 {"Visible", Value("on")},
                                 {"Tag", Value(tags[i])},
                                 {"Color", Value::row({0, 0, 1})},
                                 {"Clipping", Value("on")},
                                 {"UserData", s.valoresPorDefecto.field("layer")}}));
    hg::setappdata(labels.back(), kPointLabelName, Value(tags[i]));
  }
  s.verDatosPuntos = labels;
  informacion(texto("LEYENDAVerDatosPuntosAltura"));
}

void pointLabels() {
  alignSelection();
  if (labelledPoints().empty()) {
    dialogs::warndlgMorvela("WARNSeleccionePuntosPrimero"_msg,
                            {texto("WARNSeleccionePuntosPrimero")}, texto("WARN"));
    return;
  }
  if (labelsCurrent() && cycleLabels()) return;
  // Labels of these points that show what they no longer are give way to new ones.
  if (labelsCurrent()) hg::deleteObjects(programState().verDatosPuntos);
  newLabels();
}

}  // namespace

void registerPointLabels() {
  registerAction("verDatosPuntos", pointLabels);
}

}  // namespace calvian
