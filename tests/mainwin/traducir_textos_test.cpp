/*
 * Switches the program between its Spanish and English texts and checks that the open tool windows
 * follow. The fixture fills the shared program state with texts, layers and defaults and makes the
 * tool windows; switchTo then replaces the texts and calls traducirTextos, which takes both the
 * language and the windows from shared state. Expected values are looked up by key after the
 * switch, so the same checks serve either language. Other tests cover what a switch must keep,
 * reset or skip.
 */
#include "mainwin/traducir_textos.h"

#include <gtest/gtest.h>

#include "mainwin/make_menu.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/object_api.h"
#include "program_test_support.h"
#include "tool_window_fixtures.h"

namespace calvian {
namespace {

using dialogs::GuiHandles;
using val::Value;

// The code picks the file, so "ES" loads ES.mat, which must hold a TEXTOS variable. The result is
// copied out within the return statement, while the loaded variables, a temporary, still exist.
Value textsOf(const char* code) {
  return *val::findVariable(
      val::loadMat(std::filesystem::path(CALVIAN_SHARE) / (std::string(code) + ".mat")), "TEXTOS");
}

// Layer defaults count from 1: layerCNivel = 2 means "Bordes". No layerPerfiles is set here, which
// lets a test see the switch create it.
class TraducirTextosTest : public test::ProgramTest {
 protected:
  TraducirTextosTest() {
    ProgramState& s = programState();
    s.TEXTOS = englishTexts();
    s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    s.infoHandle = hg::create(hg::Type::Uicontrol, s.fig, {{"Style", "text"}});
    hg::setappdata(s.fig, "layers", Value::cellRow({Value("Levantamiento 2019"), Value("Bordes")}));
    s.valoresPorDefecto = Value::structure();
    s.valoresPorDefecto.setField("layer", Value(1.0));
    s.valoresPorDefecto.setField("layerCNivel", Value(2.0));
    s.valoresPorDefecto.setField("CNtipo", Value(1.0));
    s.valoresPorDefecto.setField("OrdenIntegracion", Value(5.0));
    test::makeToolWindows();
  }
  static hg::Handle control(hg::Handle w, const char* tag) { return GuiHandles::of(w)[tag]; }
  // List controls hold a cell of texts, others a plain text; for a list only the first entry is
  // returned, so the cell must not be empty.
  static std::string str(hg::Handle w, const char* tag) {
    const Value v = hg::get(control(w, tag), "String");
    return v.isCell() ? v.cellTexts().front() : v.str();
  }
  static std::string tip(hg::Handle w, const char* tag) {
    return hg::get(control(w, tag), "TooltipString").str();
  }
  static double value(hg::Handle w, const char* tag) {
    return hg::get(control(w, tag), "Value").number(0);
  }
  // Switches to a language as the language action does: its texts, then the switch.
  static void switchTo(const char* code) {
    programState().TEXTOS = textsOf(code);
    traducirTextos();
  }
};

// The second pass matters as much as the first: returning to English shows that the Spanish texts
// are replaced as well, not just the ones the windows were made with.
TEST_F(TraducirTextosTest, ToSpanishAndBackEveryWindowFollows) {
  ToolWindowsState& t = toolWindows();
  for (const char* code : {"ES", "EN"}) {
    SCOPED_TRACE(code);
    switchTo(code);
    const struct {
      hg::Handle window;
      const char* key;
    } names[] = {{t.acot_fig, "VENTANAACOTACIONES"},
                 {t.cniv_fig, "CNivelNombreFigura"},
                 {t.perf_fig, "PERFILESNombreFigura"},
                 {t.vol_fig, "VolNombreFigura"},
                 {t.mdt_fig, "MDTVentana"},
                 {t.figuraMDT, "MDTfiguraMDT"}};
    for (const auto& n : names) EXPECT_EQ(hg::get(n.window, "Name").str(), texto(n.key));
    // A null text or tooltip means that property is not compared for the control.
    const struct {
      hg::Handle window;
      const char* tag;
      const char* text;
      const char* tooltip;
    } rows[] = {{t.acot_fig, "checkbox4", "InsertarElevacion", "TTAcotElevacion"},
                {t.acot_fig, "textoingresado", nullptr, "TTAcotTextoIngresado"},
                {t.cniv_fig, "text13", "TiposDeLinea", nullptr},
                {t.cniv_fig, "pushbutton4", "Calcular", "TTCnivCalcular"},
                {t.cniv_fig, "radiobutton1", nullptr, "TTDonde"},
                {t.cniv_fig, "togglebutton1", nullptr, "TTEncendidaApagada"},
                {t.perf_fig, "text15", "PERFILESPaso", nullptr},
                {t.perf_fig, "pushbutton16", "Exportar", "TTPerfExportar"},
                {t.perf_fig, "listbox1", nullptr, "TTPerfExageracion"},
                {t.vol_fig, "radiobutton1", "DesmonteTerraplen", "TTVolDesmonte"},
                {t.vol_fig, "popupmenu5", "ListaReglasIntegracion", "TTVolRegla"},
                {t.vol_fig, "popupmenu3", "LAYERDonde", nullptr},
                {t.mdt_fig, "radiobutton16", "AnimarGotas", "TTCnivAnimarGota"},
                {t.mdt_fig, "slider1", nullptr, "TTMDEExageracion"}};
    for (const auto& r : rows) {
      SCOPED_TRACE(r.tag);
      if (r.text) {
        // Some keys, such as lists of choices, hold a cell, so the first entry is taken here just
        // as str() does for the control.
        const Value& v = textoValue(r.text);
        EXPECT_EQ(str(r.window, r.tag), v.isCell() ? v.cellTexts().front() : v.str());
      }
      if (r.tooltip) {
        EXPECT_EQ(tip(r.window, r.tag), texto(r.tooltip));
      }
    }
    // The 21 tools and the 23 menu items of the 3-D window.
    const Value tools = hg::getappdata(t.figuraMDT, "handles");
    EXPECT_EQ(hg::get(tools.field("dollyhv").number(0), "TooltipString").str(),
              texto("BTNMoveCameraHorizVert"));
    EXPECT_EQ(hg::get(tools.field("BTNToggleSceneLight").number(0), "TooltipString").str(),
              texto("BTNToggleSceneLight"));
    // Beyond the two tools compared exactly above, the check is only that no tool is left without
    // a tooltip.
    for (const std::string& f : test::viewerToolFields())
      EXPECT_NE(hg::get(tools.field(f).number(0), "TooltipString").str(), "") << f;
    const Value menus = hg::getappdata(t.figuraMDT, "menuHandles");
    for (const std::string& k : test::viewerMenuKeys()) {
      const hg::Handle item = menus.field(k).number(0);
      // Menu texts pass through menulabel before they reach the item, so the raw text is not what
      // the label is compared with. The accelerator has to read the same after either switch.
      EXPECT_EQ(hg::get(item, "Label").str(), menulabel(texto(k))) << k;
      EXPECT_EQ(hg::get(item, "Accelerator").str(), "q") << k;
    }
    EXPECT_EQ(hg::get(programState().infoHandle, "String").str(), texto("LEYENDABIENVENIDA"));
  }
  // Were both files to hold the same text, a window left in the old language would pass the checks
  // above; this shows that the two differ.
  EXPECT_NE(textsOf("ES").field("Calcular").str(), textsOf("EN").field("Calcular").str());
}

TEST_F(TraducirTextosTest, TheLongMenuKeyIsFoundUnderEitherName) {
  // The viewer is swapped before the switch because traducirTextos finds its windows through
  // toolWindows(). The menu field read below is the first 31 characters of the 35-character text
  // key, so the label must be found although the two names differ.
  toolWindows().figuraMDT = test::fixtureViewer(true);
  switchTo("ES");
  const Value menus = hg::getappdata(toolWindows().figuraMDT, "menuHandles");
  const hg::Handle item = menus.field("MENUTOOLSMoveHorizontallyVertic").number(0);
  EXPECT_EQ(hg::get(item, "Label").str(), menulabel(texto("MENUTOOLSMoveHorizontallyVertically")));
}

TEST_F(TraducirTextosTest, TellingRows) {
  ToolWindowsState& t = toolWindows();
  // The choices are moved off 1 before the switch, so a menu that is reset can be told from one
  // that keeps its choice.
  hg::set(control(t.cniv_fig, "popupmenu1"), "Value", Value(2.0));
  hg::set(control(t.perf_fig, "popupmenu1"), "Value", Value(2.0));
  hg::set(control(t.vol_fig, "popupmenu2"), "Value", Value(3.0));
  hg::set(control(t.perf_fig, "popupmenu3"), "Value", Value(2.0));
  hg::set(control(t.cniv_fig, "edit4"), "String", Value("125.5"));
  hg::set(control(t.cniv_fig, "edit5"), "String", Value("valor de la meseta"));
  switchTo("ES");
  // No point is selected yet, so the button offers to define; once seleccionados has an entry, the
  // second half of the test expects "Redefinir" instead.
  EXPECT_EQ(str(t.mdt_fig, "pushbutton1"), texto("Definir"));
  EXPECT_EQ(value(t.cniv_fig, "popupmenu1"), 1);  // back to CNtipo
  EXPECT_EQ(value(t.perf_fig, "popupmenu1"), 2);
  EXPECT_EQ(value(t.vol_fig, "popupmenu2"), 1);
  EXPECT_EQ(value(t.perf_fig, "popupmenu3"), 2);
  EXPECT_EQ(str(t.cniv_fig, "radiobutton1"), "Bordes");
  EXPECT_EQ(str(t.cniv_fig, "edit4"), "125.5");  // a typed range stays
  // Words in a field are replaced by the new language's text, whereas the number in edit4 is the
  // user's own input and survives.
  EXPECT_EQ(str(t.cniv_fig, "edit5"), texto("ValorDeMeseta"));
  // The label is the translated text with the default order from the fixture, 5, appended.
  EXPECT_EQ(str(t.vol_fig, "text11"), texto("OrdenIntegracion") + "5");
  // One text serves two buttons: each star becomes X for one and Y for the other. The assertion
  // makes sure there is a star to replace, since otherwise both tooltips would be equal and the
  // check would prove little.
  std::string x = texto("TTMDEEtiquetas"), y = x;
  ASSERT_NE(x.find('*'), std::string::npos);
  for (char& c : x)
    if (c == '*') c = 'X';
  for (char& c : y)
    if (c == '*') c = 'Y';
  EXPECT_EQ(tip(t.mdt_fig, "pushbutton3"), x);
  EXPECT_EQ(tip(t.mdt_fig, "pushbutton4"), y);
  // The profile window's missing role layer is made from `layer`.
  EXPECT_EQ(programState().valoresPorDefecto.field("layerPerfiles").number(0), 1);

  // One selected entry is enough to change the button text in these windows, while the tooltip
  // stays the same. The contour window has this button under another tag, pushbutton10, hence its
  // separate check.
  programState().seleccionados = {{6284511.37, 5718903.12, 412.8, 0}};
  switchTo("EN");
  for (hg::Handle w : {t.perf_fig, t.vol_fig, t.mdt_fig}) {
    EXPECT_EQ(str(w, "pushbutton1"), texto("Redefinir"));
    EXPECT_EQ(tip(w, "pushbutton1"), texto("TTDefinir"));
  }
  EXPECT_EQ(str(t.cniv_fig, "pushbutton10"), texto("Redefinir"));
}

// A reopened job with fewer layers: role layers beyond the list name layer 1, and the switch
// goes on to the last window.
TEST_F(TraducirTextosTest, RoleLayersBeyondTheListDoNotStopTheSwitch) {
  // The fixture has two layers, so index 9 lies past the end of the list.
  for (const char* f : {"layerCNivel", "layerPerfiles", "layerDesmonte"})
    programState().valoresPorDefecto.setField(f, Value(9.0));
  switchTo("ES");
  ToolWindowsState& t = toolWindows();
  EXPECT_EQ(str(t.perf_fig, "popupmenu3"), "Levantamiento 2019");
  EXPECT_EQ(str(t.vol_fig, "popupmenu2"), "Levantamiento 2019");
  EXPECT_EQ(hg::get(t.figuraMDT, "Name").str(), texto("MDTfiguraMDT"));
}

TEST_F(TraducirTextosTest, WindowsNotMadeYetAreSkipped) {
  // A default state drops the handles made by the fixture. The information text must still change,
  // which shows that absent windows do not end the switch early.
  toolWindows() = ToolWindowsState{};
  switchTo("ES");
  EXPECT_EQ(hg::get(programState().infoHandle, "String").str(), texto("LEYENDABIENVENIDA"));
}

}  // namespace
}  // namespace calvian
