#pragma once

// The started program as a surveyor draws in it: the drawing tools chosen from their menu rows
// or toolbar buttons, presses, drags and clicks in the plan, the option and property windows
// reached through what the user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/job_file.h"
#include "dialogs/gui_handles.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/tool_windows_state.h"
#include "user_program.h"

namespace calvian::test {

class DrawingUserTest : public UserProgramTest {
 protected:
  static constexpr const char* kPlan = "QUELVARAXES";

  val::Value& prefs() { return programState().valoresPorDefecto; }
  // A press, a motion, a release as separate steps, and a bare motion, played now.
  void pressAt(double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    user.pressAt(kPlan, x, y, b).run();
  }
  void moveTo(double x, double y) { user.moveTo(kPlan, x, y).run(); }
  void releaseAt(double x, double y) { user.releaseAt(kPlan, x, y).run(); }
  void drag(double x0, double y0, double x1, double y1) { user.drag(kPlan, x0, y0, x1, y1).run(); }
  // Two clicks with a motion between them, as a shape is drawn.
  void twoClicks(double x0, double y0, double x1, double y1) {
    click(x0, y0);
    moveTo(x1, y1);
    click(x1, y1);
  }

  // The data points of the terrain's calculations: the contour window's define button, a
  // polygon clicked round the points and closed by a right press, the summary acknowledged.
  void chooseData(const std::vector<std::array<double, 2>>& corners) {
    menu("menucnivel");
    user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < corners.size(); ++i)
      user.click(kPlan, corners[i][0], corners[i][1]);
    user.click(kPlan, corners.back()[0], corners.back()[1], hg::MouseButton::Right);
    user.press("OKButton").run();
  }

  // An open polyline through these vertices, drawn with its tool and ended by a right press.
  hg::Handle drawPolyline(const std::vector<std::array<double, 2>>& v) {
    const hg::Handles before = drawing();
    menu("dibujarPoligonoAbierto");
    for (const auto& p : v) click(p[0], p[1]);
    rightClick(v.back()[0], v.back()[1]);
    const hg::Handles made = shownSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }
  // The pick mode from its toolbar button, the object under (x, y) picked, then a right press
  // on the plan at (rx, ry): the picked object's property dialog.
  void pickAndRightPress(double x, double y, double rx, double ry) {
    press(fig(), "BTNseleccionPorPicado");
    click(x, y);
    rightClick(rx, ry);
  }
  // The open window with this tag, newest first.
  static hg::Handle dialog(const char* tag) {
    const hg::Handles w = hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).tag(tag));
    return w.empty() ? hg::kRoot : w.front();
  }

  // File › New on a changed job, answering No to saving the changes.
  void newJobWithoutSaving() { user.in(hg::kRoot).menu("nuevo").press("Btn2").run(); }

  // The plan's view, as the zoom leaves it.
  static void view(double x0, double x1, double y0, double y1) {
    hg::set(ax(), {{"XLim", val::Value::row({x0, x1})}, {"YLim", val::Value::row({y0, y1})}});
  }

  // A control of a window by its tag.
  static hg::Handle control(hg::Handle window, const char* tag) {
    return dialogs::GuiHandles::of(window)[tag];
  }
  static hg::Handle acot(const char* tag) { return control(toolWindows().acot_fig, tag); }
  static double value(hg::Handle h) { return hg::get(h, "Value").number(0); }
  static std::string text(hg::Handle h) { return hg::get(h, "String").str(); }
  // The title-bar close box of a window.
  void closeBox(hg::Handle window) { user.close(hg::get(window, "Name").str()).run(); }

  static std::string handler(const char* name) { return hg::get(fig(), name).str(); }
  static double layerOf(hg::Handle h) { return hg::userDataOf(h).number(0); }
  static std::vector<double> xs(hg::Handle h) { return hg::get(h, "XData").toVector(); }
  static std::vector<double> ys(hg::Handle h) { return hg::get(h, "YData").toVector(); }
  static std::vector<double> zs(hg::Handle h) { return hg::get(h, "ZData").toVector(); }
};

}  // namespace calvian::test
