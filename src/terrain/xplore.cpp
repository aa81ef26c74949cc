/*
 * Answers a pointer move over the main axes with coordinate read-outs and, inside the data's hull,
 * a floating label of the terrain height. xplore hides the label first and shows it again as its
 * last act, so a return in between leaves it hidden. The method preference chooses interpolation
 * or kriging, and kriging first makes sure the terrain state holds a usable variogram, which may
 * open dialogs. The label objects live in the editor state and the computed surfaces in one shared
 * cache, so both are reused from move to move.
 */
#include "terrain/xplore.h"

#include <cmath>
#include <string>

#include "dialogs/message_dialogs.h"
#include "kriging/kriging_system.h"
#include "mainwin/coords.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/function_registry.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/waits.h"
#include "platform/value/safe_format.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "terrain/default_variogram.h"
#include "terrain/variogram_fields.h"

namespace calvian::terrain {

using hg::Handle;
using val::Value;

namespace {

using dialogs::errorAndWait;

// The label pair [text, box], made anew when either object is gone.
const hg::Handles& labelPair(Handle ax, double xq, double yq) {
  // A reference into the editor state, so the new pair assigned below is the one found on the next
  // move.
  hg::Handles& pair = editorState().xplorador;
  if (pair.size() == 2 && hg::ishandle(pair[0]) && hg::ishandle(pair[1])) {
    hg::bringToFront(ax, {pair[0], pair[1]});
    return pair;
  }
  // When one of the two objects is gone the other is deleted as well, otherwise it would stay on
  // the axes with nothing left to move or hide it.
  for (Handle h : pair)
    if (hg::ishandle(h)) hg::deleteObject(h);
  const double curvature = preference("XplorerStyle", 1) == 3 ? 0.25 : 0.0;
  // The position is a placeholder; xplore replaces it with the text's measured extent before the
  // box is shown.
  const Handle box = hg::create(hg::Type::Rectangle, ax,
                                {{"Position", Value::row({1, 2, 1, 2})},
                                 {"EdgeColor", Value::row({0, 0, 0})},
                                 {"FaceColor", Value::row({0.9765625, 0.9453125, 0.8828125})},
                                 {"Curvature", Value::row({curvature, curvature})},
                                 {"Tag", "xplorador"}});
  const Handle text = hg::create(hg::Type::Text, ax,
                                 {{"Position", Value::row({xq, yq, 0})},
                                  {"String", " "},
                                  {"FontSize", 8.0},
                                  {"Clipping", "on"},
                                  {"VerticalAlignment", "bottom"},
                                  {"Tag", "xplorador"}});
  // The order matters: xplore writes the text through pair[0] and fits the box through pair[1].
  pair = {text, box};
  return pair;
}

std::string label(std::size_t k) {
  const std::vector<std::string> labels = textoValue("SalidasKrigeado").cellTexts();
  return k < labels.size() ? labels[k] : std::string();
}

bool hasSillAndRange(const Value& v) {
  return usableVariogram(v);
}

// A kriging variogram for this move: the one in force, else the one typed in the contour window,
// else the default one of the data (with its warning, once: it stays in force).
void ensureVariogram(const std::vector<double>& x, const std::vector<double>& y,
                     const std::vector<double>& z) {
  Value& variograma = terrainState().variograma;
  // Once a variogram is in force each later move ends here, so the dialogs below do not come back
  // while it stays usable.
  if (hasSillAndRange(variograma)) return;
  const dialogs::GuiHandles window = toolWindowHandles(toolWindows().cniv_fig);
  // When the typed numbers are refused, their errors have been shown and the default variogram
  // below is used.
  if (typedVariogramChosen(window))
    if (std::optional<Value> typed = checkedTypedVariogram(window)) variograma = std::move(*typed);
  if (hasSillAndRange(variograma)) return;
  // Stored before the warning is shown, so a move handled while the dialog waits would already
  // find it and not warn again.
  variograma = defaultedVariogram(Value(), x, y, z);
  hg::uiwait(dialogs::warndlgMorvela("WARNlinajeEstimadoenVariograma"_msg,
                                     texto("WARNlinajeEstimadoenVariograma"), texto("WARN"),
                                     "modal"));
}

// The kriging label, or nothing when these data are too many for one kriging system.
std::optional<std::string> krigingLabel(ExplorerCaches& caches, double xq, double yq) {
  // Tested before the variogram is looked for, so data that cannot be kriged raise no variogram
  // dialogs. The refusal flag is set ahead of its message and keeps later moves silent.
  if (caches.pointCount() > std::size_t(KrigingSystem::kMaxPoints)) {
    if (!caches.krigingRefusalShown()) {
      caches.krigingRefusalShown() = true;
      errorAndWait("ERRORDemasiadosPuntosKrigeado"_msg);
    }
    return std::nullopt;
  }
  const auto& d = drawingState().puntosDatoMDT;
  std::vector<double> x, y, z;
  for (const auto& p : d) {
    x.push_back(p[0]);
    y.push_back(p[1]);
    z.push_back(p[2]);
  }
  // Has to come before the kriging call, which reads the variogram from the terrain state.
  ensureVariogram(x, y, z);
  const KrigingSystem::Estimate e = caches.kriging(terrainState().variograma).at(xq, yq);
  const Digitos& dg = mainWindowState().digitos;
  // Length of the gradient in percent: dzdx 0.3 and dzdy 0.4 give 100 * 0.5 = 50.
  const double slope = 100 * std::sqrt(e.dzdx * e.dzdx + e.dzdy * e.dzdy);
  return label(0) + " (m)= " + val::safeFormat(dg.formatZ, e.height) + "\n" + label(1) +
         " (m)= " + val::safeFormat(dg.formatE, e.variance) + "\n" + label(2) +
         " (%)= " + val::safeFormat(dg.formatP, slope);
}

std::optional<std::string> labelText(ExplorerCaches& caches, double xq, double yq) {
  // 1 is cubic interpolation, 2 kriging and 3 linear interpolation; another value gives no label.
  const int method = static_cast<int>(preference("CNtipo", 1));
  if (method == 1 || method == 3) {
    const double h = caches.interpolated(xq, yq, method == 1 ? "cubic" : "linear");
    const Digitos& dg = mainWindowState().digitos;
    return label(0) + " (m)= " + readoutText(h, dg.Z, dg.formatZ);
  }
  if (method == 2) return krigingLabel(caches, xq, yq);
  return std::nullopt;
}

}  // namespace

ExplorerCaches& explorerCaches() {
  // Built at the first call and kept until the program ends, so work done for one move can serve
  // the next.
  static ExplorerCaches caches;
  return caches;
}

void xplore() {
  const Handle ax = mainWindowState().ax;
  if (!hg::ishandle(ax)) return;
  const Value xlim = hg::get(ax, "XLim"), ylim = hg::get(ax, "YLim");
  const Value cp = hg::get(ax, "CurrentPoint");
  const double xq = cp.number(0, 0), yq = cp.number(0, 1);
  const auto& data = drawingState().puntosDatoMDT;
  if (data.empty()) return;

  const hg::Handles pair = labelPair(ax, xq, yq);
  // Hidden before the tests below, so the label of the previous position does not linger when the
  // pointer leaves the axes or the hull.
  hg::set(pair, "Visible", Value("off"));
  // The limits themselves count as inside. The negated form also treats a NaN coordinate as
  // outside.
  if (!(xq >= xlim.number(0) && xq <= xlim.number(1) && yq >= ylim.number(0) &&
        yq <= ylim.number(1)))
    return;
  const Digitos& dg = mainWindowState().digitos;
  hg::set(mainWindowState().xbox, "String", Value(readoutText(xq, dg.X, dg.formatX)));
  hg::set(mainWindowState().ybox, "String", Value(readoutText(yq, dg.Y, dg.formatY)));

  ExplorerCaches& caches = explorerCaches();
  // The hull test and the label both work on the data given here, so this call must come first.
  caches.useData(data.column(0), data.column(1), data.column(2));
  if (!caches.insideHull(xq, yq)) return;
  const std::optional<std::string> text = labelText(caches, xq, yq);
  if (!text) return;

  // The label stands off by a twentieth of the visible span, 10 units for limits 0 to 200, so the
  // gap looks the same at any zoom.
  const double dx = (xlim.number(1) - xlim.number(0)) / 20;
  const double dy = (ylim.number(1) - ylim.number(0)) / 20;
  hg::set(pair[0], {{"Position", Value::row({xq + dx, yq + dy, 0})}, {"String", Value(*text)}});
  // The extent is measured after the text has its new string and place; measured earlier, the box
  // would fit the previous label.
  const auto e = hg::extentOf(pair[0]);
  hg::set(pair[1], "Position", Value::row({e[0], e[1], e[2], e[3]}));
  hg::set(pair, "Visible", Value("on"));
}

void registerExplorer() {
  hg::registerFunction("xplore",
                       [](const std::vector<Value>&, const hg::CallContext&) { xplore(); });
}

}  // namespace calvian::terrain
