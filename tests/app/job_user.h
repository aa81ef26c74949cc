#pragma once

// The started program as its user makes the records a job keeps: layers, shapes, the view, the
// data chosen in the contour window and a variogram typed there, lines brought by File › Import
// (the drawing gestures are those of the plan tests).
#include <array>
#include <string>
#include <vector>

#include "plan_user_fixture.h"

namespace calvian::test {

class JobUserTest : public PlanUserTest {
 protected:
  // Saves the current job with File › Save as into a file of the scratch folder.
  std::string saveAs(const std::string& name) {
    const std::string path = (home / name).string();
    saveJobAs(path);
    return path;
  }
  static std::string title() { return hg::get(fig(), "Name").str(); }
  static bool open() { return hg::ishandle(fig()) && fig() != hg::kRoot; }

  // Zoom window: the toolbar button, a drag from one corner to the other.
  void zoomWindow(double x0, double y0, double x1, double y1) {
    press(fig(), "BTNzoomon");
    user.drag("QUELVARAXES", x0, y0, x1, y1).run();
  }
  // Calculate › Contour lines and the window's define button: the points inside the polygon
  // clicked in the plan become the job's data; the summary closed.
  void chooseData(const std::vector<std::array<double, 2>>& polygon) {
    menu("menucnivel");
    user.in(contourWindow()).press("pushbutton10").in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i)
      user.click("QUELVARAXES", polygon[i][0], polygon[i][1]);
    user.click("QUELVARAXES", polygon.back()[0], polygon.back()[1], hg::MouseButton::Right);
    user.press("OKButton").run();
  }
  // Kriging in the contour window with the variogram typed there.
  void typeVariogram(const std::string& sill, const std::string& range) {
    pick(contourWindow(), "popupmenu1", 2);
    press(contourWindow(), "radiobutton8");
    type(contourWindow(), "edit5", sill);
    type(contourWindow(), "edit4", range);
  }
  void closeContourWindow() { user.close(hg::get(contourWindow(), "Name").str()).run(); }
  static hg::Handle contourWindow() { return toolWindows().cniv_fig; }
};

}  // namespace calvian::test
