/*
 * Checks that text is painted where its measured size says it is, using real Qt fonts. The
 * rendering tests create a Text object, draw the figure and reduce the image to a box or a count
 * of inked pixels, which they compare with the text's extent, its anchor, a fixed place or an
 * earlier rendering. The last test draws nothing and questions the metrics directly. The fixture
 * installs its metrics for each test and withdraws them afterwards, because the installed pointer
 * is state that outlives the fixture.
 */
#include <string>

#include "render_fixture.h"

namespace calvian::render {
namespace {

using hg::create;
using hg::Type;
using val::Value;

// Texts measured with the real fonts, so that their Extent is where the glyphs are.
class TextTest : public RenderTest {
 protected:
  TextTest() { hg::installTextMetrics(&metrics_); }
  // The installed pointer refers to metrics_. A destructor's body runs before the members are
  // destroyed, so the pointer is withdrawn while its target still exists.
  ~TextTest() override { hg::installTextMetrics(nullptr); }

  // The box of every pixel that is not white, inside the plot box away from its edges.
  static QRect ink(const QImage& img) {
    // Uniting a null QRect with a pixel gives just that pixel, so the box grows from the first ink
    // found and stays empty if there is none.
    QRect box;
    for (int y = 55; y < 245; ++y)
      for (int x = 55; x < 345; ++x)
        if (rgb(img, {x, y}) != kWhite) box |= QRect(x, y, 1, 1);
    return box;
  }
  // A text's Extent as a device rectangle.
  static QRectF extent(hg::Handle text) {
    const hg::PixelRect e = hg::textPixelBox(text);
    // PixelRect counts y upwards from the bottom of the 300-pixel figure, QRectF downwards from
    // the top: e.y = 100 with e.h = 40 gives a top of 300 - 100 - 40 = 160.
    return QRectF(e.x, 300 - e.y - e.h, e.w, e.h);
  }

 private:
  QtTextMetrics metrics_;
};

TEST_F(TextTest, GlyphsLieInsideTheExtentWhateverTheAlignmentAndRotation) {
  const hg::Handle t = create(Type::Text, ax,
                              {{"Position", row({15, 5})},
                               {"String", Value::cellOfTexts({"Hxy", "gH"})},
                               {"FontSize", 18}});
  for (const char* h : {"left", "center", "right"}) {
    for (const char* v : {"top", "cap", "middle", "baseline", "bottom"}) {
      for (double rotation : {0.0, 90.0, -30.0}) {
        SCOPED_TRACE(std::string(h) + " " + v + " " + std::to_string(rotation));
        hg::set(t, {{"HorizontalAlignment", h}, {"VerticalAlignment", v}, {"Rotation", rotation}});
        const QRect box = ink(renderFigure(fig));
        ASSERT_FALSE(box.isEmpty());
        EXPECT_TRUE(extent(t).adjusted(-1, -1, 1, 1).contains(QRectF(box)));
        // Two rows: the ink reaches most of the extent's length across the rows.
        const double across = rotation == 90 ? box.width() : box.height();
        // At -30 degrees the rows run along neither side of the upright ink box, so only
        // containment is checked. At 90 degrees the rows stack sideways, which is why width
        // replaces height.
        if (rotation != -30) {
          EXPECT_GT(across, 0.7 * (rotation == 90 ? extent(t).width() : extent(t).height()));
        }
      }
    }
  }
}

TEST_F(TextTest, AlignmentPutsTheAnchorAtTheNamedEdge) {
  const QPoint anchor = at(15, 5);
  struct Case {
    const char* h;
    const char* v;
    int left, right, top, bottom;  // expected ink edge minus anchor; 99 when not checked
  };
  // "HHH" has no descender: its ink runs from the cap line to the baseline.
  const Case cases[] = {{"left", "baseline", 0, 99, 99, 0},
                        {"right", "baseline", 99, 0, 99, 0},
                        {"center", "cap", 99, 99, 0, 99},
                        {"left", "bottom", 0, 99, 99, -4},
                        {"left", "top", 0, 99, 4, 99}};
  const hg::Handle t =
      create(Type::Text, ax, {{"Position", row({15, 5})}, {"String", "HHH"}, {"FontSize", 20}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.h) + " " + c.v);
    hg::set(t, {{"HorizontalAlignment", c.h}, {"VerticalAlignment", c.v}});
    const QRect box = ink(renderFigure(fig));
    const double tol = 3;
    // Since y grows downwards, a bottom of -4 means the ink ends four pixels above the anchor,
    // leaving room for descenders. With tol = 3 it accepts -7 to -1, so ink ending level with the
    // anchor fails.
    const int got[4] = {box.left() - anchor.x(), box.right() - anchor.x(), box.top() - anchor.y(),
                        box.bottom() - anchor.y()};
    const int want[4] = {c.left, c.right, c.top, c.bottom};
    for (int k = 0; k < 4; ++k) {
      if (want[k] != 99) {
        EXPECT_NEAR(got[k], want[k], tol) << "edge " << k;
      }
    }
    if (std::string(c.h) == "center") {
      EXPECT_NEAR(box.center().x(), anchor.x(), tol);
    }
  }
}

TEST_F(TextTest, NormalizedUnitsAreFractionsOfThePlotBox) {
  create(Type::Text, ax,
         {{"Units", "normalized"},
          {"Position", row({0.5, 0.5})},
          {"String", "HH"},
          {"HorizontalAlignment", "center"},
          {"FontSize", 20}});
  const QRect box = ink(renderFigure(fig));
  EXPECT_NEAR(box.center().x(), 200, 2);
  EXPECT_NEAR(box.center().y(), 150, 3);
}

TEST_F(TextTest, BiggerAndBolderFontsLeaveMoreInk) {
  const hg::Handle t = create(Type::Text, ax,
                              {{"Position", row({3, 5})},
                               {"String", "Calvian"},
                               {"FontSize", 10},
                               {"FontName", "DejaVu Sans"}});
  auto inkPixels = [&] {
    const QImage img = renderFigure(fig);
    int n = 0;
    for (int y = 55; y < 245; ++y)
      for (int x = 55; x < 345; ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
  };
  const int small = inkPixels();
  hg::set(t, "FontSize", 20);
  const int big = inkPixels();
  // The size stays at 20, so bold is compared with regular at the same size.
  hg::set(t, "FontWeight", "bold");
  const int bold = inkPixels();
  EXPECT_GT(small, 20);
  EXPECT_GT(big, 2 * small);
  EXPECT_GT(bold, big);
}

TEST_F(TextTest, QtMetricsArePositiveAndGrowWithTheFontAndTheRows) {
  QtTextMetrics m;
  hg::Font f;
  double lastWidth = 0, lastHeight = 0;
  for (double size : {8.0, 10.0, 14.0, 20.0, 40.0}) {
    f.sizePixels = size;
    const hg::TextSize s = m.measure({"Calvian 123"}, f);
    EXPECT_GT(s.width, lastWidth);
    EXPECT_GT(s.height, lastHeight);
    EXPECT_GT(s.height, size * 0.9);
    EXPECT_LT(s.height, size * 2);
    EXPECT_GT(s.width, s.height * 2);  // eleven characters
    lastWidth = s.width;
    lastHeight = s.height;
  }
  // f keeps the loop's last size, 40 pixels, so lastWidth is the regular width that bold must
  // exceed below. Rows add up in height, while the longer row decides the width.
  const hg::TextSize one = m.measure({"ab"}, f), two = m.measure({"ab", "abcd"}, f);
  EXPECT_NEAR(two.height, 2 * one.height, 1e-9);
  EXPECT_GT(two.width, one.width);
  f.bold = true;
  EXPECT_GT(m.measure({"Calvian 123"}, f).width, lastWidth);
  const hg::TextSize unit = m.characterUnit();
  EXPECT_GT(unit.width, 2);
  EXPECT_GT(unit.height, unit.width);
}

}  // namespace
}  // namespace calvian::render
