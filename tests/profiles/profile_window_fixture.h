#pragma once

// The profile window in the program started as it starts, driven as a surveyor drives it: the
// survey points imported, the window opened from Calculate › Profiles or its toolbar button, the
// data polygon, frames and traces by the window's buttons and clicks in the plan, and the real
// profile helper of the build.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/gui_handles.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "profiles/profile_list.h"
#include "shown_texts.h"
#include "state/editor_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "user_program.h"

namespace calvian::test {

// Plan coordinates relative to a survey origin.
struct PlanPoint {
  double x, y;
};

class ProfileWindowTest : public UserProgramTest {
 protected:
  static constexpr double X0 = 431207.38, Y0 = 6182446.91;

  // A rolling slope over the survey area (x, y relative to the origin).
  static double terrain(double x, double y) {
    return 214.6 + 6.3 * std::sin(x / 41.0) + 0.0021 * (y - 37) * (y - 37) - 0.013 * x;
  }

  // Survey shots scattered over a skewed strip, a few taken twice at the same place, and one
  // taken twice at nearly the same place.
  std::vector<SurveyPoint> survey(int n, unsigned seed = 17) const {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<SurveyPoint> out;
    for (int i = 0; i < n; ++i) {
      const double a = u(rng), b = u(rng);
      const double x = 3.7 + 111.2 * a + 9.4 * b, y = 2.9 + 66.1 * b + 7.3 * a * a;
      out.push_back({X0 + x, Y0 + y, terrain(x, y)});
    }
    for (int i : {5, 23, 41}) out.push_back(out[static_cast<std::size_t>(i)]);
    out.push_back({out[7].x + 0.004, out[7].y - 0.003, out[7].z + 0.01});
    return out;
  }

  static hg::Handle window() { return toolWindows().perf_fig; }
  static dialogs::GuiHandles handles() { return dialogs::GuiHandles::of(window()); }
  static hg::Handle control(const char* tag) { return handles()[tag]; }
  static bool usable(const char* tag) { return enabled(control(tag)) && visible(control(tag)); }
  static EditorState& rows() { return editorState(); }
  static const ProfileRow& row(std::size_t i) { return editorState().p_handle.at(i); }

  // Calculate › Profiles.
  void openWindow() { menu("menuPerfiles"); }

  // A control of the profile window pressed, then what the user answers in the dialogs it opens.
  void push(const char* tag, const std::function<void(hg::ScriptedUser&)>& answers = {}) {
    user.in(window()).press(tag).in(hg::kRoot);
    if (answers) answers(user);
    user.run();
  }
  void choose(const char* tag, double entry,
              const std::function<void(hg::ScriptedUser&)>& answers = {}) {
    user.in(window()).pick(tag, entry).in(hg::kRoot);
    if (answers) answers(user);
    user.run();
  }

  // Clicks in the plan at coordinates relative to the survey origin.
  void at(PlanPoint p, hg::MouseButton b = hg::MouseButton::Left) { click(X0 + p.x, Y0 + p.y, b); }

  // The data points: the window's data button, a polygon around the survey and its summary.
  void chooseData(const std::vector<PlanPoint>& polygon = {
                      {-4.2, -3.7}, {131.9, -6.1}, {129.3, 81.4}, {-7.6, 78.8}}) {
    push("pushbutton1");
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i) at(polygon[i]);
    user.click("QUELVARAXES", X0 + polygon.back().x, Y0 + polygon.back().y, hg::MouseButton::Right)
        .press("OKButton")
        .run();
  }

  // A frame by the window's frame button and two presses at opposite corners.
  void frame(PlanPoint a, PlanPoint b) {
    push("pushbutton2");
    at(a);
    at(b);
  }

  // An open polyline drawn with the drawing tool; returns it.
  hg::Handle polyline(const std::vector<PlanPoint>& vertices) {
    menu("dibujarPoligonoAbierto");
    for (const PlanPoint& p : vertices) at(p);
    at(vertices.back(), hg::MouseButton::Right);
    const hg::Handles lines = hg::findobj(ax(), hg::Query().type(hg::Type::Line));
    for (hg::Handle h : lines)
      if (hg::xdataOf(h).size() == vertices.size()) return h;
    ADD_FAILURE() << "no polyline drawn";
    return 0;
  }

  // The trace picked by the window's select button and a press on its first segment.
  void pickTrace(const std::vector<PlanPoint>& vertices) {
    push("pushbutton5");
    at({(vertices[0].x + vertices[1].x) / 2, (vertices[0].y + vertices[1].y) / 2});
  }

  // A frame, a trace drawn and picked for it, then Dibujar.
  hg::Handle profile(PlanPoint a, PlanPoint b, const std::vector<PlanPoint>& trace,
                     const std::function<void(hg::ScriptedUser&)>& answers = {}) {
    const hg::Handle line = polyline(trace);
    frame(a, b);
    pickTrace(trace);
    push("pushbutton3", answers);
    return line;
  }

  // Layers › Add a layer, which becomes the current layer, and these shots imported onto it.
  hg::Handles layerWithShots(const std::string& name, const std::vector<PlanPoint>& at, double z) {
    user.in(hg::kRoot).menu("agregarLayer").type("Edit1", name).press("OK").run();
    std::vector<SurveyPoint> shots;
    for (const PlanPoint& p : at) shots.push_back({X0 + p.x, Y0 + p.y, z});
    return importPoints(shots, "layer shots.csv");
  }

  // The object at a place of the plan picked by the select tool, then the Delete key.
  void deleteAt(PlanPoint p, hg::ScriptedUser& u) {
    u.menu("seleccionPorPicado").click("QUELVARAXES", X0 + p.x, Y0 + p.y).key("\x7f", "delete");
  }

  static hg::Handles linesIn(hg::Handle axes) {
    return hg::findall(axes, hg::Query().type(hg::Type::Line).depth(1));
  }
  // The plan letters of a row read along its trace, vertex by vertex.
  static std::vector<std::string> planLettersAlong(const ProfileRow& r) {
    const hg::Handle trace = profiles::traceOf(r);
    const auto xs = hg::xdataOf(trace), ys = hg::ydataOf(trace);
    const hg::Handles letters = profiles::planLetters(r);
    std::vector<std::string> out;
    for (std::size_t k = 0; k < xs.size(); ++k)
      for (hg::Handle t : letters) {
        const auto p = hg::get(t, "Position").toVector();
        if (p[0] == xs[k] && p[1] == ys[k]) out.push_back(textsOf({t}).front());
      }
    return out;
  }
  // The plan copies of every row, counted by their tag.
  static std::map<std::string, std::size_t> copiesByTag() {
    std::map<std::string, std::size_t> out;
    for (hg::Handle h : hg::findall(fig(), hg::Query()))
      if (const std::string tag = hg::get(h, "Tag").str(); tag.rfind("DibujoPerfil:", 0) == 0)
        ++out[tag];
    return out;
  }
  static std::vector<std::string> textsOf(const hg::Handles& hs) {
    std::vector<std::string> out;
    for (hg::Handle h : hs) {
      const auto lines = hg::textLinesOf(hg::get(h, "String"));
      out.push_back(lines.empty() ? std::string() : lines.front());
    }
    return out;
  }
};

}  // namespace calvian::test
