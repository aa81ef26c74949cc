#include "app/layer_actions.h"

#include "dialogs/gui_handles.h"
#include "mainwin/layer_donde.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/events.h"
#include "started_program.h"

namespace calvian {
namespace {

using val::Value;

class LayersTest : public test::StartedProgramTest {
 protected:
  void SetUp() override {
    // Stand-ins for the contour, volume and profile windows: their layer choices.
    struct Stand {
      int order;
      hg::Handle ProgramState::*slot;
      const char* choice;
    };
    for (const Stand& s : {Stand{1, &ProgramState::cniv_fig, "radiobutton1"},
                           Stand{2, &ProgramState::perf_fig, "popupmenu3"},
                           Stand{3, &ProgramState::vol_fig, "popupmenu2"}}) {
      const std::string choice = s.choice;
      registerToolWindow(
          {s.order, "POSmenucnivel", "PROGRAMA", s.slot, [choice](const hg::PropList& pairs) {
             const hg::Handle w = hg::create(hg::Type::Figure, hg::kRoot, pairs);
             hg::create(hg::Type::Uicontrol, w, {{"Style", "popupmenu"}, {"Tag", choice}});
             dialogs::GuiHandles::collect(w).store(w);
             return w;
           }});
    }
    startProgram();
  }

  // Adds layers through the menu action.
  void add(const std::string& name) {
    user.type("Edit1", name).press("OK");
    k72("agregarLayer");
  }
  std::vector<std::string> names() const { return layerNames(); }
  double preference(const char* f) const {
    return programState().valoresPorDefecto.field(f).number(0);
  }
  std::string popUpShows() const {
    const hg::Handle p = hg::findall(fig(), hg::Query().tag("PopUpDeCapas")).front();
    const auto list = hg::get(p, "String").cellTexts();
    return list.at(static_cast<std::size_t>(hg::get(p, "Value").number(0)) - 1);
  }
  static std::string choiceShows(hg::Handle window, const char* tag) {
    const hg::Handle c = dialogs::GuiHandles::of(window)[tag];
    EXPECT_EQ(hg::get(c, "Value").number(0), 1);
    return hg::get(c, "String").cellTexts().front();
  }
  // Marks rows of the layer list (from 1) and presses OK.
  void markAndAccept(std::vector<int> rows) {
    for (int row : rows) user.press("lampara" + std::to_string(row));
    user.press("ok_btn");
  }
  double layerOf(hg::Handle h) const { return hg::get(h, "UserData").number(0); }
};

TEST_F(LayersTest, AddingRefusesAnExactRepeatOnly) {
  add("Roads");
  EXPECT_EQ(names(), (std::vector<std::string>{"Layer 1", "Roads"}));
  EXPECT_EQ(preference("layer"), 2);
  EXPECT_EQ(popUpShows(), "Roads");
  EXPECT_EQ(programState().layersVisibles, (std::vector<double>{1, 1}));

  add("Roads");
  EXPECT_EQ(names().size(), 2u);
  EXPECT_NE(test::shownTexts().find("A layer of that name exists already."), std::string::npos);
  add("roads");
  add("Roads ");
  EXPECT_EQ(names(), (std::vector<std::string>{"Layer 1", "Roads", "roads", "Roads "}));

  user.press("Cancel");
  k72("agregarLayer");
  EXPECT_EQ(names().size(), 4u);
}

TEST_F(LayersTest, RenamingKeepsNumberObjectsAndFlagAndRefusesATakenName) {
  add("Roads");
  add("Fences");
  const hg::Handle road = drawLine({352100.5, 352180.25}, {6178300.1, 6178410.9}, 2);
  const std::vector<double> flags = programState().layersVisibles;
  user.pick("listbox", 2).press("ok_btn").type("Edit1", "Streets").press("OK");
  k72("renombrarLayer");
  EXPECT_EQ(names(), (std::vector<std::string>{"Layer 1", "Streets", "Fences"}));
  EXPECT_EQ(layerOf(road), 2);
  EXPECT_EQ(programState().layersVisibles, flags);
  EXPECT_EQ(preference("layer"), 3);
  EXPECT_EQ(popUpShows(), "Fences");

  // A name another layer has is refused; the same name for the same layer is fine.
  user.pick("listbox", 2).press("ok_btn").type("Edit1", "Fences").press("OK");
  k72("renombrarLayer");
  EXPECT_EQ(names()[1], "Streets");
  user.pick("listbox", 2).press("ok_btn").type("Edit1", "Streets").press("OK");
  k72("renombrarLayer");
  EXPECT_EQ(names()[1], "Streets");
}

TEST_F(LayersTest, DeletingKeepsEveryOtherObjectOnItsNamedLayer) {
  for (const char* n : {"Roads", "Fences", "Houses", "Contours"}) add(n);
  const hg::Handle road = drawLine({352100.5, 352180.25}, {6178300.1, 6178410.9}, 2);
  const hg::Handle fence = drawLine({352101.5, 352170.0}, {6178301.3, 6178300.2}, 3);
  const hg::Handle house = drawLine({352150.0, 352150.0, 352158.2}, {6178350, 6178357, 6178357}, 4);
  const hg::Handle contour = drawLine({352100, 352190}, {6178310.7, 6178390.2}, 5);
  const hg::Handle clipboard = drawLine({1, 2}, {1, 2}, 0);
  const hg::Handle byProduct = drawLine({1, 2}, {1, 2});
  hg::set(byProduct, "UserData", Value(3.14159265358979));
  programState().valoresPorDefecto.setField("layer", Value(4.0));        // Houses
  programState().valoresPorDefecto.setField("layerCNivel", Value(5.0));  // Contours
  programState().valoresPorDefecto.setField("layerDesmonte", Value(3.0));
  programState().valoresPorDefecto.setField("ultimoLayer", Value(5.0));
  programState().layersVisibles = {1, 1, 0, 1, 1};

  markAndAccept({3, 2});  // Fences and Roads
  k72("borrarLayer");
  EXPECT_EQ(names(), (std::vector<std::string>{"Layer 1", "Houses", "Contours"}));
  EXPECT_FALSE(hg::ishandle(road));
  EXPECT_FALSE(hg::ishandle(fence));
  EXPECT_EQ(layerOf(house), 2);
  EXPECT_EQ(layerOf(contour), 3);
  EXPECT_EQ(layerOf(clipboard), 0);
  EXPECT_DOUBLE_EQ(layerOf(byProduct), 3.14159265358979);
  EXPECT_EQ(preference("layer"), 2);
  EXPECT_EQ(popUpShows(), "Houses");
  EXPECT_EQ(preference("layerCNivel"), 3);
  EXPECT_EQ(preference("ultimoLayer"), 3);
  EXPECT_EQ(programState().layersVisibles, (std::vector<double>{1, 1, 1}));
  // The deleted cut-and-fill layer hands its role to the current layer.
  EXPECT_EQ(preference("layerDesmonte"), 2);
  EXPECT_EQ(choiceShows(programState().vol_fig, "popupmenu2"), "Houses");
  EXPECT_EQ(choiceShows(programState().cniv_fig, "radiobutton1"), "Contours");
  EXPECT_EQ(choiceShows(programState().perf_fig, "popupmenu3"), "Layer 1");
}

TEST_F(LayersTest, DeletingTheCurrentLayerMakesLayerOneCurrent) {
  add("Roads");
  add("Fences");
  programState().valoresPorDefecto.setField("layerPerfiles", Value(3.0));
  markAndAccept({3});
  k72("borrarLayer");
  EXPECT_EQ(preference("layer"), 1);
  EXPECT_EQ(preference("layerPerfiles"), 1);
  EXPECT_EQ(choiceShows(programState().perf_fig, "popupmenu3"), "Layer 1");
  EXPECT_EQ(popUpShows(), "Layer 1");
}

TEST_F(LayersTest, DeletingEveryLayerLeavesOneDefaultLayer) {
  add("Roads");
  const hg::Handle a = drawLine({0, 1}, {0, 1}, 1), b = drawLine({0, 1}, {0, 1}, 2);
  programState().layersVisibles = {0, 0};
  markAndAccept({1, 2});
  k72("borrarLayer");
  EXPECT_EQ(names(), (std::vector<std::string>{"Layer 1"}));
  EXPECT_FALSE(hg::ishandle(a) || hg::ishandle(b));
  for (const char* f : {"layer", "layerCNivel", "layerDesmonte", "layerPerfiles"})
    EXPECT_EQ(preference(f), 1) << f;
  EXPECT_EQ(programState().layersVisibles, (std::vector<double>{1}));

  // Cancel, and OK with nothing marked, change nothing.
  user.press("cancel_btn");
  k72("borrarLayer");
  user.press("ok_btn");
  k72("borrarLayer");
  EXPECT_EQ(names().size(), 1u);
}

TEST_F(LayersTest, NoUndoAfterADeletionPutsAnObjectOnAMissingLayer) {
  add("Roads");
  add("Fences");
  const hg::Handle fence = drawLine({352101.5, 352170.0}, {6178301.3, 6178300.2}, 3);
  // An undo entry that would move the fence back to the layer it had before: 3.
  hg::set(fence, "UserData", Value(1.0));
  auto entry = [fence](double layer) {
    Value e = Value::structure();
    e.setField("handles", Value(fence));
    e.setField("UserData", Value(layer));
    e.setField("tip", Value("INFOnadaParaDeshacer"));
    return e;
  };
  recordUndo({{entry(3), entry(1)}});
  markAndAccept({2});
  k72("borrarLayer");
  k72("deshacer");
  EXPECT_EQ(layerOf(fence), 1);
  EXPECT_EQ(programUndoLists().undoList.size(), 1u);
}

TEST_F(LayersTest, ShowingNoRowHidesEverythingAndWarns) {
  add("Roads");
  const hg::Handle a = drawLine({0, 1}, {0, 1}, 1), b = drawLine({0, 1}, {0, 1}, 2);
  const hg::Handle deleted = drawLine({0, 1}, {0, 1}, -2);
  hg::set(deleted, "Visible", Value("off"));
  const Value xlim = hg::get(ax(), "XLim");
  user.press("selectNone_btn").press("ok_btn").press("OKButton");
  k72("mostrarLayers");
  EXPECT_EQ(user.pending(), 0u) << "the warning was shown and closed";
  EXPECT_EQ(programState().layersVisibles, (std::vector<double>{0, 0}));
  EXPECT_EQ(hg::get(a, "Visible").str(), "off");
  EXPECT_EQ(hg::get(b, "Visible").str(), "off");
  EXPECT_EQ(hg::get(ax(), "XLim"), xlim);

  // Show layer 1 again: its objects only; codes are never touched. The current layer, 2, is
  // still hidden.
  markAndAccept({1});
  user.press("OKButton");
  k72("mostrarLayers");
  EXPECT_EQ(hg::get(a, "Visible").str(), "on");
  EXPECT_EQ(hg::get(b, "Visible").str(), "off");
  EXPECT_EQ(hg::get(deleted, "Visible").str(), "off");
}

TEST_F(LayersTest, CancelWithTheCurrentLayerHiddenWarns) {
  programState().layersVisibles = {0};
  user.press("cancel_btn").press("OKButton");
  k72("mostrarLayers");
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(programState().layersVisibles, (std::vector<double>{0}));
}

TEST_F(LayersTest, TheCurrentLayerFromTheListOrThePopUp) {
  add("Roads");
  programState().layersVisibles = {1, 0};
  user.pick("listbox", 1).press("ok_btn");
  k72("setearLayerPorDefecto");
  EXPECT_EQ(preference("layer"), 1);
  EXPECT_EQ(popUpShows(), "Layer 1");
  // A hidden layer chosen in the list warns; chosen in the pop-up it does not.
  user.pick("listbox", 2).press("ok_btn").press("OKButton");
  k72("setearLayerPorDefecto");
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(preference("layer"), 2);
  const hg::Handle popUp = hg::findall(fig(), hg::Query().tag("PopUpDeCapas")).front();
  hg::entriesPicked(popUp, {1});
  EXPECT_EQ(preference("layer"), 1);
  k72("ocultarMenuLayers");
  k72("mostrarMenuLayers");
  EXPECT_FALSE(consoleHas("no conozco"));
}

TEST_F(LayersTest, TheRoleLayerChoiceHoldsToTheList) {
  add("Roads");
  EXPECT_EQ(layerDondeEntries(2).front(), "Roads");
  EXPECT_EQ(layerDondeEntries(2).size(), 3u);
  for (double outside : {0.0, 3.0, 1.5, -1.0})
    EXPECT_EQ(layerDondeEntries(outside).front(), "Layer 1");
}

}  // namespace
}  // namespace calvian
