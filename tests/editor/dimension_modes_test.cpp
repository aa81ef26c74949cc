#include <gtest/gtest.h>

#include <cmath>

#include "annotation_tools_fixture.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/text_extent.h"
#include "platform/value/safe_format.h"
#include "state/tool_windows_state.h"

namespace calvian {
namespace {

using val::Value;

// The dimensioning window of the started program, armed through its menu action.
class DimensionModesTest : public test::AnnotationToolsTest {
 protected:
  DimensionModesTest() { setView(-12.3, 47.9, -8.6, 52.2); }
  hg::Handle control(const char* tag) const {
    return hg::guidata(toolWindows().acot_fig).field(tag).number(0);
  }
  void options(const std::string& text, bool numbering, const std::string& next, bool length) {
    k72("menuDibujarAcotaciones");
    hg::set(control("textoingresado"), "String", Value(text));
    hg::set(control("checkbox1"), "Value", Value(numbering ? 1.0 : 0.0));
    hg::set(control("textosecuencial"), "String", Value(next));
    hg::set(control("acotdistcheckbox"), "Value", Value(length ? 1.0 : 0.0));
  }
  // Two presses with a motion between them; the texts made.
  hg::Handles place(double x0, double y0, double x1, double y1, bool moving = true) {
    const hg::Handles before = drawing();
    left(x0, y0);
    if (moving) move(x1, y1);
    left(x1, y1);
    return madeSince(before, hg::Type::Text);
  }
  std::string sequence() const { return hg::get(control("textosecuencial"), "String").str(); }
};

TEST_F(DimensionModesTest, NumberingLengthRotationAndUndo) {
  options("P[]", true, "7", true);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarAcotaciones");
  EXPECT_TRUE(visible(toolWindows().acot_fig));
  const hg::Handles before = drawing();
  const hg::Handles texts = place(0, 0, 30, 40);
  ASSERT_EQ(texts.size(), 2u);
  const hg::Handle label = hg::get(texts[0], "String").str() == "P7" ? texts[0] : texts[1];
  const hg::Handle length = label == texts[0] ? texts[1] : texts[0];
  EXPECT_EQ(hg::get(label, "String").str(), "P7");
  EXPECT_EQ(hg::get(length, "String").str(), val::safeFormat(programState().digitos.formatD, 50));
  for (hg::Handle t : texts)
    EXPECT_NEAR(hg::get(t, "Rotation").number(0), std::atan2(40, 30) * 180 / M_PI, 1e-9);
  EXPECT_EQ(sequence(), "8");

  // Undo hides every part as deleted; redo gives them back the annotation class.
  const hg::Handles parts = madeSince(before, hg::Type::Line);
  ASSERT_EQ(parts.size(), 2u);
  k72("deshacer");
  for (hg::Handle h : {parts[0], parts[1], texts[0], texts[1]}) {
    EXPECT_FALSE(visible(h));
    EXPECT_EQ(userdata(h), -2);
  }
  k72("rehacer");
  for (hg::Handle h : {parts[0], parts[1], texts[0], texts[1]}) {
    EXPECT_TRUE(visible(h));
    EXPECT_EQ(userdata(h), -1);
  }

  // Drawn right to left, it still reads upright.
  const hg::Handles back = place(30, 40, 0, 0);
  ASSERT_FALSE(back.empty());
  EXPECT_NEAR(hg::get(back[0], "Rotation").number(0), std::atan2(40, 30) * 180 / M_PI, 1e-9);
  EXPECT_EQ(sequence(), "9");
}

TEST_F(DimensionModesTest, WithoutNumberingTheLabelKeepsItsBrackets) {
  options("P[]", false, "7", false);
  const hg::Handles texts = place(1.5, 2.5, 20.5, 9.5);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(hg::get(texts[0], "String").str(), "P[]");
  EXPECT_EQ(sequence(), "7");
}

TEST_F(DimensionModesTest, TwoPressesWithoutMotionPlaceTheDimensionToTheSecond) {
  options("L[]", true, "3", false);
  const hg::Handles before = drawing();
  const hg::Handles texts = place(2.2, 3.3, 22.2, 3.3, false);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(hg::get(texts[0], "String").str(), "L3");
  const auto at = hg::get(texts[0], "Position").toVector();
  EXPECT_NEAR(at[0], 12.2, 1e-9);
  EXPECT_EQ(sequence(), "4");
  EXPECT_EQ(madeSince(before, hg::Type::Line).size(), 2u);
  EXPECT_TRUE(editorState().origenSegmento.empty());
}

TEST_F(DimensionModesTest, BadNumberingPlacesNothing) {
  // Numbering without "[]": the first press is cancelled after the warning.
  options("P", true, "7", false);
  user.press("OKButton");
  left(1, 1);
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(editorState().origenSegmento.empty());
  // A sequence box that holds no number: the error, and nothing placed.
  options("P[]", true, "siete", false);
  const hg::Handles before = drawing();
  left(1, 1);
  move(9, 9);
  user.press("OKButton");
  left(9, 9);
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(madeSince(before, hg::Type::Text).empty());
  EXPECT_TRUE(madeSince(before, hg::Type::Line).empty());
  EXPECT_EQ(sequence(), "siete");
}

// An explorer tooltip as the explorer leaves it under the pointer.
class ElevationLabelTest : public DimensionModesTest {
 protected:
  void makeTooltip(double x, double y) {
    const hg::Handle t = hg::create(hg::Type::Text, ax(),
                                    {{"String", "Z 512.3"},
                                     {"Tag", "xplorador"},
                                     {"FontSize", Value(8.0)},
                                     {"VerticalAlignment", "bottom"},
                                     {"Position", Value::row({x, y, 0})}});
    const auto e = hg::extentOf(t);
    const hg::Handle r =
        hg::create(hg::Type::Rectangle, ax(),
                   {{"Tag", "xplorador"}, {"Position", Value::row({e[0], e[1], e[2], e[3]})}});
    editorState().xplorador = {t, r};
  }
  void armElevation() {
    k72("menuDibujarAcotaciones");
    hg::set(control("checkbox4"), "Value", Value(1.0));
    hg::set(control("checkbox3"), "Value", Value(0.0));
    k72("menuDibujarAcotaciones");
  }
};

TEST_F(ElevationLabelTest, TheLabelIsFrozenMovedWithItsArrowAndUndoable) {
  for (double style : {1.0, 2.0, 3.0}) {
    prefs().setField("XplorerStyle", Value(style));
    armElevation();
    EXPECT_EQ(programState().OpEnDibujo, "xplorar");
    makeTooltip(10.3, 20.7);
    const hg::Handles tip = editorState().xplorador;
    left(10.3, 20.7);
    EXPECT_TRUE(editorState().xplorador.empty());
    EXPECT_EQ(userdata(tip[0]), -1);
    // Below the explored point: the tail is raised to the box's upper edge.
    move(25.1, 5.4);
    const auto box = hg::get(tip[1], "Position").toVector();
    EXPECT_NEAR(box[0], 25.1, 1e-6);
    EXPECT_NEAR(box[1], 5.4, 1e-6);
    ASSERT_EQ(editorState().objPersistente.size(), 1u);
    const hg::Handle arrow = editorState().objPersistente[0];
    const auto ax0 = xs(arrow), ay0 = ys(arrow);
    EXPECT_NEAR(ay0[0], 5.4 + box[3], 1e-6);
    EXPECT_NEAR(ax0[0], style == 1 ? 25.1 : 25.1 + box[2] / 2, 1e-6);
    EXPECT_NEAR(ax0[1], 10.3, 1e-6);
    left(25.1, 5.4);
    EXPECT_EQ(handler("WindowButtonMotionFcn"), "xplore");
    EXPECT_TRUE(editorState().origenSegmento.empty());
    k72("deshacer");
    EXPECT_FALSE(visible(arrow));
    EXPECT_FALSE(visible(tip[0]));
    EXPECT_FALSE(visible(tip[1]));
  }
}

TEST_F(ElevationLabelTest, WithoutAVisibleTooltipNothingIsFrozen) {
  armElevation();
  left(10.3, 20.7);
  EXPECT_TRUE(editorState().origenSegmento.empty());
  EXPECT_EQ(status(), texto("xplorador"));
  makeTooltip(10.3, 20.7);
  hg::set(editorState().xplorador, "Visible", Value("off"));
  left(10.3, 20.7);
  EXPECT_TRUE(editorState().origenSegmento.empty());
}

}  // namespace
}  // namespace calvian
