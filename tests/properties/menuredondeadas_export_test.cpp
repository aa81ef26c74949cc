#include "properties/menuredondeadas_export.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/function_registry.h"
#include "properties/mode_hooks.h"
#include "properties_fixture.h"
#include "shown_texts.h"

namespace calvian::properties {
namespace {

using dialogs::GuiHandles;
using val::Value;

// The editor's part, as the window sees it: after the first corner, every motion redraws the
// rubber rectangle with the curvatures of the window's sliders; ending the mode removes it,
// forgets the corner and gives the motion back to "coords".
struct StubEditor {
  std::vector<double> corner;
  hg::Handle rubber = 0;

  StubEditor() {
    hg::registerFunction("k72motion",
                         [this](const std::vector<Value>&, const hg::CallContext&) { motion(); });
    hg::registerFunction("coords", [](const std::vector<Value>&, const hg::CallContext&) {});
    setEndDrawingMode([this] {
      if (rubber && hg::ishandle(rubber)) hg::deleteObject(rubber);
      rubber = 0;
      corner.clear();
      endDrawingModeHere();
    });
  }
  ~StubEditor() {
    setEndDrawingMode(nullptr);
    hg::unregisterFunction("k72motion");
    hg::unregisterFunction("coords");
  }
  void motion() {
    if (rubber && hg::ishandle(rubber)) hg::deleteObject(rubber);
    rubber = 0;
    if (corner.empty()) return;
    const Value p = hg::get(programState().ax, "CurrentPoint");
    const double w = std::abs(p.number(0, 0) - corner[0]), h = std::abs(p.number(0, 1) - corner[1]);
    const GuiHandles r = GuiHandles::of(programState().redond_fig);
    rubber =
        hg::create(hg::Type::Rectangle, programState().ax,
                   {{"Position", Value::row({std::min(corner[0], p.number(0, 0)),
                                             std::min(corner[1], p.number(0, 1)), w, h})},
                    {"Curvature", Value::row({hg::get(r["slider1"], "Value").scalarValue(),
                                              hg::get(r["slider2"], "Value").scalarValue()})}});
  }
};

class RoundedCorners : public PropertiesTest {
 protected:
  GuiHandles handles() { return GuiHandles::of(programState().redond_fig); }
  hg::Handle previewRect() {
    const hg::Handles r = hg::findall(handles()["axes1"], hg::Query().tag("redondeado"));
    return r.size() == 1 ? r[0] : hg::kRoot;
  }
  Value curvature() { return hg::get(previewRect(), "Curvature"); }
  double slider(const char* tag) { return hg::get(handles()[tag], "Value").scalarValue(); }
  std::string box(const char* tag) { return hg::get(handles()[tag], "String").str(); }
};

TEST_F(RoundedCorners, ArmingOpensTheWindowWithThePreviewOfItsShape) {
  armarFiguraRedondeada("dibujarRectanguloc");
  const hg::Handle w = programState().redond_fig;
  EXPECT_EQ(programState().OpEnDibujo, "dibujarRectanguloc");
  EXPECT_EQ(status(), "<LEYENDADIBUJARRECTANGULOCURVO>");
  EXPECT_EQ(hg::get(w, "Name").str(), "Rounded rectangle");
  EXPECT_TRUE(on(w, "Visible"));
  EXPECT_EQ(hg::get(w, "Position"), pref("POSredondeadas"));
  EXPECT_EQ(hg::get(w, "KeyPressFcn").str(), "k72('teclazo')");
  EXPECT_EQ(hg::get(previewRect(), "Position"), Value::row({0.1, 0.2, 0.8, 0.6}));
  EXPECT_EQ(curvature(), Value::row({0.1, 0.1}));
  EXPECT_EQ(box("text1"), "<CurvaturaHorizontal>");

  // Changed curvatures go back to 0.1 when the other shape is chosen; the preview is a square.
  hg::sliderMoved(handles()["slider1"], 0.7);
  hg::editCommitted(handles()["edit2"], "0.9");
  armarFiguraRedondeada("dibujarCuadradoc");
  EXPECT_EQ(programState().redond_fig, w);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarCuadradoc");
  EXPECT_EQ(hg::get(w, "Name").str(), "Rounded square");
  EXPECT_EQ(hg::get(previewRect(), "Position"), Value::row({0.1, 0.1, 0.8, 0.8}));
  EXPECT_EQ(curvature(), Value::row({0.1, 0.1}));
  EXPECT_EQ(slider("slider1"), 0.1);
  EXPECT_EQ(slider("slider2"), 0.1);
  EXPECT_EQ(box("edit1"), "0.1");
  EXPECT_EQ(box("edit2"), "0.1");
}

TEST_F(RoundedCorners, EditBoxesAcceptOnlyNumbersFromZeroToOne) {
  armarFiguraRedondeada("dibujarRectanguloc");
  struct Case {
    const char* edit;
    const char* text;
    bool accepted;
  };
  const std::vector<Case> cases = {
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
    if (!c.accepted)
      user.then("read the error", [&] { shown = test::shownTexts(); }).press("OKButton");
    hg::editCommitted(handles()[c.edit], c.text);
    EXPECT_EQ(user.pending(), 0u);
    if (c.accepted) {
      const double v = std::stod(c.text);
      EXPECT_EQ(slider(sliderTag), v);
      EXPECT_EQ(curvature().number(index - 1), v);
      EXPECT_EQ(curvature().number(2 - index), before.number(2 - index));
    } else {
      EXPECT_NE(shown.find("<ERRORCurvatura>"), std::string::npos);
      EXPECT_EQ(slider(sliderTag), sliderBefore);
      EXPECT_EQ(curvature(), before);
      EXPECT_EQ(std::stod(box(c.edit)), sliderBefore);  // the box shows the value in use
    }
  }
}

TEST_F(RoundedCorners, SlidersWriteTheirValuesIntoTheBoxesAndThePreview) {
  armarFiguraRedondeada("dibujarRectanguloc");
  hg::sliderMoved(handles()["slider2"], 0.3);
  EXPECT_EQ(std::stod(box("edit2")), 0.3);
  EXPECT_EQ(curvature(), Value::row({0.1, 0.3}));
  hg::sliderMoved(handles()["slider1"], 0.87);
  EXPECT_EQ(std::stod(box("edit1")), 0.87);
  EXPECT_EQ(curvature(), Value::row({0.87, 0.3}));
}

TEST_F(RoundedCorners, TheRubberRectangleTakesTheSlidersAndCerrarOrTheCloseBoxEndIt) {
  StubEditor editor;
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cerrar");
    armarFiguraRedondeada("dibujarRectanguloc");
    const hg::Handle w = programState().redond_fig;
    hg::set(programState().fig, "WindowButtonMotionFcn", Value("k72motion"));
    hg::editCommitted(handles()["edit1"], "0.5");
    hg::sliderMoved(handles()["slider2"], 0.25);
    editor.corner = {354102.5, 6170233.25};
    hg::set(programState().ax,
            {{"XLim", Value::row({354090, 354130})}, {"YLim", Value::row({6170220, 6170260})}});
    hg::mouseMotion(programState().fig, 300, 300);
    ASSERT_TRUE(hg::ishandle(editor.rubber));
    EXPECT_EQ(hg::get(editor.rubber, "Curvature"), Value::row({0.5, 0.25}));

    hg::set(w, "Position", Value::row({0.25, 0.35, 0.4, 0.2}));
    if (closeBox)
      hg::closeRequest(w);
    else
      hg::controlActivated(handles()["pushbutton1"]);
    EXPECT_FALSE(hg::ishandle(w));
    EXPECT_EQ(programState().OpEnDibujo, "");
    EXPECT_EQ(figText("WindowButtonMotionFcn"), "coords");
    EXPECT_EQ(editor.rubber, 0);
    EXPECT_TRUE(editor.corner.empty());
    EXPECT_TRUE(hg::findall(programState().ax, hg::Query().type(hg::Type::Rectangle)).empty());
    EXPECT_EQ(pref("POSredondeadas"), Value::row({0.25, 0.35, 0.4, 0.2}));
    EXPECT_EQ(status(), "<LEYENDAtareaCulminada>");
    // A motion after the end reads no window.
    hg::mouseMotion(programState().fig, 310, 310);
    EXPECT_TRUE(console.empty());
  }
}

TEST_F(RoundedCorners, WithoutTheEditorsRoutineTheWindowEndsTheModeItself) {
  armarFiguraRedondeada("dibujarCuadradoc");
  hg::set(programState().fig, "WindowButtonMotionFcn", Value("k72motion"));
  hg::closeRequest(programState().redond_fig);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(figText("WindowButtonMotionFcn"), "coords");
  EXPECT_EQ(figText("WindowButtonDownFcn"), "k72down");
  EXPECT_EQ(figText("Pointer"), "crosshair");
  EXPECT_EQ(menuredondeadas().window(), hg::kRoot);
}

}  // namespace
}  // namespace calvian::properties
