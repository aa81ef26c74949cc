#pragma once

// The started program as its user draws in the plan: every mode chosen from its menu row or
// toolbar button, presses, motions and releases at drawing coordinates through the scripted
// user, the objects to edit drawn with the drawing tools or imported.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/editor_idioms.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/editor_state.h"
#include "state/tool_windows_state.h"
#include "user_program.h"

namespace calvian::test {

class PlanUserTest : public UserProgramTest {
 protected:
  static constexpr const char* kPlan = "QUELVARAXES";

  // The plan's view, as a zoom leaves it.
  static void setView(double x0, double x1, double y0, double y1) {
    hg::set(ax(), {{"XLim", val::Value::row({x0, x1})}, {"YLim", val::Value::row({y0, y1})}});
  }
  static std::array<double, 4> view() {
    const val::Value x = hg::get(ax(), "XLim"), y = hg::get(ax(), "YLim");
    return {x.number(0), x.number(1), y.number(0), y.number(1)};
  }

  // A press, a motion and a release as separate steps, played now.
  void pressAt(double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    user.pressAt(kPlan, x, y, b).run();
  }
  void moveTo(double x, double y) { user.moveTo(kPlan, x, y).run(); }
  void releaseAt(double x, double y) { user.releaseAt(kPlan, x, y).run(); }

  // A segment drawn with its tool, the tool ended by a right press away from it.
  hg::Handle drawSegment(double x0, double y0, double x1, double y1) {
    const hg::Handles before = drawing();
    menu("dibujarSegmento");
    click(x0, y0);
    moveTo(x1, y1);
    click(x1, y1);
    rightClick(x1, y1);
    const hg::Handles made = shownSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }
  // A rectangle drawn with its tool: the polyline shown; its hidden partner keeps the geometry.
  hg::Handle drawRectangle(double x0, double y0, double x1, double y1) {
    const hg::Handles before = drawing();
    press(fig(), "BTNdibujarRectangulo");
    click(x0, y0);
    moveTo(x1, y1);
    click(x1, y1);
    rightClick(x1, y1);
    const hg::Handles made = shownSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }
  static hg::Handle partnerOf(hg::Handle shape) {
    for (hg::Handle r : hg::findobj(ax(), hg::Query().type(hg::Type::Rectangle))) {
      const val::Value& u = hg::userDataOf(r);
      if (u.numel() == 1 && u.isNumeric() && u.number(0) == shape) return r;
    }
    return hg::kRoot;
  }
  // A text written with the text tool at (x, y).
  hg::Handle drawText(double x, double y, const std::string& words) {
    const hg::Handles before = drawing();
    press(fig(), "BTNmenuDibujarTextos");
    click(x, y);
    type(fig(), "textoingresado", words);
    click(x, y);
    rightClick(x, y);
    for (hg::Handle h : madeSince(before, hg::Type::Text))
      if (hg::get(h, "String").str() == words) return h;
    return hg::kRoot;
  }

  // Survey points of a rolling surface at irregular places around (x0, y0), one measured twice,
  // imported and chosen as the terrain model's data with the terrain window's Definir (a polygon
  // clicked round them); the window is closed and the plan shows (x0, y0, w, h).
  void terrainModel(double x0, double y0, double w, double h) {
    std::vector<SurveyPoint> pts;
    for (int k = 0; k < 48; ++k) {
      const double u = 0.5 + 0.5 * std::sin(12.9898 * k), v = 0.5 + 0.5 * std::cos(7.233 * k);
      const double x = x0 + 0.02 * w + 0.96 * w * u, y = y0 + 0.02 * h + 0.96 * h * v;
      pts.push_back({x, y, 231.7 + 0.02 * (x - x0) + 1.3 * std::sin((y - y0) / 6.1)});
    }
    pts.push_back(pts[7]);
    importPoints(pts, "model.csv");
    setView(x0, x0 + w, y0, y0 + h);
    menu("menumdt");
    const hg::Handle win = toolWindows().mdt_fig;
    user.in(win).press("pushbutton1").in(hg::kRoot);
    user.click(kPlan, x0 + 0.01 * w, y0 + 0.01 * h).click(kPlan, x0 + 0.99 * w, y0 + 0.012 * h);
    user.click(kPlan, x0 + 0.985 * w, y0 + 0.99 * h);
    user.click(kPlan, x0 + 0.011 * w, y0 + 0.988 * h, hg::MouseButton::Right);
    user.press("OKButton").run();
    press(win, "pushbutton15");
  }

  // File › Import › DXF of a file with one polyline through these vertices: the line drawn.
  hg::Handle importPolyline(const std::vector<std::array<double, 2>>& vertices) {
    std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n" +
                      std::to_string(vertices.size()) + "\n70\n0\n";
    char line[80];
    for (const auto& [x, y] : vertices) {
      std::snprintf(line, sizeof line, "10\n%.4f\n20\n%.4f\n", x, y);
      dxf += line;
    }
    dxf += "0\nENDSEC\n0\nEOF\n";
    const hg::Handles before = drawing();
    dialogs.chooseFile(home.write("line.dxf", dxf).string());
    menu("importarDXF");
    const hg::Handles made = madeSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }

  // File › Import › DXF of a file with one 3-D polyline through these vertices: the line drawn.
  hg::Handle importLine3d(const std::vector<double>& x, const std::vector<double>& y,
                          const std::vector<double>& z) {
    std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n8\n";
    char v[160];
    for (std::size_t i = 0; i < x.size(); ++i) {
      std::snprintf(v, sizeof v, "0\nVERTEX\n8\n0\n10\n%.4f\n20\n%.4f\n30\n%.4f\n70\n32\n", x[i],
                    y[i], z[i]);
      dxf += v;
    }
    dxf += "0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
    const hg::Handles before = drawing();
    dialogs.chooseFile(home.write("lines.dxf", dxf).string());
    menu("importarDXF");
    const hg::Handles made = madeSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }
  // Layers › Add a layer for each name; the last becomes the current layer.
  void addLayers(std::initializer_list<const char*> names) {
    for (const char* name : names)
      user.in(hg::kRoot).menu("agregarLayer").type("Edit1", name).press("OK").run();
  }
  // File › Preferences › Snap tolerance, dragged from (x, y) by (dx, dy): the tolerance becomes
  // twice the larger of the two. The first import of a job sets its own.
  void snapTolerance(double x, double y, double dx, double dy) {
    menu("setearTolerancia");
    click(x, y);
    click(x + dx, y + dy);
  }

  // Whatever the modes left in the preview variables.
  static std::size_t previews() {
    const EditorState& e = editorState();
    return e.objPersistente.size() + e.objPersistente2.size() + e.objPersistente3.size();
  }
  static std::string handler(const char* name) { return hg::get(fig(), name).str(); }
  static std::vector<double> positionOf(hg::Handle h) { return hg::get(h, "Position").toVector(); }
  // Undo steps recorded since the list held `from` entries.
  static std::vector<double> stepsSince(std::size_t from) {
    std::vector<double> steps;
    const auto& list = programState().undoList;
    for (std::size_t i = from; i < list.size(); ++i)
      if (const val::Value* s = list[i].isStruct() ? list[i].findField("step") : nullptr)
        steps.push_back(s->number(0));
    return steps;
  }
};

}  // namespace calvian::test
