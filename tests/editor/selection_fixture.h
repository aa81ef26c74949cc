#pragma once

// The selection and edit tools as the user meets them in the started program: chosen from the
// Edit menu or their toolbar buttons, pressed through the scripted user in a survey-like view,
// the lines and points brought in by File › Import, texts written with the text tool, and the
// rectangles and patches no drawing tool leaves opened with File › Open of a job made elsewhere.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "plan_user_fixture.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/typed_access.h"

namespace calvian::test {

class SelectionTest : public PlanUserTest {
 protected:
  static constexpr double X0 = 6312.4, Y0 = 4187.9;

  void SetUp() override {
    PlanUserTest::SetUp();
    if (HasFatalFailure()) return;
    showPlan();
  }
  static void showPlan() { setView(X0, X0 + 40, Y0, Y0 + 30); }
  val::Value& prefs() { return programState().valoresPorDefecto; }

  // File › Preferences › Snap tolerance dragged to 0.25 in a close view (the first import of a
  // job sets its own, so the tests set theirs after their imports).
  void tolerance() {
    setView(X0 + 30, X0 + 32, Y0 + 20, Y0 + 21.5);
    snapTolerance(X0 + 30.5, Y0 + 20.5, 0.125, 0.05);
    showPlan();
    ASSERT_NEAR(prefs().field("tol").number(0), 0.25, 1e-6);
  }

  // Presses at coordinates relative to the survey origin: left, shift-left and right.
  void left(double x, double y) { pressAt(X0 + x, Y0 + y); }
  void shift(double x, double y) {
    user.pressAt(kPlan, X0 + x, Y0 + y, hg::MouseButton::Left, {.shift = true}).run();
  }
  void right(double x, double y) { pressAt(X0 + x, Y0 + y, hg::MouseButton::Right); }

  // File › Import › DXF of one polyline through these vertices (relative to the origin).
  hg::Handle line(std::vector<std::array<double, 2>> v) {
    for (auto& p : v) p = {X0 + p[0], Y0 + p[1]};
    const hg::Handle h = importPolyline(v);
    showPlan();
    return h;
  }
  // File › Import › Points of these shots (relative to the origin).
  hg::Handles points(std::vector<SurveyPoint> pts) {
    for (auto& p : pts) p = {X0 + p.x, Y0 + p.y, p.z};
    const hg::Handles h = importPoints(pts, "shots.csv");
    showPlan();
    return h;
  }
  // A text written with the text tool.
  hg::Handle text(double x, double y, const std::string& words = "cota") {
    return drawText(X0 + x, Y0 + y, words);
  }
  // File › Open of a job made elsewhere (jobHolding), holding what `draw` puts in the plan at
  // coordinates relative to the origin through the helpers below; the plan shown again.
  void openDrawing(const std::string& path) {
    openJob(path);
    showPlan();
  }
  void openDrawing(const std::function<void(hg::Handle)>& draw) {
    openDrawing(jobHolding("drawing.tmt", draw));
  }
  static hg::Handle rectangle(hg::Handle axes, double x, double y, double w, double h,
                              double curv) {
    return hg::create(hg::Type::Rectangle, axes,
                      {{"Position", val::Value::row({X0 + x, Y0 + y, w, h})},
                       {"Curvature", val::Value::row({curv, curv})},
                       {"UserData", val::Value(1.0)}});
  }
  static hg::Handle patch(hg::Handle axes, std::vector<double> x, std::vector<double> y) {
    for (double& v : x) v += X0;
    for (double& v : y) v += Y0;
    return hg::create(hg::Type::Patch, axes,
                      {{"XData", val::Value::column(x)},
                       {"YData", val::Value::column(y)},
                       {"UserData", val::Value(1.0)}});
  }
  // The objects of a type in the plan, oldest first (the mark of an empty job left out).
  static hg::Handles all(hg::Type type) {
    hg::Handles h;
    for (hg::Handle o : hg::findobj(ax(), hg::Query().type(type)))
      if (hg::tagOf(o) != "ejesPorDefault") h.insert(h.begin(), o);
    return h;
  }

  // The layer list of the main window set to this layer.
  void currentLayer(double layer) {
    user.in(fig()).pick("PopUpDeCapas", layer).in(hg::kRoot).run();
  }
  static double layerOf(hg::Handle h) { return hg::userDataOf(h).number(0); }

  static bool selected(hg::Handle h) { return hg::get(h, "Selected").str() == "on"; }
  // The selected objects other than the axes.
  static hg::Handles selection() {
    hg::Handles out;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().where("Selected", val::Value("on"))))
      if (h != ax()) out.push_back(h);
    return out;
  }
  static std::size_t windows() {
    return hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)).size();
  }
  // The open window with this tag, newest first.
  static hg::Handle dialog(const char* tag) {
    const hg::Handles w = hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).tag(tag));
    return w.empty() ? hg::kRoot : w.front();
  }
  static std::size_t undoCount() { return programState().undoList.size(); }
  static const val::Value& lastUndo() { return programState().undoList.back(); }
  static std::string redoTag() { return hg::tagOf(programState().BTNRedo); }
};

}  // namespace calvian::test
