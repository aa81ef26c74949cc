#include <gtest/gtest.h>

#include <cmath>

#include "annotation_tools_fixture.h"
#include "platform/graphics/find_objects.h"
#include "state/undo_state.h"

namespace calvian {
namespace {

using val::Value;

class AnnotationModesTest : public test::AnnotationToolsTest {
 protected:
  hg::Handles norths() const {
    hg::Handles out;
    for (hg::Handle h : drawing())
      if (hg::tagOf(h).rfind("NorteNorteNorte:", 0) == 0) out.push_back(h);
    return out;
  }
};

TEST_F(AnnotationModesTest, NorthArrowIsScaledTurnedAndTagged) {
  setView(-40, 40, -30, 50);
  k72("dibujarNorte");
  left(0, 0);
  move(0, 20);
  // A second press on the first point has no direction: the mode keeps waiting.
  left(0, 0);
  EXPECT_TRUE(norths().empty());
  EXPECT_FALSE(editorState().origenSegmento.empty());
  left(0, 30);
  ASSERT_EQ(norths().size(), 1u);
  const hg::Handle n = norths()[0];
  EXPECT_EQ(hg::tagOf(n), "NorteNorteNorte:1:0");
  EXPECT_EQ(userdata(n), 3);
  const auto x = xs(n), y = ys(n);
  // The arrow's tip.
  bool tip = false;
  for (std::size_t i = 0; i < y.size(); ++i)
    tip = tip || (std::fabs(x[i]) < 1e-9 && std::fabs(y[i] - 14) < 1e-9);
  EXPECT_TRUE(tip);
  // The last piece is the circle: radius 10 about (0, 5).
  std::size_t lastBreak = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::isnan(x[i])) lastBreak = i;
  ASSERT_GT(x.size() - lastBreak, 60u);
  for (std::size_t i = lastBreak + 1; i < x.size(); ++i)
    EXPECT_NEAR(std::hypot(x[i], y[i] - 5), 10, 1e-9);
  EXPECT_TRUE(editorState().origenSegmento.empty());
  EXPECT_TRUE(programState().DebeGuardar);

  hg::set(n, "Visible", "off");
  left(-20, -20);
  left(10, -20);
  const hg::Handles both = norths();
  ASSERT_EQ(both.size(), 2u);
  hg::Handle east = both[0] == n ? both[1] : both[0];
  EXPECT_EQ(hg::tagOf(east), "NorteNorteNorte:1:90");
}

TEST_F(AnnotationModesTest, ArrowsFromOneTailAreIndependent) {
  k72("menuDibujarFlechas");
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
  EXPECT_EQ(undoState().undoList.size(), 1u) << "arrows are not undone";
}

TEST_F(AnnotationModesTest, HatchFillsVisibleOutlinesAroundThePressOnTheCurrentLayer) {
  const hg::Handle outer =
      drawLine({5031.6, 5049.1, 5048.3, 5032.2, 5031.6}, {7211.2, 7212.0, 7225.1, 7224.6, 7211.2});
  const hg::Handle inner =
      drawLine({5036.3, 5043.9, 5042.7, 5037.1}, {7215.4, 7214.8, 7221.3, 7220.9});
  const hg::Handle deleted =
      drawLine({5035.2, 5045.0, 5044.6, 5035.5, 5035.2}, {7214.0, 7213.7, 7222.4, 7222.0, 7214.0});
  hg::set(deleted, {{"Visible", "off"}, {"UserData", Value(-2.0)}});
  const hg::Handle hidden = hg::create(hg::Type::Patch, ax(),
                                       {{"XData", Value::column({5034.0, 5046.0, 5046.0, 5034.0})},
                                        {"YData", Value::column({7213.0, 7213.0, 7223.0, 7223.0})},
                                        {"Visible", "off"}});
  k72("menuRellenar");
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

TEST_F(AnnotationModesTest, ARightPressStartsANewRadialCentreInTheSameMode) {
  k72("dibujarRadiales");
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
