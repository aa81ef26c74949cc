/*
 * Follows the pointer over the main window, updating the coordinate read-out and the toolbar
 * tooltip. coords runs on each motion: it makes sure the tooltip pair exists, writes the read-out
 * if the pointer is within the axes limits, then converts the pointer to window pixels and asks
 * toolbarTooltipAt which button lies there. The tooltip is drawn in the drawing axes, so its
 * anchor is converted back from pixels to data units. State lives in mainWindowState(), where
 * letrerito holds the text first and the box second.
 */
#include "mainwin/coords.h"

#include <algorithm>

#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/value/safe_format.h"
#include "platform/value/text_number.h"
#include "state/main_window_state.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

// The root handle serves as "not set", so it doesn't count as a live object.
bool alive(hg::Handle h) {
  return h != hg::kRoot && hg::ishandle(h);
}

std::array<double, 4> rectOf(const Value& v) {
  return {v.number(0), v.number(1), v.number(2), v.number(3)};
}

// Place and visibility come from the first button alone; if that one is gone, the strip stays at
// its defaults. A later button that is gone still adds an empty tag, so that the tags keep their
// positions in the strip.
ToolbarStrip stripOf(const hg::Handles& buttons) {
  ToolbarStrip strip;
  if (buttons.empty() || !alive(buttons.front())) return strip;
  const hg::PixelRect first = hg::pixelPosition(buttons.front());
  strip.x = first.x;
  strip.y = first.y;
  strip.visible = hg::isVisible(buttons.front());
  for (hg::Handle b : buttons) strip.tags.push_back(alive(b) ? hg::tagOf(b) : std::string());
  return strip;
}

// Keeps the text and box of the pair in front of every other object of the drawing axes.
void keepLetreritoInFront(hg::Handle ax) {
  // Indexes the pair without a check, so ensureLetrerito has to run first.
  const hg::Handles& pair = mainWindowState().letrerito;
  hg::bringToFront(ax, {pair[0], pair[1]});
}

// The pointer in window pixels, as the drawing axes' CurrentPoint places it, and the axes' box
// in window-normalized units.
struct PointerPlace {
  double mouseX = 0, mouseY = 0;
  double p1 = 0, p2 = 0, p3 = 1, p4 = 1;
};

// Goes from data units to a fraction of the axes, then to a fraction of the window, then to
// pixels. With XLim 0 to 100 and axes 800 pixels wide starting at 200 in a window of 1000, x = 25
// gives (0.25 * 0.8 + 0.2) * 1000 = 400. Points beyond the limits work too: x = -12.5 gives 100,
// left of the axes, which is how buttons outside them can be found.
PointerPlace pointerPlace() {
  const hg::Handle ax = mainWindowState().ax;
  const auto xlim = hg::get(ax, hg::prop::XLim);
  const auto ylim = hg::get(ax, hg::prop::YLim);
  const Value cp = hg::get(ax, hg::prop::CurrentPoint);
  const hg::PixelRect fig = hg::pixelPosition(mainWindowState().fig);
  const hg::PixelRect axBox = hg::pixelPosition(ax);
  PointerPlace at;
  at.p1 = axBox.x / fig.w;
  at.p2 = axBox.y / fig.h;
  at.p3 = axBox.w / fig.w;
  at.p4 = axBox.h / fig.h;
  const double v1 = xlim.number(0), v2 = xlim.number(1);
  const double v3 = ylim.number(0), v4 = ylim.number(1);
  at.mouseX = ((cp.number(0, 0) - v1) / (v2 - v1) * at.p3 + at.p1) * fig.w;
  at.mouseY = ((cp.number(0, 1) - v3) / (v4 - v3) * at.p4 + at.p2) * fig.h;
  return at;
}

}  // namespace

// Changes the text and the box fitted to it, but neither the visibility nor the anchor, which are
// left to coords.
void followTooltipUnderPointer() {
  if (!alive(mainWindowState().ax) || !alive(mainWindowState().fig)) return;
  const PointerPlace at = pointerPlace();
  if (const auto hit = toolbarTooltipAt(at.mouseX, at.mouseY, currentToolbarGeometry()))
    setLetreritoText(texto(hit->key));
}

// With factor 100, 12.3456 becomes 1234.56, rounds to 1235 and is printed from 12.35. The factor
// must not be 0.
std::string readoutText(double v, double factor, const std::string& format) {
  return val::safeFormat(format, val::roundHalfAway(v * factor) / factor);
}

// Call this after the new texts are set, since the widths come from their current extents. With
// the right edge at 1000 and text widths of 50 for X and 40 for Y, the Y box runs from 956 to 1000
// and the X box from 901 to 956. Extents and positions are added together, so they have to be in
// the same units.
void fitCoordinateReadout() {
  const auto ex = hg::extentOf(mainWindowState().xbox);
  const auto ey = hg::extentOf(mainWindowState().ybox);
  const auto px = rectOf(hg::get(mainWindowState().xbox, hg::prop::Position));
  const auto py = rectOf(hg::get(mainWindowState().ybox, hg::prop::Position));
  const auto f = rectOf(hg::get(mainWindowState().frameXY, hg::prop::Position));
  // Taken from the position read before the move; it is the fixed point that keeps the read-out
  // from drifting as the texts change width.
  const double right = py[0] + py[2];
  hg::set(mainWindowState().ybox, hg::prop::Position,
          Value::row({right - 1.1 * ey[2], py[1], 1.1 * ey[2], py[3]}));
  hg::set(mainWindowState().xbox, hg::prop::Position,
          Value::row({right - 1.1 * (ex[2] + ey[2]), px[1], 1.1 * ex[2], px[3]}));
  const double frameWidth = 1.3 * (ex[2] + ey[2]);
  const double frameLeft = f[0] + f[2] - frameWidth;
  hg::set(mainWindowState().frameXY, hg::prop::Position,
          Value::row({frameLeft, f[1], frameWidth, f[3]}));
  const auto info = rectOf(hg::get(mainWindowState().infoHandle, hg::prop::Position));
  hg::set(mainWindowState().infoHandle, hg::prop::Position,
          Value::row({info[0], info[1], frameLeft - info[0], info[3]}));
}

ToolbarGeometry currentToolbarGeometry() {
  ToolbarGeometry g;
  const hg::PixelRect fig = hg::pixelPosition(mainWindowState().fig);
  g.figWidth = fig.w;
  g.figHeight = fig.h;
  const Value* size = mainWindowState().IMAGENES.isStruct()
                          ? mainWindowState().IMAGENES.findField("size")
                          : nullptr;
  // The height comes first in the size field. Without a usable field the button size stays at the
  // defaults of ToolbarGeometry.
  if (size && size->numel() >= 2) {
    g.h = size->number(0);
    g.w = size->number(1);
  }
  // A window of zero width would otherwise cause a division by zero.
  g.axesLeft = fig.w > 0 ? hg::pixelPosition(mainWindowState().ax).x / fig.w : 0;
  g.toolbar1 = stripOf(mainWindowState().sax_botonera1);
  g.toolbar2 = stripOf(mainWindowState().sax_botonera2);
  g.palette4 = stripOf(mainWindowState().sax_botonera4);
  g.palette5 = stripOf(mainWindowState().sax_botonera5);
  g.palette6 = stripOf(mainWindowState().sax_botonera6);
  return g;
}

// Does nothing when both objects are alive, so it is cheap to call on each motion. The drawing
// axes must exist, as the new objects are created in them.
void ensureLetrerito() {
  if (mainWindowState().letrerito.size() == 2 && alive(mainWindowState().letrerito[0]) &&
      alive(mainWindowState().letrerito[1]))
    return;
  // Half a pair is no pair: what is left of it goes.
  for (hg::Handle h : mainWindowState().letrerito)
    if (alive(h)) hg::deleteObject(h);
  const Value cp = hg::get(mainWindowState().ax, hg::prop::CurrentPoint);
  const hg::Handle box = hg::create(hg::Type::Rectangle, mainWindowState().ax,
                                    {{"Position", Value::row({1, 2, 1, 2})},
                                     {"EdgeColor", Value::row({0, 0, 0})},
                                     {"FaceColor", Value::row({0.9765625, 0.9453125, 0.8828125})},
                                     {"Visible", "off"},
                                     {"Tag", "letrerito"}});
  const hg::Handle text =
      hg::create(hg::Type::Text, mainWindowState().ax,
                 {{"Position", Value::row({cp.number(0, 0), cp.number(0, 1), 0})},
                  {"String", " "},
                  {"FontSize", 8.0},
                  {"VerticalAlignment", "bottom"},
                  {"Clipping", "off"},
                  {"Visible", "off"},
                  {"Tag", "letrerito"}});
  // This exact text marks "no button"; coords compares against it to tell whether the tooltip
  // still has to be reset.
  hg::set(text, hg::prop::String, Value("Sin Contexto"));
  // Text first, box second: the other functions here rely on this order.
  mainWindowState().letrerito = {text, box};
}

void setLetreritoText(const std::string& text) {
  const hg::Handles& pair = mainWindowState().letrerito;
  if (pair.size() != 2 || !alive(pair[0]) || !alive(pair[1])) return;
  hg::set(pair[0], hg::prop::String, Value(text));
  // The extent is read after the new text is set, otherwise the box would fit the old one.
  const auto e = hg::extentOf(pair[0]);
  hg::set(pair[1], hg::prop::Position, Value::row({e[0], e[1], e[2], e[3]}));
}

void coords() {
  const hg::Handle ax = mainWindowState().ax;
  if (!alive(ax) || !alive(mainWindowState().fig)) return;
  const auto xlim = hg::get(ax, hg::prop::XLim);
  const auto ylim = hg::get(ax, hg::prop::YLim);
  const Value cp = hg::get(ax, hg::prop::CurrentPoint);
  const double px = cp.number(0, 0), py = cp.number(0, 1);

  // Has to come before the code below that takes letrerito[0] and letrerito[1] without checking.
  ensureLetrerito();

  if (px >= xlim.number(0) && px <= xlim.number(1) && py >= ylim.number(0) &&
      py <= ylim.number(1)) {
    // A failure while writing the read-out is dropped so that the tooltip is still handled. The
    // fitting has its own try block and so runs even if a text could not be set.
    try {
      hg::set(
          mainWindowState().xbox, hg::prop::String,
          Value(readoutText(px, mainWindowState().digitos.X, mainWindowState().digitos.formatX)));
      hg::set(
          mainWindowState().ybox, hg::prop::String,
          Value(readoutText(py, mainWindowState().digitos.Y, mainWindowState().digitos.formatY)));
    } catch (const std::exception&) {
    }
    try {
      fitCoordinateReadout();
    } catch (const std::exception&) {
    }
  }

  // Worked out even when the pointer is outside the axes limits, since the buttons may lie there.
  const PointerPlace at = pointerPlace();
  const double p1 = at.p1, p2 = at.p2, p3 = at.p3, p4 = at.p4;
  const double v1 = xlim.number(0), v2 = xlim.number(1);
  const double v3 = ylim.number(0), v4 = ylim.number(1);
  const hg::PixelRect fig = hg::pixelPosition(mainWindowState().fig);
  // Repeated on each motion, because objects drawn since the last one could cover the tooltip.
  keepLetreritoInFront(ax);
  const auto hit = toolbarTooltipAt(at.mouseX, at.mouseY, currentToolbarGeometry());
  const hg::Handle text = mainWindowState().letrerito[0], box = mainWindowState().letrerito[1];
  if (!hit) {
    // Off the buttons the tooltip goes, and with it the topic F1 would open.
    if (hg::isVisible(text) || hg::isVisible(box) ||
        hg::get(text, hg::prop::String).str() != "Sin Contexto") {
      hg::set(text, {{"Visible", "off"}, {"String", "Sin Contexto"}});
      hg::set(box, "Visible", "off");
    }
    return;
  }
  // Clipping is off because the anchor can lie outside the axes, where the tooltip would otherwise
  // be cut away.
  hg::set(text, {{"Visible", "on"}, {"Clipping", "off"}});
  hg::set(box, {{"Visible", "on"}, {"Clipping", "off"}});
  // Reverses the conversion in pointerPlace: with the axes from its example, an anchor at pixel
  // 100 gives (0.1 - 0.2) / 0.8 * 100 = -12.5.
  const double dx = (hit->anchorX / fig.w - p1) / p3 * (v2 - v1) + v1;
  const double dy = (hit->anchorY / fig.h - p2) / p4 * (v4 - v3) + v3;
  // The text moves first, because setLetreritoText places the box by the extent the text has at
  // its new position.
  hg::set(text, hg::prop::Position, Value::row({dx, dy, 0}));
  setLetreritoText(texto(hit->key));
}

}  // namespace calvian
