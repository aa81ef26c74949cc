// The labels of the selected data points, as a surveyor uses them: points imported, selected in
// the plan, and the labels button pressed again and again to show heights, identifiers,
// comments, and none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graphics/find_objects.h"
#include "shown_texts.h"
#include "state/texts.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

class PointLabelsTest : public test::UserProgramTest {
 protected:
  // File › Import › Points of a file of identifier, X, Y, Z and comment lines; the points drawn.
  hg::Handles importFile(const std::string& lines) {
    dialogs.chooseFile(home.write("estacas.csv", lines).string());
    menu("importarDatos");
    hg::Handles points;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line)))
      if (hg::xdataOf(h).size() == 1) points.push_back(h);
    return points;
  }
  static void view(double x0, double x1, double y0, double y1) {
    hg::set(ax(), {{"XLim", Value::row({x0, x1})}, {"YLim", Value::row({y0, y1})}});
  }
  // Edit › Select › By region: a polygon clicked in the plan and closed by a right press.
  void selectByRegion(const std::vector<std::array<double, 2>>& corners) {
    menu("seleccionarPorRegion");
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) click(corners[i][0], corners[i][1]);
    rightClick(corners.back()[0], corners.back()[1]);
  }
  // The labels button of the toolbar.
  void labelsButton() { press(fig(), "BTNverDatosPuntos"); }
  static hg::Handles labels() { return programState().verDatosPuntos; }
  static std::vector<std::string> strings() {
    std::vector<std::string> out;
    for (hg::Handle h : labels()) out.push_back(hg::get(h, "String").str());
    std::sort(out.begin(), out.end());
    return out;
  }
  static Value colourOf(hg::Handle h) { return hg::get(h, "Color"); }
};

// Stakes on a curved bank, one with a comment holding a colon, one height of many digits.
const char* kStakes =
    "E12,6031.417,2188.052,1512.34567,borde de talud\n"
    "E13,6035.904,2191.377,7.123456,cerco: esquina\n"
    "E14,6029.668,2194.825,1509.8,\n"
    "E15,6041.210,2186.903,1513.06,alambrado\n";

TEST_F(PointLabelsTest, EachPressShowsHeightsIdentifiersCommentsAndThenNone) {
  const hg::Handles points = importFile(kStakes);
  ASSERT_EQ(points.size(), 4u);
  view(6025.1, 6046.3, 2183.7, 2198.2);
  // The first three stakes inside the region; the fourth outside it.
  selectByRegion({{6026.2, 2185.1}, {6039.3, 2184.6}, {6038.1, 2197.4}, {6026.9, 2197.0}});
  struct Step {
    const char* hint;
    std::vector<std::string> shown;  // sorted
    bool red;
  };
  const Step steps[] = {
      {"LEYENDAVerDatosPuntosAltura", {"1509.8", "1512.3457", "7.123456"}, false},
      {"LEYENDAVerDatosPuntosID", {"E12", "E13", "E14"}, true},
      {"LEYENDAVerComentariosDeDatosPuntos",
       {" No comment", " borde de talud", " cerco: esquina"},
       true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.hint);
    labelsButton();
    EXPECT_EQ(status(), texto(s.hint));
    ASSERT_EQ(labels().size(), 3u);
    EXPECT_EQ(strings(), s.shown);
    for (hg::Handle h : labels()) {
      EXPECT_EQ(colourOf(h), s.red ? Value::row({1, 0, 0}) : Value::row({0, 0, 1}));
      EXPECT_EQ(hg::get(h, "Visible").str(), "on");
      EXPECT_EQ(hg::userDataOf(h), programState().valoresPorDefecto.field("layer"));
    }
  }
  // Each label sits one letter's width right of its point, at its height.
  const hg::Handles first = labels();
  for (std::size_t i = 0; i < first.size(); ++i) {
    const auto at = hg::get(first[i], "Position").toVector();
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](hg::Handle p) {
      const double x = hg::xdataOf(p)[0], y = hg::ydataOf(p)[0];
      return at[0] > x && at[0] < x + 2 && at[1] == y;
    }));
  }
  labelsButton();
  EXPECT_EQ(status(), texto("LEYENDAVerDatosPuntosNada"));
  for (hg::Handle h : first) EXPECT_FALSE(hg::ishandle(h));
  // Once more: new height labels.
  labelsButton();
  EXPECT_EQ(status(), texto("LEYENDAVerDatosPuntosAltura"));
  EXPECT_EQ(strings(), steps[0].shown);
}

// Labels cycled away, the points moved by Edit › Move selection, the labels button again: the new
// height labels sit beside the points where they are now, not where they were labelled first.
TEST_F(PointLabelsTest, LabelsMadeAfterAMoveSitBesideThePointsWhereTheyAreNow) {
  const hg::Handles points = importFile(kStakes);
  view(6025.1, 6046.3, 2183.7, 2198.2);
  selectByRegion({{6026.2, 2185.1}, {6039.3, 2184.6}, {6038.1, 2197.4}, {6026.9, 2197.0}});
  for (int press = 0; press < 4; ++press) labelsButton();
  ASSERT_EQ(status(), texto("LEYENDAVerDatosPuntosNada"));
  menu("moverSeleccion");
  user.drag("QUELVARAXES", 6031.417, 2188.052, 6034.117, 2185.452).run();
  selectByRegion({{6026.2, 2182.1}, {6039.3, 2181.6}, {6038.1, 2197.4}, {6026.9, 2197.0}});
  labelsButton();
  ASSERT_EQ(status(), texto("LEYENDAVerDatosPuntosAltura"));
  ASSERT_EQ(labels().size(), 3u);
  for (hg::Handle label : labels()) {
    const auto at = hg::get(label, "Position").toVector();
    const auto point = std::find_if(points.begin(), points.end(), [&](hg::Handle p) {
      return hg::ydataOf(p)[0] == at[1] && at[0] > hg::xdataOf(p)[0] &&
             at[0] < hg::xdataOf(p)[0] + 2;
    });
    EXPECT_NE(point, points.end())
        << "a label at " << at[0] << ", " << at[1] << " beside no point where it is now";
  }
}

// Points picked one by one, a polyline among them: the polyline loses its selection and only
// the points get labels; with nothing selected the button only warns.
TEST_F(PointLabelsTest, PickedPointsAreLabelledAndPolylinesDeselected) {
  const hg::Handles points = importFile(kStakes);
  view(6025.1, 6046.3, 2183.7, 2198.2);
  menu("dibujarPoligonoAbierto");
  click(6030.3, 2196.6);
  click(6044.2, 2197.1);
  rightClick(6044.8, 2189.5);
  const hg::Handles lines = hg::findobj(ax(), hg::Query().type(hg::Type::Line));
  const auto polyline = std::find_if(lines.begin(), lines.end(),
                                     [](hg::Handle h) { return hg::xdataOf(h).size() > 1; });
  ASSERT_NE(polyline, lines.end());

  menu("seleccionarNada");
  labelsButton();
  EXPECT_NE(test::shownTexts().find(texto("WARNSeleccionePuntosPrimero")), std::string::npos);
  press(hg::kRoot, "OKButton");  // the warning, shown without waiting
  EXPECT_TRUE(labels().empty());

  press(fig(), "BTNseleccionPorPicado");
  click(6041.210, 2186.903);
  const hg::Modifiers shift{.shift = true};
  user.click("QUELVARAXES", 6035.904, 2191.377, hg::MouseButton::Left, shift)
      .click("QUELVARAXES", 6037.2, 2196.8, hg::MouseButton::Left, shift)
      .run();
  ASSERT_EQ(hg::get(*polyline, "Selected").str(), "on");
  labelsButton();
  EXPECT_EQ(hg::get(*polyline, "Selected").str(), "off");
  EXPECT_EQ(strings(), (std::vector<std::string>{"1513.06", "7.123456"}));
  labelsButton();
  EXPECT_EQ(strings(), (std::vector<std::string>{"E13", "E15"}));
  (void)points;
}

}  // namespace
}  // namespace calvian
