#include "editor/drawing_mode_support.h"

#include "editor/editor_idioms.h"
#include "editor/flashes.h"
#include "editor/snapping.h"
#include "editor/terrain_height.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/main_window_state.h"

namespace calvian::editor {

using val::Value;

void setMotion(const char* handler) {
  hg::set(mainWindowState().fig, "WindowButtonMotionFcn", Value(handler));
}

void giveLineStyle(hg::Handle line) {
  hg::set(line, {{"LineStyle", preferencia("LineStyle")},
                 {"LineWidth", preferencia("LineWidth")},
                 {"Color", preferencia("LineColor")},
                 {"Marker", preferencia("LineMarker")},
                 {"MarkerSize", preferencia("LineMarkerSize")},
                 {"MarkerEdgeColor", preferencia("LineMarkerEdgeColor")},
                 {"MarkerFaceColor", preferencia("LineMarkerFaceColor")},
                 {"UserData", preferencia("layer")}});
}

double currentLayer() {
  return preferenciaNumber("layer", 1);
}

void pushNewObject(hg::Handle h, const char* op) {
  // An object a tool has already taken for its own record (hidden, on no layer: the data polygon
  // of a calculation window) is no part of the drawing, and a redo must not show it on a layer.
  if (hg::ishandle(h) && hg::get(h, "Visible").str() == "off" && hg::userDataOf(h).isEmpty())
    return;
  Value u = Value::structure();
  u.setField("handles", Value(h));
  u.setField("action", Value("delete"));
  u.setField("tip", Value(std::string("UNDO") + op));
  Value r = Value::structure();
  r.setField("handles", Value(h));
  r.setField("visible", Value("on"));
  r.setField("tip", Value(std::string("REDO") + op));
  r.setField("userdata", Value(currentLayer()));
  recordUndo({{u, r}});
}

PointRows snappedPoint(const PointRows& raw, bool flash) {
  const SnapResult s = puntoMasCercano(raw);
  if (!s.pt.empty() && s.distance < preferenciaNumber("tol", 0)) {
    if (flash) snapFlash(s.pt[0][0], s.pt[0][1]);
    return s.pt;
  }
  // Away from every vertex the press lands on the ground: the terrain model's height where there
  // is a model under it, else 0.
  const double x = raw.at(0)[0], y = raw.at(0)[1];
  return pointOf(x, y, terrainHeightAt(x, y).value_or(0.0));
}

hg::Handle startLine(const PointRows& at, bool withZ, const char* colorField) {
  const auto p = at.at(0);
  hg::PropList props = {{"XData", Value(p[0])}, {"YData", Value(p[1])}};
  if (withZ) props.emplace_back("ZData", Value(p[2]));
  props.emplace_back("Color", preferencia(colorField));
  props.emplace_back("UserData", preferencia("layer"));
  return hg::create(hg::Type::Line, mainWindowState().ax, props);
}

void appendVertex(hg::Handle line, const std::array<double, 3>& p) {
  const auto xs = hg::xdataOf(line), ys = hg::ydataOf(line), zs = hg::zdataOf(line);
  std::vector<double> x(xs.begin(), xs.end()), y(ys.begin(), ys.end()), z(zs.begin(), zs.end());
  const bool withZ = !z.empty();
  x.push_back(p[0]);
  y.push_back(p[1]);
  if (withZ) z.push_back(p[2]);
  hg::setData(line, std::move(x), std::move(y), std::move(z));
}

}  // namespace calvian::editor
