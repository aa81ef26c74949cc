// The hand-drawn contours of the linear model, from the contour window: what switching the
// block on changes and switching it off puts back, the level markers, contours drawn through
// them after the draw button (clipped to the data polygon and outside the holes, undone and
// redone), deleting the last hand-drawn piece, and the menu's spline staying a plain one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "contour_window_fixture.h"
#include "contours/spline_block.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/numeric/inpolygon.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"

namespace calvian::contours {
namespace {

using val::Value;

class SplineBlockTest : public test::ContourWindowFixture {
 protected:
  ~SplineBlockTest() override {
    if (splineBlockOn()) closeSplineBlock();
  }

  // Linear contours of the surveyed valley side, calculated from the window.
  void linearContours() {
    points = survey(60);
    openWindow();
    choosePolygon(border);
    chooseMethod(3);
    typeLevels("620", "4", "636");
    calculate();
    ASSERT_GE(contourState().results.TIN.H.size(), 3u);
  }

  static std::vector<std::string> layers() { return hg::getappdata(fig(), "layers").cellTexts(); }
  static double pref(const char* f) {
    return programState().valoresPorDefecto.findField(f)->number(0);
  }
  std::vector<std::string> visibility() const {
    std::vector<std::string> v;
    for (hg::Handle p : points) v.push_back(hg::get(p, "Visible").str());
    return v;
  }
  // The linear contour lines of a level and how many vertices they hold.
  static std::size_t verticesAt(double level) {
    std::size_t n = 0;
    for (hg::Handle h : contourState().results.TIN.H)
      if (hg::zdataOf(h)[0] == level)
        for (double x : hg::xdataOf(h)) n += std::isnan(x) ? 0 : 1;
    return n;
  }
  static std::array<double, 2> at(hg::Handle m) {
    return {hg::get(m, "XData").number(0), hg::get(m, "YData").number(0)};
  }
  // A curve through the first, middle and last marker of the chosen level, after the window's
  // draw button.
  void drawThroughMarkers() {
    const hg::Handles m = editorState().objPersistente2;
    ASSERT_GE(m.size(), 3u);
    press("pushbutton7");
    user.in(hg::kRoot);
    user.click("QUELVARAXES", at(m[0])[0], at(m[0])[1]);
    user.click("QUELVARAXES", at(m[m.size() / 2])[0], at(m[m.size() / 2])[1]);
    user.click("QUELVARAXES", at(m.back())[0], at(m.back())[1], hg::MouseButton::Right);
    user.run();
  }
  static hg::Handles visibleSplines() {
    hg::Handles out;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line).tag("spline")))
      if (hg::get(h, "Visible").str() == "on") out.push_back(h);
    return out;
  }

  const Vertices border = {{3, 2}, {33, 3}, {32, 26}, {4, 27}};
  hg::Handles points;
};

TEST_F(SplineBlockTest, SwitchingOnAndOffPutsLayersAndPointsBack) {
  linearContours();
  const std::vector<std::string> before = layers();
  const double current = pref("layer");
  press("checkbox4");
  std::vector<std::string> on = before;
  on.push_back(before.at(std::size_t(current) - 1) + "_spline");
  EXPECT_EQ(layers(), on);
  EXPECT_EQ(pref("layer"), double(on.size()));
  EXPECT_EQ(pref("ultimoLayer"), current);
  for (const std::string& v : visibility()) EXPECT_EQ(v, "off");
  EXPECT_EQ(editorState().pedidoDelModo, "");  // choosing a level arms no mode
  EXPECT_TRUE(visible("pushbutton7"));
  EXPECT_TRUE(enabled("pushbutton7"));
  const std::vector<double>& levels = contourState().cnivelTIN;
  std::vector<std::string> texts;
  for (double l : levels) texts.push_back(val::num2str(l));
  EXPECT_EQ(hg::get(control("popupmenu6"), "String").textLines(), texts);
  EXPECT_EQ(editorState().objPersistente2.size(), verticesAt(levels[0]));

  // Level 2 marks every vertex of its linear contours in red and takes their style.
  pick("popupmenu6", 2);
  const hg::Handles markers = editorState().objPersistente2;
  ASSERT_EQ(markers.size(), verticesAt(levels[1]));
  for (hg::Handle m : markers) {
    EXPECT_EQ(hg::get(m, "Color"), Value::row({1, 0, 0}));
    EXPECT_EQ(hg::get(m, "Tag").str(), val::num2str(levels[1]));
  }
  for (hg::Handle h : contourState().results.TIN.H) {
    EXPECT_EQ(hg::get(h, "Visible").str(), "off");
    if (hg::zdataOf(h)[0] == levels[1]) {
      EXPECT_EQ(contourState().SplineProps.findField("Color")->toVector(),
                hg::get(h, "Color").toVector());
    }
  }

  press("checkbox4");
  EXPECT_EQ(layers(), before);
  EXPECT_EQ(pref("layer"), current);
  for (const std::string& v : visibility()) EXPECT_EQ(v, "on");
  EXPECT_TRUE(editorState().objPersistente2.empty());
  for (hg::Handle m : markers) EXPECT_FALSE(hg::ishandle(m));
  EXPECT_FALSE(visible("pushbutton7"));
}

TEST_F(SplineBlockTest, TheWorkingLayerGoesEvenWhenALayerWasAddedAfterIt) {
  linearContours();
  const std::vector<std::string> before = layers();
  press("checkbox4");
  // A new contour layer through the target-layer pop-up, after the working layer.
  user.in(window()).pick("radiobutton1", 3).in(hg::kRoot).type("Edit1", "Isolines").press("OK");
  user.run();
  ASSERT_EQ(layers().back(), "Isolines");
  press("checkbox4");
  std::vector<std::string> after = before;
  after.push_back("Isolines");
  EXPECT_EQ(layers(), after);
  EXPECT_EQ(layers().at(std::size_t(pref("layerCNivel")) - 1), "Isolines");
  EXPECT_EQ(drawingState().layersVisibles.size(), after.size());
  for (const std::string& v : visibility()) EXPECT_EQ(v, "on");
}

TEST_F(SplineBlockTest, PiecesAreClippedStyledAndUndoneAsOne) {
  linearContours();
  press("checkbox4");
  pick("popupmenu6", 2);
  const double level = contourState().cnivelTIN[1];
  // A hole across the level's line, a quarter of the way along it.
  const hg::Handles m = editorState().objPersistente2;
  const auto c = at(m.at(m.size() / 4));
  addHole({{c[0] - X0 - 1.1, c[1] - Y0 - 0.9},
           {c[0] - X0 + 0.8, c[1] - Y0 - 1.2},
           {c[0] - X0 + 1.2, c[1] - Y0 + 1.0},
           {c[0] - X0 - 0.9, c[1] - Y0 + 1.1}});
  ASSERT_EQ(terrainState().Agujeros.size(), 1u);
  pick("popupmenu6", 2);
  drawThroughMarkers();

  const hg::Handles pieces = visibleSplines();
  ASSERT_EQ(pieces.size(), 2u) << "the curve crosses the hole once";
  const hg::Handle hole = terrainState().Agujeros[0];
  const num::Polygon holeShape(hg::xdataOf(hole), hg::ydataOf(hole));
  std::vector<double> bx, by;
  for (const auto& v : border) bx.push_back(X0 + v[0]), by.push_back(Y0 + v[1]);
  const num::Polygon borderShape(bx, by);
  for (hg::Handle piece : pieces) {
    for (double z : hg::zdataOf(piece)) EXPECT_EQ(z, level);
    EXPECT_EQ(hg::get(piece, "UserData").number(0), pref("layerCNivel"));
    EXPECT_EQ(hg::get(piece, "Color").toVector(),
              contourState().SplineProps.findField("Color")->toVector());
    const auto x = hg::xdataOf(piece), y = hg::ydataOf(piece);
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_TRUE(borderShape.test(x[i], y[i]).in);
      if (i > 0 && i + 1 < x.size()) {
        EXPECT_FALSE(holeShape.test(x[i], y[i]).in);
      }
    }
  }
  const Value h = contourState().H_TINspline, cs = contourState().CS_TINspline;
  ASSERT_EQ(h.numel(), 2u);
  std::size_t k = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    const auto n = static_cast<std::size_t>(cs.number(1, k));
    EXPECT_EQ(cs.number(0, k), level);
    EXPECT_EQ(n, hg::xdataOf(h.number(i)).size());
    k += n + 1;
  }
  EXPECT_EQ(k, cs.cols());

  // Edit › Undo hides every piece and takes both lists back; Redo brings all again.
  menu("deshacer");
  EXPECT_TRUE(visibleSplines().empty());
  EXPECT_TRUE(contourState().H_TINspline.isEmpty());
  EXPECT_TRUE(contourState().CS_TINspline.isEmpty());
  menu("rehacer");
  EXPECT_EQ(visibleSplines().size(), 2u);
  EXPECT_EQ(contourState().H_TINspline.numel(), 2u);
  EXPECT_EQ(contourState().CS_TINspline.cols(), cs.cols());
}

TEST_F(SplineBlockTest, ACurveOutsideTheDataPolygonLeavesNothing) {
  linearContours();
  // Three shots east of the data polygon, left out of the model.
  const std::vector<test::SurveyPoint> east = {
      {X0 + 35.2, Y0 + 8.1, 640.3}, {X0 + 36.9, Y0 + 14.3, 641.9}, {X0 + 35.8, Y0 + 21.7, 641.2}};
  importPoints(east, "east.csv");
  press("checkbox4");
  press("pushbutton7");
  user.in(hg::kRoot);
  user.click("QUELVARAXES", east[0].x, east[0].y);
  user.click("QUELVARAXES", east[1].x, east[1].y);
  user.click("QUELVARAXES", east[2].x, east[2].y, hg::MouseButton::Right);
  user.run();
  EXPECT_EQ(status(), texto("LEYENDAsplineTerminada"));
  EXPECT_TRUE(hg::findobj(ax(), hg::Query().type(hg::Type::Line).tag("spline")).empty())
      << "the unclipped curve goes too";
  EXPECT_TRUE(contourState().H_TINspline.isEmpty());
  EXPECT_TRUE(contourState().CS_TINspline.isEmpty());
}

TEST_F(SplineBlockTest, DeleteLastDropsItsBlockOfTheMatrix) {
  linearContours();
  press("checkbox4");
  // Right after the draw button, before any contour, the delete button changes nothing.
  press("pushbutton7");
  press("pushbutton11");
  EXPECT_TRUE(contourState().H_TINspline.isEmpty());
  for (double level : {2.0, 3.0, 1.0}) {
    pick("popupmenu6", level);
    drawThroughMarkers();
  }
  ContourState& c = contourState();
  const std::vector<double> pieces = c.H_TINspline.toVector();
  ASSERT_EQ(pieces.size(), 3u);
  const std::size_t columns = c.CS_TINspline.cols(), last = hg::xdataOf(pieces[2]).size();
  press("pushbutton11");
  EXPECT_EQ(c.H_TINspline.toVector(), (std::vector<double>{pieces[0], pieces[1]}));
  EXPECT_EQ(c.CS_TINspline.cols(), columns - last - 1);
  EXPECT_FALSE(hg::ishandle(pieces[2]));
  press("pushbutton11");
  press("pushbutton11");
  EXPECT_TRUE(c.H_TINspline.isEmpty());
  EXPECT_TRUE(c.CS_TINspline.isEmpty());
  EXPECT_FALSE(enabled("pushbutton11"));
}

TEST_F(SplineBlockTest, TheMenusSplineAfterAContourStaysPlain) {
  linearContours();
  press("checkbox4");
  pick("popupmenu6", 2);
  drawThroughMarkers();
  const std::size_t contours = contourState().H_TINspline.numel();
  ASSERT_GE(contours, 1u);
  const hg::Handles before = visibleSplines();
  // Draw › Splines, through the vertices of the hand-drawn contour.
  menu("dibujarSpline");
  const hg::Handle piece = contourState().H_TINspline.number(0);
  const auto x = hg::xdataOf(piece), y = hg::ydataOf(piece);
  user.in(hg::kRoot);
  user.click("QUELVARAXES", x[0], y[0]);
  user.click("QUELVARAXES", x[x.size() / 2], y[y.size() / 2]);
  user.click("QUELVARAXES", x.back(), y.back(), hg::MouseButton::Right);
  user.run();
  EXPECT_EQ(contourState().H_TINspline.numel(), contours);
  hg::Handles plain;
  for (hg::Handle h : visibleSplines())
    if (std::find(before.begin(), before.end(), h) == before.end()) plain.push_back(h);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(hg::get(plain[0], "UserData").number(0), pref("layer"));
  EXPECT_EQ(hg::xdataOf(plain[0]).size(), 100u);
}

// The block left on when a new job starts or a job is opened: the first tick after the next
// linear calculation builds the block (levels, draw and delete buttons, working layer, markers).
TEST_F(SplineBlockTest, AfterNewAndOpenTheFirstTickBuildsTheBlock) {
  linearContours();
  const std::string job = (home / "valley.tmt").string();
  saveJobAs(job);
  press("checkbox4");
  ASSERT_TRUE(splineBlockOn());
  const auto firstTick = [&](const char* after) {
    SCOPED_TRACE(after);
    openWindow();
    choosePolygon(border);
    chooseMethod(3);
    typeLevels("620", "4", "636");
    calculate();
    ASSERT_FALSE(contourState().results.TIN.H.empty());
    ASSERT_TRUE(enabled("checkbox4"));
    ASSERT_EQ(hg::get(control("checkbox4"), "Value").number(0), 0);
    const std::size_t layerCount = layers().size();
    press("checkbox4");
    EXPECT_TRUE(visible("popupmenu6"));
    EXPECT_TRUE(visible("pushbutton7"));
    EXPECT_TRUE(visible("pushbutton11"));
    EXPECT_EQ(layers().size(), layerCount + 1) << "no working layer";
    EXPECT_EQ(editorState().objPersistente2.size(), verticesAt(contourState().cnivelTIN.at(0)));
  };
  // Saved first, so that New and Open ask nothing.
  saveJobAs((home / "block on.tmt").string());
  newJob();
  points = survey(60);
  firstTick("New");
  ASSERT_TRUE(splineBlockOn());
  saveJobAs((home / "block on again.tmt").string());
  openJob(job);
  points.clear();
  firstTick("Open");
}

// Add hands the linear contours to the drawing; ticking "Use splines" then redraws that set: its
// levels are listed and marked, and no contour is calculated (and drawn) a second time.
TEST_F(SplineBlockTest, AfterAddTheBlockRedrawsTheKeptContours) {
  linearContours();
  const hg::Handles lines = contourState().results.TIN.H;
  const std::vector<double> levels = contourState().cnivelTIN;
  ASSERT_GE(levels.size(), 2u);
  press("pushbutton24");
  ASSERT_TRUE(contourState().results.TIN.H.empty());
  ASSERT_TRUE(enabled("checkbox4"));
  press("checkbox4");
  std::vector<std::string> texts;
  for (double l : levels) texts.push_back(val::num2str(l));
  EXPECT_EQ(hg::get(control("popupmenu6"), "String").textLines(), texts);
  pick("popupmenu6", 2);
  std::size_t vertices = 0;
  for (hg::Handle h : lines)
    if (hg::zdataOf(h)[0] == levels[1])
      for (double x : hg::xdataOf(h)) vertices += std::isnan(x) ? 0 : 1;
  EXPECT_EQ(editorState().objPersistente2.size(), vertices);
  for (hg::Handle h : lines) EXPECT_EQ(hg::get(h, "Visible").str(), "off");
  drawThroughMarkers();
  const std::vector<double> pieces = contourState().H_TINspline.toVector();
  ASSERT_FALSE(pieces.empty());
  for (double piece : pieces)
    for (double z : hg::zdataOf(piece)) EXPECT_EQ(z, levels[1]);
  // Each linear contour is in the drawing once: the kept set, and no current one beside it.
  EXPECT_TRUE(contourState().results.TIN.H.empty());
  hg::Handles linear = hg::findobj(ax(), hg::Query().type(hg::Type::Line).tag("H_TIN"));
  hg::Handles kept = lines;
  std::sort(linear.begin(), linear.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(linear, kept);
}

}  // namespace
}  // namespace calvian::contours
