// The cursor explorer in the started program: survey points imported, the data chosen with the
// terrain window's Definir, the explorer armed from the dimension window and the pointer moved
// over the plan; the label and read-outs it leaves, its caches against the numerics.
#include "terrain/xplore.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dialogs/gui_handles.h"
#include "kriging/explorer_caches.h"
#include "kriging/griddata_duplicates.h"
#include "kriging/krige1.h"
#include "kriging/kriging_system.h"
#include "kriging/mygriddata.h"
#include "kriging/ukstd.h"
#include "platform/graphics/text_extent.h"
#include "platform/value/safe_format.h"
#include "shown_texts.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "user_program.h"

namespace calvian::terrain {
namespace {

using val::Value;

class ExplorerTest : public test::UserProgramTest {
 protected:
  static constexpr double X0 = 584213.6, Y0 = 4129876.3;
  static constexpr const char* kPlan = "QUELVARAXES";
  using Vertices = std::vector<std::array<double, 2>>;

  ExplorerTest() { explorerCaches().clear(); }
  ~ExplorerTest() override { explorerCaches().clear(); }

  // Irregular survey points of a rolling surface over (x0, y0, w, h) of the site, one place
  // measured twice, and four control marks at the site's corners that are never data; imported
  // from a point file, the plan then showing the whole site.
  void survey(int n, double x0 = 100, double y0 = 60, double w = 780, double h = 380,
              unsigned seed = 5) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> pts;
    for (int i = 0; i < n; ++i) {
      const double x = x0 + w * u(rng), y = y0 + h * u(rng);
      pts.push_back({X0 + x, Y0 + y, height(x, y)});
    }
    pts.push_back(pts[7]);
    for (auto [x, y] : Vertices{{1.3, 2.1}, {998.7, 0.4}, {999.2, 497.6}, {0.8, 499.1}})
      pts.push_back({X0 + x, Y0 + y, 200});
    importPoints(pts, seed == 5 ? "survey.csv" : "second.csv");
    menu("zoomextent");
  }
  static double height(double x, double y) { return 230 + 0.02 * x + 4 * std::sin(y / 60); }

  // The terrain window's Definir, the polygon clicked in the plan, the summary closed, the
  // method picked when one is given (1 cubic, 2 kriging, 3 linear), the window closed.
  void chooseData(const Vertices& v, double method = 0) {
    menu("menumdt");
    const hg::Handle w = toolWindows().mdt_fig;
    user.in(w).press("pushbutton1").in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) user.click(kPlan, X0 + v[i][0], Y0 + v[i][1]);
    user.click(kPlan, X0 + v.back()[0], Y0 + v.back()[1], hg::MouseButton::Right);
    user.press("OKButton").run();
    if (method) pick(w, "popupmenu1", method);
    press(w, "pushbutton15");
  }
  void chooseAll(double method = 0) {
    chooseData({{90, 50}, {890, 52}, {892, 450}, {88, 449}}, method);
  }
  // The method picked in the terrain window, left open.
  void method(double m) {
    menu("menumdt");
    pick(toolWindows().mdt_fig, "popupmenu1", m);
  }

  // Draw › Dimensions (closed first when it is shown) with its elevation box ticked: the
  // explorer follows the pointer.
  void explore() {
    const hg::Handle w = toolWindows().acot_fig;
    if (visible(w)) user.close(hg::get(w, "Name").str()).run();
    menu("menuDibujarAcotaciones");
    if (hg::get(dialogs::GuiHandles::of(w)["checkbox4"], "Value").number(0) != 1)
      press(w, "checkbox4");
    ASSERT_EQ(hg::get(fig(), "WindowButtonMotionFcn").str(), "xplore");
  }

  // A variogram typed in the contour window: model entry, sill, range; the levels typed first,
  // since without them nothing can be calculated and the elevation labels are not offered.
  void typeVariogram(double model, const std::string& sill, const std::string& range) {
    if (!visible(toolWindows().cniv_fig)) menu("menucnivel");
    const hg::Handle w = toolWindows().cniv_fig;
    user.in(w).type("edit1", "226").type("edit2", "2").type("edit3", "252").in(hg::kRoot).run();
    if (hg::get(dialogs::GuiHandles::of(w)["radiobutton8"], "Value").number(0) != 1)
      press(w, "radiobutton8");
    user.in(w).pick("popupmenu2", model).type("edit5", sill).type("edit4", range);
    user.in(hg::kRoot).run();
  }

  void move(double x, double y) { user.moveTo(kPlan, X0 + x, Y0 + y).run(); }
  void moveAbs(double x, double y) { user.moveTo(kPlan, x, y).run(); }
  hg::Handle text() const { return editorState().xplorador.at(0); }
  hg::Handle box() const { return editorState().xplorador.at(1); }
  bool shown() const {
    return editorState().xplorador.size() == 2 && hg::ishandle(text()) && hg::ishandle(box()) &&
           hg::get(text(), "Visible").str() == "on" && hg::get(box(), "Visible").str() == "on";
  }
  std::string label() const { return hg::get(text(), "String").str(); }
  std::string xread() const { return hg::get(programState().xbox, "String").str(); }
  std::string yread() const { return hg::get(programState().ybox, "String").str(); }
  // A read-out as the number formats of the imported survey give it.
  static std::string readout(double v, double factor, const std::string& format) {
    return val::safeFormat(format, std::round(v * factor) / factor);
  }
  static std::string xOut(double x) {
    return readout(x, programState().digitos.X, programState().digitos.formatX);
  }
  static std::string zOut(double z) {
    return readout(z, programState().digitos.Z, programState().digitos.formatZ);
  }
  Eigen::VectorXd column(int c) const {
    const auto& d = drawingState().seleccionados;
    Eigen::VectorXd v(d.size());
    for (std::size_t i = 0; i < d.size(); ++i) v(i) = d[i][c];
    return v;
  }
  static std::array<double, 4> view() {
    const Value xl = hg::get(ax(), "XLim"), yl = hg::get(ax(), "YLim");
    return {xl.number(0), xl.number(1), yl.number(0), yl.number(1)};
  }
};

TEST_F(ExplorerTest, PointerCasesAndTheLabelPlace) {
  survey(60);
  chooseAll(1);
  explore();
  const auto [x0, x1, y0, y1] = view();
  const double x = X0 + 500.1234, y = Y0 + 250.4321;
  moveAbs(x, y);
  ASSERT_TRUE(shown());
  EXPECT_EQ(xread(), xOut(x));
  // A twentieth of each span of the view off the pointer.
  const Value pos = hg::get(text(), "Position");
  EXPECT_NEAR(pos.number(0), x + (x1 - x0) / 20, 1e-6);
  EXPECT_NEAR(pos.number(1), y + (y1 - y0) / 20, 1e-6);
  const auto e = hg::extentOf(text());
  EXPECT_EQ(hg::get(box(), "Position").toVector(), std::vector<double>(e.begin(), e.end()));

  // Beyond the view's edge: hidden, read-outs kept. Inside the view but outside the hull:
  // read-outs only.
  const std::string kept = xread();
  moveAbs(x1 + (x1 - x0) * 0.02, (y0 + y1) / 2);
  EXPECT_FALSE(shown());
  EXPECT_EQ(xread(), kept);
  move(20, 20);
  EXPECT_FALSE(shown());
  EXPECT_EQ(xread(), xOut(X0 + 20));
  // On the view's limits: inside the view, outside the hull.
  moveAbs(x1, y1);
  EXPECT_FALSE(shown());
  EXPECT_EQ(xread(), xOut(x1));

  // A new job leaves no data: the pointer changes nothing the explorer shows.
  user.menu("nuevo").press("Btn2").run();
  const std::string before = xread();
  move(500, 250);
  EXPECT_EQ(xread(), before);
  EXPECT_FALSE(shown());
}

TEST_F(ExplorerTest, CubicAndLinearGiveOneRoundedLineOfMygriddata) {
  survey(80);
  chooseAll(1);
  explore();
  const double x = X0 + 432.17, y = Y0 + 211.9;
  struct Case {
    double method;
    const char* name;
  };
  for (const Case& c : {Case{1, "cubic"}, Case{3, "linear"}}) {
    method(c.method);
    moveAbs(x, y);
    ASSERT_TRUE(shown()) << c.name;
    const double h = mygriddata(column(0), column(1), column(2), Eigen::MatrixXd::Constant(1, 1, x),
                                Eigen::MatrixXd::Constant(1, 1, y), c.name)(0, 0);
    EXPECT_EQ(label(), textoValue("SalidasKrigeado").cellTexts()[0] + " (m)= " + zOut(h)) << c.name;
  }
}

TEST_F(ExplorerTest, KrigingLabelHoldsUkstdNumbers) {
  survey(120);
  chooseAll(2);
  typeVariogram(4, "9", "350");  // spherical
  explore();
  const double x = X0 + 512.3, y = Y0 + 190.7;
  moveAbs(x, y);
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
  const Digitos& d = programState().digitos;
  EXPECT_EQ(label(), names[0] + " (m)= " + val::safeFormat(d.formatZ, want.Zaster(0)) + "\n" +
                         names[1] + " (m)= " + val::safeFormat(d.formatE, want.sigma(0)) + "\n" +
                         names[2] + " (%)= " + val::safeFormat(d.formatP, slope));

  // A model without a closed-form slope (sinc): the slope comes from central differences.
  typeVariogram(9, "9", "8");
  moveAbs(x, y);
  ASSERT_TRUE(shown());
  ASSERT_EQ(terrainState().variograma.findField("model")->number(0), 9);
  const KrigingSystem& k = explorerCaches().kriging(terrainState().variograma);
  const double dx = 0.05;
  const double gx = (k.height(x + dx, y) - k.height(x - dx, y)) / (2 * dx);
  const double gy = (k.height(x, y + dx) - k.height(x, y - dx)) / (2 * dx);
  const KrigingSystem::Estimate e9 = k.at(x, y);
  EXPECT_NEAR(e9.dzdx, gx, 1e-4 * (1 + std::abs(gx)));
  EXPECT_NEAR(e9.dzdy, gy, 1e-4 * (1 + std::abs(gy)));
}

TEST_F(ExplorerTest, NewSelectionAndVariogramTakeEffectOnTheNextMove) {
  // Two survey parts: the first data cover the left of the site, the later ones its right.
  survey(50, 100, 60, 300, 200);
  survey(50, 500, 60, 400, 380, 11);
  chooseData({{90, 50}, {410, 52}, {412, 270}, {88, 268}}, 2);
  typeVariogram(4, "9", "350");
  explore();
  move(700, 250);
  EXPECT_FALSE(shown());
  chooseData({{490, 50}, {910, 52}, {912, 450}, {488, 449}});
  explore();
  move(700, 250);
  ASSERT_TRUE(shown());
  const std::string first = label();
  typeVariogram(2, "5", "90");  // exponential
  move(700, 250);
  EXPECT_NE(label(), first);
  EXPECT_NEAR(explorerCaches().kriging(terrainState().variograma).at(X0 + 700, Y0 + 250).height,
              std::stod(label().substr(label().find("= ") + 2)),
              1 / programState().digitos.Z + 1e-9);
}

TEST_F(ExplorerTest, MissingVariogramWarnsOnceAndLeavesAnEstimatedOne) {
  survey(40);
  chooseAll(2);
  explore();
  ASSERT_FALSE(terrainState().variograma.isStruct());
  user.moveTo(kPlan, X0 + 500, Y0 + 250).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(shown());
  EXPECT_EQ(terrainState().variograma.findField("linaje")->str(), "estimated");
  EXPECT_GT(terrainState().variograma.findField("Range")->number(0), 0);
  move(510, 240);  // no further dialog: an unscripted one would fail the test
  EXPECT_TRUE(shown());
}

TEST_F(ExplorerTest, TypedVariogramIsTakenWithItsModelOrRefusedWithTheDefaultAfter) {
  // The explorer armed while the cubic method can be calculated; then kriging is chosen in the
  // contour window and its variogram is to be typed, the sill and range boxes still showing
  // their prompts. The next move shows both errors, then makes the default variogram and warns.
  survey(40);
  chooseAll(1);
  const hg::Handle contours = toolWindows().cniv_fig;
  menu("menucnivel");
  user.in(contours).type("edit1", "226").type("edit2", "2").type("edit3", "252").in(hg::kRoot);
  user.run();
  explore();
  pick(contours, "popupmenu1", 2);
  press(contours, "radiobutton8");
  ASSERT_FALSE(terrainState().variograma.isStruct());
  std::vector<std::string> seen;
  user.moveTo(kPlan, X0 + 500, Y0 + 250);
  for (int i = 0; i < 3; ++i)
    user.then("read", [&] { seen.push_back(test::shownTexts()); }).press("OKButton");
  user.run();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[0].find(texto("ERRORSillDebeSerPositiva")), std::string::npos);
  EXPECT_NE(seen[1].find(texto("ERRORRangoDebeSerPositiva")), std::string::npos);
  EXPECT_NE(seen[2].find(texto("WARNlinajeEstimadoenVariograma")), std::string::npos);
  EXPECT_EQ(terrainState().variograma.findField("linaje")->str(), "estimated");
  EXPECT_TRUE(shown());

  // A variogram typed then: taken with its model, sill and range.
  typeVariogram(2, "7.5", "120");  // exponential
  move(510, 240);
  EXPECT_TRUE(shown());
  const Value& v = terrainState().variograma;
  EXPECT_EQ(v.findField("model")->number(0), 2);
  EXPECT_EQ(v.findField("Sill")->number(0), 7.5);
  EXPECT_EQ(v.findField("Range")->number(0), 120);
  EXPECT_EQ(v.findField("linaje")->str(), "specified");
}

TEST_F(ExplorerTest, TooManyPointsForKrigingIsOneErrorAndNoLabel) {
  survey(int(KrigingSystem::kMaxPoints) + 10);
  chooseAll(2);
  typeVariogram(4, "9", "350");
  explore();
  std::string seen;
  user.moveTo(kPlan, X0 + 500, Y0 + 250);
  user.then("read the dialog", [&] { seen = test::shownTexts(); }).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_NE(seen.find(texto("ERRORDemasiadosPuntosKrigeado").substr(0, 30)), std::string::npos);
  EXPECT_FALSE(shown());
  move(505, 251);  // no second dialog
  EXPECT_FALSE(shown());
  method(3);  // another method still answers
  move(505, 251);
  EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace calvian::terrain
