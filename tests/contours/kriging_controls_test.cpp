// The contour window's kriging controls: the variogram block, its estimate by the real fitting
// helper, and the choice among the three kriging result sets.
#include <gtest/gtest.h>

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <cmath>

#include "contour_window_fixture.h"
#include "contours/contour_window_state.h"
#include "platform/value/text_number.h"
#include "terrain/method_switch.h"

namespace calvian::contours {
namespace {

class KrigingControlsTest : public ContourWindowTest {
 protected:
  KrigingControlsTest() {
    resultControlState() = ResultControlState{};
    terrainState().variograma = Value();
  }

  static std::string field(const char* tag) { return hg::get(handles()[tag], "String").str(); }
  static void type(const char* tag, const char* text) {
    hg::set(handles()[tag], "String", Value(text));
    callback(tag);
  }

  // Heights of a random field with a spherical covariance (sill 4, range 12) at irregular
  // places of the 40 × 30 view.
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
    hg::Handles pts;
    for (int k = 0; k < n; ++k) pts.push_back(point(x[k], y[k], 250 + z(k)));
    return pts;
  }

  // Ticks the estimate choice; the question is answered with the given button.
  std::string estimate(const char* button, bool errorBox = false) {
    std::string question;
    user.then("the question", [&] { question = test::shownTexts(); }).press(button);
    if (errorBox) user.then("the error", [&] { question += test::shownTexts(); }).press("OKButton");
    hg::set(handles()["radiobutton7"], "Value", Value(1.0));
    callback("radiobutton7");
    EXPECT_EQ(user.pending(), 0u);
    return question;
  }
};

TEST_F(KrigingControlsTest, VariogramEditsAsATable) {
  EXPECT_EQ(hg::get(handles()["popupmenu2"], "Value").number(0), 4);  // spherical
  hg::set(handles()["popupmenu2"], "Value", Value(3.0));              // Gaussian
  const Value& v = terrainState().variograma;
  terrainState().matrixA = Value(1.0);
  type("edit4", "250");
  ASSERT_TRUE(v.isStruct());
  EXPECT_EQ(v.fieldNames(),
            (std::vector<std::string>{"Sill", "b", "r", "Range", "model", "P", "Polin", "linaje"}));
  EXPECT_EQ(v.findField("Range")->number(0), 250);
  EXPECT_EQ(v.findField("Sill")->number(0), 1);
  EXPECT_EQ(v.findField("model")->number(0), 3);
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
  hg::set(handles()["popupmenu2"], "Value", Value(4.0));
  terrainState().matrixA = Value(1.0);
  callback("popupmenu2");
  EXPECT_EQ(v.findField("model")->numel(), 1u);
  EXPECT_EQ(v.findField("model")->number(0), 4);
  EXPECT_TRUE(terrainState().matrixA.isEmpty());
  // Letters in the sill leave kriging unable to calculate.
  drawingState().puntosDatoMDT = survey(6);
  drawingState().seleccionados.assign(6, {0, 0, 0, 0});
  chooseMethod(2);
  typeLevels("1", "1", "5");
  type("edit4", "20");
  type("edit5", "abc");
  EXPECT_EQ(hg::get(handles()["pushbutton4"], "Enable").str(), "off");
  type("edit5", "2");
  EXPECT_EQ(hg::get(handles()["pushbutton4"], "Enable").str(), "on");
  // An estimated record keeps its lineage while the rule finds no data.
  drawingState().seleccionados.clear();
  terrainState().variograma.setField("linaje", Value("estimated"));
  type("edit5", "3");
  EXPECT_EQ(v.findField("linaje")->str(), "estimated");
  // The specify choice switches the typed fields.
  hg::set(handles()["radiobutton7"], "Value", Value(1.0));
  hg::set(handles()["radiobutton8"], "Value", Value(1.0));
  callback("radiobutton8");
  EXPECT_EQ(hg::get(handles()["radiobutton7"], "Value").number(0), 0);
  EXPECT_EQ(hg::get(handles()["edit4"], "Enable").str(), "on");
  hg::set(handles()["radiobutton8"], "Value", Value(0.0));
  callback("radiobutton8");
  EXPECT_EQ(hg::get(handles()["edit4"], "Enable").str(), "off");
}

TEST_F(KrigingControlsTest, EstimateAsksFirstThenFitsByTheHelper) {
  sphericalField(120);
  k72("menucnivel");
  choosePolygon({{0, 0}, {40, 0.5}, {39.5, 30}, {0.2, 29.8}});
  ASSERT_EQ(drawingState().puntosDatoMDT.size(), 120u);
  chooseMethod(2);
  // Cancel: nothing changes.
  const std::string question = estimate("Btn2");
  EXPECT_NE(question.find(texto("EsteCalculoPuedeDemorar")), std::string::npos);
  EXPECT_TRUE(terrainState().variograma.isEmpty());
  EXPECT_EQ(hg::get(handles()["pushbutton4"], "Enable").str(), "off");
  EXPECT_EQ(hg::get(handles()["edit4"], "Enable").str(), "off");
  // Run: the fitted model's one name, its range and sill.
  estimate("Btn1");
  const Value v = terrainState().variograma;
  ASSERT_TRUE(v.isStruct());
  EXPECT_EQ(v.findField("linaje")->str(), "calculated");
  const Value shown = hg::get(handles()["popupmenu2"], "String");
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
  // Three points: the helper's error is shown, the record stays.
  drawingState().seleccionados.resize(3);
  const std::string error = estimate("Btn1", true);
  EXPECT_NE(error.find(texto("ERROR")), std::string::npos);
  EXPECT_EQ(terrainState().variograma.findField("Range")->number(0),
            v.findField("Range")->number(0));
  EXPECT_EQ(terrainState().variograma.findField("linaje")->str(), "calculated");
  EXPECT_EQ(hg::get(handles()["popupmenu2"], "String").str(), shown.str());
  // Unticking the estimate choice ticks the specify choice.
  hg::set(handles()["radiobutton7"], "Value", Value(0.0));
  callback("radiobutton7");
  EXPECT_EQ(hg::get(handles()["radiobutton8"], "Value").number(0), 1);
  EXPECT_EQ(user.pending(), 0u);
}

TEST_F(KrigingControlsTest, ResultSetsAsATable) {
  survey(40);
  k72("menucnivel");
  choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  chooseMethod(2);
  typeLevels(std::to_string(X0 + 10), "5", std::to_string(X0 + 25));
  terrain::registerContourControl("pushbutton19");
  terrain::registerContourControl("pushbutton26");
  user.press("OKButton");  // the default variogram's warning
  callback("pushbutton4");
  EXPECT_EQ(hg::get(handles()["radiobutton4"], "Enable").str(), "on");
  EXPECT_EQ(hg::get(handles()["text6"], "Enable").str(), "on");
  ContourResults& r = contourState().results;
  ASSERT_FALSE(r.krigeado.H.empty());
  ASSERT_FALSE(r.Hsigma.empty());
  ASSERT_FALSE(r.Hflechas.empty());
  // A deleted object of a set does not stop the switch.
  hg::deleteObject(r.krigeado.H.front());
  const double layer = roleLayer("layerCNivel");
  const auto allAre = [](const hg::Handles& set, const char* visible) {
    return std::all_of(set.begin(), set.end(), [&](hg::Handle h) {
      return !hg::ishandle(h) || hg::get(h, "Visible").str() == visible;
    });
  };
  const auto layerOf = [](const hg::Handles& set) {
    return hg::get(set.back(), "UserData").number(0);
  };
  struct Case {
    double choice;
    const char *heights, *errors, *slopes, *drops;
  };
  for (const Case& c : {Case{2, "off", "on", "off", "off"}, Case{3, "off", "off", "on", "off"},
                        Case{1, "on", "off", "off", "on"}}) {
    hg::set(handles()["radiobutton4"], "Value", Value(c.choice));
    callback("radiobutton4");
    EXPECT_TRUE(allAre(r.krigeado.H, c.heights)) << c.choice;
    EXPECT_TRUE(allAre(r.Hsigma, c.errors)) << c.choice;
    EXPECT_TRUE(allAre(r.Hflechas, c.slopes)) << c.choice;
    EXPECT_EQ(hg::get(handles()["pushbutton19"], "Enable").str(), c.drops) << c.choice;
    EXPECT_EQ(hg::get(handles()["pushbutton26"], "Enable").str(), c.drops) << c.choice;
  }
  // Once shown, a set keeps the layer: pi never comes back.
  EXPECT_EQ(layerOf(r.Hsigma), layer);
  EXPECT_EQ(layerOf(r.Hflechas), layer);
  EXPECT_EQ(layerOf(r.krigeado.H), layer);
  // The next kriging run shows the chosen set first.
  hg::set(handles()["radiobutton4"], "Value", Value(2.0));
  callback("radiobutton4");
  user.press("OKButton");
  callback("pushbutton3");
  EXPECT_TRUE(allAre(r.Hsigma, "on"));
  EXPECT_TRUE(allAre(r.krigeado.H, "off"));
  EXPECT_EQ(hg::get(handles()["pushbutton19"], "Enable").str(), "off");
}

}  // namespace
}  // namespace calvian::contours
