#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/graphics/find_objects.h"
#include "shown_texts.h"
#include "state/undo_state.h"
#include "survey_plan_fixture.h"

namespace calvian {
namespace {

using val::Value;

// The annotation tools of the Draw menu in the started program, layer 3 current.
class AnnotationModesTest : public test::SurveyPlanTest {
 protected:
  static hg::Handles norths() {
    hg::Handles out;
    for (hg::Handle h : drawing())
      if (hg::tagOf(h).rfind("NorteNorteNorte:", 0) == 0) out.push_back(h);
    return out;
  }
};

TEST_F(AnnotationModesTest, NorthArrowIsScaledTurnedAndTagged) {
  saveJobAs((home / "north.tmt").string());
  ASSERT_FALSE(programState().DebeGuardar);
  // A view 80 wide over the site, (X0, Y0) its first point.
  constexpr double X0 = 5038.37, Y0 = 7216.81;
  setView(X0 - 40, X0 + 40, Y0 - 30, Y0 + 50);
  menu("dibujarNorte");
  left(X0, Y0);
  move(X0, Y0 + 20);
  // A second press on the first point has no direction: the mode keeps waiting.
  left(X0, Y0);
  EXPECT_TRUE(norths().empty());
  EXPECT_FALSE(editorState().origenSegmento.empty());
  left(X0, Y0 + 30);
  ASSERT_EQ(norths().size(), 1u);
  const hg::Handle n = norths()[0];
  EXPECT_EQ(hg::tagOf(n), "NorteNorteNorte:1:0");
  EXPECT_EQ(userdata(n), 3);
  const auto x = xs(n), y = ys(n);
  // The arrow's tip.
  bool tip = false;
  for (std::size_t i = 0; i < y.size(); ++i)
    tip = tip || (std::fabs(x[i] - X0) < 1e-9 && std::fabs(y[i] - Y0 - 14) < 1e-9);
  EXPECT_TRUE(tip);
  // The last piece is the circle: radius 10 about (X0, Y0 + 5).
  std::size_t lastBreak = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::isnan(x[i])) lastBreak = i;
  ASSERT_GT(x.size() - lastBreak, 60u);
  for (std::size_t i = lastBreak + 1; i < x.size(); ++i)
    EXPECT_NEAR(std::hypot(x[i] - X0, y[i] - Y0 - 5), 10, 1e-9);
  EXPECT_TRUE(editorState().origenSegmento.empty());
  EXPECT_TRUE(programState().DebeGuardar);

  // A second arrow, away from the first, pointing east.
  left(X0 - 20, Y0 - 20);
  left(X0 + 10, Y0 - 20);
  const hg::Handles both = norths();
  ASSERT_EQ(both.size(), 2u);
  hg::Handle east = both[0] == n ? both[1] : both[0];
  EXPECT_EQ(hg::tagOf(east), "NorteNorteNorte:1:90");
}

TEST_F(AnnotationModesTest, ArrowsFromOneTailAreIndependent) {
  menu("menuDibujarFlechas");
  const std::size_t entries = undoState().undoList.size();
  hg::Handles before = drawing();
  left(5034.2, 7213.9);
  move(5041.0, 7219.0);
  left(5041.0, 7219.0);
  left(5034.2, 7213.9);
  move(5046.0, 7214.5);
  left(5046.0, 7214.5);
  const hg::Handles arrows = madeSince(before, hg::Type::Line);
  ASSERT_EQ(arrows.size(), 2u);
  for (hg::Handle a : arrows) {
    EXPECT_EQ(xs(a).size(), 5u);
    EXPECT_EQ(userdata(a), 3);
  }
  EXPECT_EQ(undoState().undoList.size(), entries) << "arrows are not undone";
}

TEST_F(AnnotationModesTest, HatchFillsVisibleOutlinesAroundThePressOnTheCurrentLayer) {
  const hg::Handle outer =
      line2d({5031.6, 5049.1, 5048.3, 5032.2, 5031.6}, {7211.2, 7212.0, 7225.1, 7224.6, 7211.2});
  const hg::Handle inner =
      line2d({5036.3, 5043.9, 5042.7, 5037.1}, {7215.4, 7214.8, 7221.3, 7220.9});
  const hg::Handle deleted =
      line2d({5035.2, 5045.0, 5044.6, 5035.5, 5035.2}, {7214.0, 7213.7, 7222.4, 7222.0, 7214.0});
  // The third outline picked and deleted with Edit › Delete.
  menu("seleccionPorPicado");
  left(5040.1, 7213.85);
  const hg::Handles picked =
      hg::findobj(ax(), hg::Query().type(hg::Type::Line).where("Selected", Value("on")));
  ASSERT_EQ(picked, hg::Handles{deleted});
  menu("menuEliminar");
  ASSERT_FALSE(visible(deleted));
  ASSERT_EQ(userdata(deleted), -2);
  // A surface no longer shown, as a calculation may leave one: no import brings patches in.
  const hg::Handle hidden = hg::create(hg::Type::Patch, ax(),
                                       {{"XData", Value::column({5034.0, 5046.0, 5046.0, 5034.0})},
                                        {"YData", Value::column({7213.0, 7213.0, 7223.0, 7223.0})},
                                        {"Visible", "off"}});
  menu("menuRellenar");
  const hg::Handles before = drawing();
  left(5039.7, 7218.2);
  const hg::Handles hatches = madeSince(before, hg::Type::Line);
  ASSERT_EQ(hatches.size(), 2u) << "the two visible outlines around the press";
  for (hg::Handle h : hatches) {
    EXPECT_EQ(userdata(h), 3);
    EXPECT_EQ(hg::get(h, "Color").toVector(), (std::vector<double>{1, 0, 0}));
  }
  (void)outer, (void)inner, (void)hidden;
  EXPECT_EQ(programState().OpEnDibujo, "rellenar");
}

// Zoomed in about forty times on a parcel, the hatch spacing of three points on the screen
// would need millions of lines: the press is refused with a message and draws nothing; zoomed
// out again, the same press hatches.
TEST_F(AnnotationModesTest, AHatchTooDenseAtThisZoomIsRefusedWithAMessage) {
  line2d({5031.6, 5049.1, 5048.3, 5032.2, 5031.6}, {7211.2, 7212.0, 7225.1, 7224.6, 7211.2});
  menu("zoomplus");
  for (int i = 0; i < 45; ++i) left(5039.7, 7218.2);
  menu("menuRellenar");
  const std::size_t entries = undoState().undoList.size();
  hg::Handles before = drawing();
  std::string shown;
  user.click(kPlan, 5039.7, 7218.2)
      .then("read", [&] { shown = test::shownTexts(); })
      .press("OKButton")
      .run();
  EXPECT_EQ(user.pending(), 0u);
  std::replace(shown.begin(), shown.end(), '\n', ' ');  // the box wraps its lines
  EXPECT_NE(shown.find(texto("ERRORRayadoDemasiadoDenso")), std::string::npos) << shown;
  EXPECT_TRUE(madeSince(before, hg::Type::Line).empty());
  EXPECT_EQ(undoState().undoList.size(), entries);
  EXPECT_EQ(programState().OpEnDibujo, "rellenar");

  menu("zoomextent");
  menu("menuRellenar");
  before = drawing();
  left(5039.7, 7218.2);
  EXPECT_EQ(madeSince(before, hg::Type::Line).size(), 1u);
}

TEST_F(AnnotationModesTest, ARightPressStartsANewRadialCentreInTheSameMode) {
  menu("dibujarRadiales");
  const hg::Handles before = drawing();
  left(5038.3, 7217.2);
  move(5044.0, 7221.0);
  left(5044.0, 7221.0);
  left(5033.0, 7220.0);
  right(5040.0, 7212.0);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarRadiales");
  left(5046.1, 7212.9);
  const hg::Handles made = madeSince(before, hg::Type::Line);
  int centres = 0, radials = 0;
  for (hg::Handle h : made) {
    if (xs(h).size() == 1 && hg::get(h, "Marker").str() == "o") ++centres;
    if (xs(h).size() == 2) ++radials;
    EXPECT_EQ(userdata(h), 3);
  }
  EXPECT_EQ(centres, 2);
  EXPECT_EQ(radials, 2);
}

}  // namespace
}  // namespace calvian
