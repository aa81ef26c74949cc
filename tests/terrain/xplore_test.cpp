// The cursor explorer in the started program: pointer motions through the graphics model's
// entry point, the label and read-outs it leaves, its caches against the numerics.
#include "terrain/xplore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/job_hooks.h"
#include "app/tool_windows.h"
#include "mainwin/tool_window_controls.h"
#include "mainwin/traducir_textos.h"
#include "platform/graphics/text_extent.h"
#include "platform/value/safe_format.h"
#include "selection_fixture.h"
#include "shown_texts.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "terrain/griddata_duplicates.h"
#include "terrain/krige1.h"
#include "terrain/kriging_system.h"
#include "terrain/mygriddata.h"
#include "terrain/ukstd.h"

namespace calvian::terrain {
namespace {

using val::Value;

class ExplorerTest : public test::SelectionTest {
 protected:
  ExplorerTest() {
    clearToolWindows();
    installSubsystems();
    createToolWindows();
    traducirTextos();
    explorerCaches().clear();
    terrainState().variograma = Value();
    hg::set(fig(), "WindowButtonMotionFcn", Value("xplore"));
    setView(X0, X0 + 1000, Y0, Y0 + 500);
    prefs().setField("CNtipo", Value(1.0));
  }
  ~ExplorerTest() override { explorerCaches().clear(); }

  // Irregular survey points of a rolling surface over most of the view, one repeated place.
  void survey(int n, double x0 = 100, double y0 = 60, double w = 780, double h = 380) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    auto& d = drawingState().seleccionados;
    d.clear();
    for (int i = 0; i < n; ++i) {
      const double x = X0 + x0 + w * u(rng), y = Y0 + y0 + h * u(rng);
      d.push_back({x, y, 230 + 0.02 * (x - X0) + 4 * std::sin((y - Y0) / 60), double(i + 1)});
    }
    d.push_back(d[7]);
  }
  void move(double x, double y) { test::moveTo(ax(), X0 + x, Y0 + y); }
  hg::Handle text() const { return editorState().xplorador.at(0); }
  hg::Handle box() const { return editorState().xplorador.at(1); }
  bool shown() const {
    return editorState().xplorador.size() == 2 && hg::get(text(), "Visible").str() == "on" &&
           hg::get(box(), "Visible").str() == "on";
  }
  std::string label() const { return hg::get(text(), "String").str(); }
  std::string xread() const { return hg::get(programState().xbox, "String").str(); }
  std::string yread() const { return hg::get(programState().ybox, "String").str(); }
  Eigen::VectorXd column(int c) const {
    const auto& d = drawingState().seleccionados;
    Eigen::VectorXd v(d.size());
    for (std::size_t i = 0; i < d.size(); ++i) v(i) = d[i][c];
    return v;
  }
  void useVariogram(double model, double sill, double range, double b = 0) {
    Value v = Value::structure();
    for (const auto& [k, x] : {std::pair{"Sill", sill},
                               {"b", b},
                               {"r", 0.0},
                               {"Range", range},
                               {"model", model},
                               {"P", 0.0}})
      v.setField(k, Value(x));
    v.setField("Polin", Value("monom   "));
    v.setField("linaje", Value("specified"));
    terrainState().variograma = v;
  }
};

TEST_F(ExplorerTest, PointerCasesAndTheLabelPlace) {
  // No selected points: nothing changes.
  hg::set(programState().xbox, "String", Value("before"));
  move(500, 250);
  EXPECT_EQ(xread(), "before");
  EXPECT_TRUE(editorState().xplorador.empty());

  survey(60);
  move(500.1234, 250.4321);
  ASSERT_TRUE(shown());
  EXPECT_EQ(xread(), val::safeFormat("%5.2f", std::round((X0 + 500.1234) * 100) / 100));
  // A twentieth of each span: 50 and 25 units off on the 1000 × 500 view.
  const Value pos = hg::get(text(), "Position");
  EXPECT_NEAR(pos.number(0), X0 + 500.1234 + 50, 1e-9);
  EXPECT_NEAR(pos.number(1), Y0 + 250.4321 + 25, 1e-9);
  const auto e = hg::extentOf(text());
  EXPECT_EQ(hg::get(box(), "Position").toVector(), std::vector<double>(e.begin(), e.end()));

  // Outside the axes: hidden, read-outs kept. Inside the axes but outside the hull: read-outs.
  hg::set(programState().xbox, "String", Value("kept"));
  hg::set(fig(), "WindowButtonMotionFcn", Value(""));
  move(1100, 250);
  hg::set(fig(), "WindowButtonMotionFcn", Value("xplore"));
  move(1100, 250);
  EXPECT_FALSE(shown());
  EXPECT_EQ(xread(), "kept");
  move(20, 20);
  EXPECT_FALSE(shown());
  EXPECT_EQ(xread(), val::safeFormat("%5.2f", X0 + 20));

  // The readout rounding and format.
  programState().digitos.X = 100;
  programState().digitos.formatX = "%5.2f";
  setView(1000, 2000, 0, 500);
  drawingState().seleccionados = {{1100, 10, 1, 1}, {1900, 20, 2, 2}, {1500, 480, 3, 3}};
  test::moveTo(ax(), 1234.5678, 100);
  EXPECT_EQ(xread(), "1234.57");
  EXPECT_TRUE(shown());
  test::moveTo(ax(), 2000, 500);  // on the limits: inside the axes, outside the hull
  EXPECT_EQ(xread(), "2000.00");
}

TEST_F(ExplorerTest, CubicAndLinearGiveOneRoundedLineOfMygriddata) {
  survey(80);
  const double x = X0 + 432.17, y = Y0 + 211.9;
  struct Case {
    double method;
    const char* name;
  };
  for (const Case& c : {Case{1, "cubic"}, Case{3, "linear"}}) {
    prefs().setField("CNtipo", Value(c.method));
    test::moveTo(ax(), x, y);
    const double h = mygriddata(column(0), column(1), column(2), Eigen::MatrixXd::Constant(1, 1, x),
                                Eigen::MatrixXd::Constant(1, 1, y), c.name)(0, 0);
    const double rounded = std::round(h * 100) / 100;
    EXPECT_EQ(label(), textoValue("SalidasKrigeado").cellTexts()[0] +
                           " (m)= " + val::safeFormat("%5.2f", rounded))
        << c.name;
  }
  prefs().setField("CNtipo", Value(0.0));
  move(432, 212);
  EXPECT_FALSE(shown());
  EXPECT_EQ(xread(), val::safeFormat("%5.2f", X0 + 432));
}

TEST_F(ExplorerTest, KrigingLabelHoldsUkstdNumbers) {
  survey(120);
  prefs().setField("CNtipo", Value(2.0));
  useVariogram(4, 9, 350);
  const double x = X0 + 512.3, y = Y0 + 190.7;
  test::moveTo(ax(), x, y);
  ASSERT_TRUE(shown());

  VariogramRecord v;
  v.model = 4;
  v.Sill = 9;
  v.Range = 350;
  v.b = 0;
  v.r = 0;
  Eigen::MatrixXd param(1, 4);
  param << 9, 350, 0, 0;
  UkstdOptions o;
  o.results = 5;
  // ukstd over the points as the gridding merges them (the survey repeats one point).
  const GriddataPoints m = mergeDuplicatePoints(column(0), column(1), column(2));
  ASSERT_EQ(m.x.size(), column(0).size() - 1);
  const UkstdResult want =
      ukstd(m.z, krige1(m.x, m.y, v).a, 0, "monom   ", std::vector<double>{4}, param, m.x, m.y,
            Eigen::VectorXd::Constant(1, x), Eigen::VectorXd::Constant(1, y), o);
  const KrigingSystem::Estimate got = explorerCaches().kriging(terrainState().variograma).at(x, y);
  EXPECT_NEAR(got.height, want.Zaster(0), 1e-10);
  EXPECT_NEAR(got.variance, want.sigma(0), 1e-10);
  const double slope = 100 * std::hypot(got.dzdx, got.dzdy);
  EXPECT_NEAR(slope, 100 * want.Zgrad.row(0).norm(), 1e-10);
  const auto names = textoValue("SalidasKrigeado").cellTexts();
  EXPECT_EQ(label(), names[0] + " (m)= " + val::safeFormat("%5.2f", want.Zaster(0)) + "\n" +
                         names[1] + " (m)= " + val::safeFormat("%5.2f", want.sigma(0)) + "\n" +
                         names[2] + " (%)= " + val::safeFormat("%5.2f%%", slope));

  // Model 11 needs its shape parameter: the slope comes from central differences.
  useVariogram(11, 9, 120, 0.6);
  test::moveTo(ax(), x, y);
  ASSERT_TRUE(shown());
  const KrigingSystem& k = explorerCaches().kriging(terrainState().variograma);
  const double d = 0.05;
  const double gx = (k.height(x + d, y) - k.height(x - d, y)) / (2 * d);
  const double gy = (k.height(x, y + d) - k.height(x, y - d)) / (2 * d);
  const KrigingSystem::Estimate e11 = k.at(x, y);
  EXPECT_NEAR(e11.dzdx, gx, 1e-4 * (1 + std::abs(gx)));
  EXPECT_NEAR(e11.dzdy, gy, 1e-4 * (1 + std::abs(gy)));
}

TEST_F(ExplorerTest, NewSelectionAndVariogramTakeEffectOnTheNextMove) {
  prefs().setField("CNtipo", Value(2.0));
  survey(50, 100, 60, 300, 200);  // a hull over the left part of the view
  useVariogram(4, 9, 350);
  move(700, 250);
  EXPECT_FALSE(shown());
  survey(50, 500, 60, 400, 380);  // the new selection covers it
  move(700, 250);
  ASSERT_TRUE(shown());
  const std::string first = label();
  useVariogram(2, 5, 90);  // a change of the record made outside the explorer
  move(700, 250);
  EXPECT_NE(label(), first);
  EXPECT_NEAR(explorerCaches().kriging(terrainState().variograma).at(X0 + 700, Y0 + 250).height,
              std::stod(label().substr(label().find("= ") + 2)), 0.006);
}

TEST_F(ExplorerTest, MissingVariogramWarnsOnceAndLeavesAnEstimatedOne) {
  prefs().setField("CNtipo", Value(2.0));
  survey(40);
  hg::set(toolWindowHandles(toolWindows().cniv_fig)["radiobutton8"], "Value", Value(0.0));
  user.press("OKButton");
  move(500, 250);
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(shown());
  EXPECT_EQ(terrainState().variograma.findField("linaje")->str(), "estimated");
  EXPECT_GT(terrainState().variograma.findField("Range")->number(0), 0);
  move(510, 240);  // no further dialog: an unscripted one would fail the test
  EXPECT_TRUE(shown());
}

TEST_F(ExplorerTest, TypedVariogramIsTakenWithItsModelOrRefusedWithTheDefaultAfter) {
  prefs().setField("CNtipo", Value(2.0));
  survey(40);
  const dialogs::GuiHandles h = toolWindowHandles(toolWindows().cniv_fig);
  hg::set(h["radiobutton8"], "Value", Value(1.0));
  hg::set(h["popupmenu2"], "Value", Value(2.0));  // the exponential model
  hg::set(h["edit5"], "String", Value("7.5"));
  hg::set(h["edit4"], "String", Value("120"));
  move(500, 250);
  EXPECT_TRUE(shown());
  const Value& v = terrainState().variograma;
  EXPECT_EQ(v.findField("model")->number(0), 2);
  EXPECT_EQ(v.findField("Sill")->number(0), 7.5);
  EXPECT_EQ(v.findField("Range")->number(0), 120);
  EXPECT_EQ(v.findField("linaje")->str(), "specified");

  // A sill that is no number and a negative range: both errors, then the default and its warning.
  terrainState().variograma = Value();
  hg::set(h["edit5"], "String", Value("abc"));
  hg::set(h["edit4"], "String", Value("-3"));
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i)
    user.then("read", [&] { seen.push_back(test::shownTexts()); }).press("OKButton");
  move(500, 250);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[0].find(texto("ERRORSillDebeSerPositiva")), std::string::npos);
  EXPECT_NE(seen[1].find(texto("ERRORRangoDebeSerPositiva")), std::string::npos);
  EXPECT_NE(seen[2].find(texto("WARNlinajeEstimadoenVariograma")), std::string::npos);
  EXPECT_EQ(terrainState().variograma.findField("linaje")->str(), "estimated");
  EXPECT_TRUE(shown());
}

TEST_F(ExplorerTest, TooManyPointsForKrigingIsOneErrorAndNoLabel) {
  prefs().setField("CNtipo", Value(2.0));
  survey(int(KrigingSystem::kMaxPoints) + 10);
  useVariogram(4, 9, 350);
  std::string seen;
  user.then("read the dialog", [&] { seen = test::shownTexts(); }).press("OKButton");
  move(500, 250);
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_NE(seen.find(texto("ERRORDemasiadosPuntosKrigeado").substr(0, 30)), std::string::npos);
  EXPECT_FALSE(shown());
  move(505, 251);  // no second dialog
  EXPECT_FALSE(shown());
  prefs().setField("CNtipo", Value(3.0));  // another method still answers
  move(505, 251);
  EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace calvian::terrain
