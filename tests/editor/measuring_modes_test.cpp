#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "annotation_tools_fixture.h"
#include "platform/graphics/find_objects.h"
#include "platform/value/safe_format.h"

namespace calvian {
namespace {

using val::Value;

class MeasuringModesTest : public test::AnnotationToolsTest {
 protected:
  hg::Handles texts() const { return hg::findobj(ax(), hg::Query().type(hg::Type::Text)); }
  hg::Handle onlyNewText(const hg::Handles& before) const {
    const hg::Handles made = madeSince(before, hg::Type::Text);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }
};

TEST_F(MeasuringModesTest, AreasOfPolylinesEllipsesAndRectangles) {
  k72("menuAreas");
  EXPECT_EQ(programState().OpEnDibujo, "areas");
  // A closed square of side 10 and the same square left open.
  drawLine({5032.4, 5042.4, 5042.4, 5032.4, 5032.4}, {7212.3, 7212.3, 7222.3, 7222.3, 7212.3});
  hg::Handles before = drawing();
  left(5032.4, 7216.1);
  hg::Handle label = onlyNewText(before);
  ASSERT_TRUE(editor::alive(label));
  EXPECT_EQ(hg::get(label, "String").str(), "a=100.00");
  const auto at = hg::get(label, "Position").toVector();
  EXPECT_NEAR(at[0], 5037.4, 1e-9);
  EXPECT_NEAR(at[1], 7217.3, 1e-9);
  EXPECT_EQ(userdata(label), 3);
  k72("deshacer");
  EXPECT_FALSE(visible(label));

  const hg::Handle open =
      drawLine({5044.1, 5049.3, 5048.2, 5045.0}, {7213.2, 7213.9, 7219.4, 7218.6});
  before = drawing();
  left(5044.1, 7213.2);
  label = onlyNewText(before);
  ASSERT_TRUE(editor::alive(label));
  const double shoelace =
      0.5 * std::fabs((5044.1 * 7213.9 - 5049.3 * 7213.2) + (5049.3 * 7219.4 - 5048.2 * 7213.9) +
                      (5048.2 * 7218.6 - 5045.0 * 7219.4) + (5045.0 * 7213.2 - 5044.1 * 7218.6));
  EXPECT_EQ(hg::get(label, "String").str(), val::safeFormat("a=%3.2f", shoelace));
  hg::set(open, "Visible", "off");

  // Nothing to measure: a two-vertex line, a text.
  const hg::Handle two = drawLine({5033.0, 5036.0}, {7224.0, 7225.0});
  before = drawing();
  left(5033.0, 7224.0);
  EXPECT_TRUE(madeSince(before, hg::Type::Text).empty());
  hg::set(two, "Visible", "off");
  const hg::Handle text = hg::create(
      hg::Type::Text, ax(), {{"Position", Value::row({5046.0, 7224.0, 0})}, {"String", "Loma"}});
  before = drawing();
  left(5046.1, 7224.1);
  EXPECT_TRUE(madeSince(before, hg::Type::Text).empty());
  hg::set(text, "Visible", "off");
}

TEST_F(MeasuringModesTest, EllipsesAndPlainRectanglesHaveAreasAndRoundedOnesNone) {
  setView(-1.3, 6.2, -1.1, 4.4);
  k72("menuAreas");
  struct Case {
    std::vector<double> curvature;
    const char* label;
  };
  for (const Case& c : {Case{{1, 1}, "a=6.28"}, Case{{0, 0}, "a=8.00"}, Case{{0.4, 0.7}, ""}}) {
    const hg::Handle r = hg::create(
        hg::Type::Rectangle, ax(),
        {{"Position", Value::row({0, 0, 4, 2})}, {"Curvature", Value::row(c.curvature)}});
    const hg::Handles before = drawing();
    left(2, 0);
    const hg::Handles made = madeSince(before, hg::Type::Text);
    if (*c.label == 0) {
      EXPECT_TRUE(made.empty());
    } else {
      ASSERT_EQ(made.size(), 1u) << c.label;
      EXPECT_EQ(hg::get(made[0], "String").str(), c.label);
      const auto at = hg::get(made[0], "Position").toVector();
      EXPECT_EQ(at[0], 2);
      EXPECT_EQ(at[1], 1);
      hg::set(made[0], "Visible", "off");
    }
    hg::set(r, "Visible", "off");
  }
}

TEST_F(MeasuringModesTest, AnglesBetweenSegmentsAreReportedAndTheMarksGo) {
  struct Case {
    std::vector<double> x2, y2;
    double degrees;
  };
  // The first segment points north; the second in the direction given.
  const Case cases[] = {{{5040.0, 5048.0}, {7214.0, 7214.0}, 90},
                        {{5040.0, 5040.0}, {7213.0, 7220.0}, 0},
                        {{5040.0, 5040.0}, {7220.0, 7213.0}, 180},
                        {{5048.0, 5040.0}, {7214.0, 7214.0}, 90}};
  for (const Case& c : cases) {
    for (hg::Handle h : drawing()) hg::set(h, "Visible", "off");
    drawLine({5033.0, 5033.0}, {7212.0, 7222.0});
    drawLine(c.x2, c.y2);
    k72("medirAngulos");
    const hg::Handles before = drawing();
    left(5033.0, 7216.0);
    EXPECT_EQ(handler("WindowButtonMotionFcn"), "");
    left(0.5 * (c.x2[0] + c.x2[1]), 0.5 * (c.y2[0] + c.y2[1]));
    EXPECT_EQ(status(), texto("LEYENDAINGRESEANGULO") +
                            val::safeFormat(programState().digitos.formatA, c.degrees));
    // The copy of the first segment and the red marks are gone after the pause.
    EXPECT_TRUE(madeSince(before, hg::Type::Line).empty()) << c.degrees;
  }
}

TEST_F(MeasuringModesTest, EveryDragMeasuresItsLength) {
  k72("medirDinamicamente");
  for (double x0 : {5033.1, 5036.7}) {
    const hg::Handles before = drawing();
    left(x0, 7212.4);
    move(x0 + 3, 7216.4);
    EXPECT_EQ(status(),
              texto("LEYENDAdistancia") + "=" + val::safeFormat(programState().digitos.formatD, 5));
    EXPECT_EQ(editorState().objPersistente.size(), 1u);
    test::releaseAt(ax(), x0 + 3, 7216.4);
    EXPECT_TRUE(madeSince(before, hg::Type::Line).empty()) << "the release removes the arrows";
    EXPECT_TRUE(editorState().origenSegmento.empty());
  }
  right(5040.0, 7220.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(MeasuringModesTest, ToleranceIsSetBySecondPressAndNeverToZero) {
  k72("setearTolerancia");
  left(5038.1, 7215.3);
  left(5040.1, 7220.3);
  EXPECT_DOUBLE_EQ(prefs().field("tol").number(0), 2 * (7220.3 - 7215.3));
  EXPECT_EQ(programState().OpEnDibujo, "");

  // A right press cancels.
  k72("setearTolerancia");
  left(5038.1, 7215.3);
  right(5044.1, 7219.3);
  EXPECT_NEAR(prefs().field("tol").number(0), 10, 1e-6);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_TRUE(editorState().origenSegmento.empty());

  // A press on the centre is passed over; the mode waits for a real one.
  k72("setearTolerancia");
  left(5038.1, 7215.3);
  left(5038.1, 7215.3);
  EXPECT_NEAR(prefs().field("tol").number(0), 10, 1e-6);
  EXPECT_EQ(programState().OpEnDibujo, "setearTolerancia");
  left(5039.1, 7215.3);
  EXPECT_NEAR(prefs().field("tol").number(0), 2, 1e-6);
}

}  // namespace
}  // namespace calvian
