/*
 * Lets the user click start points and turns them into drop or bubble paths. burbujaGota checks
 * the hull of the data points, loops over the clicks and hands each inside point to tracePath,
 * which calls gota, gota1 or gota2 according to the preference. All three end in pathBy, which
 * asks the helper and draws the line. tracePath then puts the line on the drops layer, animates it
 * and adds it to contourState().Gotas, the list that decides whether replay is enabled and that
 * relinkDropPaths rebuilds from the drawing.
 */
#include "contours/drop_paths.h"

#include <algorithm>
#include <optional>
#include <string>

#include "contours/dibujarcnivel.h"
#include "contours/path_animation.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/informacion.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "platform/numeric/convhull.h"
#include "platform/numeric/inpolygon.h"
#include "remote/calculation_failure.h"
#include "remote/credentials.h"
#include "remote/gota_call_ws.h"
#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "terrain/variogram_fields.h"

namespace calvian::contours {

using hg::Handle;
using val::Value;

namespace {

const Value kOn("on"), kOff("off");

DropPath pathBy(double algorithm, double Xtest, double Ytest, const std::vector<double>& X,
                const std::vector<double>& Y, const std::vector<double>& Z, const Value& variograma,
                double subeBaja) {
  const remote::DropPathAnswer a = remote::gota_callWS(
      remote::programCredentials(), {Xtest}, {Ytest}, X, Y, Z, variograma, subeBaja, algorithm);
  DropPath path{a.s, a.pp, 0};
  // Both cases return with h at 0. tracePath tells them apart by s: a text is a failure, anything
  // else without a line is a start point that gave no path.
  if (a.failed() || path.pp.rows() == 0 || path.pp.cols() < 2) return path;
  std::vector<double> x, y;
  for (std::size_t i = 0; i < path.pp.rows(); ++i) {
    x.push_back(path.pp.number(i, 0));
    y.push_back(path.pp.number(i, 1));
  }
  // The line goes into the current axes, so burbujaGota makes the main drawing's axes current
  // before the picking starts.
  path.h = hg::create(hg::Type::Line, hg::gca(),
                      {{"XData", Value::row(x)},
                       {"YData", Value::row(y)},
                       {"Color", subeBaja > 0 ? Value::row({0, 0, 1}) : Value::row({1, 0, 0})}});
  return path;
}

using dialogs::errorAndWait;

// The drops layer's number, the layer made at the end of the list when there is none.
double dropsLayer() {
  const Handle fig = mainWindowState().fig;
  const Value layers = hg::getappdata(fig, "layers");
  std::vector<std::string> names =
      layers.isCell() ? layers.cellTexts() : std::vector<std::string>{};
  const std::string name = texto("LAYERGota");
  const auto found = std::find(names.begin(), names.end(), name);
  // Layer numbers count from 1: a name found at index 2 is layer 3. A newly added name is the last
  // one, so its number is the new size of the list.
  if (found != names.end()) return double(found - names.begin() + 1);
  names.push_back(name);
  hg::setappdata(fig, "layers", Value::cellColumn(std::vector<Value>(names.begin(), names.end())));
  // The visibility list gets its entry together with the new name, so that both grow in step, and
  // the layer popups are given the longer list as well.
  drawingState().layersVisibles.push_back(1.0);
  for (Handle p : hg::findall(fig, hg::Query().tag("PopUpDeCapas")))
    hg::set(p, "String", Value::cellOfTexts(names));
  return double(names.size());
}

// The drop, bubble and replay buttons are off while points are picked; on every way out the
// first two come back, the replay with paths to replay, and the status line says ready.
class PickingButtons {
 public:
  explicit PickingButtons(const dialogs::GuiHandles& h) : h_(h) {
    setAll(h_, {"pushbutton19", "pushbutton26", "pushbutton25"}, "Enable", kOff);
  }
  ~PickingButtons() {
    setAll(h_, {"pushbutton19", "pushbutton26"}, "Enable", kOn);
    // Gotas is looked at when the picking ends, not when it starts, so paths added in between
    // already enable the replay button.
    if (!contourState().Gotas.empty()) setAll(h_, {"pushbutton25"}, "Enable", kOn);
    informacion(texto("INFOListo"));
  }
  // A copy would run the destructor a second time and enable the buttons while points are still
  // being picked.
  PickingButtons(const PickingButtons&) = delete;
  PickingButtons& operator=(const PickingButtons&) = delete;

 private:
  dialogs::GuiHandles h_;
};

// One accepted start point: the path computed, drawn on the drops layer, animated and kept.
// False when the helper failed (the picking ends).
bool tracePath(double x, double y, const std::vector<double>& X, const std::vector<double>& Y,
               const std::vector<double>& Z, double subeBaja) {
  informacion(texto("LEYENDAPORFAVORESPERE"));
  const Value* pref = shellState().valoresPorDefecto.isStruct()
                          ? shellState().valoresPorDefecto.findField("AlgoritmoGota")
                          : nullptr;
  // A missing, empty or non-numeric preference counts as 2 and leads to gota2. A number other than
  // 1 and 2 leads to gota.
  const double algorithm = pref && pref->isNumeric() && !pref->isEmpty() ? pref->number(0) : 2;
  const Value& variograma = terrainState().variograma;
  // A press in the plan while the path is computed and shown is the start of the next path.
  std::optional<hg::InputHold> busy(std::in_place);
  const DropPath path = algorithm == 1   ? gota1(x, y, X, Y, Z, variograma, subeBaja)
                        : algorithm == 2 ? gota2(x, y, X, Y, Z, variograma, subeBaja)
                                         : gota(x, y, X, Y, Z, variograma, subeBaja);
  if (path.s.isChar()) {
    // The hold is released before the message, so that input is not held back while the user has
    // to answer it. The same goes for the message about a missing path below.
    busy.reset();
    remote::showCalculationFailure(path.s.str());
    return false;
  }
  if (!hg::ishandle(path.h)) {
    busy.reset();
    errorAndWait("ERRORGotaSinCamino"_msg);
    // A start point without a path is no failure: true keeps the picking going, so another point
    // can be tried.
    return true;
  }
  hg::makeCurrentFigure(mainWindowState().fig);
  hg::set(path.h, {{"UserData", Value(dropsLayer())},
                   {"Tag", "Gota"},
                   {"Color", subeBaja == 1 ? Value::row({0, 0, 1}) : Value::row({1, 0, 0})}});
  const auto xs = hg::get(path.h, "XData").toVector(), ys = hg::get(path.h, "YData").toVector();
  cometMorvela(xs, ys, 0.1, 3, mainWindowState().ax);
  // The animation ran since the line was last tested. If the line is gone by now it is not added
  // to Gotas, but the picking goes on.
  if (!hg::ishandle(path.h)) return true;
  std::vector<double> z;
  for (std::size_t i = 0; i < path.pp.rows(); ++i)
    z.push_back(path.pp.cols() >= 3 ? path.pp.number(i, 2) : 0.0);
  // The heights are set only after the animation, which was given x and y alone. There is one z
  // per row of pp, matching the x and y that pathBy took from the same rows; a path with two
  // columns gets zeros.
  hg::set(path.h, "ZData", Value::row(z));
  contourState().Gotas.push_back(path.h);
  drawingChanged();
  return true;
}

void prompt(double subeBaja) {
  // Needed again after each click, because tracePath replaces the status text with its waiting
  // message.
  informacion(texto(subeBaja == 1 ? "INFOComoHacerGotas" : "INFOComoHacerBurbujas"));
  hg::makeCurrentFigure(mainWindowState().fig);
}

}  // namespace

DropPath gota(double Xtest, double Ytest, const std::vector<double>& X,
              const std::vector<double>& Y, const std::vector<double>& Z, const Value& variograma,
              double subeBaja) {
  // The codes 0, 1 and 2 passed by the three functions are the helper's algorithm argument.
  return pathBy(0, Xtest, Ytest, X, Y, Z, variograma, subeBaja);
}

DropPath gota1(double Xtest, double Ytest, const std::vector<double>& X,
               const std::vector<double>& Y, const std::vector<double>& Z, const Value& variograma,
               double subeBaja) {
  return pathBy(1, Xtest, Ytest, X, Y, Z, variograma, subeBaja);
}

DropPath gota2(double Xtest, double Ytest, const std::vector<double>& X,
               const std::vector<double>& Y, const std::vector<double>& Z, const Value& variograma,
               double subeBaja) {
  return pathBy(2, Xtest, Ytest, X, Y, Z, variograma, subeBaja);
}

void burbujaGota(const dialogs::GuiHandles& handles, double subeBaja) {
  std::vector<double> X, Y, Z;
  for (const auto& p : drawingState().puntosDatoMDT) {
    X.push_back(p[0]);
    Y.push_back(p[1]);
    Z.push_back(p[2]);
  }
  // The hull must be a polygon: three data points at least, not all on one line.
  const num::ConvexHull hull = num::convhull(X, Y);
  if (hull.shape != num::HullShape::Polygon) {
    errorAndWait("ERRORGotasPocosPuntos"_msg);
    return;
  }
  prompt(subeBaja);
  // Created only after the hull test, so a refused start leaves the buttons alone. From here on,
  // every return runs the destructor, including the one after a failed path.
  const PickingButtons buttons(handles);
  hg::makeCurrentAxes(mainWindowState().ax);
  if (terrain::typedVariogramChosen(handles))
    if (std::optional<Value> typed = terrain::typedVariogramIfValid(handles))
      terrainState().variograma = std::move(*typed);

  std::vector<double> xv, yv;
  // The ring holds indexes into X and Y, so the border is made of the data points themselves, in
  // ring order.
  for (int i : hull.ring) {
    xv.push_back(X[i]);
    yv.push_back(Y[i]);
  }
  const num::Polygon border(xv, yv);
  for (auto point = hg::ginput(mainWindowState().fig); point;
       point = hg::ginput(mainWindowState().fig)) {
    // A point outside the border only brings up the message and the loop goes on; a failed
    // calculation ends it.
    if (border.test(point->x, point->y).in) {
      if (!tracePath(point->x, point->y, X, Y, Z, subeBaja)) return;
    } else {
      errorAndWait("ERRORDebeSerPtoInterior"_msg);
    }
    prompt(subeBaja);
  }
}

// The list is replaced as a whole: without valid main axes it becomes empty, and tagged lines that
// fail the data objects' rule are left out.
void relinkDropPaths() {
  hg::Handles lines;
  const Handle ax = mainWindowState().ax;
  if (hg::ishandle(ax))
    for (Handle h : hg::findall(ax, hg::Query().type(hg::Type::Line).tag("Gota")))
      if (dataObjectAlive(h)) lines.push_back(h);
  // findall gives the newest first; `Gotas` is oldest first.
  std::reverse(lines.begin(), lines.end());
  contourState().Gotas = lines;
}

}  // namespace calvian::contours
