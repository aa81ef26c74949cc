// From the main window's menu to the saved job: linear contours calculated by the helper,
// labelled by clicks, redrawn by hand as smooth contours, labelled again, the window closed and
// the job saved and reopened.
#include <gtest/gtest.h>

#include <set>

#include "contour_window_fixture.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/main_window_state.h"

namespace calvian::contours {
namespace {

using val::Value;

class ContourLabelsEndToEndTest : public test::ContourWindowFixture {};

TEST_F(ContourLabelsEndToEndTest, MenuToSavedJob) {
  prefs().setField("FontSize", Value(7.0));
  const hg::Handles points = survey(60);
  user.menu("menucnivel");
  user.run();
  ASSERT_EQ(hg::get(window(), "Visible").str(), "on");
  choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  chooseMethod(3);
  typeLevels(std::to_string(X0 + 10), "2.5", std::to_string(X0 + 25));
  callback("pushbutton4");
  const hg::Handles lines = contourState().results.TIN.H;
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(hg::get(handles()["pushbutton2"], "Enable").str(), "on");
  EXPECT_EQ(hg::get(handles()["checkbox4"], "Enable").str(), "on");
  const double labelLayer = prefs().findField("layerCNivel")->number(0);

  // One label by hand on the middle of the second line.
  const auto x = hg::xdataOf(lines[1]), y = hg::ydataOf(lines[1]);
  const std::size_t mid = x.size() / 2;
  user.click("QUELVARAXES", x[mid], y[mid]);
  user.key("\r", "return");
  callback("pushbutton2");
  ASSERT_EQ(contourState().results.TIN.clabel.size(), 1u);
  const hg::Handle first = contourState().results.TIN.clabel[0];
  EXPECT_EQ(hg::get(first, "String").str(), val::num2str(hg::zdataOf(lines[1])[0]));
  EXPECT_EQ(hg::get(first, "UserData").number(0), labelLayer);
  EXPECT_EQ(hg::tagOf(programState().BTNUndo), "UNDOAcotar");

  // The smooth contour of the third level through three of its marked vertices.
  const std::size_t layerCount = hg::getappdata(fig(), "layers").numel();
  setValue("checkbox4", 1);
  callback("checkbox4");
  EXPECT_EQ(hg::getappdata(fig(), "layers").numel(), layerCount + 1);
  setValue("popupmenu6", 3);
  callback("popupmenu6");
  const hg::Handles markers = editorState().objPersistente2;
  ASSERT_GE(markers.size(), 3u);
  callback("pushbutton7");
  EXPECT_EQ(programState().OpEnDibujo, "dibujarSpline");
  const auto at = [](hg::Handle m) {
    return std::array<double, 2>{hg::get(m, "XData").number(0), hg::get(m, "YData").number(0)};
  };
  const std::size_t n = markers.size();
  for (std::size_t i : {std::size_t{0}, n / 2})
    test::pressAt(ax(), at(markers[i])[0], at(markers[i])[1]);
  test::pressAt(ax(), at(markers[n - 1])[0], at(markers[n - 1])[1], hg::MouseButton::Right);
  const Value pieces = contourState().H_TINspline;
  ASSERT_GE(pieces.numel(), 1u);
  const hg::Handle smooth = pieces.number(0);
  EXPECT_EQ(hg::zdataOf(smooth)[0], contourState().cnivelTIN[2]);

  // The label button now labels the smooth contours.
  const auto sx = hg::xdataOf(smooth), sy = hg::ydataOf(smooth);
  user.click("QUELVARAXES", sx[sx.size() / 2], sy[sy.size() / 2]);
  user.key("\r", "return");
  callback("pushbutton2");
  ASSERT_EQ(contourState().clabelTINspline.size(), 1u);
  EXPECT_EQ(hg::get(contourState().clabelTINspline[0], "Tag").str(), "7");

  // Closing with the block on: linear contours gone, working layer gone, points shown.
  callback("pushbutton1");
  EXPECT_EQ(hg::getappdata(fig(), "layers").numel(), layerCount);
  for (hg::Handle h : lines) EXPECT_FALSE(hg::ishandle(h));
  for (hg::Handle p : points) EXPECT_EQ(hg::get(p, "Visible").str(), "on");
  EXPECT_EQ(hg::get(smooth, "UserData").number(0), labelLayer);

  const std::string path = (home / "labels.tmt").string();
  dialogs.chooseFile(path);
  k72("salvarComo");
  dialogs.chooseFile(path);
  k72("abrir");
  const auto labels =
      hg::findall(ax(), hg::Query().type(hg::Type::Text).where("UserData", Value(labelLayer)));
  std::multiset<std::string> tags;
  for (hg::Handle t : labels) tags.insert(hg::tagOf(t));
  EXPECT_EQ(tags, (std::multiset<std::string>{"7", "clabelTIN"}));
  for (const std::string& name : hg::getappdata(fig(), "layers").cellTexts())
    EXPECT_EQ(name.find("_spline"), std::string::npos) << name;
  const auto gaps = [&] {
    std::size_t count = 0;
    for (hg::Handle h : hg::findall(ax(), hg::Query().type(hg::Type::Line)))
      for (double v : hg::xdataOf(h)) count += std::isnan(v) ? 1 : 0;
    return count;
  };
  EXPECT_GE(gaps(), 1u);  // the smooth contour keeps its gap
}

}  // namespace
}  // namespace calvian::contours
