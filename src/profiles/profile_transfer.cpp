#include "profiles/profile_transfer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/profile_placement.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "profiles/profile_list.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"

namespace calvian::profiles {

using val::Value;

namespace {

struct Mapping {
  double x1, x2, z1, z2;
  double xmin, xmax, ymin, ymax;
  double sx, sz, tick;
  bool reversed;

  double X(double s, bool mirror = true) const {
    const double x = (s - x1) * sx + xmin;
    return reversed && mirror ? xmax - (x - xmin) : x;
  }
  double Y(double z) const { return (z - z1) * sz + ymin; }
};

std::vector<double> numbers(const Value& v) {
  return {v.numbers().begin(), v.numbers().end()};
}

}  // namespace

double plotBoxAspect(hg::Handle axes) {
  const auto xl = numbers(hg::get(axes, "XLim")), yl = numbers(hg::get(axes, "YLim"));
  if (hg::get(axes, "DataAspectRatioMode").str() == "manual") {
    const auto dar = numbers(hg::get(axes, "DataAspectRatio"));
    return ((yl[1] - yl[0]) / dar[1]) / ((xl[1] - xl[0]) / dar[0]);
  }
  const auto pbar = numbers(hg::get(axes, "PlotBoxAspectRatio"));
  return pbar[1] / pbar[0];
}

namespace {

// The profile axes' box, from one limit to the other, onto the frame: the copy shows what the
// window shows, data beyond the last tick included.
Mapping mappingOf(hg::Handle axes, hg::Handle frame) {
  const auto xl = numbers(hg::get(axes, "XLim")), yl = numbers(hg::get(axes, "YLim"));
  Mapping m{};
  m.x1 = xl[0];
  m.x2 = xl[1];
  m.z1 = yl[0];
  m.z2 = yl[1];
  const double a = plotBoxAspect(axes);
  const auto fx = hg::xdataOf(frame), fy = hg::ydataOf(frame);
  m.xmin = *std::min_element(fx.begin(), fx.end());
  m.xmax = *std::max_element(fx.begin(), fx.end());
  m.ymin = *std::min_element(fy.begin(), fy.end());
  m.ymax = *std::max_element(fy.begin(), fy.end());
  if (m.ymax - m.ymin > a * (m.xmax - m.xmin)) {
    const double y0 = (m.ymax + m.ymin) / 2, half = a * (m.xmax - m.xmin) / 2;
    m.ymax = y0 + half, m.ymin = y0 - half;
    m.tick = std::min(m.xmax - m.xmin, m.ymax - m.ymin) / 20;
  } else {
    const double x0 = (m.xmin + m.xmax) / 2, h = (m.ymax - m.ymin) / a;
    m.xmax = x0 + h / 2, m.xmin = x0 - h / 2;
    m.tick = std::min(m.xmax - m.xmin, m.ymax - m.ymin) / 10;
  }
  m.sx = (m.xmax - m.xmin) / (m.x2 - m.x1);
  m.sz = (m.ymax - m.ymin) / (m.z2 - m.z1);
  m.reversed = hg::get(axes, "XDir").str() != "normal";
  return m;
}

hg::Handle blackLine(hg::Handle ax, std::vector<double> x, std::vector<double> y,
                     const char* style = "-") {
  return hg::create(hg::Type::Line, ax,
                    {{"XData", Value::row(std::move(x))},
                     {"YData", Value::row(std::move(y))},
                     {"Color", Value::row({0, 0, 0})},
                     {"LineStyle", Value(style)}});
}

hg::Handle labelText(hg::Handle ax, double x, double y, const std::string& s) {
  return hg::create(
      hg::Type::Text, ax,
      {{"Position", Value::row({x, y, 0})}, {"String", Value(s)}, {"Clipping", "on"}});
}

std::array<double, 4> extentOf(hg::Handle t) {
  const auto e = numbers(hg::get(t, "Extent"));
  return {e[0], e[1], e[2], e[3]};
}

void moveText(hg::Handle t, double dx, double dy) {
  auto p = numbers(hg::get(t, "Position"));
  p[0] += dx, p[1] += dy;
  hg::set(t, "Position", Value::row(p));
}

std::vector<std::string> labelsOf(hg::Handle axes, const char* prop) {
  return hg::textLinesOf(hg::get(axes, prop));
}

void copyChildren(hg::Handle axes, hg::Handle ax, const Mapping& m, const Value& fontSize,
                  hg::Handles& H) {
  hg::Handles labels;
  for (const char* which : {"XLabel", "YLabel", "ZLabel", "Title"})
    labels.push_back(static_cast<hg::Handle>(hg::get(axes, which).number(0)));
  hg::Handles kids = hg::allChildren(axes);
  // The oldest first, so the copies keep the profile's stacking.
  std::reverse(kids.begin(), kids.end());
  for (hg::Handle c : kids) {
    if (std::find(labels.begin(), labels.end(), c) != labels.end()) continue;
    const hg::Handle copy = hg::copyobj(c, ax);
    hg::set(copy, "Visible", Value("on"));
    const hg::Type type = hg::typeOf(copy);
    if (type == hg::Type::Text) {
      auto p = numbers(hg::get(copy, "Position"));
      p[0] = m.X(p[0]), p[1] = m.Y(p[1]);
      hg::set(copy, "Position", Value::row(p));
      if (!fontSize.isEmpty()) hg::set(copy, "FontSize", fontSize);
    } else if (type == hg::Type::Line || type == hg::Type::Patch) {
      const auto xs = hg::xdataOf(copy), ys = hg::ydataOf(copy);
      std::vector<double> x(xs.begin(), xs.end()), y(ys.begin(), ys.end());
      for (double& v : x) v = m.X(v);
      for (double& v : y) v = m.Y(v);
      hg::set(copy, {{"XData", Value::row(x)}, {"YData", Value::row(y)}});
    }
    H.push_back(copy);
  }
}

void drawTicks(hg::Handle axes, hg::Handle ax, const Mapping& m, hg::Handles& H) {
  const std::string gridStyle = hg::get(axes, "GridLineStyle").str();
  const auto xt = numbers(hg::get(axes, "XTick"));
  const auto xl = labelsOf(axes, "XTickLabel");
  const bool xgrid = hg::get(axes, "XGrid").str() == "on";
  for (std::size_t j = 0; j < xt.size(); ++j) {
    const double X = m.X(xt[j]);
    const hg::Handle t = labelText(ax, X, m.ymin, j < xl.size() ? xl[j] : std::string());
    const auto e = extentOf(t);
    moveText(t, -e[2] / 2, -e[3] / 2);
    H.push_back(t);
    H.push_back(blackLine(ax, {X, X}, {m.ymin, m.ymin + m.tick}));
    H.push_back(blackLine(ax, {X, X}, {m.ymax, m.ymax - m.tick}));
    if (xgrid) H.push_back(blackLine(ax, {X, X}, {m.ymin, m.ymax}, gridStyle.c_str()));
  }
  const auto yt = numbers(hg::get(axes, "YTick"));
  const auto yl = labelsOf(axes, "YTickLabel");
  const bool ygrid = hg::get(axes, "YGrid").str() == "on";
  for (std::size_t j = 0; j < yt.size(); ++j) {
    const double Y = m.Y(yt[j]);
    const hg::Handle t = labelText(ax, m.xmin, Y, j < yl.size() ? yl[j] : std::string());
    moveText(t, -extentOf(t)[2], 0);
    H.push_back(t);
    H.push_back(blackLine(ax, {m.xmin, m.xmin + m.tick}, {Y, Y}));
    H.push_back(blackLine(ax, {m.xmax, m.xmax - m.tick}, {Y, Y}));
    if (ygrid) H.push_back(blackLine(ax, {m.xmin, m.xmax}, {Y, Y}, gridStyle.c_str()));
  }
}

void axisLabels(hg::Handle axes, hg::Handle ax, const Mapping& m, hg::Handles& H) {
  for (const char* which : {"XLabel", "YLabel"}) {
    const hg::Handle label = static_cast<hg::Handle>(hg::get(axes, which).number(0));
    if (!hg::ishandle(label)) continue;
    const std::vector<std::string> lines = hg::textLinesOf(hg::get(label, "String"));
    if (lines.empty() || lines.front().empty()) continue;
    const auto p = numbers(hg::get(label, "Position"));
    const double X = m.X(p[0], false), Y = m.Y(p[1]);
    const hg::Handle t = labelText(ax, X, Y, lines.front());
    if (std::string(which) == "YLabel") {
      hg::set(t, "Rotation", Value(90.0));
      moveText(t, 0, -extentOf(t)[2] / 2);
    }
    H.push_back(t);
  }
}

// The size of the row's first plan letter; the plan's text size at this zoom when that letter
// is gone or the user deleted it.
Value letterFontSize(const ProfileRow& row) {
  const Value stored = hg::get(row.frame, "UserData");
  if (stored.isNumeric() && !stored.isEmpty()) {
    const hg::Handle first = static_cast<hg::Handle>(stored.number(0));
    if (inPlan(first)) return hg::get(first, "FontSize");
  }
  const Value* size = shellState().valoresPorDefecto.findField("FontSize");
  if (!size || !size->isNumeric() || size->isEmpty()) return Value();
  return Value(mainWindowState().escala * size->number(0));
}

hg::Handles copyRow(const ProfileRow& row, std::size_t number, double layer) {
  const hg::Handle ax = mainWindowState().ax;
  hg::deleteObjects(hg::findall(ax, hg::Query().tag(rowTag("DibujoPerfil:", number))));
  hg::set(row.frame, "Visible", Value("off"));
  hg::set(row.axes, "Visible", Value("on"));
  hg::set(hg::allChildren(row.axes), "Visible", Value("on"));
  const Mapping m = mappingOf(row.axes, row.frame);
  const Value fontSize = letterFontSize(row);
  hg::Handles H;
  copyChildren(row.axes, ax, m, fontSize, H);
  H.push_back(blackLine(ax, {m.xmin, m.xmax, m.xmax, m.xmin, m.xmin},
                        {m.ymin, m.ymin, m.ymax, m.ymax, m.ymin}));
  drawTicks(row.axes, ax, m, H);
  axisLabels(row.axes, ax, m, H);
  for (hg::Handle h : H)
    hg::set(h, {{"UserData", Value(layer)},
                {"Visible", Value("on")},
                {"Tag", Value(rowTag("DibujoPerfil:", number))}});
  hg::set(row.axes, "Visible", Value("off"));
  hg::set(row.frame, "Visible", Value("off"));
  return H;
}

}  // namespace

hg::Handles transferirP_handle(double layerPerfiles) {
  hg::Handles allH;
  auto& rows = editorState().p_handle;
  // Every row that Cerrar does not keep (no drawn profile, no live trace) leaves the list first,
  // so the numbers are final before anything is tagged and each copy carries its row's number.
  for (std::size_t i = rows.size(); i-- > 0;)
    if (stateOf(rows[i]) != RowState::Drawn || !traceOf(rows[i])) removeRow(i);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (stateOf(rows[i]) != RowState::Drawn || !traceOf(rows[i])) continue;
    const hg::Handles H = copyRow(rows[i], i + 1, layerPerfiles);
    allH.insert(allH.end(), H.begin(), H.end());
  }
  // The drawing axes behind every profile axes of the window.
  const hg::Handle fig = mainWindowState().fig, ax = mainWindowState().ax;
  hg::Handles front;
  for (hg::Handle c : hg::allChildren(fig))
    if (c != ax) front.push_back(c);
  hg::bringToFront(fig, front);
  tagRows();
  return allH;
}

void cerrar() {
  const double layer = roleLayer("layerPerfiles");
  if (!transferirP_handle(layer).empty()) drawingChanged();
  auto& rows = editorState().p_handle;
  for (std::size_t i = rows.size(); i-- > 0;) {
    const ProfileRow& r = rows[i];
    const hg::Handle trace = traceOf(r);
    if (!trace || stateOf(r) == RowState::None) {
      removeRow(i);
      continue;
    }
    hg::set(trace, "UserData", Value(layer));
  }
  tagRows();
  // Every row left stands copied into the plan: its profile axes and frame hide behind the copies.
  editor::placeProfileAxes();
  // The tooltip first; the rest of the drawing keeps its stacking.
  const auto& tip = mainWindowState().letrerito;
  if (!tip.empty() &&
      std::all_of(tip.begin(), tip.end(), [](hg::Handle h) { return hg::ishandle(h); }))
    hg::bringToFront(mainWindowState().ax, tip);
}

}  // namespace calvian::profiles
