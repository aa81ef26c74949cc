// The contour window's kriging controls, driven as its user drives them: the variogram block, its
// estimate by the real fitting helper, the default variogram's lineage, and the choice among the
// three kriging result sets.
#include <gtest/gtest.h>

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "contour_window_fixture.h"
#include "contours/contour_window_state.h"
#include "platform/graphics/console.h"
#include "platform/value/text_number.h"

namespace calvian::contours {
namespace {

using Vertices = test::ContourWindowFixture::Vertices;

const Vertices kWhole = {{3.2, 2.4}, {33.1, 3.3}, {32.4, 26.1}, {4.3, 26.8}};

class KrigingControlsTest : public ContourWindowTest {
 protected:
  KrigingControlsTest() { resultControlState() = ResultControlState{}; }

  static std::string field(const char* tag) { return hg::get(control(tag), "String").str(); }
  static double valueOf(const char* tag) { return hg::get(control(tag), "Value").number(0); }

  // Heights of a random field with a spherical covariance (sill 4, range 12) at irregular places
  // of a 40 × 30 plot, imported from a file; and three more points east of it.
  hg::Handles sphericalField(int n) {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> ux(1, 39), uy(1, 29);
    std::normal_distribution<double> normal;
    std::vector<double> x(n), y(n);
    for (int k = 0; k < n; ++k) x[k] = ux(random), y[k] = uy(random);
    Eigen::MatrixXd c(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const double h = std::min(std::hypot(x[i] - x[j], y[i] - y[j]) / 12, 1.0);
        c(i, j) = 4 * (1 - (1.5 * h - 0.5 * h * h * h)) + (i == j ? 1e-9 : 0);
      }
    Eigen::VectorXd w(n);
    for (int k = 0; k < n; ++k) w(k) = normal(random);
    const Eigen::VectorXd z = Eigen::LLT<Eigen::MatrixXd>(c).matrixL() * w;
    std::vector<test::SurveyPoint> pts;
    for (int k = 0; k < n; ++k) pts.push_back({X0 + x[k], Y0 + y[k], 250 + z(k)});
    for (const auto& [px, py, pz] : {std::array{44.3, 6.1, 251.2}, std::array{46.8, 9.4, 249.7},
                                     std::array{45.1, 12.2, 250.4}})
      pts.push_back({X0 + px, Y0 + py, pz});
    return importPoints(pts);
  }

  // Ticks the estimate choice (unticking it first when it is ticked); the question is answered
  // with the given button, and an error box, when one is expected, closed.
  std::string estimate(const char* button, bool errorBox = false) {
    if (valueOf("radiobutton7") == 1) press("radiobutton7");
    std::string seen;
    user.in(window()).press("radiobutton7").in(hg::kRoot);
    user.then("the question", [&] { seen = test::shownTexts(); }).press(button);
    if (errorBox) user.then("the error", [&] { seen += test::shownTexts(); }).press("OKButton");
    user.run();
    EXPECT_EQ(user.pending(), 0u);
    return seen;
  }

  // A kriging calculation over the survey with a typed variogram.
  void krigingCalculated() {
    survey(40);
    openWindow();
    choosePolygon(kWhole);
    chooseMethod(2);
    user.in(window()).press("radiobutton8").type("edit4", "30").type("edit5", "2");
    user.in(hg::kRoot).run();
    typeLevels("625", "5", "640");
    calculate();
  }
};

TEST_F(KrigingControlsTest, VariogramEditsAsATable) {
  survey(30);
  openWindow();
  choosePolygon(kWhole);
  chooseMethod(2);
  EXPECT_EQ(valueOf("popupmenu2"), 4);  // spherical
  ASSERT_TRUE(terrainState().variograma.isEmpty());
  EXPECT_FALSE(enabled("edit4"));
  press("radiobutton8");
  EXPECT_TRUE(enabled("edit4"));
  // With no variogram, a typed range makes the record, on the model selected in the list.
  const Value& v = terrainState().variograma;
  terrainState().matrixA = Value(1.0);
  type("edit4", "250");
  ASSERT_TRUE(v.isStruct());
  EXPECT_EQ(v.fieldNames(),
            (std::vector<std::string>{"Sill", "b", "r", "Range", "model", "P", "Polin", "linaje"}));
  EXPECT_EQ(v.findField("Range")->number(0), 250);
  EXPECT_EQ(v.findField("Sill")->number(0), 1);
  EXPECT_EQ(v.findField("model")->number(0), 4);
  EXPECT_EQ(v.findField("Polin")->str(), "monom   ");
  EXPECT_EQ(v.findField("linaje")->str(), "specified");
  EXPECT_TRUE(terrainState().matrixA.isEmpty());
  struct Case {
    const char* tag;
    const char* text;
    const char* fieldName;
    double stored;  // NaN for letters
  };
  const double nan = std::nan("");
  for (const Case& c : {Case{"edit5", "2.5", "Sill", 2.5}, Case{"edit5", "abc", "Sill", nan},
                        Case{"edit4", "-3", "Range", -3}, Case{"edit4", "1 2", "Range", nan}}) {
    terrainState().matrixA = Value(1.0);
    type(c.tag, c.text);
    const double got = v.findField(c.fieldName)->number(0);
    if (std::isnan(c.stored))
      EXPECT_TRUE(std::isnan(got)) << c.text;
    else
      EXPECT_EQ(got, c.stored) << c.text;
    EXPECT_TRUE(terrainState().matrixA.isEmpty()) << c.text;
  }
  // The model the list selects, never the whole list.
  terrainState().matrixA = Value(1.0);
  pick("popupmenu2", 3);  // Gaussian
  EXPECT_EQ(v.findField("model")->numel(), 1u);
  EXPECT_EQ(v.findField("model")->number(0), 3);
  EXPECT_TRUE(terrainState().matrixA.isEmpty());
  // Letters in the sill leave kriging unable to calculate.
  typeLevels("625", "5", "640");
  type("edit4", "20");
  type("edit5", "abc");
  EXPECT_FALSE(enabled("pushbutton4"));
  type("edit5", "2");
  EXPECT_TRUE(enabled("pushbutton4"));
  // The question answered Cancel leaves both choices as the press found them, so the estimate
  // can be asked again.
  ASSERT_EQ(valueOf("radiobutton8"), 1);
  estimate("Btn2");
  EXPECT_EQ(valueOf("radiobutton7"), 0);
  EXPECT_EQ(valueOf("radiobutton8"), 1);
  EXPECT_TRUE(enabled("edit4"));
  // The specify choice switches the typed fields; ticking it unticks the estimate choice.
  estimate("Btn1");
  ASSERT_EQ(valueOf("radiobutton7"), 1);
  EXPECT_EQ(valueOf("radiobutton8"), 0);
  EXPECT_FALSE(enabled("edit4"));
  press("radiobutton8");
  EXPECT_EQ(valueOf("radiobutton7"), 0);
  EXPECT_TRUE(enabled("edit4"));
  press("radiobutton8");
  EXPECT_FALSE(enabled("edit4"));
  EXPECT_EQ(valueOf("radiobutton7"), 0);
}

TEST_F(KrigingControlsTest, EstimateAsksFirstThenFitsByTheHelper) {
  sphericalField(120);
  openWindow();
  choosePolygon({{0, 0}, {40, 0.5}, {39.5, 30}, {0.2, 29.8}});
  ASSERT_EQ(drawingState().puntosDatoMDT.size(), 120u);
  chooseMethod(2);
  // Cancel: nothing changes.
  const std::string question = estimate("Btn2");
  EXPECT_NE(question.find(texto("EsteCalculoPuedeDemorar")), std::string::npos);
  EXPECT_TRUE(terrainState().variograma.isEmpty());
  EXPECT_FALSE(enabled("pushbutton4"));
  EXPECT_FALSE(enabled("edit4"));
  // Run: the fitted model's one name, its range and sill.
  estimate("Btn1");
  const Value v = terrainState().variograma;
  ASSERT_TRUE(v.isStruct());
  EXPECT_EQ(v.findField("linaje")->str(), "calculated");
  const Value shown = hg::get(control("popupmenu2"), "String");
  const Value& names = textoValue("variograma");
  const auto model = static_cast<std::size_t>(v.findField("model")->number(0));
  ASSERT_TRUE(shown.isChar());
  EXPECT_EQ(shown.str(), names.cellAt(model - 1).str());
  EXPECT_EQ(val::str2num(field("edit4"))->number(0),
            val::str2num(val::num2str(v.findField("Range")->number(0)))->number(0));
  EXPECT_GT(val::str2num(field("edit5"))->number(0), 0);
  // A second estimate offers only that model.
  estimate("Btn1");
  EXPECT_EQ(terrainState().variograma.findField("model")->number(0), model);
  // Unticking the estimate choice ticks the specify choice.
  press("radiobutton7");
  EXPECT_EQ(valueOf("radiobutton8"), 1);
  // Three points: the helper's error is shown, the record stays.
  choosePolygon({{42.6, 4.2}, {48.9, 4.9}, {48.1, 14.3}, {42.9, 13.8}});
  ASSERT_EQ(drawingState().seleccionados.size(), 3u);
  const double specified = valueOf("radiobutton8");
  const std::string error = estimate("Btn1", true);
  EXPECT_NE(error.find(texto("ERROR")), std::string::npos);
  EXPECT_EQ(terrainState().variograma.findField("Range")->number(0),
            v.findField("Range")->number(0));
  EXPECT_EQ(terrainState().variograma.findField("linaje")->str(), "calculated");
  EXPECT_EQ(hg::get(control("popupmenu2"), "String").str(), shown.str());
  // The estimate came to nothing: the choices are as the press found them, so it can be asked
  // again.
  EXPECT_EQ(valueOf("radiobutton7"), 0);
  EXPECT_EQ(valueOf("radiobutton8"), specified);
  EXPECT_EQ(user.pending(), 0u);
}

// Kriging reached with no variogram makes the default one ("estimated"); typing its sill keeps
// that lineage while the window's rule still refuses kriging, and the typed range that makes the
// rule allow it turns it into a typed one.
TEST_F(KrigingControlsTest, ADefaultVariogramKeepsItsLineageUntilTheRuleAllowsKriging) {
  survey(30);
  openWindow();
  choosePolygon(kWhole);
  chooseMethod(1);
  typeLevels("625", "5", "640");
  ASSERT_TRUE(enabled("pushbutton4"));
  menu("menuPerfiles");
  pick(toolWindows().perf_fig, "popupmenu1", 2);
  ASSERT_TRUE(visible("radiobutton8"));
  std::string warning;
  user.in(window()).press("pushbutton4").in(hg::kRoot);
  user.then("read the warning", [&] { warning = test::shownTexts(); }).press("OKButton").run();
  EXPECT_NE(warning.find(texto("WARNlinajeEstimadoenVariograma")), std::string::npos);
  ASSERT_FALSE(contourState().results.krigeado.H.empty());
  const Value& v = terrainState().variograma;
  ASSERT_TRUE(v.isStruct());
  EXPECT_EQ(v.findField("linaje")->str(), "estimated");
  const double range = v.findField("Range")->number(0);

  press("radiobutton8");
  type("edit5", "3");
  EXPECT_EQ(v.findField("Sill")->number(0), 3);
  EXPECT_EQ(v.findField("Range")->number(0), range);
  EXPECT_EQ(v.findField("linaje")->str(), "estimated");
  EXPECT_FALSE(enabled("pushbutton4"));
  type("edit4", "25");
  EXPECT_EQ(v.findField("linaje")->str(), "specified");
  EXPECT_TRUE(enabled("pushbutton4"));
}

TEST_F(KrigingControlsTest, ResultSetsAsATable) {
  krigingCalculated();
  EXPECT_TRUE(enabled("radiobutton4"));
  EXPECT_TRUE(enabled("text6"));
  ContourResults& r = contourState().results;
  ASSERT_FALSE(r.krigeado.H.empty());
  ASSERT_FALSE(r.Hsigma.empty());
  ASSERT_FALSE(r.Hflechas.empty());
  // A kriging line deleted in the drawing (Edit › Select by picking, Edit › Delete).
  const hg::Handle removed = *std::max_element(
      r.krigeado.H.begin(), r.krigeado.H.end(),
      [](hg::Handle a, hg::Handle b) { return hg::xdataOf(a).size() < hg::xdataOf(b).size(); });
  const auto x = hg::xdataOf(removed), y = hg::ydataOf(removed);
  const std::size_t mid = x.size() / 2;
  menu("seleccionPorPicado");
  click((x[mid] + x[mid + 1]) / 2, (y[mid] + y[mid + 1]) / 2);
  menu("menuEliminar");
  ASSERT_EQ(hg::get(removed, "UserData").number(0), -2);
  ASSERT_EQ(hg::get(removed, "Visible").str(), "off");

  const double layer = roleLayer("layerCNivel");
  const auto allAre = [&](const hg::Handles& set, const char* visible) {
    return std::all_of(set.begin(), set.end(), [&](hg::Handle h) {
      return h == removed || hg::get(h, "Visible").str() == visible;
    });
  };
  const auto layerOf = [](const hg::Handles& set) {
    return hg::get(set.back(), "UserData").number(0);
  };
  struct Case {
    double choice;
    const char *heights, *errors, *slopes;
    bool drops;
  };
  for (const Case& c : {Case{2, "off", "on", "off", false}, Case{3, "off", "off", "on", false},
                        Case{1, "on", "off", "off", true}}) {
    SCOPED_TRACE(c.choice);
    pick("radiobutton4", c.choice);
    EXPECT_TRUE(allAre(r.krigeado.H, c.heights));
    EXPECT_TRUE(allAre(r.Hsigma, c.errors));
    EXPECT_TRUE(allAre(r.Hflechas, c.slopes));
    EXPECT_EQ(enabled("pushbutton19"), c.drops);
    EXPECT_EQ(enabled("pushbutton26"), c.drops);
    // The deleted line stays deleted whatever set is shown.
    EXPECT_EQ(hg::get(removed, "Visible").str(), "off");
    EXPECT_EQ(hg::get(removed, "UserData").number(0), -2);
  }
  // The shown set is on the contour layer; the hidden ones belong to no layer (pi), so that
  // nothing that shows a layer brings them back.
  for (hg::Handle h : r.krigeado.H)
    if (h != removed) {
      EXPECT_EQ(hg::get(h, "UserData").number(0), layer);
    }
  EXPECT_EQ(layerOf(r.Hsigma), std::numbers::pi);
  EXPECT_EQ(layerOf(r.Hflechas), std::numbers::pi);
  // The next kriging run shows the chosen set first.
  pick("radiobutton4", 2);
  press("pushbutton3");
  EXPECT_TRUE(allAre(r.Hsigma, "on"));
  EXPECT_TRUE(allAre(r.krigeado.H, "off"));
  EXPECT_EQ(layerOf(r.krigeado.H), std::numbers::pi);
  EXPECT_FALSE(enabled("pushbutton19"));
}

// The sets the user switched off stay off when the window's Cerrar shows the layers again; the
// shown set stays shown and is kept in the drawing.
TEST_F(KrigingControlsTest, HiddenSetsStayHiddenThroughCerrar) {
  krigingCalculated();
  const ContourResults& r = contourState().results;
  ASSERT_FALSE(r.Hsigma.empty());
  // The errors shown once, then the heights again.
  pick("radiobutton4", 2);
  pick("radiobutton4", 1);
  const hg::Handles heights = r.krigeado.H, errors = r.Hsigma, arrows = r.Hflechas;
  const auto count = [](const hg::Handles& set, const char* shown) {
    return std::count_if(set.begin(), set.end(),
                         [&](hg::Handle h) { return hg::get(h, "Visible").str() == shown; });
  };
  press("pushbutton1");
  ASSERT_FALSE(shown());
  EXPECT_EQ(count(errors, "on"), 0) << "error contours shown by Cerrar";
  EXPECT_EQ(count(arrows, "on"), 0) << "slope arrows shown by Cerrar";
  EXPECT_EQ(count(heights, "on"), std::ptrdiff_t(heights.size()));
  for (hg::Handle h : heights) EXPECT_EQ(hg::tagOf(h), "Hkrigeado");
}

// The window's data deleted while it stays open: ticking the estimate says what to do, asks
// nothing, writes nothing to the console, and leaves the choices as the press found them.
TEST_F(KrigingControlsTest, AnEstimateWithTheDataDeletedSaysSo) {
  survey(30);
  openWindow();
  choosePolygon(kWhole);
  chooseMethod(2);
  ASSERT_FALSE(drawingState().puntosDatoMDT.empty());
  menu("seleccionarTodo");
  menu("menuEliminar");
  // Another calculation window opened finds the chosen points gone and ends the choice.
  menu("menuVolumenes");
  ASSERT_TRUE(drawingState().puntosDatoMDT.empty());
  std::vector<std::string> console;
  const hg::ConsoleSink before =
      hg::setConsoleSink([&](std::string_view line) { console.emplace_back(line); });
  const double specified = valueOf("radiobutton8");
  ASSERT_TRUE(enabled("radiobutton7"));
  std::string seen;
  user.in(window()).press("radiobutton7").in(hg::kRoot);
  user.then("the error", [&] { seen = test::shownTexts(); }).press("OKButton").run();
  hg::setConsoleSink(before);
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_NE(seen.find(texto("ERRORDebeDefinirMDT")), std::string::npos) << seen;
  EXPECT_EQ(seen.find(texto("EsteCalculoPuedeDemorar")), std::string::npos) << seen;
  EXPECT_TRUE(console.empty()) << console.front();
  EXPECT_EQ(valueOf("radiobutton7"), 0);
  EXPECT_EQ(valueOf("radiobutton8"), specified);
}

}  // namespace
}  // namespace calvian::contours
