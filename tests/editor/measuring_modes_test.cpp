#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../properties/drawing_user.h"
#include "platform/graphics/find_objects.h"
#include "platform/value/safe_format.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

// The measuring tools chosen from their menu rows and toolbar buttons, over figures drawn with
// the drawing tools in a plan of survey coordinates.
class MeasuringModesTest : public test::DrawingUserTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    view(5030.2, 5050.7, 7210.1, 7226.5);
  }
  // A polyline through these vertices with the open or closed polyline tool.
  hg::Handle outline(const char* tool, const std::vector<std::array<double, 2>>& v) {
    const hg::Handles before = drawing();
    menu(tool);
    for (const auto& p : v) click(p[0], p[1]);
    rightClick(v.back()[0], v.back()[1]);
    const hg::Handles made = shownSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }
  // The one label a press in the area mode made, or none.
  hg::Handle labelOfPress(double x, double y) {
    const hg::Handles before = drawing();
    click(x, y);
    const hg::Handles made = shownSince(before, hg::Type::Text);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }
  static double shoelace(const std::vector<double>& x, const std::vector<double>& y) {
    double a = 0;
    std::size_t n = x.size();
    if (n > 1 && x.front() == x.back() && y.front() == y.back()) --n;
    for (std::size_t i = 0; i < n; ++i) a += x[i] * y[(i + 1) % n] - x[(i + 1) % n] * y[i];
    return std::fabs(a) / 2;
  }
};

TEST_F(MeasuringModesTest, AreasOfPolylinesAndShapes) {
  const hg::Handle square =
      outline("dibujarPoligonoCerrado",
              {{5032.4, 7212.3}, {5042.4, 7212.3}, {5042.4, 7222.3}, {5032.4, 7222.3}});
  ASSERT_NE(square, hg::kRoot);
  const hg::Handle open =
      outline("dibujarPoligonoAbierto",
              {{5044.1, 7213.2}, {5049.3, 7213.9}, {5048.2, 7219.4}, {5045.0, 7218.6}});
  ASSERT_NE(open, hg::kRoot);
  const hg::Handle two = outline("dibujarPoligonoAbierto", {{5033.0, 7224.0}, {5036.0, 7225.0}});
  const hg::Handles before = drawing();
  press(fig(), "BTNdibujarRectangulo");
  twoClicks(5043.6, 7221.2, 5047.6, 7223.2);
  menu("dibujarElipse");
  twoClicks(5037.2, 7223.4, 5041.2, 7225.4);
  rightClick(5050.1, 7210.6);
  const hg::Handles shapes = shownSince(before, hg::Type::Line);
  ASSERT_EQ(shapes.size(), 2u);

  press(fig(), "BTNmenuAreas");
  EXPECT_EQ(programState().OpEnDibujo, "areas");
  EXPECT_EQ(status(), texto("LEYENDAAREAS"));
  hg::Handle label = labelOfPress(5032.4, 7216.1);
  ASSERT_NE(label, hg::kRoot);
  EXPECT_EQ(text(label), "a=100.00");
  const auto at = hg::get(label, "Position").toVector();
  EXPECT_NEAR(at[0], 5037.4, 1e-9);
  EXPECT_NEAR(at[1], 7217.3, 1e-9);
  EXPECT_EQ(hg::userDataOf(label), prefs().field("layer"));
  menu("deshacer");
  EXPECT_FALSE(visible(label));

  // The open polyline is measured as its closed ring; so are the shapes' polylines.
  for (hg::Handle h : {open, shapes[0], shapes[1]}) {
    const auto x = xs(h), y = ys(h);
    label = labelOfPress(x[1], y[1]);
    ASSERT_NE(label, hg::kRoot);
    EXPECT_EQ(text(label), val::safeFormat("a=%3.2f", shoelace(x, y)));
  }
  // Nothing to measure: a two-vertex line, the empty plan.
  EXPECT_EQ(labelOfPress(5034.5, 7224.5), hg::kRoot);
  EXPECT_EQ(labelOfPress(5031.1, 7211.0), hg::kRoot);
  EXPECT_EQ(programState().OpEnDibujo, "areas");
  rightClick(5031.1, 7211.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
  (void)two;
}

// Rectangle objects come with jobs and drawings: ellipses and plain rectangles have areas,
// rounded ones none. A press on the lower side measures.
TEST_F(MeasuringModesTest, EllipsesAndPlainRectanglesHaveAreasAndRoundedOnesNone) {
  struct Case {
    std::vector<double> place, curvature;
    const char* label;
  };
  const Case cases[] = {{{5032.35, 7213.1, 4, 2}, {1, 1}, "a=6.28"},
                        {{5038.9, 7212.45, 4, 2}, {0, 0}, "a=8.00"},
                        {{5044.05, 7219.6, 3.7, 2.35}, {0.4, 0.7}, ""}};
  const std::string job = jobHolding("shapes.tmt", [&](hg::Handle plan) {
    for (const Case& c : cases)
      hg::create(hg::Type::Rectangle, plan,
                 {{"Position", Value::row(c.place)}, {"Curvature", Value::row(c.curvature)}});
  });
  openJob(job);
  view(5030.2, 5050.7, 7210.1, 7226.5);
  menu("menuAreas");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place[0]);
    const double cx = c.place[0] + c.place[2] / 2, cy = c.place[1] + c.place[3] / 2;
    const hg::Handle made = labelOfPress(cx, c.place[1]);
    if (*c.label == 0) {
      EXPECT_EQ(made, hg::kRoot);
      continue;
    }
    ASSERT_NE(made, hg::kRoot) << c.label;
    EXPECT_EQ(text(made), c.label);
    const auto at = hg::get(made, "Position").toVector();
    EXPECT_DOUBLE_EQ(at[0], cx);
    EXPECT_DOUBLE_EQ(at[1], cy);
  }
}

TEST_F(MeasuringModesTest, AnglesBetweenSegmentsAreReportedAndTheMarksGo) {
  struct Case {
    std::array<double, 2> from, to;
    double degrees;
  };
  // The first segment points north; the second in the direction given.
  const Case cases[] = {{{5040.0, 7214.0}, {5048.0, 7214.0}, 90},
                        {{5040.5, 7213.0}, {5040.5, 7220.0}, 0},
                        {{5041.5, 7220.0}, {5041.5, 7213.0}, 180},
                        {{5048.0, 7215.5}, {5040.0, 7215.5}, 90}};
  outline("dibujarPoligonoAbierto", {{5033.0, 7212.0}, {5033.0, 7222.0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    outline("dibujarPoligonoAbierto", {c.from, c.to});
    press(fig(), "BTNmedirAngulos");
    const hg::Handles before = drawing();
    click(5033.0, 7216.0);
    EXPECT_EQ(handler("WindowButtonMotionFcn"), "");
    click(0.5 * (c.from[0] + c.to[0]), 0.5 * (c.from[1] + c.to[1]));
    EXPECT_EQ(status(), texto("LEYENDAINGRESEANGULO") +
                            val::safeFormat(programState().digitos.formatA, c.degrees));
    // The copy of the first segment and the red marks are gone after the pause.
    EXPECT_TRUE(shownSince(before, hg::Type::Line).empty());
    rightClick(5050.1, 7226.1);
    EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  }
}

TEST_F(MeasuringModesTest, EveryDragMeasuresItsLength) {
  menu("medirDinamicamente");
  for (double x0 : {5033.1, 5036.7}) {
    const hg::Handles before = drawing();
    pressAt(x0, 7212.4);
    moveTo(x0 + 3, 7216.4);
    EXPECT_EQ(status(),
              texto("LEYENDAdistancia") + "=" + val::safeFormat(programState().digitos.formatD, 5));
    EXPECT_EQ(editorState().objPersistente.size(), 1u);
    releaseAt(x0 + 3, 7216.4);
    EXPECT_TRUE(shownSince(before, hg::Type::Line).empty()) << "the release removes the arrows";
    EXPECT_TRUE(editorState().origenSegmento.empty());
  }
  rightClick(5040.0, 7220.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

// The snap tolerance, chosen from the Preferences menu: either button sets the centre and then
// the tolerance, the side of the square about the centre through the second press.
class ToleranceTest : public test::DrawingUserTest {};

TEST_F(ToleranceTest, EitherButtonSetsTheCentreAndThenTheTolerance) {
  view(5030.2, 5050.7, 7210.1, 7226.5);
  struct Case {
    hg::MouseButton first, second;
    double x, y, tol;
  };
  const Case cases[] = {
      {hg::MouseButton::Left, hg::MouseButton::Left, 5040.1, 7220.3, 2 * (7220.3 - 7215.3)},
      {hg::MouseButton::Left, hg::MouseButton::Right, 5044.1, 7216.8, 2 * (5044.1 - 5038.1)},
      {hg::MouseButton::Right, hg::MouseButton::Right, 5037.6, 7213.1, 2 * (7215.3 - 7213.1)},
      {hg::MouseButton::Right, hg::MouseButton::Left, 5038.1, 7215.8, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tol);
    menu("setearTolerancia");
    EXPECT_EQ(status(), texto("LEYENDAESPECIFICARTOLERANCIA"));
    click(5038.1, 7215.3, c.first);
    EXPECT_EQ(programState().OpEnDibujo, "setearTolerancia");
    moveTo(c.x, c.y);
    click(c.x, c.y, c.second);
    EXPECT_NEAR(prefs().field("tol").number(0), c.tol, 1e-9);
    EXPECT_EQ(programState().OpEnDibujo, "");
    EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
    EXPECT_TRUE(editorState().origenSegmento.empty());
  }
  // A press on the centre itself is passed over; the mode waits for a real one.
  menu("setearTolerancia");
  rightClick(5038.1, 7215.3);
  click(5038.1, 7215.3);
  EXPECT_NEAR(prefs().field("tol").number(0), 1.0, 1e-9);
  EXPECT_EQ(programState().OpEnDibujo, "setearTolerancia");
  rightClick(5039.1, 7215.3);
  EXPECT_NEAR(prefs().field("tol").number(0), 2.0, 1e-9);
}

}  // namespace
}  // namespace calvian
