// The rounded-corner window as its user meets it: opened by the rounded rectangle and rounded
// square tools, its boxes and sliders set by the scripted user, the shapes drawn by clicks in the
// plan with the corners it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "drawing_user.h"
#include "platform/graphics/find_objects.h"
#include "shown_texts.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

std::string withoutAmpersands(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
  return s;
}

class RoundedCornersTest : public test::DrawingUserTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    view(354088.4, 354131.7, 6170219.2, 6170252.9);
  }
  static hg::Handle window() { return toolWindows().redond_fig; }
  static hg::Handle handle(const char* tag) { return control(window(), tag); }
  static hg::Handle previewRect() {
    const hg::Handles r = hg::findall(handle("axes1"), hg::Query().tag("redondeado"));
    return r.size() == 1 ? r[0] : hg::kRoot;
  }
  static Value curvature() { return hg::get(previewRect(), "Curvature"); }
  static double slider(const char* tag) { return value(handle(tag)); }
  static std::string box(const char* tag) { return text(handle(tag)); }
  void slide(const char* tag, double v) { user.in(window()).slide(tag, v).in(hg::kRoot).run(); }
  // The rubber shape after the first corner and a motion.
  static hg::Handle rubber() {
    const auto& p = editorState().objPersistente;
    return p.size() == 1 ? p[0] : hg::kRoot;
  }
  // The closed polylines drawn since `before`, with their hidden rectangles.
  struct Shape {
    hg::Handle line, rect;
  };
  static std::vector<Shape> shapesSince(const hg::Handles& before) {
    std::vector<Shape> out;
    for (hg::Handle r : madeSince(before, hg::Type::Rectangle)) {
      const Value& u = hg::userDataOf(r);
      if (u.numel() == 1 && hg::ishandle(u.number(0)))
        out.push_back({static_cast<hg::Handle>(u.number(0)), r});
    }
    return out;
  }
};

TEST_F(RoundedCornersTest, EachToolOpensTheWindowWithThePreviewOfItsShape) {
  menu("dibujarRectanguloc");
  const hg::Handle w = window();
  ASSERT_TRUE(hg::ishandle(w));
  EXPECT_EQ(programState().OpEnDibujo, "dibujarRectanguloc");
  EXPECT_EQ(status(), texto("LEYENDADIBUJARRECTANGULOCURVO"));
  EXPECT_EQ(hg::get(w, "Name").str(), withoutAmpersands(texto("MENUDIBUJARRECTANGULOCURVO")));
  EXPECT_TRUE(visible(w));
  EXPECT_EQ(hg::get(w, "Position"), prefs().field("POSredondeadas"));
  EXPECT_EQ(hg::get(previewRect(), "Position"), Value::row({0.1, 0.2, 0.8, 0.6}));
  EXPECT_EQ(curvature(), Value::row({0.1, 0.1}));
  EXPECT_EQ(text(handle("text1")), texto("CurvaturaHorizontal"));

  // Changed curvatures go back to 0.1 when the other shape is chosen; the preview is a square.
  slide("slider1", 0.7);
  type(w, "edit2", "0.9");
  press(fig(), "BTNdibujarCuadradoc");
  const hg::Handle again = window();
  EXPECT_TRUE(visible(again));
  EXPECT_EQ(programState().OpEnDibujo, "dibujarCuadradoc");
  EXPECT_EQ(hg::get(again, "Name").str(), withoutAmpersands(texto("MENUDIBUJARCUADRADOCURVO")));
  EXPECT_EQ(hg::get(previewRect(), "Position"), Value::row({0.1, 0.1, 0.8, 0.8}));
  EXPECT_EQ(curvature(), Value::row({0.1, 0.1}));
  EXPECT_EQ(slider("slider1"), 0.1);
  EXPECT_EQ(slider("slider2"), 0.1);
  EXPECT_EQ(box("edit1"), "0.1");
  EXPECT_EQ(box("edit2"), "0.1");
}

TEST_F(RoundedCornersTest, EditBoxesAcceptOnlyNumbersFromZeroToOne) {
  menu("dibujarRectanguloc");
  struct Case {
    const char* edit;
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {"edit1", "0", true},    {"edit1", "1", true},        {"edit2", "0.5", true},
      {"edit1", "1.5", false}, {"edit2", "-0.1", false},    {"edit1", "abc", false},
      {"edit2", "", false},    {"edit1", "0.2 0.3", false}, {"edit1", " 0.35 ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " '" + c.text + "'");
    const int index = c.edit[4] - '0';
    const char* sliderTag = index == 1 ? "slider1" : "slider2";
    const Value before = curvature();
    const double sliderBefore = slider(sliderTag);
    std::string shown;
    user.in(window()).type(c.edit, c.text).in(hg::kRoot);
    if (!c.accepted)
      user.then("read the error", [&] { shown = test::shownTexts(); }).press("OKButton");
    user.run();
    if (c.accepted) {
      const double v = std::stod(c.text);
      EXPECT_EQ(slider(sliderTag), v);
      EXPECT_EQ(curvature().number(index - 1), v);
      EXPECT_EQ(curvature().number(2 - index), before.number(2 - index));
    } else {
      EXPECT_NE(shown.find(texto("ERRORCurvatura")), std::string::npos);
      EXPECT_EQ(slider(sliderTag), sliderBefore);
      EXPECT_EQ(curvature(), before);
      EXPECT_EQ(std::stod(box(c.edit)), sliderBefore);  // the box shows the value in use
    }
  }
}

TEST_F(RoundedCornersTest, SlidersWriteTheirValuesIntoTheBoxesAndThePreview) {
  press(fig(), "BTNdibujarRectanguloc");
  slide("slider2", 0.3);
  EXPECT_EQ(std::stod(box("edit2")), 0.3);
  EXPECT_EQ(curvature(), Value::row({0.1, 0.3}));
  slide("slider1", 0.87);
  EXPECT_EQ(std::stod(box("edit1")), 0.87);
  EXPECT_EQ(curvature(), Value::row({0.87, 0.3}));
}

// The rubber shape takes the window's curvatures, also when they change between two shapes;
// each committed shape is a closed polyline with its rounded rectangle kept hidden beside it.
TEST_F(RoundedCornersTest, ShapesAreDrawnWithTheCurvaturesOfTheWindow) {
  menu("dibujarRectanguloc");
  type(window(), "edit1", "0.5");
  slide("slider2", 0.25);
  const hg::Handles before = drawing();
  click(354102.5, 6170233.25);
  moveTo(354117.3, 6170241.6);
  ASSERT_TRUE(hg::ishandle(rubber()));
  EXPECT_EQ(hg::get(rubber(), "Curvature"), Value::row({0.5, 0.25}));
  click(354117.3, 6170241.6);
  // The next shape, with other corners, drawn from its upper right corner.
  slide("slider1", 0.9);
  click(354127.9, 6170249.4);
  moveTo(354121.2, 6170244.7);
  EXPECT_EQ(hg::get(rubber(), "Curvature"), Value::row({0.9, 0.25}));
  click(354121.2, 6170244.7);
  const std::vector<Shape> shapes = shapesSince(before);
  ASSERT_EQ(shapes.size(), 2u);
  for (const Shape& s : shapes) {
    EXPECT_FALSE(visible(s.rect));
    EXPECT_TRUE(visible(s.line));
    const auto x = xs(s.line), y = ys(s.line);
    EXPECT_GT(x.size(), 8u);  // rounded corners, not four
    EXPECT_EQ(x.front(), x.back());
    EXPECT_EQ(y.front(), y.back());
  }
  const Shape& second = shapes[0].rect > shapes[1].rect ? shapes[0] : shapes[1];
  EXPECT_EQ(hg::get(second.rect, "Curvature"), Value::row({0.9, 0.25}));
  const auto pos = hg::get(second.rect, "Position").toVector();
  EXPECT_NEAR(pos[0], 354121.2, 1e-6);
  EXPECT_NEAR(pos[1], 6170244.7, 1e-6);
  EXPECT_NEAR(pos[2], 354127.9 - 354121.2, 1e-6);
  EXPECT_NEAR(pos[3], 6170249.4 - 6170244.7, 1e-6);
  // The rounded square keeps equal sides whatever the pointer.
  press(fig(), "BTNdibujarCuadradoc");
  click(354091.1, 6170221.3);
  moveTo(354098.6, 6170224.1);
  const auto sq = hg::get(rubber(), "Position").toVector();
  EXPECT_NEAR(sq[2], 7.5, 1e-6);
  EXPECT_NEAR(sq[3], 7.5, 1e-6);
}

// Cerrar, the window's close box and a right press in the plan each end the mode and take the
// window away; Cerrar keeps its place for the next opening.
TEST_F(RoundedCornersTest, CerrarTheCloseBoxOrARightPressEndTheMode) {
  enum class Ending { Cerrar, CloseBox, RightPress };
  for (Ending how : {Ending::Cerrar, Ending::CloseBox, Ending::RightPress}) {
    SCOPED_TRACE(static_cast<int>(how));
    menu("dibujarRectanguloc");
    const hg::Handle w = window();
    click(354102.5, 6170233.25);
    moveTo(354109.1, 6170238.8);
    ASSERT_TRUE(hg::ishandle(rubber()));
    const hg::Handle pending = rubber();
    hg::set(w, "Position", Value::row({0.25, 0.35, 0.4, 0.2}));  // the user moved it
    if (how == Ending::Cerrar)
      press(w, "pushbutton1");
    else if (how == Ending::CloseBox)
      closeBox(w);
    else
      rightClick(354120.4, 6170230.6);
    EXPECT_FALSE(hg::ishandle(w));
    EXPECT_EQ(programState().OpEnDibujo, "");
    EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
    EXPECT_EQ(handler("WindowButtonDownFcn"), "k72down");
    EXPECT_FALSE(hg::ishandle(pending) && visible(pending));
    EXPECT_TRUE(editorState().origenSegmento.empty());
    EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
    if (how == Ending::Cerrar) {
      EXPECT_EQ(prefs().field("POSredondeadas"), Value::row({0.25, 0.35, 0.4, 0.2}));
    }
    // A motion after the end reads no window.
    moveTo(354111.0, 6170240.0);
    EXPECT_FALSE(consoleHas("rror"));
    prefs().setField("POSredondeadas", Value::row({0.5, 0.7, 0.4, 0.2}));
  }
}

// Another tool window's close box hides the rounding window; the mode goes on with its
// curvatures and the tool shows the window again.
TEST_F(RoundedCornersTest, ClosingAToolWindowHidesItAndTheModeGoesOn) {
  menu("menuVolumenes");
  menu("dibujarCuadradoc");
  slide("slider1", 0.6);
  closeBox(toolWindows().vol_fig);
  EXPECT_FALSE(visible(window()));
  EXPECT_EQ(programState().OpEnDibujo, "dibujarCuadradoc");
  const hg::Handles before = drawing();
  click(354095.2, 6170228.7);
  moveTo(354103.9, 6170236.1);
  EXPECT_EQ(hg::get(rubber(), "Curvature"), Value::row({0.6, 0.1}));
  click(354103.9, 6170236.1);
  EXPECT_EQ(shapesSince(before).size(), 1u);
  menu("dibujarCuadradoc");
  EXPECT_TRUE(visible(window()));
}

// From the tool through the window to two shapes, saved, a new job, reopened: the polylines and
// their rounded rectangles come back linked, and the window opens afresh where Cerrar left it.
TEST_F(RoundedCornersTest, RoundedShapesSurviveSaveNewAndOpen) {
  menu("dibujarRectanguloc");
  type(window(), "edit1", "0.45");
  slide("slider2", 0.8);
  const hg::Handles before = drawing();
  twoClicks(354093.7, 6170222.9, 354108.2, 6170231.4);
  press(fig(), "BTNdibujarCuadradoc");
  type(window(), "edit2", "0.3");
  twoClicks(354112.6, 6170236.1, 354124.9, 6170246.8);
  hg::set(window(), "Position", Value::row({0.12, 0.61, 0.4, 0.2}));
  press(window(), "pushbutton1");
  const std::vector<Shape> drawn = shapesSince(before);
  ASSERT_EQ(drawn.size(), 2u);
  struct Kept {
    std::vector<double> x, y, position, curvature;
  };
  auto keep = [](const std::vector<Shape>& shapes) {
    std::vector<Kept> out;
    for (const Shape& s : shapes)
      out.push_back({xs(s.line), ys(s.line), hg::get(s.rect, "Position").toVector(),
                     hg::get(s.rect, "Curvature").toVector()});
    std::sort(out.begin(), out.end(),
              [](const Kept& a, const Kept& b) { return a.position[0] < b.position[0]; });
    return out;
  };
  const std::vector<Kept> kept = keep(drawn);
  EXPECT_EQ(kept[0].curvature, (std::vector<double>{0.45, 0.8}));
  EXPECT_EQ(kept[1].curvature, (std::vector<double>{0.1, 0.3}));

  const std::string path = (home / "redondeadas.tmt").string();
  saveJobAs(path);
  newJob();
  EXPECT_TRUE(shapesSince(before).empty());
  openJob(path);
  const std::vector<Shape> again = shapesSince(before);
  ASSERT_EQ(again.size(), 2u);
  const std::vector<Kept> back = keep(again);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back[i].x, kept[i].x);
    EXPECT_EQ(back[i].y, kept[i].y);
    EXPECT_EQ(back[i].position, kept[i].position);
    EXPECT_EQ(back[i].curvature, kept[i].curvature);
  }
  for (const Shape& s : again) {
    EXPECT_TRUE(visible(s.line));
    EXPECT_FALSE(visible(s.rect));
  }
  menu("dibujarRectanguloc");
  EXPECT_EQ(hg::get(window(), "Position"), Value::row({0.12, 0.61, 0.4, 0.2}));
  EXPECT_EQ(curvature(), Value::row({0.1, 0.1}));
}

}  // namespace
}  // namespace calvian
