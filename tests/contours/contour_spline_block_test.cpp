// The hand-drawn contour block of the linear model in the contour window: what switching it on
// changes and switching off (or closing the window) puts back, the level markers and deleting
// the last hand-drawn piece.
#include <gtest/gtest.h>

#include "contour_window_fixture.h"
#include "contours/spline_block.h"
#include "platform/graphics/app_data.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"

namespace calvian::contours {
namespace {

using val::Value;

class SplineBlockTest : public test::ContourWindowFixture {
 protected:
  SplineBlockTest() {
    hg::setappdata(fig(), "layers", Value::cellOfTexts({"capa", "datos", "obra", "curvas"}));
    drawingState().layersVisibles = {1, 1, 1, 1};
    prefs().setField("layer", Value(3.0));
    prefs().setField("layerCNivel", Value(4.0));
    // Three data point owners, the second hidden.
    owners = {point(5, 5, 100, "P:1"), point(9, 6, 101, "P:2"), point(12, 8, 102, "P:3")};
    for (hg::Handle p : owners) hg::set(p, "UserData", Value(2.0));
    hg::set(owners[1], "Visible", Value("off"));
    drawingState().puntosDatoMDT = owners;
    // Linear contours at 100, 105 and 110; two lines at 105.
    contourState().cnivelTIN = {100, 105, 110};
    ContourResults& r = contourState().results;
    for (auto [level, y, n] :
         {std::tuple{100.0, 4.0, 3}, {105.0, 9.0, 4}, {105.0, 14.0, 2}, {110.0, 19.0, 3}}) {
      std::vector<double> x, ys;
      for (int i = 0; i < n; ++i) {
        x.push_back(X0 + 4 + 7.3 * i);
        ys.push_back(Y0 + y + 0.7 * i);
      }
      r.TIN.H.push_back(hg::create(hg::Type::Line, ax(),
                                   {{"XData", Value::row(x)},
                                    {"YData", Value::row(ys)},
                                    {"ZData", Value::row(std::vector<double>(x.size(), level))},
                                    {"LineStyle", "--"},
                                    {"UserData", Value(4.0)}}));
    }
    setValue("popupmenu1", 3);
  }
  ~SplineBlockTest() override {
    if (splineBlockOn()) closeSplineBlock();
  }

  std::vector<std::string> layers() const { return hg::getappdata(fig(), "layers").cellTexts(); }
  double pref(const char* f) { return prefs().findField(f)->number(0); }
  std::vector<std::string> visibility() const {
    std::vector<std::string> v;
    for (hg::Handle p : owners) v.push_back(hg::get(p, "Visible").str());
    return v;
  }
  void switchTo(bool on) {
    setValue("checkbox4", on ? 1 : 0);
    callback("checkbox4");
  }

  hg::Handles owners;
};

TEST_F(SplineBlockTest, SwitchingOnAndOffPutsLayersAndPointsBack) {
  switchTo(true);
  EXPECT_EQ(layers(), (std::vector<std::string>{"capa", "datos", "obra", "curvas", "obra_spline"}));
  EXPECT_EQ(pref("layer"), 5);
  EXPECT_EQ(pref("ultimoLayer"), 3);
  EXPECT_EQ(visibility(), (std::vector<std::string>{"off", "off", "off"}));
  EXPECT_EQ(hg::get(owners[0], "UserData").number(0), 2);  // its layer, not a saved record
  EXPECT_EQ(editorState().venimosDe, "TINlinealSpline");
  EXPECT_EQ(hg::get(handles()["pushbutton7"], "Visible").str(), "on");
  EXPECT_EQ(hg::get(handles()["popupmenu6"], "String").textLines(),
            (std::vector<std::string>{"100", "105", "110"}));
  EXPECT_EQ(editorState().objPersistente2.size(), 3u);  // the vertices of level 100

  // Level 2 marks the six vertices of the two lines at 105 in red and takes their style.
  setValue("popupmenu6", 2);
  callback("popupmenu6");
  const hg::Handles& markers = editorState().objPersistente2;
  ASSERT_EQ(markers.size(), 6u);
  for (hg::Handle m : markers) {
    EXPECT_EQ(hg::get(m, "Color"), Value::row({1, 0, 0}));
    EXPECT_EQ(hg::get(m, "Tag").str(), "105");
  }
  EXPECT_EQ(hg::get(markers[3], "XData").number(0), X0 + 4 + 7.3 * 3);
  EXPECT_EQ(contourState().SplineProps.findField("LineStyle")->str(), "--");
  for (hg::Handle h : contourState().results.TIN.H) EXPECT_EQ(hg::get(h, "Visible").str(), "off");

  switchTo(false);
  EXPECT_EQ(layers(), (std::vector<std::string>{"capa", "datos", "obra", "curvas"}));
  EXPECT_EQ(pref("layer"), 3);
  EXPECT_EQ(visibility(), (std::vector<std::string>{"on", "off", "on"}));
  EXPECT_TRUE(editorState().objPersistente2.empty());
  for (hg::Handle m : markers) EXPECT_FALSE(hg::ishandle(m));
  EXPECT_EQ(hg::get(handles()["pushbutton7"], "Visible").str(), "off");
}

TEST_F(SplineBlockTest, TheWorkingLayerGoesEvenWhenALayerWasAddedAfterIt) {
  drawingState().puntosDatoMDT.clear();  // no data point left: nothing to hide
  switchTo(true);
  auto names = layers();
  names.push_back("nueva");
  hg::setappdata(fig(), "layers", Value::cellOfTexts(names));
  drawingState().layersVisibles.push_back(1);
  const hg::Handle onNew = line({1, 2}, {1, 2}, 6);
  switchTo(false);
  EXPECT_EQ(layers(), (std::vector<std::string>{"capa", "datos", "obra", "curvas", "nueva"}));
  EXPECT_EQ(hg::get(onNew, "UserData").number(0), 5);
  EXPECT_EQ(drawingState().layersVisibles.size(), 5u);
  EXPECT_EQ(visibility(), (std::vector<std::string>{"on", "off", "on"}));
}

TEST_F(SplineBlockTest, DeleteLastDropsItsBlockOfTheMatrix) {
  switchTo(true);
  ContourState& c = contourState();
  std::vector<double> pieces, cols;
  for (int n : {12, 30, 8}) {
    std::vector<double> x(static_cast<std::size_t>(n)), y(x.size());
    cols.insert(cols.end(), {105, static_cast<double>(n)});
    for (int i = 0; i < n; ++i) {
      x[static_cast<std::size_t>(i)] = X0 + i * 0.5;
      y[static_cast<std::size_t>(i)] = Y0 + n * 0.3;
      cols.insert(cols.end(), {x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]});
    }
    pieces.push_back(
        hg::create(hg::Type::Line, ax(), {{"XData", Value::row(x)}, {"YData", Value::row(y)}}));
  }
  c.H_TINspline = Value::row(pieces);
  c.CS_TINspline = Value::matrix(2, cols.size() / 2, cols);
  hg::set(handles()["pushbutton11"], "Enable", Value("on"));
  callback("pushbutton11");
  EXPECT_EQ(c.H_TINspline.numel(), 2u);
  EXPECT_EQ(c.CS_TINspline.cols(), 13u + 31u);
  EXPECT_FALSE(hg::ishandle(pieces[2]));
  // A stale last entry goes without touching the matrix; the last piece empties the set.
  hg::deleteObject(pieces[1]);
  callback("pushbutton11");
  EXPECT_EQ(c.H_TINspline.numel(), 1u);
  EXPECT_EQ(c.CS_TINspline.cols(), 44u);
  callback("pushbutton11");
  EXPECT_TRUE(c.H_TINspline.isEmpty());
  EXPECT_EQ(hg::get(handles()["pushbutton11"], "Enable").str(), "off");
  callback("pushbutton11");
  EXPECT_TRUE(c.H_TINspline.isEmpty());
}

TEST_F(SplineBlockTest, ClosingWithTheBlockOnTakesItDown) {
  switchTo(true);
  const hg::Handle drawn = hg::create(hg::Type::Line, ax(),
                                      {{"XData", Value::row({X0 + 2, X0 + 9})},
                                       {"YData", Value::row({Y0 + 3, Y0 + 4})},
                                       {"UserData", Value(1.0)}});
  contourState().H_TINspline = Value(drawn);
  const hg::Handles linear = contourState().results.TIN.H;
  callback("pushbutton1");
  EXPECT_EQ(layers(), (std::vector<std::string>{"capa", "datos", "obra", "curvas"}));
  EXPECT_EQ(pref("layer"), 3);
  // The visibility pass of the close then shows the points of their visible layer.
  EXPECT_EQ(visibility(), (std::vector<std::string>{"on", "on", "on"}));
  EXPECT_TRUE(editorState().objPersistente2.empty());
  for (hg::Handle h : linear) EXPECT_FALSE(hg::ishandle(h));
  EXPECT_EQ(hg::get(drawn, "UserData").number(0), 4);
  EXPECT_FALSE(splineBlockOn());
  EXPECT_EQ(hg::get(handles()["checkbox4"], "Value").number(0), 0);
  EXPECT_EQ(hg::get(window(), "Visible").str(), "off");
}

}  // namespace
}  // namespace calvian::contours
