// The least-squares line and the regression action that draws the chosen fit.
#include "remote/regression_lines.h"

#include <gtest/gtest.h>

#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "remote_test_support.h"
#include "scripted_user.h"
#include "state/program_state.h"

namespace calvian::remote::test {
namespace {

using val::Value;

// Each expected value is a 2-by-2 matrix with the x of both ends in its first row and their y in
// the second. The ends follow the range of x and not the order of the points: x given as 2, 0, 1
// still yields ends at 0 and 2. With a single x the segment runs from the lowest y to the highest,
// 1 to 4 in the second case, and one point alone gives two equal ends.
TEST(FitOls, EndsOverTheXRangeOrTheVerticalSegment) {
  const struct {
    std::vector<double> x, y;
    Value ends;
  } cases[] = {
      {{0, 1, 2}, {1, 3, 5}, rowsValue({{0, 2}, {1, 5}})},
      {{3, 3, 3}, {1, 4, 2}, rowsValue({{3, 3}, {1, 4}})},
      {{2}, {7}, rowsValue({{2, 2}, {7, 7}})},
      {{2, 0, 1}, {2, 0, 1}, rowsValue({{0, 2}, {0, 2}})},
  };
  for (const auto& c : cases) EXPECT_EQ(fit_ols(c.x, c.y).ols_data, c.ends);
  // The coefficients are those of A x + B y + C = 0 with B at -1, so y = 2x + 1 reads 2, -1, 1;
  // the point (1, 3) checks as 2 - 3 + 1 = 0.
  EXPECT_EQ(fit_ols({0, 1, 2}, {1, 3, 5}).ABC, Value::row({2, -1, 1}));
}

// A drawing with a few point objects, two of them selected, and a selected polyline.
class RegressionAction : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the figure and axes are created inside the
  // scoped graphics world.
  RegressionAction() {
    hg::Handle fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    state.ax = hg::create(hg::Type::Axes, fig);
    Value prefs = Value::structure();
    prefs.setField("RegresionesTipo", 1.0);
    prefs.setField("LineStyle", Value("--"));
    prefs.setField("LineWidth", 2.0);
    prefs.setField("LineColor", Value::row({1, 0, 0}));
    prefs.setField("LineMarker", Value("o"));
    prefs.setField("LineMarkerSize", 4.0);
    prefs.setField("LineMarkerEdgeColor", Value("auto"));
    prefs.setField("LineMarkerFaceColor", Value("none"));
    prefs.setField("layer", 3.0);
    // The program state outlives the fixture, so the preferences found here are kept and put back
    // in the destructor.
    savedPrefs = std::exchange(state.valoresPorDefecto, prefs);
    // A pending operation is set so that a test can see the action clear it.
    state.OpEnDibujo = "dibujarSegmento";
  }
  // This body runs before the graphics world is destroyed, so the program state does not keep a
  // handle to axes that are about to go.
  ~RegressionAction() override {
    state.valoresPorDefecto = savedPrefs;
    state.ax = 0;
  }

  // A point is a line object with a single coordinate pair.
  hg::Handle point(double x, double y, bool selected) {
    return hg::create(
        hg::Type::Line, state.ax,
        {{"XData", x}, {"YData", y}, {"ZData", 1.0}, {"Selected", selected ? "on" : "off"}});
  }
  // Only (0, 1) and (2, 5) should enter a fit, which gives y = 2x + 1 exactly. The unselected
  // point at (9, -9) or the ends of the selected polyline would tilt that line if they were taken
  // in.
  void drawing() {
    point(0, 1, true);
    point(2, 5, true);
    point(9, -9, false);
    hg::create(hg::Type::Line, state.ax,
               {{"XData", Value::row({0, 5})}, {"YData", Value::row({0, 50})}, {"Selected", "on"}});
  }
  void setKind(double k) { state.valoresPorDefecto.setField("RegresionesTipo", k); }
  // It finds the text while the box is on screen, so tests call it from a scripted step that comes
  // before the press of OK. A text held as a cell gives its first entry, and with no box the
  // result is empty.
  std::string messageShown() const {
    for (hg::Handle h : hg::findall(hg::kRoot, hg::Query().tag("MessageBox")))
      if (hg::typeOf(h) == hg::Type::Text) {
        const Value text = hg::get(h, "String");
        return text.isCell() ? text.cellAt(0).str() : text.str();
      }
    return "";
  }

  // Members are destroyed in reverse order, so the graphics world, declared first, outlives the
  // user and the sandbox.
  hg::ScopedWorld world;
  RemoteSandbox sandbox;
  hg::ScriptedUser user;
  ProgramState& state = programState();
  Value savedPrefs;
};

TEST_F(RegressionAction, DrawsTheLeastSquaresLineInTheDefaultStyleOnTheCurrentLayer) {
  drawing();
  const hg::Handle line = dibujarRegresion();
  ASSERT_TRUE(hg::ishandle(line));
  EXPECT_EQ(hg::get(line, "XData"), Value::row({0, 2}));
  EXPECT_EQ(hg::get(line, "YData"), Value::row({1, 5}));
  // The selected points carry a ZData of 1, yet the line lies at zero: their height is not passed
  // on.
  EXPECT_EQ(hg::get(line, "ZData"), Value::row({0, 0}));
  EXPECT_EQ(hg::get(line, "LineStyle").str(), "--");
  EXPECT_EQ(hg::get(line, "LineWidth"), Value(2.0));
  EXPECT_EQ(hg::get(line, "Color"), Value::row({1, 0, 0}));
  EXPECT_EQ(hg::get(line, "Marker").str(), "o");
  EXPECT_EQ(hg::get(line, "UserData"), Value(3.0));
  EXPECT_EQ(hg::parentOf(line), state.ax);
  EXPECT_EQ(state.OpEnDibujo, "");
  // The sandbox's texts have no entry of this name, and the name itself is what reaches the status
  // line.
  EXPECT_EQ(sandbox.status.front(), "LEYENDAREGRESIONES");
  EXPECT_TRUE(user.done().empty());
}

TEST_F(RegressionAction, WithoutSelectedPointsItShowsTheErrorAndDrawsNothing) {
  point(1, 1, false);
  hg::create(hg::Type::Line, state.ax,
             {{"XData", Value::row({0, 5})}, {"YData", Value::row({0, 50})}, {"Selected", "on"}});
  std::string shown;
  // The steps are queued before the action is called, because the box has to be read and closed
  // while the action is still running.
  user.then("read the box", [&] { shown = messageShown(); }).press("OKButton");
  const std::size_t before = hg::allChildren(state.ax).size();
  EXPECT_EQ(dibujarRegresion(), 0.0);
  EXPECT_EQ(shown, "ERRORREGRESIONNOPUNTOS");
  EXPECT_EQ(hg::allChildren(state.ax).size(), before);
}

TEST_F(RegressionAction, RemoteFitsDrawTheirAnswerOrShowTheirErrorLine) {
  drawing();
  setKind(3);
  // After OK come the size 2 by 3, the x row 0 1 2, the y row 1 3 5, then the size 1 by 3 and the
  // coefficients 2, -1, 1.
  sandbox.script("tavrop-tls", okAnswer({2, 3, 0, 1, 2, 1, 3, 5, 1, 3, 2, -1, 1}));
  const hg::Handle line = dibujarRegresion();
  ASSERT_TRUE(hg::ishandle(line));
  EXPECT_EQ(hg::get(line, "XData"), Value::row({0, 1, 2}));
  EXPECT_EQ(hg::get(line, "YData"), Value::row({1, 3, 5}));
  // The points go out last drawn first: x as 2, 0 and y as 5, 1, each list after its count.
  EXPECT_EQ(sandbox.request("tavrop-tls"),
            lines({"calvian", "local", "2", "2", "0", "2", "5", "1"}));

  setKind(2);
  // The answer has no OK line, so its text is what the box shows, without the line end.
  sandbox.script("tavrop-mcd", "error: there are no points to fit a line to\n");
  std::string shown;
  user.then("read the box", [&] { shown = messageShown(); }).press("OKButton");
  const std::size_t before = hg::allChildren(state.ax).size();
  EXPECT_EQ(dibujarRegresion(), 0.0);
  EXPECT_EQ(shown, "error: there are no points to fit a line to");
  EXPECT_EQ(hg::allChildren(state.ax).size(), before);

  // Kind 4 gives no line, and no user step is queued for it.
  setKind(4);
  EXPECT_EQ(dibujarRegresion(), 0.0);
}

}  // namespace
}  // namespace calvian::remote::test
