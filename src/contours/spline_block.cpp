/*
 * Runs the part of the contour window in which linear contours are redrawn as splines, level by
 * level. Switching on adds a working layer, hides the data points and picks the first level, which
 * marks that level's vertices in the plan and hides the linear contours. Switching off removes the
 * markers and the layer, then restores the points from a record kept since switching on. Closing
 * the block also deletes the linear contours and moves the spline pieces to the contour layer,
 * which has to happen before the working layer goes. The check box alone tells whether the block
 * is on.
 */
#include "contours/spline_block.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mainwin/informacion.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/text_number.h"
#include "state/armed_mode.h"
#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian::contours {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

constexpr const char* kContourUse = "TINlinealSpline";
const std::initializer_list<const char*> kBlockTexts = {"text14", "frame7", "frame8", "text15",
                                                        "text17"};

// What the block changed, to be put back when it goes. Whether the block is on is the check
// box's value, nowhere else.
struct Block {
  DataRows points;  // the model's data points, hidden while the block is on
  // One Visible value per owner of `points`, in the same order; switching off pairs the two by
  // index.
  std::vector<Value> ownersVisible;
  std::string workingName;
  std::size_t workingIndex = 0;  // from 1
};

Block& block() {
  static Block b;
  return b;
}

// The linear contours the window kept last (Add or Cerrar) and their levels.
struct KeptSet {
  hg::Handles lines;
  std::vector<double> levels;
};

// Kept outside the block's record, because the set must survive switching the block off and on
// again.
KeptSet& keptSet() {
  static KeptSet k;
  return k;
}

bool anyLive(const hg::Handles& lines) {
  return std::any_of(lines.begin(), lines.end(), [](Handle x) { return hg::ishandle(x); });
}

// The linear contours the block redraws: the current ones, or else the set just kept.
const hg::Handles& sourceLines() {
  const hg::Handles& current = contourState().results.TIN.H;
  if (!current.empty() || !anyLive(keptSet().lines)) return current;
  return keptSet().lines;
}

bool checkedOn(const GuiHandles& h) {
  return h.has("checkbox4") && hg::get(h["checkbox4"], "Value").number(0) == 1;
}

std::vector<std::string> layerNames() {
  const Value layers = hg::getappdata(mainWindowState().fig, "layers");
  return layers.isCell() ? layers.cellTexts() : std::vector<std::string>{};
}

void storeLayerNames(const std::vector<std::string>& names) {
  std::vector<Value> items(names.begin(), names.end());
  const Handle fig = mainWindowState().fig;
  hg::setappdata(fig, "layers", Value::cellColumn(items));
  // Every layer pop-up in the figure shows this list, so all of them are refreshed with it.
  for (Handle p : hg::findall(fig, hg::Query().tag("PopUpDeCapas")))
    hg::set(p, "String", Value::cellOfTexts(names));
}

Value levelTexts() {
  const std::vector<double>& levels = contourState().cnivelTIN;
  if (levels.empty()) return Value(std::string());
  // A column gives one text row per level, so row k of the pop-up stands for level k.
  return val::num2str(Value::column(levels));
}

void deleteMarkers() {
  hg::Handles& markers = editorState().objPersistente2;
  for (Handle m : markers)
    if (hg::ishandle(m)) hg::deleteObject(m);
  markers.clear();
}

// Layer k (from 1) leaves the list: its objects go to layer `to`, later layers move down by one,
// and so does every layer number the preferences keep.
void removeLayer(std::size_t k, double to) {
  std::vector<std::string> names = layerNames();
  if (k < 1 || k > names.size()) return;
  names.erase(names.begin() + static_cast<std::ptrdiff_t>(k) - 1);
  storeLayerNames(names);
  auto& visible = drawingState().layersVisibles;
  // The visibility list may be shorter than the name list, so it has its own bounds test.
  if (k <= visible.size()) visible.erase(visible.begin() + static_cast<std::ptrdiff_t>(k) - 1);
  const double removed = static_cast<double>(k);
  // Captures `to` by reference, so the adjustment below counts. With layer 3 removed and `to` = 5,
  // `to` becomes 4: objects on 3 go to 4, those on 5 also become 4, and those on 2 stay.
  auto renumber = [&](double layer) {
    return layer == removed ? to : layer > removed ? layer - 1 : layer;
  };
  if (to > removed) to -= 1;
  const Handle ax = mainWindowState().ax;
  if (hg::ishandle(ax))
    for (Handle h : hg::findall(ax, hg::Query())) {
      if (h == ax) continue;
      const Value& u = hg::userDataOf(h);
      // Only a single whole number is taken as a layer; other user data is left alone.
      if (!u.isDouble() || u.numel() != 1) continue;
      const double layer = u.number(0);
      if (layer >= removed && layer == std::floor(layer))
        hg::set(h, "UserData", Value(renumber(layer)));
    }
  // A preference that is not set reads as 0 here, which lies below every layer number and so stays
  // unset.
  for (const char* f : {"layer", "ultimoLayer", "layerCNivel", "layerDesmonte", "layerPerfiles"})
    if (const double layer = preference(f, 0); layer >= removed && layer == std::floor(layer))
      setPreference(f, Value(renumber(layer)));
}

// The working layer as it was made; a layer of that name further on when it has moved.
std::size_t workingLayer() {
  const Block& b = block();
  if (b.workingName.empty()) return 0;
  const std::vector<std::string> names = layerNames();
  if (b.workingIndex >= 1 && b.workingIndex <= names.size() &&
      names[b.workingIndex - 1] == b.workingName)
    return b.workingIndex;
  // Searches from the end, so the latest of several layers with this name is taken. The index
  // counts from 1, which lets the unsigned loop stop at 0.
  for (std::size_t i = names.size(); i >= 1; --i)
    if (names[i - 1] == b.workingName) return i;
  return 0;
}

void showBlock(const GuiHandles& h, bool on) {
  const Value shown(on ? "on" : "off");
  setAll(h, kBlockTexts, "Visible", shown);
  // The list and the row are set together: row 1 stays valid however short the new list is.
  setIf(h, "popupmenu6", {{"Visible", shown}, {"String", levelTexts()}, {"Value", Value(1.0)}});
  setAll(h, {"pushbutton7", "pushbutton11"}, "Visible", shown);
  // The draw button is usable whenever the block shows it.
  if (on) setIf(h, "pushbutton7", "Enable", Value("on"));
}

void switchOn(const GuiHandles& h) {
  // The order matters below: the levels must be in place before the pop-up is filled from them,
  // and the pop-up must be filled before the level is chosen at the end.
  Block& b = block();
  // After Add the levels are those of the set just kept: the block redraws it, with no need to
  // calculate (and draw) the same contours again.
  if (contourState().results.TIN.H.empty() && anyLive(keptSet().lines))
    contourState().cnivelTIN = keptSet().levels;
  showBlock(h, true);
  const double layer = preference("layer", 1);
  // The layer to return to, read again when the block is switched off.
  setPreference("ultimoLayer", Value(layer));
  std::vector<std::string> names = layerNames();
  const auto current = static_cast<std::size_t>(layer);
  // An out-of-range layer number gives an empty name, and the working layer is then called just
  // "_spline".
  const std::string name = current >= 1 && current <= names.size() ? names[current - 1] : "";
  names.push_back(name + "_spline");
  storeLayerNames(names);
  auto& visible = drawingState().layersVisibles;
  // Fills up the list to the number of layers, with the new ones visible.
  visible.resize(names.size(), 1.0);
  b.workingName = names.back();
  b.workingIndex = names.size();
  setPreference("layer", Value(static_cast<double>(names.size())));
  // A new round starts with no spline pieces, so none from an earlier one can be deleted as the
  // last piece.
  ContourState& c = contourState();
  c.CS_TINspline = Value();
  c.H_TINspline = Value();
  c.clabelTINspline.clear();
  b.points = drawingState().puntosDatoMDT;
  b.ownersVisible.clear();
  // A deleted owner still gets an entry, or the indexes would shift. All states are read before
  // any owner is hidden, so an owner listed twice is not recorded as hidden.
  for (Handle p : b.points.owners())
    b.ownersVisible.push_back(hg::ishandle(p) ? hg::get(p, "Visible") : Value("on"));
  for (Handle p : b.points.owners())
    if (hg::ishandle(p)) hg::set(p, "Visible", Value("off"));
  chooseSplineLevel(h);
}

void switchOff(const GuiHandles& h) {
  Block& b = block();
  deleteMarkers();
  // A job opened or started meanwhile has its own layers: nothing of the block is left there.
  if (const std::size_t k = workingLayer()) {
    const double previous = preference("ultimoLayer", 1);
    // Set before the removal, which renumbers this preference with the others. With previous layer
    // 5 and working layer 3, the preference is first 5 and ends as 4.
    setPreference("layer", Value(previous));
    removeLayer(k, previous);
  }
  const DataOwners owners = b.points.owners();
  for (std::size_t i = 0; i < owners.size(); ++i)
    if (hg::ishandle(owners[i])) hg::set(owners[i], "Visible", b.ownersVisible[i]);
  showBlock(h, false);
  // Cleared last, since the steps above read the layer and the visibilities from it.
  b = Block{};
}

}  // namespace

bool splineBlockOn() {
  return checkedOn(toolWindowHandles(toolWindows().cniv_fig));
}

void splineSwitch(const GuiHandles& h) {
  if (!h.has("checkbox4")) return;
  if (checkedOn(h))
    switchOn(h);
  else
    switchOff(h);
}

void rememberKeptLinearContours(const hg::Handles& lines, const std::vector<double>& levels) {
  // A set without a live line does not replace the one kept before.
  if (!anyLive(lines)) return;
  keptSet() = {lines, levels};
}

// Only drops the records: no layer is removed and no point is shown again.
void forgetSplineRecords() {
  block() = Block{};
  keptSet() = KeptSet{};
}

void chooseSplineLevel(const GuiHandles& h) {
  const std::vector<double>& levels = contourState().cnivelTIN;
  const double chosen = h.has("popupmenu6") ? hg::get(h["popupmenu6"], "Value").number(0) : 1;
  // Markers of the level chosen before go first, so at most one level is marked at a time.
  deleteMarkers();
  const Handle fig = mainWindowState().fig;
  if (hg::ishandle(fig)) hg::makeCurrentFigure(fig);
  const hg::Handles& lines = sourceLines();
  hg::Handles markers;
  if (chosen >= 1 && chosen <= static_cast<double>(levels.size())) {
    const double level = levels[static_cast<std::size_t>(chosen) - 1];
    const Value& prefs = shellState().valoresPorDefecto;
    const Value* marker = prefs.isStruct() ? prefs.findField("Marker") : nullptr;
    const Value layer(preference("layerCNivel", 1));
    const Value tag(val::num2str(level));
    for (Handle line : lines) {
      if (!hg::ishandle(line)) continue;
      const auto z = hg::zdataOf(line);
      // One z value stands for the whole line. The comparison is exact, so the level has to be the
      // very number the line was drawn with.
      if (z.empty() || z.front() != level) continue;
      Value props = Value::structure();
      for (const char* f : {"Color", "LineStyle", "LineWidth"}) props.setField(f, hg::get(line, f));
      // With several lines at this level the last one's look remains for the spline.
      contourState().SplineProps = props;
      const auto x = hg::xdataOf(line), y = hg::ydataOf(line);
      for (std::size_t j = 0; j < x.size() && j < y.size(); ++j) {
        // NaN separates parts of a line and is no vertex, so it gets no marker.
        if (std::isnan(x[j]) || std::isnan(y[j])) continue;
        markers.push_back(hg::create(hg::Type::Line, mainWindowState().ax,
                                     {{"XData", Value(x[j])},
                                      {"YData", Value(y[j])},
                                      {"Marker", marker && marker->isChar() ? *marker : Value("o")},
                                      {"Color", Value::row({1, 0, 0})},
                                      {"Tag", tag},
                                      {"UserData", layer}}));
      }
    }
  }
  // Hides the linear contours of every level, not just the chosen one, and does so even when no
  // level was found.
  for (Handle line : lines)
    if (hg::ishandle(line)) hg::set(line, "Visible", Value("off"));
  // Handing the markers to the editor state is what lets the next choice or the switch-off delete
  // them.
  editorState().objPersistente2 = markers;
}

// The editor's spline mode for this level, armed here rather than through the menu's action,
// which would also promote the spline tool of the line palette.
void drawSplineContour(const GuiHandles& h) {
  setIf(h, "pushbutton11", "Enable", Value("on"));
  EditorState& e = editorState();
  // The earlier mode is ended before the purpose is set, so the purpose belongs to the spline mode
  // that starts here.
  endArmedMode();
  e.pedidoDelModo = kContourUse;
  shellState().OpEnDibujo = "dibujarSpline";
  const MainWindowState& m = mainWindowState();
  if (hg::ishandle(m.fig)) hg::makeCurrentFigure(m.fig);
  if (hg::ishandle(m.ax)) hg::makeCurrentAxes(m.ax);
  informacion(texto("LEYENDADIBUJARSPLINE"));
}

void deleteLastSplinePiece(const GuiHandles& h) {
  ContourState& c = contourState();
  std::vector<double> handles = c.H_TINspline.toVector();
  if (handles.empty()) return;
  const Handle last = handles.back();
  handles.pop_back();
  if (hg::ishandle(last)) {
    // The point count has to be read before the line is deleted, as it tells how much of the
    // matrix belongs to the piece.
    const std::size_t n = hg::xdataOf(last).size();
    hg::deleteObject(last);
    const std::size_t columns = c.CS_TINspline.cols();
    // A piece takes one header column and n point columns. With pieces of 4 and 6 points the
    // matrix has 5 + 7 = 12 columns; dropping the last piece keeps 5, that is, the first 10
    // values.
    const std::size_t keep = columns >= n + 1 ? columns - n - 1 : 0;
    const std::vector<double> all = c.CS_TINspline.toVector();
    c.CS_TINspline = keep ? Value::matrix(2, keep, {all.begin(), all.begin() + 2 * keep}) : Value();
  }
  c.H_TINspline = handles.empty() ? Value() : Value::row(handles);
  if (handles.empty()) setIf(h, "pushbutton11", "Enable", Value("off"));
}

void closeSplineBlock() {
  if (!splineBlockOn()) return;
  // A copy, because the lines are deleted while it is walked.
  const hg::Handles lines = sourceLines();
  if (!lines.empty() &&
      std::all_of(lines.begin(), lines.end(), [](Handle x) { return hg::ishandle(x); })) {
    for (Handle line : lines) hg::deleteObject(line);
    const Value layer(preference("layerCNivel", 1));
    // Done before switching off: pieces still on the working layer would be sent to the previous
    // layer when it is removed.
    for (Handle piece : hg::handlesOf(contourState().H_TINspline))
      if (hg::ishandle(piece)) hg::set(piece, "UserData", layer);
  }
  const GuiHandles h = toolWindowHandles(toolWindows().cniv_fig);
  switchOff(h);
  // The check box holds the block's state, so it has to be cleared for the block to count as off.
  setIf(h, "checkbox4", "Value", Value(0.0));
  // Read after the removal, when the number already fits the shortened list, so the right layer is
  // made visible.
  const double current = preference("layer", 1);
  auto& visible = drawingState().layersVisibles;
  if (current >= 1 && current <= static_cast<double>(visible.size()))
    visible[static_cast<std::size_t>(current) - 1] = 1;
}

}  // namespace calvian::contours
