/*
 * Checks the text of tick labels and where those labels are placed, from the bare number
 * formatting up to the drawn axes. One test feeds tick values straight to the formatter; the
 * others build axes over survey-like ranges, read the label texts from the axes' properties and
 * get the label rectangles from the decoration that lays them out. Texts and rectangles are then
 * matched by count and tested for overlap. Results depend on the window width, the screen
 * resolution and the installed font metrics, so the fixture sets the last two before any axes are
 * measured.
 */
#include "platform/graphics/tick_labels.h"

#include <QImage>
#include <QPainter>
#include <regex>
#include <string>

#include "platform/graphics/text_extent.h"
#include "platform/render/axes_decoration.h"
#include "platform/render/qt_text_metrics.h"
#include "render_fixture.h"

namespace calvian::render {
namespace {

using hg::create;
using hg::Type;
using val::Value;

// Axes of a window of a given width measured with the real fonts, as the program runs, holding a
// survey of irregular points (coordinates in metres, heights on a hillside).
class TickLabelsTest : public RenderTest {
 protected:
  // The resolution is fixed at 96 so that font sizes in pixels do not vary with the machine. The
  // inherited axes are deleted because surveyAxes makes its own, so ax must not be used in these
  // tests.
  TickLabelsTest() {
    hg::set(hg::kRoot, "ScreenPixelsPerInch", 96.0);
    hg::installTextMetrics(&metrics_);
    hg::deleteObject(ax);
  }
  ~TickLabelsTest() override { hg::installTextMetrics(nullptr); }

  // A window w x 0.62 w whose axes take the default place, with points scattered over the
  // ranges given (x, y) and heights rising across them.
  hg::Handle surveyAxes(double w, std::array<double, 2> xr, std::array<double, 2> yr) {
    hg::set(fig, "Position", row({0, 0, w, std::round(0.62 * w)}));
    hg::Handle a = create(Type::Axes, fig, {});
    // Both lists contain 0 and 1, so the points reach each end of the given ranges: x is xr[0] at
    // i = 0 and xr[1] at i = 5, y is yr[0] at i = 1 and yr[1] at i = 4. The first height is 812.37
    // - 17.3 * 0.31 = 807.007.
    const double fx[] = {0, 0.137, 0.41, 0.52, 0.77, 1, 0.93, 0.281, 0.604};
    const double fy[] = {0.31, 0, 0.72, 0.18, 1, 0.46, 0.88, 0.59, 0.07};
    std::vector<double> x, y, z;
    for (int i = 0; i < 9; ++i) {
      x.push_back(xr[0] + fx[i] * (xr[1] - xr[0]));
      y.push_back(yr[0] + fy[i] * (yr[1] - yr[0]));
      z.push_back(812.37 + 41.9 * fx[i] * fx[i] - 17.3 * fy[i] + 3.1 * std::sin(7 * fx[i]));
    }
    create(Type::Line, a,
           {{"XData", Value::row(x)}, {"YData", Value::row(y)}, {"ZData", Value::row(z)}});
    return a;
  }

  // Lays the labels out without painting them. The frame is built anew on each call, so the
  // rectangles reflect the properties and window size of that moment.
  std::vector<QRectF> labelRects(hg::Handle a) {
    const AxesFrame frame(a, hg::get(fig, "Position").number(3));
    return AxesDecoration(a, frame).tickLabelRects();
  }

  static std::vector<std::string> labels(hg::Handle a, const char* which) {
    return hg::textLinesOf(hg::get(a, which));
  }

  // Every label is a plain number (no "e", never two numbers run together).
  static void expectPlainNumbers(const std::vector<std::string>& texts, const std::string& where) {
    // regex_match needs the whole text to fit, and a fraction must end in a nonzero digit:
    // "1519.5" and "-0.5" pass, while "1.50", "2e9" and two numbers joined by a space fail.
    static const std::regex number(R"(-?[0-9]+(\.[0-9]*[1-9])?)");
    for (const std::string& t : texts) EXPECT_TRUE(std::regex_match(t, number)) << where << t;
  }

  // Compares each pair once. QRectF::intersects is false for rectangles that merely share an edge,
  // so labels may touch.
  static void expectDisjoint(const std::vector<QRectF>& rects, const std::string& where) {
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_FALSE(rects[i].intersects(rects[j]))
            << where << " labels " << i << " and " << j << " overlap";
  }

  // All drawn, but for an x label giving way where the axes meet.
  static void expectLabelCount(const std::vector<QRectF>& rects, std::size_t labels,
                               const std::string& where) {
    // Accepts the full count or one fewer: for 12 labels, 11 or 12 rectangles. Adding one on the
    // left avoids an unsigned subtraction that would wrap at zero.
    EXPECT_LE(rects.size(), labels) << where;
    EXPECT_GE(rects.size() + 1, labels) << where;
  }

  QtTextMetrics metrics_;
};

// The cases cover both sides of the choice between whole numbers and a shared power. 2667400 stays
// whole, but 2667400.2 would need too many digits and becomes 2.6674002 with exponent 6. Rounding
// noise must vanish, as 0.1 + 0.2 reads "0.3", and two equal ticks, which give no step to work
// from, must still yield texts.
TEST(TickLabelTexts, AreWholeShortOrShareOnePowerOfTen) {
  struct Case {
    std::vector<double> ticks;
    std::vector<std::string> texts;
    int exponent;
  } cases[] = {
      {{2667400, 2667600, 2667800}, {"2667400", "2667600", "2667800"}, 0},
      {{-1252000, -1251500}, {"-1252000", "-1251500"}, 0},
      {{0.1, 0.2, 0.1 + 0.2, 0.4}, {"0.1", "0.2", "0.3", "0.4"}, 0},
      {{-0.5, 0, 0.5, 1}, {"-0.5", "0", "0.5", "1"}, 0},
      {{1519.5, 1520, 1520.5}, {"1519.5", "1520", "1520.5"}, 0},
      {{0.001, 0.0015, 0.002}, {"0.001", "0.0015", "0.002"}, 0},
      {{2667400.2, 2667400.4, 2667400.6000000001}, {"2.6674002", "2.6674004", "2.6674006"}, 6},
      {{1e-4, 2e-4, 3.0000000000000003e-4}, {"1", "2", "3"}, -4},
      {{-2e9, 0, 2e9, 4e9}, {"-2", "0", "2", "4"}, 9},
      {{123456.5, 123457}, {"1.234565", "1.23457"}, 5},
      {{0, 0}, {"0", "0"}, 0},
  };
  for (const Case& c : cases) {
    const hg::TickLabels got = hg::tickLabelsFor(c.ticks);
    EXPECT_EQ(got.texts, c.texts) << c.texts.front();
    EXPECT_EQ(got.exponent, c.exponent) << c.texts.front();
  }
  EXPECT_EQ(hg::exponentText(6), "×10⁶");
  EXPECT_EQ(hg::exponentText(-12), "×10⁻¹²");
}

TEST_F(TickLabelsTest, SurveyCoordinatesReadWholeAndNeverOverlapAtAnyWidth) {
  for (double w : {400.0, 800.0, 1600.0}) {
    for (bool equalScale : {false, true}) {
      const std::string where = std::to_string(int(w)) + (equalScale ? " equal " : " ");
      const hg::Handle a = surveyAxes(w, {2667312.4, 2668093.7}, {1251890.2, 1252417.9});
      if (equalScale) hg::set(a, "DataAspectRatio", row({1, 1, 1}));
      const auto xs = labels(a, "XTickLabel"), ys = labels(a, "YTickLabel");
      EXPECT_GE(xs.size(), 2u) << where;
      EXPECT_GE(ys.size(), 2u) << where;
      expectPlainNumbers(xs, where);
      expectPlainNumbers(ys, where);
      // Seven characters is a whole coordinate such as "2667400", with neither a fraction nor a
      // power taken out.
      EXPECT_EQ(xs.front().size(), 7u) << where << xs.front();
      EXPECT_EQ(hg::tickLabelExponent(a, 0), 0);
      const auto rects = labelRects(a);
      expectLabelCount(rects, xs.size() + ys.size(), where);
      expectDisjoint(rects, where);
      hg::deleteObject(a);
    }
  }
}

TEST_F(TickLabelsTest, WiderWindowsGetDenserTicks) {
  std::vector<std::size_t> counts;
  for (double w : {400.0, 800.0, 1600.0}) {
    const hg::Handle a = surveyAxes(w, {2667312.4, 2668093.7}, {1251890.2, 1252417.9});
    counts.push_back(labels(a, "XTickLabel").size());
    hg::deleteObject(a);
  }
  // Neighbouring widths may tie, since tick steps change in jumps, but the widest window must show
  // more labels than the narrowest.
  EXPECT_LE(counts[0], counts[1]);
  EXPECT_LE(counts[1], counts[2]);
  EXPECT_LT(counts[0], counts[2]);
}

TEST_F(TickLabelsTest, SmallNegativeAndStraddlingRangesReadWell) {
  struct Case {
    std::array<double, 2> x, y;
  } cases[] = {
      {{2667400.13, 2667400.91}, {1251890.2, 1251890.6}},  // less than a metre of a survey
      {{-0.0137, 0.0213}, {-1250.74, -1249.18}},           // straddling zero; negative heights
      {{-3817.6, -3702.2}, {-0.42, 0.37}},
      {{812.37, 814.02}, {0.00012, 0.00047}},
  };
  for (double w : {400.0, 1600.0}) {
    for (const Case& c : cases) {
      const std::string where = std::to_string(int(w)) + " x " + std::to_string(c.x[0]);
      const hg::Handle a = surveyAxes(w, c.x, c.y);
      const auto xs = labels(a, "XTickLabel"), ys = labels(a, "YTickLabel");
      EXPECT_GE(xs.size(), 2u) << where;
      EXPECT_GE(ys.size(), 2u) << where;
      expectPlainNumbers(xs, where);
      expectPlainNumbers(ys, where);
      const auto rects = labelRects(a);
      // The labels and each shown power of ten, apart.
      const std::size_t powers =
          (hg::tickLabelExponent(a, 0) != 0) + (hg::tickLabelExponent(a, 1) != 0);
      expectLabelCount(rects, xs.size() + ys.size() + powers, where);
      expectDisjoint(rects, where);
      hg::deleteObject(a);
    }
  }
}

TEST_F(TickLabelsTest, APowerOfTenIsShownOnceBesideTheAxis) {
  const hg::Handle a = surveyAxes(800, {2667400.13, 2667400.91}, {1251890.2, 1251890.6});
  ASSERT_EQ(hg::tickLabelExponent(a, 0), 6);
  ASSERT_EQ(hg::tickLabelExponent(a, 1), 6);
  const auto rects = labelRects(a);
  const AxesFrame frame(a, hg::get(fig, "Position").number(3));
  const QRectF plot = frame.plotRect();
  // x: under the labels' row at the right end; y: above the top, over the labels' column.
  auto lowest = [](const QRectF& p, const QRectF& q) { return p.bottom() < q.bottom(); };
  auto highest = [](const QRectF& p, const QRectF& q) { return p.top() < q.top(); };
  // Device y grows downwards, so the largest bottom belongs to the x power and the smallest top to
  // the y power. No rectangle is labelled by kind; they are told apart by position alone.
  const QRectF xPower = *std::max_element(rects.begin(), rects.end(), lowest);
  const QRectF yPower = *std::min_element(rects.begin(), rects.end(), highest);
  EXPECT_NEAR(xPower.center().x(), plot.right(), 0.5);
  // Rectangles starting below the plot are the x labels; those of the y axis stand beside it and
  // are left out.
  for (const QRectF& r : rects)
    if (r != xPower && r.top() > plot.bottom()) {
      EXPECT_GE(xPower.top(), r.bottom());
    }
  EXPECT_LE(yPower.bottom(), plot.top());
  EXPECT_LE(yPower.right(), plot.left() + 0.5);
  expectDisjoint(rects, "powers");

  // Drawn, its ink lies in that box.
  const QImage img = renderFigure(fig);
  // A box could be reported and yet nothing painted there, so dark pixels are counted inside it.
  int ink = 0;
  for (int y = int(xPower.top()); y < int(xPower.bottom()); ++y)
    for (int x = int(xPower.left()); x < int(xPower.right()); ++x)
      ink += qGray(img.pixel(x, y)) < 160;
  EXPECT_GT(ink, 10);
}

TEST_F(TickLabelsTest, LabelsTheProgramSetsAreKeptAsTheyAre) {
  const hg::Handle a = surveyAxes(800, {2667400.13, 2667400.91}, {1251890.2, 1251890.6});
  hg::set(a,
          {{"XTick", row({2667400.2, 2667400.8})}, {"XTickLabel", Value::textRows({"P1", "P2"})}});
  EXPECT_EQ(labels(a, "XTickLabel"), (std::vector<std::string>{"P1", "P2"}));
  // With texts set by the program the x axis has no exponent, although the same range gave 6 when
  // the labels were computed.
  EXPECT_EQ(hg::tickLabelExponent(a, 0), 0);
  const std::size_t ny = labels(a, "YTickLabel").size();
  EXPECT_EQ(labelRects(a).size(), 2 + ny + 1);  // the y axis keeps its power of ten
}

TEST_F(TickLabelsTest, ThreeDimensionalAxesKeepTheirLabelsApart) {
  for (double w : {400.0, 800.0, 1600.0}) {
    for (double az : {-37.5, 20.0, 110.0}) {
      const std::string where = std::to_string(int(w)) + " az " + std::to_string(az);
      const hg::Handle a = surveyAxes(w, {2667312.4, 2668093.7}, {1251890.2, 1252417.9});
      hg::set(a, "View", row({az, 30}));
      for (const char* which : {"XTickLabel", "YTickLabel", "ZTickLabel"})
        expectPlainNumbers(labels(a, which), where);
      const auto rects = labelRects(a);
      std::size_t first = 0;
      for (const char* which : {"XTickLabel", "YTickLabel", "ZTickLabel"}) {
        const std::size_t n = labels(a, which).size();
        EXPECT_GE(n, 2u) << where << which;
        // Stops the test before the iterators below could run past the end. The slices rely on the
        // rectangles coming in the order x, y, z, with none dropped.
        ASSERT_LE(first + n, rects.size()) << where << which;
        // Labels are compared only within their own axis; those of different axes are not tested
        // against each other here.
        expectDisjoint({rects.begin() + first, rects.begin() + first + n}, where + which);
        first += n;
      }
      // Nothing may be left over, so a rectangle for a power of ten would fail this check too.
      EXPECT_EQ(first, rects.size()) << where;
      hg::deleteObject(a);
    }
  }
}

}  // namespace
}  // namespace calvian::render
