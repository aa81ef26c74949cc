#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/message_dialogs.h"
#include "editor/dam_geometry.h"
#include "editor/dam_volume_hooks.h"
#include "editor/segment_frame.h"
#include "editor/typed_value_box.h"
#include "mainwin/undo_redo.h"
#include "plan_user_fixture.h"
#include "platform/graphics/waits.h"
#include "remote/exchange_folders.h"
#include "remote/volumenes_call_ws.h"
#include "shown_texts.h"
#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"

namespace calvian::test {

// The dam tool as its user meets it: the program started, survey points brought in by File ›
// Import and chosen as the terrain model's data in the terrain window, the tool chosen from its
// menu row, the axis pressed in the plan and the four values typed into the panel. The program's
// own volume functions are recorded as they answer; a test may put an answer of its own in their
// place.
class DamToolTest : public PlanUserTest {
 protected:
  static constexpr double kViewX0 = 5030.2, kViewX1 = 5050.7, kViewY0 = 7210.1, kViewY1 = 7226.5;

  void SetUp() override {
    PlanUserTest::SetUp();
    program_ = editor::damVolumeHooks();
    editor::DamVolumeHooks& h = editor::damVolumeHooks();
    h.VolumenEstandar = [this](const remote::VolumeInputs& in) {
      requests.push_back(in);
      remote::VolumeAnswer a = answer ? answer(in) : program_.VolumenEstandar(in);
      answers.push_back(a);
      return a;
    };
    h.dibujoDesmontes = [this](const val::Value& cs) {
      const hg::Handles made = program_.dibujoDesmontes(cs);
      footprints.insert(footprints.end(), made.begin(), made.end());
      return made;
    };
    setView(kViewX0, kViewX1, kViewY0, kViewY1);
  }
  void TearDown() override {
    editor::damVolumeHooks() = program_;
    PlanUserTest::TearDown();
  }

  static bool helperBuilt() {
    return std::filesystem::exists(std::filesystem::path(CALVIAN_BIN) / "tavrop-volumenes");
  }

  // Survey points scattered over the view, about `step` apart, heights from `height`, one
  // measured twice; imported, chosen as the terrain model's data by a polygon clicked round
  // them in the terrain window, and the window closed. The snap tolerance is then set to 0.4 by
  // its tool.
  void terrain(std::function<double(double, double)> height, double step = 2.3) {
    std::vector<SurveyPoint> pts;
    int k = 0;
    for (double x = 5029.7; x <= 5051.3; x += step)
      for (double y = 7209.6; y <= 7227.1; y += step, ++k) {
        const double px = x + 0.31 * step * std::sin(1.7 * k),
                     py = y + 0.27 * step * std::cos(2.3 * k);
        pts.push_back({px, py, height(px, py)});
      }
    pts.push_back(pts[17]);
    model(pts);
  }
  // The points imported and chosen as the terrain model's data in the terrain window, the site
  // lying (dx, dy) away from the local one; the view and the snap tolerance follow the site.
  void model(const std::vector<SurveyPoint>& pts, double dx = 0, double dy = 0) {
    importPoints(pts, "dam_site.csv");
    setView(5027.4 + dx, 5053.9 + dx, 7207.2 + dy, 7229.6 + dy);
    menu("menumdt");
    const hg::Handle win = toolWindows().mdt_fig;
    user.in(win).press("pushbutton1").in(hg::kRoot);
    user.click(kPlan, 5027.9 + dx, 7207.8 + dy)
        .click(kPlan, 5053.3 + dx, 7207.9 + dy)
        .click(kPlan, 5053.2 + dx, 7229.1 + dy);
    user.click(kPlan, 5027.8 + dx, 7229.2 + dy, hg::MouseButton::Right);
    user.press("OKButton").run();
    press(win, "pushbutton15");
    setView(kViewX0 + dx, kViewX1 + dx, kViewY0 + dy, kViewY1 + dy);
    snapTolerance(5049.9 + dx, 7210.6 + dy, 0.2, 0.1);
  }
  // The snap tolerance set with its tool to `tol`, dragged in an empty corner of the view.
  void tolerance(double tol) { snapTolerance(5049.9, 7210.6, tol / 2, tol / 4); }

  void left(double x, double y) { click(x, y); }
  void right(double x, double y) { rightClick(x, y); }
  void move(double x, double y) { moveTo(x, y); }

  // The axis from two presses with a motion between.
  void axisByPresses(double x0, double y0, double x1, double y1) {
    left(x0, y0);
    move(x1, y1);
    left(x1, y1);
  }
  void typePanel(const char* width, const char* height, const char* inner, const char* outer) {
    user.in(fig())
        .type("especificarAncho", width)
        .type("especificarCota", height)
        .type("especificarTaludInterior", inner)
        .type("especificarTaludExterior", outer)
        .in(hg::kRoot)
        .run();
  }
  // A whole dam: the tool from its menu row, axis, values, the press on the reservoir side; the
  // volume report is read and closed.
  std::string buildDam(const std::array<double, 4>& axis, const std::array<const char*, 4>& values,
                       std::array<double, 2> side) {
    menu("dibujarRepresa");
    axisByPresses(axis[0], axis[1], axis[2], axis[3]);
    typePanel(values[0], values[1], values[2], values[3]);
    std::string shown;
    user.click(kPlan, side[0], side[1])
        .then("read", [&] { shown = shownTexts(); })
        .press("OKButton")
        .run();
    return shown;
  }
  // Edit › Undo, as often as it takes the drawing back to `entries` undo entries.
  void undoTo(std::size_t entries) {
    while (programState().undoList.size() > entries) {
      const std::size_t n = programState().undoList.size();
      menu("deshacer");
      if (programState().undoList.size() >= n) break;
    }
  }

  static hg::Handles damPatches() { return hg::findobj(ax(), hg::Query().tag("represa")); }
  static hg::Handles shownDamPatches() {
    hg::Handles out;
    for (hg::Handle h : damPatches())
      if (visible(h)) out.push_back(h);
    return out;
  }
  // The crest: the dam patch in blue.
  static hg::Handle crestPatch() {
    for (hg::Handle h : shownDamPatches())
      if (hg::get(h, "FaceColor") == val::Value::row({0, 0, 1})) return h;
    return hg::kRoot;
  }
  static std::vector<double> represas() {
    const val::Value& r = contourState().Represas;
    return r.isEmpty() ? std::vector<double>{} : r.toVector();
  }
  std::vector<remote::VolumeInputs> volumeRequests() const {
    std::vector<remote::VolumeInputs> out;
    for (const auto& r : requests)
      if (r.quiereDesmontes == 0) out.push_back(r);
    return out;
  }
  std::size_t footprintCalls() const { return requests.size() - volumeRequests().size(); }
  static std::vector<double> xs(hg::Handle h) { return val::Value(hg::get(h, "XData")).toVector(); }
  static std::vector<double> ys(hg::Handle h) { return val::Value(hg::get(h, "YData")).toVector(); }
  static std::vector<double> zs(hg::Handle h) { return val::Value(hg::get(h, "ZData")).toVector(); }
  static double userdata(hg::Handle h) { return hg::userDataOf(h).number(0); }

  std::vector<remote::VolumeInputs> requests;
  std::vector<remote::VolumeAnswer> answers;
  std::function<remote::VolumeAnswer(const remote::VolumeInputs&)> answer;
  hg::Handles footprints;

 private:
  editor::DamVolumeHooks program_;
};

}  // namespace calvian::test
