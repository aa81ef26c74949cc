#include "properties/menuacotaciones_export.h"

#include <gtest/gtest.h>

#include "mainwin/tool_window_state.h"
#include "mainwin/traducir_textos.h"
#include "properties/menuredondeadas_export.h"
#include "properties/option_window_services.h"
#include "properties/style_pictures.h"
#include "properties_fixture.h"

namespace calvian::properties {
namespace {

using dialogs::GuiHandles;
using val::Value;

// A 4 x 6 picture (not square) whose red channel is full in the first column, green full in the
// second and all three full (white) in the third.
Value stylePicture(double shade) {
  std::vector<double> v(4 * 6 * 3, shade);
  for (int r = 0; r < 4; ++r) {
    v[r + 4 * 0] = 1;            // red, column 1
    v[24 + r + 4 * 1] = 1;       // green, column 2
    for (int k = 0; k < 3; ++k)  // white, column 3
      v[24 * k + r + 4 * 2] = 1;
  }
  return Value::array({4, 6, 3}, v);
}

class Acotaciones : public PropertiesTest {
 protected:
  Acotaciones() {
    Value img = Value::structure();
    for (int k = 1; k <= 3; ++k) img.setField("Xplorer" + std::to_string(k), stylePicture(0.1 * k));
    propertiesState().IMG = img;
    // As the start-up makes it: hidden, then placed, with the tool windows' close request.
    w = menuacotaciones().open({{"Visible", "off"},
                                {"name", "Acotaciones"},
                                {"tag", "menuacotaciones"},
                                {"units", "normalized"},
                                {"resize", "on"},
                                {"position", Value::row({-3, -3, 0.51, 0.2})}});
    hg::set(w, {{"position", pref("POSmenuacotaciones")}, {"CloseRequestFcn", "cerrarfigs"}});
    h = GuiHandles::of(w);
    hg::set(programState().fig, "WindowButtonUpFcn", Value("soltar"));
  }
  void press(const char* tag) { hg::controlActivated(h[tag]); }
  Value picture(int style, bool dim) {
    const Value prepared = preparedPicture(stylePicture(0.1 * style), hg::get(w, "Color"));
    return dim ? dimmedPicture(prepared) : prepared;
  }
  // A tooltip of the explorer, as the explorer makes it: its text, then its box.
  void makeTooltip() {
    const hg::Handle ax = programState().ax;
    editorState().xplorador = {
        hg::create(hg::Type::Text, ax, {{"String", "Z 512.3"}, {"Tag", "xplorador"}}),
        hg::create(hg::Type::Rectangle, ax, {{"Tag", "xplorador"}})};
  }

  hg::Handle w = 0;
  GuiHandles h;
};

TEST_F(Acotaciones, MadeHiddenAsAToolWindowWithSwitchesOffUntilDataArrive) {
  EXPECT_EQ(programState().acot_fig, w);
  EXPECT_FALSE(on(w, "Visible"));
  EXPECT_EQ(hg::get(w, "Tag").str(), "menuacotaciones");
  EXPECT_EQ(hg::get(h["checkbox3"], "Value").scalarValue(), 1);
  EXPECT_EQ(hg::get(h["checkbox4"], "Value").scalarValue(), 0);
  EXPECT_FALSE(on(h["checkbox3"]) || on(h["checkbox4"]) || on(h["pushbutton3"]));
  EXPECT_FALSE(on(h["textosecuencial"]) || on(h["text2"]));
  EXPECT_EQ(hg::get(h["text1"], "String").str(), "<Textos>");
  // The style button shows style 1 dimmed, sized to the picture: 6 columns wide, 4 rows high.
  EXPECT_EQ(hg::get(h["pushbutton3"], "CData"), picture(1, true));
  EXPECT_EQ(hg::get(h["pushbutton3"], "String").str(), "");
  const hg::PixelRect px = hg::pixelPosition(h["pushbutton3"]);
  EXPECT_NEAR(px.w, 6, 1e-9);
  EXPECT_NEAR(px.h, 4, 1e-9);
  EXPECT_TRUE(hg::get(h["pushbutton3"], "Units").isText("normalized"));

  haySeleccionados();
  EXPECT_TRUE(on(h["checkbox3"]) && on(h["checkbox4"]));
  inicializoBotones();
  EXPECT_FALSE(on(h["checkbox3"]) || on(h["checkbox4"]));
  EXPECT_EQ(hg::get(h["checkbox3"], "Value").scalarValue(), 1);
  traducirTextos();
  EXPECT_EQ(hg::get(w, "Name").str(), "<VENTANAACOTACIONES>");
  EXPECT_EQ(hg::get(h["checkbox4"], "String").str(), "<InsertarElevacion>");
  EXPECT_EQ(hg::get(h["pushbutton3"], "TooltipString").str(), "<TTAcotMuestra>");
}

TEST_F(Acotaciones, ModeSwitchesBehaveAsAPairAndSetTheEditor) {
  struct Case {
    std::vector<const char*> presses;
    bool textMode;
    bool numberingEnabled;  // text2 and textosecuencial
  };
  const std::vector<Case> cases = {
      {{"checkbox4"}, false, false},                          // tick elevation
      {{"checkbox3"}, false, false},                          // untick text
      {{"checkbox4", "checkbox3"}, true, false},              // tick text
      {{"checkbox4", "checkbox4"}, true, false},              // untick elevation
      {{"checkbox1", "checkbox4", "checkbox3"}, true, true},  // numbering comes back
      {{"checkbox1", "checkbox1", "checkbox4", "checkbox4"}, true, false},
  };
  for (const Case& c : cases) {
    inicializoBotones();
    hg::set(h["checkbox1"], "Value", Value(0.0));
    hg::set(h["text2"], "Enable", Value("off"));
    hg::set(h["textosecuencial"], "Enable", Value("off"));
    haySeleccionados();
    std::string trace;
    for (const char* tag : c.presses) {
      press(tag);
      trace += std::string(tag) + " ";
    }
    SCOPED_TRACE(trace);
    const bool text = c.textMode;
    EXPECT_EQ(programState().OpEnDibujo, text ? "dibujarAcotaciones" : "xplorar");
    EXPECT_EQ(figText("WindowButtonDownFcn"), "k72down");
    EXPECT_EQ(figText("WindowButtonMotionFcn"), text ? "k72motion" : "xplore");
    EXPECT_EQ(figText("WindowButtonUpFcn"), "soltar");
    EXPECT_EQ(figText("Pointer"), text ? "crosshair" : "fullcrosshair");
    EXPECT_EQ(status(), text ? "<LEYENDADIBUJARACOTACIONES>" : "<xplorador>");
    EXPECT_EQ(hg::get(h["checkbox3"], "Value").scalarValue(), text ? 1 : 0);
    EXPECT_EQ(hg::get(h["checkbox4"], "Value").scalarValue(), text ? 0 : 1);
    EXPECT_EQ(on(h["pushbutton3"]), !text);
    for (const char* tag : {"checkbox1", "acotdistcheckbox", "textoingresado", "text1"})
      EXPECT_EQ(on(h[tag]), text) << tag;
    EXPECT_EQ(on(h["text2"]), c.numberingEnabled);
    EXPECT_EQ(on(h["textosecuencial"]), c.numberingEnabled);
    EXPECT_EQ(hg::get(h["pushbutton3"], "CData"), picture(1, text));
  }
}

TEST_F(Acotaciones, CloseAndTheCloseBoxEndTheModeAndOnlyHide) {
  haySeleccionados();
  hg::set(w, "Visible", Value("on"));
  press("checkbox4");
  makeTooltip();
  hg::set(w, "Position", Value::row({0.11, 0.22, 0.5, 0.2}));
  press("cerrar");
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(figText("WindowButtonDownFcn"), "k72down");
  EXPECT_EQ(figText("WindowButtonMotionFcn"), "coords");
  EXPECT_EQ(figText("WindowButtonUpFcn"), "");
  EXPECT_EQ(figText("Pointer"), "crosshair");
  EXPECT_EQ(status(), "<LEYENDAtareaCulminada>");
  EXPECT_FALSE(on(editorState().xplorador[0], "Visible"));
  EXPECT_FALSE(on(w, "Visible"));
  EXPECT_TRUE(hg::ishandle(w));
  EXPECT_EQ(pref("POSmenuacotaciones"), Value::row({0.11, 0.22, 0.5, 0.2}));

  // The close box goes through cerrarfigs: the mode ends, without a tooltip and without a
  // message, and the place is not stored.
  editorState().xplorador.clear();
  hg::set(w, "Visible", Value("on"));
  press("checkbox3");
  hg::set(w, "Position", Value::row({0.3, 0.3, 0.5, 0.2}));
  hg::closeRequest(w);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(figText("WindowButtonDownFcn"), "");
  EXPECT_EQ(figText("WindowButtonMotionFcn"), "coords");
  EXPECT_EQ(status(), "<LEYENDAtareaCulminada>");
  EXPECT_FALSE(on(w, "Visible"));
  EXPECT_TRUE(hg::ishandle(w));
  EXPECT_EQ(pref("POSmenuacotaciones"), Value::row({0.11, 0.22, 0.5, 0.2}));
  EXPECT_TRUE(console.empty());

  // Hidden, it leaves another drawing mode alone; the other tool windows and the rounded-corner
  // window are hidden, not deleted.
  armarFiguraRedondeada("dibujarRectanguloc");
  programState().cniv_fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Name", "curvas"}});
  hg::closeRequest(w);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarRectanguloc");
  for (hg::Handle other : {programState().redond_fig, programState().cniv_fig}) {
    EXPECT_TRUE(hg::ishandle(other));
    EXPECT_FALSE(on(other, "Visible"));
  }
}

TEST_F(Acotaciones, StyleButtonCyclesTheStoredStyleAndTheTooltipBox) {
  haySeleccionados();
  press("checkbox4");
  struct Case {
    double stored;
    int next;
    bool tooltip;
  };
  for (const Case& c : std::vector<Case>{
           {1, 2, true}, {2, 3, true}, {3, 1, true}, {4, 2, true}, {3, 1, false}, {2, 3, false}}) {
    SCOPED_TRACE(c.stored);
    editorState().xplorador.clear();
    if (c.tooltip) makeTooltip();
    programState().valoresPorDefecto.setField("XplorerStyle", Value(c.stored));
    press("pushbutton3");
    EXPECT_EQ(pref("XplorerStyle").scalarValue(), c.next);
    EXPECT_EQ(hg::get(h["pushbutton3"], "CData"), picture(c.next, false));
    if (c.tooltip) {
      const double k = c.next == 3 ? 0.25 : 0;
      EXPECT_EQ(hg::get(editorState().xplorador[1], "Curvature"), Value::row({k, k}));
    }
  }
  EXPECT_TRUE(console.empty());
}

TEST_F(Acotaciones, TheButtonsTwoLooksNeverDrift) {
  haySeleccionados();
  press("checkbox4");
  press("pushbutton3");  // style 2 shown from now on
  const Value bright = picture(2, false), dim = picture(2, true);
  // The prepared picture: white and the full channels take the window's colour.
  const Value color = hg::get(w, "Color");
  EXPECT_EQ(bright.number(0), color.number(0));       // full red, column 1
  EXPECT_EQ(bright.number(24 + 4), color.number(1));  // full green, column 2
  EXPECT_EQ(bright.number(48 + 8), color.number(2));  // white, column 3
  EXPECT_NEAR(bright.number(12), 0.2, 1e-12);         // an ordinary value stays
  for (int round = 0; round < 25; ++round) {
    press(round % 3 == 0 ? "checkbox3" : "checkbox4");
    // The contour window ticks the elevation switch without its callback.
    if (round % 5 == 0) verSiHabilitoAcotaciones(true);
    const bool enabled = on(h["pushbutton3"]);
    EXPECT_EQ(hg::get(h["pushbutton3"], "CData"), enabled ? bright : dim) << round;
  }
  verSiHabilitoAcotaciones(false);
  EXPECT_FALSE(on(h["checkbox4"]));
  EXPECT_EQ(hg::get(h["checkbox4"], "Value").scalarValue(), 0);
}

TEST_F(Acotaciones, TheRealPicturesComeFromTheIconFile) {
  ::setenv("CALVIAN_SHARE", CALVIAN_SHARE, 1);
  propertiesState().IMG = Value();
  for (int k = 1; k <= 3; ++k) {
    const Value p = xplorerPicture(k);
    ASSERT_EQ(p.dims().size(), 3u) << k;
    EXPECT_EQ(p.dims()[0], 40u);
    EXPECT_EQ(p.dims()[1], 60u);
  }
  EXPECT_NE(xplorerPicture(1), xplorerPicture(3));
}

}  // namespace
}  // namespace calvian::properties
