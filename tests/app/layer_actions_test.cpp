// The Layers menu as its user meets it in the started program: layers added, renamed, deleted,
// shown and hidden and made current through the menu rows, the list dialogs and the main
// window's pop-up, with the survey brought in by File › Import (a fifth column names each point's
// layer) and the role layers chosen in the calculation windows that own them.
#include "app/layer_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/gui_handles.h"
#include "mainwin/layer_donde.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/hg_file.h"
#include "shown_texts.h"
#include "state/tool_windows_state.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

class LayersTest : public test::UserProgramTest {
 protected:
  // Layers › Add a layer, the name typed and OK pressed.
  void add(const std::string& name) {
    user.in(hg::kRoot).menu("agregarLayer").type("Edit1", name).press("OK").run();
  }
  // Layers › Rename a layer: the row of the list, then the new name.
  void rename(double row, const std::string& name) {
    user.in(hg::kRoot).menu("renombrarLayer").pick("listbox", row).press("ok_btn");
    user.type("Edit1", name).press("OK").run();
  }
  // Layers › Delete layers: rows of the list marked (from 1), then OK.
  void remove(const std::vector<int>& rows) {
    user.in(hg::kRoot).menu("borrarLayer");
    for (int row : rows) user.press("lampara" + std::to_string(row));
    user.press("ok_btn").run();
  }
  // The main window's layer pop-up.
  void makeCurrent(double layer) { pick(fig(), "PopUpDeCapas", layer); }

  // File › Import › Points of survey points, each on the layer its fifth column names; returns
  // the points in the file's order.
  hg::Handles importOnLayers(const std::vector<std::pair<test::SurveyPoint, std::string>>& pts,
                             const char* name = "survey.csv") {
    std::string text;
    char line[200];
    for (std::size_t i = 0; i < pts.size(); ++i) {
      std::snprintf(line, sizeof line, "S%zu,%.3f,%.3f,%.3f,%s\n", 40 + i, pts[i].first.x,
                    pts[i].first.y, pts[i].first.z, pts[i].second.c_str());
      text += line;
    }
    const hg::Handles before = drawing();
    dialogs.chooseFile(home.write(name, text).string());
    menu("importarDatos");
    hg::Handles made = madeSince(before, hg::Type::Line);
    std::reverse(made.begin(), made.end());
    return made;
  }

  std::vector<std::string> names() const { return layerNames(); }
  static double preference(const char* f) {
    return programState().valoresPorDefecto.field(f).number(0);
  }
  std::string popUpShows() const {
    const hg::Handle p = hg::findall(fig(), hg::Query().tag("PopUpDeCapas")).front();
    const auto list = hg::get(p, "String").cellTexts();
    return list.at(static_cast<std::size_t>(hg::get(p, "Value").number(0)) - 1);
  }
  // The layer a role pop-up of a calculation window offers first, the one it stands on.
  static std::string choiceShows(hg::Handle window, const char* tag) {
    const hg::Handle c = dialogs::GuiHandles::of(window)[tag];
    EXPECT_EQ(hg::get(c, "Value").number(0), 1);
    return hg::get(c, "String").cellTexts().front();
  }
  static double layerOf(hg::Handle h) { return hg::get(h, "UserData").number(0); }

  // The layer a calculation leaves for its results. The calculation windows offer their layer
  // choice only once they hold data, and the spline block's layer only a TIN calculation with
  // splines records: these tests set them as those leave them.
  static void setRoleLayer(const char* field, double layer) {
    programState().valoresPorDefecto.setField(field, Value(layer));
  }
};

// Survey points of a street corner at irregular places, by layer. The import makes the layers
// in the order of their names: Carriageway 2, Fences 3, Houses 4, Terrain 5.
std::vector<std::pair<test::SurveyPoint, std::string>> corner() {
  return {{{352100.52, 6178300.13, 812.40}, "Carriageway"},
          {{352180.25, 6178410.91, 814.02}, "Carriageway"},
          {{352101.47, 6178301.36, 812.35}, "Fences"},
          {{352170.03, 6178300.24, 812.96}, "Fences"},
          {{352150.11, 6178350.72, 813.37}, "Houses"},
          {{352158.26, 6178357.05, 813.41}, "Houses"},
          {{352100.04, 6178310.68, 812.50}, "Terrain"},
          {{352189.93, 6178390.17, 813.90}, "Terrain"}};
}

TEST_F(LayersTest, AddingRefusesAnExactRepeatOnly) {
  add("Roads");
  EXPECT_EQ(names(), (std::vector<std::string>{"Layer 1", "Roads"}));
  EXPECT_EQ(preference("layer"), 2);
  EXPECT_EQ(popUpShows(), "Roads");
  EXPECT_EQ(programState().layersVisibles, (std::vector<double>{1, 1}));

  std::string shown;
  user.in(hg::kRoot).menu("agregarLayer").type("Edit1", "Roads").press("OK");
  user.then("read the warning", [&shown] { shown = test::shownTexts(); }).press("OKButton").run();
  EXPECT_EQ(names().size(), 2u);
  EXPECT_NE(shown.find("A layer of that name exists already."), std::string::npos) << shown;
  add("roads");
  add("Roads ");
  EXPECT_EQ(names(), (std::vector<std::string>{"Layer 1", "Roads", "roads", "Roads "}));

  user.in(hg::kRoot).menu("agregarLayer").press("Cancel").run();
  EXPECT_EQ(names().size(), 4u);
}

TEST_F(LayersTest, RenamingKeepsNumberObjectsAndFlagAndRefusesATakenName) {
  const hg::Handles pts = importOnLayers(corner());
  ASSERT_EQ(pts.size(), 8u);
  ASSERT_EQ(names(),
            (std::vector<std::string>{"Layer 1", "Carriageway", "Fences", "Houses", "Terrain"}));
  makeCurrent(3);
  const std::vector<double> flags = programState().layersVisibles;
  rename(2, "Streets");
  EXPECT_EQ(names(),
            (std::vector<std::string>{"Layer 1", "Streets", "Fences", "Houses", "Terrain"}));
  EXPECT_EQ(layerOf(pts[0]), 2);
  EXPECT_EQ(programState().layersVisibles, flags);
  EXPECT_EQ(preference("layer"), 3);
  EXPECT_EQ(popUpShows(), "Fences");

  // A name another layer has is refused; the same name for the same layer is fine.
  user.in(hg::kRoot).menu("renombrarLayer").pick("listbox", 2).press("ok_btn");
  user.type("Edit1", "Fences").press("OK").press("OKButton").run();
  EXPECT_EQ(names()[1], "Streets");
  rename(2, "Streets");
  EXPECT_EQ(names()[1], "Streets");
}

TEST_F(LayersTest, DeletingKeepsEveryOtherObjectOnItsNamedLayer) {
  const hg::Handles pts = importOnLayers(corner());
  ASSERT_EQ(pts.size(), 8u);
  const hg::Handle road = pts[0], fence = pts[2], house = pts[4], contour = pts[6];
  // A copy on the clipboard: the house corner picked and copied, the selection dropped.
  const hg::Handles before = drawing();
  menu("seleccionPorPicado");
  click(352158.26, 6178357.05);
  menu("copiar");
  menu("seleccionarNada");
  const hg::Handles copies = madeSince(before, hg::Type::Line);
  ASSERT_EQ(copies.size(), 1u);
  const hg::Handle clipboard = copies[0];
  // The marker of a kriging set not on show, which only a kriging calculation leaves.
  const hg::Handle byProduct = hg::create(hg::Type::Line, ax(),
                                          {{"XData", Value::row({352120.5, 352131.25})},
                                           {"YData", Value::row({6178330.5, 6178341.75})}});
  hg::set(byProduct, "UserData", Value(3.14159265358979));
  makeCurrent(4);                                                                    // Houses
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara3").press("ok_btn").run();  // Fences off
  ASSERT_EQ(programState().layersVisibles, (std::vector<double>{1, 1, 0, 1, 1}));
  // The contours go to Terrain, the cut areas to Fences; the spline block last drew on Terrain.
  setRoleLayer("layerCNivel", 5);
  setRoleLayer("layerDesmonte", 3);
  setRoleLayer("ultimoLayer", 5);
  ASSERT_EQ(preference("layerCNivel"), 5);
  ASSERT_EQ(preference("layerDesmonte"), 3);

  remove({3, 2});  // Fences and Carriageway
  EXPECT_EQ(names(), (std::vector<std::string>{"Layer 1", "Houses", "Terrain"}));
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
  EXPECT_EQ(choiceShows(programState().cniv_fig, "radiobutton1"), "Terrain");
  EXPECT_EQ(choiceShows(programState().perf_fig, "popupmenu3"), "Layer 1");
}

TEST_F(LayersTest, DeletingTheCurrentLayerMakesLayerOneCurrent) {
  add("Roads");
  add("Fences");
  setRoleLayer("layerPerfiles", 3);
  ASSERT_EQ(preference("layerPerfiles"), 3);
  remove({3});
  EXPECT_EQ(preference("layer"), 1);
  EXPECT_EQ(preference("layerPerfiles"), 1);
  EXPECT_EQ(choiceShows(programState().perf_fig, "popupmenu3"), "Layer 1");
  EXPECT_EQ(popUpShows(), "Layer 1");
}

TEST_F(LayersTest, DeletingEveryLayerLeavesOneDefaultLayer) {
  const hg::Handles pts = importOnLayers(
      {{{352100.52, 6178300.13, 812.4}, "Layer 1"}, {{352180.25, 6178410.91, 814.0}, "Roads"}});
  ASSERT_EQ(pts.size(), 2u);
  user.in(hg::kRoot).menu("mostrarLayers").press("selectNone_btn").press("ok_btn");
  user.press("OKButton").run();
  ASSERT_EQ(programState().layersVisibles, (std::vector<double>{0, 0}));
  remove({1, 2});
  EXPECT_EQ(names(), (std::vector<std::string>{"Layer 1"}));
  EXPECT_FALSE(hg::ishandle(pts[0]) || hg::ishandle(pts[1]));
  for (const char* f : {"layer", "layerCNivel", "layerDesmonte", "layerPerfiles"})
    EXPECT_EQ(preference(f), 1) << f;
  EXPECT_EQ(programState().layersVisibles, (std::vector<double>{1}));

  // Cancel, and OK with nothing marked, change nothing.
  user.in(hg::kRoot).menu("borrarLayer").press("cancel_btn").run();
  remove({});
  EXPECT_EQ(names().size(), 1u);
}

TEST_F(LayersTest, NoUndoAfterADeletionPutsAnObjectOnAMissingLayer) {
  const hg::Handles pts = importOnLayers(corner());
  ASSERT_EQ(pts.size(), 8u);
  const hg::Handle fence = pts[3];
  // Edit › Delete of a fence corner: its undo would show it again on Fences (3).
  menu("seleccionPorPicado");
  click(352170.03, 6178300.24);
  menu("menuEliminar");
  ASSERT_EQ(layerOf(fence), -2);
  const std::size_t entries = programState().undoList.size();
  remove({5, 4, 3});  // two layers are left
  menu("deshacer");
  EXPECT_EQ(layerOf(fence), -2);
  EXPECT_EQ(hg::get(fence, "Visible").str(), "off");
  EXPECT_EQ(programState().undoList.size(), entries - 1);
}

TEST_F(LayersTest, ShowingNoRowHidesEverythingAndWarns) {
  const hg::Handles pts = importOnLayers(
      {{{352100.52, 6178300.13, 812.4}, "Layer 1"}, {{352180.25, 6178410.91, 814.0}, "Roads"}});
  ASSERT_EQ(pts.size(), 2u);
  const hg::Handle a = pts[0], b = pts[1];
  // A point deleted with Edit › Delete stays hidden in the job.
  const hg::Handle deleted =
      importOnLayers({{{352140.77, 6178350.2, 813.1}, "Layer 1"}}, "one more.csv").front();
  menu("seleccionPorPicado");
  click(352140.77, 6178350.2);
  menu("menuEliminar");
  ASSERT_EQ(hg::get(deleted, "Visible").str(), "off");
  const Value xlim = hg::get(ax(), "XLim");
  makeCurrent(2);
  user.in(hg::kRoot).menu("mostrarLayers").press("selectNone_btn").press("ok_btn");
  user.press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u) << "the warning was shown and closed";
  EXPECT_EQ(programState().layersVisibles, (std::vector<double>{0, 0}));
  EXPECT_EQ(hg::get(a, "Visible").str(), "off");
  EXPECT_EQ(hg::get(b, "Visible").str(), "off");
  EXPECT_EQ(hg::get(ax(), "XLim"), xlim);

  // Show layer 1 again: its objects only; codes are never touched. The current layer, 2, is
  // still hidden.
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara1").press("ok_btn");
  user.press("OKButton").run();
  EXPECT_EQ(hg::get(a, "Visible").str(), "on");
  EXPECT_EQ(hg::get(b, "Visible").str(), "off");
  EXPECT_EQ(hg::get(deleted, "Visible").str(), "off");
}

TEST_F(LayersTest, CancelWithTheCurrentLayerHiddenWarns) {
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara1").press("ok_btn");
  user.press("OKButton").run();
  ASSERT_EQ(programState().layersVisibles, (std::vector<double>{0}));
  user.in(hg::kRoot).menu("mostrarLayers").press("cancel_btn").press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(programState().layersVisibles, (std::vector<double>{0}));
}

TEST_F(LayersTest, TheCurrentLayerFromTheListOrThePopUp) {
  add("Roads");
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara2").press("ok_btn");
  user.press("OKButton").run();  // the current layer is hidden now
  ASSERT_EQ(programState().layersVisibles, (std::vector<double>{1, 0}));
  user.in(hg::kRoot).menu("setearLayerPorDefecto").pick("listbox", 1).press("ok_btn").run();
  EXPECT_EQ(preference("layer"), 1);
  EXPECT_EQ(popUpShows(), "Layer 1");
  // A hidden layer chosen in the list warns; chosen in the pop-up it does not.
  user.in(hg::kRoot).menu("setearLayerPorDefecto").pick("listbox", 2).press("ok_btn");
  user.press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(preference("layer"), 2);
  makeCurrent(1);
  EXPECT_EQ(preference("layer"), 1);
  // The dispatcher knows the two layer-menu actions no row runs.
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

// The layer switch holds what it hid by handle for the run only, never in the job: a handle
// read back from a file would name another object. A job written with such a list in its drawing
// (here one naming every handle this run could give the opened objects) neither keeps a layer
// from hiding its objects nor from showing them again.
TEST_F(LayersTest, AListOfHandlesReadFromAJobFileNamesNoObject) {
  importOnLayers(corner());
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara3").press("ok_btn").run();  // Fences off
  const std::string job = (home / "corner.tmt").string();
  saveJobAs(job);
  const hg::Handle loaded = hg::hgload(job);
  const hg::Handle fileAx = hg::findall(loaded, hg::Query().tag("QUELVARAXES")).at(0);
  EXPECT_FALSE(hg::isappdata(fileAx, "hiddenWithLayer"));
  const hg::Handle probe = hg::create(hg::Type::Line, fileAx);
  std::vector<double> every;
  // The handles the opened objects will have: those given after the probe.
  for (double serial = std::floor(probe); serial < probe + 100000; ++serial)
    every.push_back(serial + 1.0 / 4096);
  hg::deleteObject(probe);
  hg::setappdata(fileAx, "hiddenWithLayer", Value::row(every));
  hg::hgsave(loaded, job, false);
  hg::set(loaded, "DeleteFcn", Value(""));
  hg::deleteObject(loaded);
  hg::makeCurrentFigure(fig());

  newJob();
  openJob(job);
  const auto onLayer = [](double layer) {
    hg::Handles out;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line)))
      if (hg::userDataOf(h).numel() == 1 && layerOf(h) == layer) out.push_back(h);
    return out;
  };
  const hg::Handles fences = onLayer(3), houses = onLayer(4);
  ASSERT_EQ(fences.size(), 2u);
  ASSERT_EQ(houses.size(), 2u);
  for (hg::Handle h : fences) EXPECT_FALSE(visible(h));
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara4").press("ok_btn").run();  // Houses off
  for (hg::Handle h : houses) EXPECT_FALSE(visible(h)) << "a layer hidden hides its objects";
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara3").press("lampara4").press("ok_btn");
  user.run();
  for (hg::Handle h : fences) EXPECT_TRUE(visible(h));
  for (hg::Handle h : houses) EXPECT_TRUE(visible(h));
}

}  // namespace
}  // namespace calvian
