// From the main window's menu to the saved job: linear contours calculated by the helper,
// labelled by clicks, redrawn by hand as smooth contours through the window's draw button,
// labelled again, the window closed and the job saved and reopened.
#include <gtest/gtest.h>

#include <set>

#include "contour_window_fixture.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"

namespace calvian::contours {
namespace {

using val::Value;

class ContourLabelsEndToEndTest : public test::ContourWindowFixture {
 protected:
  // A label placed by the label button where the user clicks, then Enter.
  void labelAt(double x, double y) {
    user.in(window()).press("pushbutton2").in(hg::kRoot);
    user.click("QUELVARAXES", x, y);
    user.key("\r", "return");
    user.run();
  }
  static std::array<double, 2> at(hg::Handle m) {
    return {hg::get(m, "XData").number(0), hg::get(m, "YData").number(0)};
  }
};

TEST_F(ContourLabelsEndToEndTest, MenuToSavedJob) {
  const hg::Handles points = survey(60);
  openWindow();
  ASSERT_TRUE(shown());
  choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  chooseMethod(3);
  typeLevels("620", "4", "636");
  calculate();
  const hg::Handles lines = contourState().results.TIN.H;
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(enabled("pushbutton2"));
  EXPECT_TRUE(enabled("checkbox4"));
  const double labelLayer = programState().valoresPorDefecto.findField("layerCNivel")->number(0);
  const double fontSize = programState().valoresPorDefecto.findField("FontSize")->number(0);

  // One label by hand on the middle of the second line.
  const auto x = hg::xdataOf(lines[1]), y = hg::ydataOf(lines[1]);
  labelAt(x[x.size() / 2], y[y.size() / 2]);
  ASSERT_EQ(contourState().results.TIN.clabel.size(), 1u);
  const hg::Handle first = contourState().results.TIN.clabel[0];
  EXPECT_EQ(hg::get(first, "String").str(), val::num2str(hg::zdataOf(lines[1])[0]));
  EXPECT_EQ(hg::get(first, "UserData").number(0), labelLayer);
  EXPECT_EQ(hg::tagOf(programState().BTNUndo), "UNDOAcotar");

  // The smooth contour of the third level through three of its marked vertices, drawn after
  // the window's draw button; the line palette is left as it was.
  const std::size_t layerCount = hg::getappdata(fig(), "layers").numel();
  press("checkbox4");
  EXPECT_EQ(hg::getappdata(fig(), "layers").numel(), layerCount + 1);
  pick("popupmenu6", 3);
  const hg::Handles markers = editorState().objPersistente2;
  ASSERT_GE(markers.size(), 3u);
  const std::string paletteFirst = hg::get(programState().sax_botonera2.at(0), "Callback").str();
  press("pushbutton7");
  EXPECT_EQ(programState().OpEnDibujo, "dibujarSpline");
  EXPECT_EQ(status(), texto("LEYENDADIBUJARSPLINE"));
  EXPECT_EQ(hg::get(programState().sax_botonera2.at(0), "Callback").str(), paletteFirst);
  EXPECT_TRUE(enabled("pushbutton11"));
  const std::size_t n = markers.size();
  user.in(hg::kRoot);
  for (std::size_t i : {std::size_t{0}, n / 2})
    user.click("QUELVARAXES", at(markers[i])[0], at(markers[i])[1]);
  user.click("QUELVARAXES", at(markers[n - 1])[0], at(markers[n - 1])[1], hg::MouseButton::Right);
  user.run();
  const Value pieces = contourState().H_TINspline;
  ASSERT_GE(pieces.numel(), 1u);
  const hg::Handle smooth = pieces.number(0);
  EXPECT_EQ(hg::zdataOf(smooth)[0], contourState().cnivelTIN[2]);

  // The label button now labels the smooth contours.
  const auto sx = hg::xdataOf(smooth), sy = hg::ydataOf(smooth);
  labelAt(sx[sx.size() / 2], sy[sy.size() / 2]);
  ASSERT_EQ(contourState().clabelTINspline.size(), 1u);
  EXPECT_EQ(hg::get(contourState().clabelTINspline[0], "Tag").str(), val::num2str(fontSize));

  // Closing with the block on: linear contours gone, working layer gone, points shown.
  press("pushbutton1");
  EXPECT_FALSE(shown());
  EXPECT_EQ(hg::getappdata(fig(), "layers").numel(), layerCount);
  for (hg::Handle h : lines) EXPECT_FALSE(hg::ishandle(h));
  for (hg::Handle p : points) EXPECT_EQ(hg::get(p, "Visible").str(), "on");
  EXPECT_EQ(hg::get(smooth, "UserData").number(0), labelLayer);

  const std::string path = (home / "labels.tmt").string();
  saveJobAs(path);
  openJob(path);
  const auto labels =
      hg::findall(ax(), hg::Query().type(hg::Type::Text).where("UserData", Value(labelLayer)));
  std::multiset<std::string> tags;
  for (hg::Handle t : labels) tags.insert(hg::tagOf(t));
  EXPECT_EQ(tags, (std::multiset<std::string>{val::num2str(fontSize), "clabelTIN"}));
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
