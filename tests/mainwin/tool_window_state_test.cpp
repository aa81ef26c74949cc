/*
 * Checks which controls of the tool windows are enabled, shown and filled in at two moments: after
 * inicializoBotones, which puts the windows in their starting state, and after haySeleccionados,
 * which adjusts them to the selected points and the drawn results. Both take their input from
 * shared state: programState(), toolWindows(), contourState() and volumesState(). The tests
 * therefore set that state first, call inicializoBotones, add data where the case needs it, and
 * then call haySeleccionados. Results are read back from the controls by window and tag.
 */
#include "mainwin/tool_window_state.h"

#include <gtest/gtest.h>

#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "program_test_support.h"
#include "state/contour_state.h"
#include "state/volumes_state.h"
#include "tool_window_fixtures.h"

namespace calvian {
namespace {

using dialogs::GuiHandles;
using val::Value;

// The tool windows as stand-ins, a main window with three survey layers and a drawing, and the
// lamp pictures.
class ToolWindowStateTest : public test::ProgramTest {
 protected:
  // The texts come from the program's own language file, so expected labels are looked up through
  // texto() and not written out here.
  ToolWindowStateTest() {
    ProgramState& s = programState();
    s.TEXTOS = englishTexts();
    s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    s.ax = hg::create(hg::Type::Axes, s.fig);
    // Layer numbers in the settings count from 1 in this list: 1 is "Levantamiento 2019", 2 is
    // "Bordes" and 3 is "Cotas".
    hg::setappdata(s.fig, "layers",
                   Value::cellRow({Value("Levantamiento 2019"), Value("Bordes"), Value("Cotas")}));
    s.valoresPorDefecto = Value::structure();
    for (const char* f : {"layer", "layerCNivel", "layerDesmonte", "layerPerfiles"})
      s.valoresPorDefecto.setField(f, Value(1.0));
    s.valoresPorDefecto.setField("CNtipo", Value(1.0));
    s.IMAGENES = Value::structure();
    // Two pictures of 2 by 2 pixels with 3 colour values, 12 numbers each. They differ in
    // brightness so that comparing CData tells which one a lamp shows.
    s.IMAGENES.setField("encendida", Value::array({2, 2, 3}, std::vector<double>(12, 1.0)));
    s.IMAGENES.setField("apagada", Value::array({2, 2, 3}, std::vector<double>(12, 0.25)));
    test::makeToolWindows();
  }
  static GuiHandles of(hg::Handle w) { return GuiHandles::of(w); }
  static bool on(hg::Handle w, const char* tag) {
    return hg::get(of(w)[tag], "Enable").isText("on");
  }
  static bool shown(hg::Handle w, const char* tag) {
    return hg::get(of(w)[tag], "Visible").isText("on");
  }
  static std::string text(hg::Handle w, const char* tag) {
    return hg::get(of(w)[tag], "String").str();
  }
  // The list must have at least one row, since front() on an empty vector is undefined.
  static std::string firstRow(hg::Handle w, const char* tag) {
    return hg::get(of(w)[tag], "String").cellTexts().front();
  }
  // Data points of a survey: one-vertex lines with their elevation, owners of the selection.
  void selectPoints(bool highlighted) {
    // The third point repeats the first but has a line of its own, so the selection holds two
    // owners at the same place.
    ProgramState& s = programState();
    const double pts[][3] = {{6284511.37, 5718903.12, 412.8},
                             {6284519.04, 5718897.65, 413.4},
                             {6284511.37, 5718903.12, 412.8}};
    std::vector<DataRow> rows;
    for (const auto& p : pts) {
      const hg::Handle h =
          hg::create(hg::Type::Line, s.ax,
                     {{"XData", Value(p[0])}, {"YData", Value(p[1])}, {"ZData", Value(p[2])}});
      rows.push_back({p[0], p[1], p[2], h});
    }
    // The choice has to be made before the next line, which takes the first owner from the chosen
    // data. That owner alone is switched; the other lines keep their default.
    s.chooseData(DataRows(std::move(rows)));
    hg::set(s.puntosDatoMDT.owners().front(), "Selected", Value(highlighted ? "on" : "off"));
  }
  // The line needs no coordinates: the cases that use it differ in the tag of what is drawn.
  void drawTagged(const char* tag) {
    hg::create(hg::Type::Line, programState().ax, {{"Tag", tag}});
  }
};

// Leaves traces of an earlier job in the controls and settings, runs inicializoBotones once and
// checks that the traces are gone, apart from the contour line types, which must stay.
TEST_F(ToolWindowStateTest, ANewJobPutsEveryWindowInItsStartingState) {
  ToolWindowsState& t = toolWindows();
  // These two fields are reset differently: edit1 must come back empty and edit4 must show the
  // text ValorDeAlcance.
  hg::set(of(t.cniv_fig)["edit1"], "String", Value("410"));
  hg::set(of(t.cniv_fig)["edit4"], "String", Value("125.5"));
  contourState().TipoLineas = Value::structure();
  contourState().TipoLineas.setField("LineWidth", Value::row({2, 3}));
  contourState().ejemploTipoLineas = Value::structure();
  contourState().ejemploTipoLineas.setField("Color", Value::row({0, 0.5, 1}));
  // With no profile layer set, the value of layer has to be copied. It is 2 here, unlike the other
  // role layers at 1, so a fallback to the first layer would not pass.
  programState().valoresPorDefecto.removeField("layerPerfiles");
  programState().valoresPorDefecto.setField("layer", Value(2.0));
  // This button must end up disabled, which shows that the call switches controls off as well as
  // on.
  hg::set(of(t.perf_fig)["pushbutton3"], "Enable", Value("on"));
  inicializoBotones();

  // A sample of controls from each window with the state expected before any data is selected. The
  // tag is printed on failure, but the same tag can occur in more than one window.
  struct Row {
    hg::Handle window;
    const char* tag;
    bool enabled;
  };
  const Row rows[] = {{t.cniv_fig, "radiobutton1", false}, {t.cniv_fig, "edit1", false},
                      {t.cniv_fig, "pushbutton4", false},  {t.cniv_fig, "pushbutton22", true},
                      {t.vol_fig, "popupmenu2", false},    {t.vol_fig, "pushbutton5", false},
                      {t.vol_fig, "radiobutton2", true},   {t.perf_fig, "pushbutton3", false},
                      {t.perf_fig, "pushbutton17", false}, {t.perf_fig, "pushbutton4", true},
                      {t.mdt_fig, "pushbutton1", true},    {t.mdt_fig, "text1", true},
                      {t.mdt_fig, "pushbutton14", false},  {t.mdt_fig, "radiobutton16", false},
                      {t.acot_fig, "checkbox3", false},    {t.acot_fig, "checkbox4", false}};
  for (const Row& r : rows) EXPECT_EQ(on(r.window, r.tag), r.enabled) << r.tag;
  for (hg::Handle w : {t.vol_fig, t.perf_fig, t.mdt_fig}) {
    EXPECT_EQ(text(w, "pushbutton1"), texto("Definir"));
    EXPECT_FALSE(shown(w, "togglebutton1"));
  }
  // In the contour window the "Definir" label is on pushbutton10, not on pushbutton1 as in the
  // other three, so it is checked outside the loop.
  EXPECT_EQ(text(t.cniv_fig, "pushbutton10"), texto("Definir"));
  EXPECT_FALSE(shown(t.cniv_fig, "togglebutton1"));
  EXPECT_FALSE(shown(t.cniv_fig, "popupmenu6"));
  EXPECT_EQ(text(t.cniv_fig, "edit1"), "");
  EXPECT_EQ(text(t.cniv_fig, "edit4"), texto("ValorDeAlcance"));
  EXPECT_EQ(hg::get(of(t.cniv_fig)["radiobutton4"], "Value").number(0), 1);
  EXPECT_EQ(hg::get(of(t.acot_fig)["checkbox3"], "Value").number(0), 1);

  // Layer lists: the role layer's name, then the rest of the language list.
  const std::vector<std::string> donde = textoValue("LAYERDonde").cellTexts();
  for (auto [w, tag] :
       {std::pair{t.cniv_fig, "radiobutton1"}, std::pair{t.vol_fig, "popupmenu2"}}) {
    const std::vector<std::string> list = hg::get(of(w)[tag], "String").cellTexts();
    ASSERT_EQ(list.size(), donde.size());
    EXPECT_EQ(list[0], "Levantamiento 2019");
    EXPECT_EQ(list[1], donde[1]);
  }
  // A missing profile role layer is made from `layer`.
  EXPECT_EQ(programState().valoresPorDefecto.field("layerPerfiles").number(0), 2);
  // Layer 2 of the list, by way of the copied setting.
  EXPECT_EQ(firstRow(t.perf_fig, "popupmenu3"), "Bordes");
  // The contour line types the user built are kept for the whole run.
  EXPECT_EQ(contourState().TipoLineas.field("LineWidth"), Value::row({2, 3}));
  EXPECT_EQ(contourState().ejemploTipoLineas.field("Color"), Value::row({0, 0.5, 1}));
}

// The list has three layers, so 7 is far outside and 4 is the first number past the end; both must
// give the name of layer 1 and not read beyond the list.
TEST_F(ToolWindowStateTest, ARoleLayerBeyondTheListMeansLayerOne) {
  programState().valoresPorDefecto.setField("layerDesmonte", Value(7.0));
  programState().valoresPorDefecto.setField("layerPerfiles", Value(4.0));
  inicializoBotones();
  EXPECT_EQ(firstRow(toolWindows().vol_fig, "popupmenu2"), "Levantamiento 2019");
  EXPECT_EQ(firstRow(toolWindows().perf_fig, "popupmenu3"), "Levantamiento 2019");
  EXPECT_EQ(hg::get(of(toolWindows().acot_fig)["checkbox3"], "Value").number(0), 1);
}

// Here haySeleccionados runs with nothing selected. Controls that need points stay off, while
// those that work without data come on, some of which inicializoBotones had just disabled.
TEST_F(ToolWindowStateTest, WithoutSelectedPointsOnlyTheDataFreeControlsAreEnabled) {
  ToolWindowsState& t = toolWindows();
  inicializoBotones();
  haySeleccionados();  // no data objects at all: nothing fails, the lamps stay hidden
  for (const char* tag : {"popupmenu1", "popupmenu2", "pushbutton2", "text5", "pushbutton5"})
    EXPECT_FALSE(on(t.vol_fig, tag)) << tag;
  EXPECT_TRUE(on(t.vol_fig, "radiobutton3"));
  // The layer choice radiobutton1 and the field edit1 are disabled after inicializoBotones alone,
  // so it is the second call that enables them.
  for (const char* tag : {"radiobutton1", "radiobutton7", "edit1", "pushbutton12", "popupmenu1"})
    EXPECT_TRUE(on(t.cniv_fig, tag)) << tag;
  EXPECT_FALSE(on(t.cniv_fig, "pushbutton4"));
  for (const char* tag : {"popupmenu3", "radiobutton4", "pushbutton5"})
    EXPECT_TRUE(on(t.perf_fig, tag)) << tag;
  EXPECT_TRUE(on(t.mdt_fig, "popupmenu1"));
  EXPECT_FALSE(on(t.mdt_fig, "pushbutton14"));
  // The dimension window does not depend on the selection: both boxes come on without any points.
  EXPECT_TRUE(on(t.acot_fig, "checkbox3") && on(t.acot_fig, "checkbox4"));
  for (hg::Handle w : {t.vol_fig, t.perf_fig, t.mdt_fig, t.cniv_fig})
    EXPECT_FALSE(shown(w, "togglebutton1"));
  // The label changes from "Definir" to "Redefinir" even though no point is selected.
  EXPECT_EQ(text(t.mdt_fig, "pushbutton1"), texto("Redefinir"));
}

// Points are selected in each case, so what varies is the method, the drawn tags and the region.
// Contours need lines of the current method, cuts and drops need their own tags, and the volume
// controls follow the region.
TEST_F(ToolWindowStateTest, SelectedPointsEnableByMethodRegionAndDrawnResults) {
  struct Case {
    const char* name;
    double method;
    std::vector<const char*> drawn;
    bool region;
    bool contours, cuts, drops, volume;
  };
  // Cubic lines count under method 1 but not under method 2, which looks for Hkrigeado. The last
  // case uses longer relatives of desmonte and Gota, so a test for part of a tag would wrongly
  // enable cuts and drops.
  const Case cases[] = {
      {"cubic, its lines", 1, {"Hcubico"}, false, true, false, false, false},
      {"kriging, cubic lines", 2, {"Hcubico"}, true, false, false, false, true},
      {"kriging, its lines", 2, {"Hkrigeado"}, true, true, false, false, true},
      {"linear, cuts and drops", 3, {"H_TIN", "desmonte", "Gota"}, false, true, true, true, false},
      {"old tags enable nothing", 3, {"HDesmontes", "Gotas"}, false, false, false, false, false},
  };
  ProgramState& s = programState();
  ToolWindowsState& t = toolWindows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one object world, so the lines and the selection of the previous case are
    // removed first; a leftover Hcubico or Gota line would affect the next result.
    hg::deleteObjects(hg::children(s.ax));
    s.clearData();
    s.valoresPorDefecto.setField("CNtipo", Value(c.method));
    // The values fill the matrix by columns: three x coordinates, then three y coordinates, one
    // corner in each row. The empty Value in the other branch clears the region of the case
    // before.
    volumesState().regionIntegrationBorder =
        c.region ? Value::matrix(3, 2, {6284500, 6284530, 6284512, 5718890, 5718895, 5718920})
                 : Value();
    // Starts each case from the same control states, so that something enabled earlier cannot pass
    // for a result of this one.
    inicializoBotones();
    selectPoints(false);
    for (const char* tag : c.drawn) drawTagged(tag);
    haySeleccionados();
    // Selected points alone are enough for these controls, whatever the method, the drawing or the
    // region.
    EXPECT_TRUE(on(t.mdt_fig, "pushbutton14") && on(t.mdt_fig, "radiobutton1"));
    EXPECT_EQ(on(t.mdt_fig, "radiobutton2"), c.contours);
    EXPECT_EQ(on(t.mdt_fig, "radiobutton3"), c.cuts);
    EXPECT_EQ(on(t.mdt_fig, "radiobutton16"), c.drops);
    EXPECT_TRUE(on(t.vol_fig, "popupmenu2") && on(t.vol_fig, "pushbutton2"));
    // The kriging case with cubic lines has a region but no usable contours, and these two must
    // still be on: the volume does not wait for contour lines.
    EXPECT_EQ(on(t.vol_fig, "pushbutton5"), c.volume);
    EXPECT_EQ(on(t.vol_fig, "radiobutton1"), c.volume);
  }
}

// Compared with the empty selection, where the lamps stay hidden, any selected data makes them
// visible; the first owner's Selected property then decides their state.
TEST_F(ToolWindowStateTest, TheLampsShowWhetherTheFirstDataPointIsHighlighted) {
  ToolWindowsState& t = toolWindows();
  // The second pass runs on the same windows with the opposite state, so each lamp must change and
  // not merely keep what it was given first.
  for (bool highlighted : {true, false}) {
    programState().clearData();
    inicializoBotones();
    selectPoints(highlighted);
    haySeleccionados();
    for (hg::Handle w : {t.vol_fig, t.cniv_fig, t.perf_fig, t.mdt_fig}) {
      const hg::Handle lamp = of(w)["togglebutton1"];
      EXPECT_TRUE(hg::get(lamp, "Visible").isText("on"));
      // Value and picture change together: a highlighted first point gives 0 with "apagada", and
      // one that is not highlighted gives 1 with "encendida".
      EXPECT_EQ(hg::get(lamp, "Value").number(0), highlighted ? 0 : 1);
      EXPECT_EQ(hg::get(lamp, "CData"),
                programState().IMAGENES.field(highlighted ? "apagada" : "encendida"));
    }
  }
}

}  // namespace
}  // namespace calvian
