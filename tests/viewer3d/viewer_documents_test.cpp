// Saving the 3-D view as a document and reopening it: through the viewer's open tool, the
// main window's open action and the recent-file list.
#include <gtest/gtest.h>

#include <filesystem>

#include "documents_fixture.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/hg_file.h"
#include "shown_texts.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

class ViewerDocuments : public test::DocumentsTest {
 protected:
};

TEST_F(ViewerDocuments, ASavedViewComesBackThroughTheOpenToolAndTheRecentList) {
  struct Case {
    const char* file;
    Results results;
    const char* method;  // the method list's value, or "" when it is disabled
  };
  const Case cases[] = {
      {"kriging and cubic.fig", {.cubic = true, .kriging = true, .cuts = true, .drops = true}, "2"},
      {"tin only.fig", {.tin = true}, "3"},
      {"no contours.fig", {.cuts = true}, ""},
  };
  std::size_t tinLines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // After a reopen the terrain-model window changes only the display: a new job lets the
    // user define data and draw a model again.
    if (&c != &cases[0]) {
      newJob();
      dataImported = false;
      drawModel();
    }
    const Drawn drawn = drawResults(c.results);
    // The record of the model the view shows, the contour window's calculations included.
    const Value model = modelRecord();
    ASSERT_TRUE(model.isStruct());
    EXPECT_EQ(drawn.cubic > 0, c.results.cubic);
    EXPECT_EQ(drawn.kriging > 0, c.results.kriging);
    EXPECT_EQ(drawn.tin > 0, c.results.tin);
    EXPECT_EQ(drawn.cuts > 0, c.results.cuts);
    if (c.results.tin) tinLines = drawn.tin;
    const std::string path = (home / c.file).string();
    saveView(path);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(recentFiles().front(), path);
    EXPECT_EQ(hg::get(demfig(), "FileName").str(), path);

    // Reopened by the viewer's open tool, then from the recent list of the main window.
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(way == 0 ? "open tool" : "recent list");
      if (way == 0) {
        // The plan's changes are not kept; that answer ends the open, and the tool opens anew.
        if (!planObjects().empty()) {
          dialogs.chooseFile(path);
          user.press("Btn2");
          tool("opendoc");
        }
        dialogs.chooseFile(path);
        tool("opendoc");
      } else {
        menu(path);
      }
      EXPECT_EQ(user.pending(), 0u);
      EXPECT_TRUE(sameValue(modelRecord(), model));
      EXPECT_TRUE(hg::get(demax(), "UserData").isEmpty());
      EXPECT_EQ(hg::tagOf(demax()), "DEMax");
      EXPECT_EQ(hg::parentOf(demax()), demfig());
      EXPECT_TRUE(visible(demfig()));
      EXPECT_TRUE(planObjects().empty());
      const ProgramState& s = programState();
      EXPECT_EQ(s.Gotas.size(), drawn.drops);
      EXPECT_EQ(s.HDesmontes.size(), drawn.cuts);
      EXPECT_EQ(s.results.cubico.H.size(), drawn.cubic);
      EXPECT_EQ(s.results.krigeado.H.size(), drawn.kriging);
      EXPECT_EQ(s.results.TIN.H.size(), drawn.tin);
      for (const hg::Handles* set :
           {&s.Gotas, &s.HDesmontes, &s.results.cubico.H, &s.results.krigeado.H, &s.results.TIN.H})
        for (hg::Handle h : *set) {
          EXPECT_EQ(hg::parentOf(h), demax());
          EXPECT_EQ(hg::get(h, "Visible").str(), "off");
        }
      if (c.results.drops) {
        EXPECT_EQ(hg::get(s.Gotas.back(), "ZData"), Value::row({826.3, 824.1, 821.9}));
      }

      // The terrain-model window lets only the display of the model change.
      EXPECT_TRUE(visible(terrainWindow()));
      EXPECT_EQ(control("popupmenu1"), *c.method ? "on" : "off");
      if (*c.method) {
        EXPECT_EQ(control("popupmenu1", "Value"), c.method);
      }
      EXPECT_EQ(control("radiobutton2"), *c.method ? "on" : "off");
      EXPECT_EQ(control("radiobutton16"), c.results.drops ? "on" : "off");
      EXPECT_EQ(control("radiobutton3"), c.results.cuts ? "on" : "off");
      EXPECT_EQ(control("radiobutton3", "Value"), "0");
      for (const char* off : {"pushbutton1", "text1", "text3", "text4", "text6", "text7",
                              "pushbutton13", "radiobutton1", "popupmenu3", "pushbutton3",
                              "pushbutton11", "radiobutton4", "radiobutton6"})
        EXPECT_EQ(control(off), "off") << off;
      for (const char* on : {"pushbutton12", "pushbutton32", "radiobutton7", "text5", "slider1"})
        EXPECT_EQ(control(on), "on") << on;

      // The job stays untitled: the next save of the plan asks for a name.
      EXPECT_EQ(s.nombreTrabajo, texto("SINTITULO"));
      EXPECT_NE(title().find(path), std::string::npos);
      EXPECT_EQ(dialogs.pending(), 0u);
    }
  }
  // The main window's File › Open hands a chosen ".fig" to the reopen too.
  openJob((home / "tin only.fig").string());
  EXPECT_GT(tinLines, 0u);
  EXPECT_EQ(programState().results.TIN.H.size(), tinLines);
  EXPECT_EQ(control("popupmenu1", "Value"), "3");
}

TEST_F(ViewerDocuments, TheSaveChangesQuestionDecidesWhetherTheViewOpens) {
  const std::string path = (home / "view.fig").string();
  drawResults({.tin = true});
  saveView(path);
  struct Case {
    const char* name;
    const char* answer;  // the question's button, "close" for its close box, "" for no question
    bool opens;
  };
  // An answer ends the open: No forgets the plan's changes and Yes saves them, so that the next
  // open asks nothing; after Cancel or the closed question it asks again.
  const Case cases[] = {{"No", "Btn2", false},     {"empty plan", "", true},
                        {"saved plan", "", true},  {"Yes", "Btn1", false},
                        {"Cancel", "Btn3", false}, {"closed", "close", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    // The plan as the user left it: surveyed and unsaved, emptied by the last reopen, or saved.
    if (name != "No" && name != "empty plan") importPoints(survey());
    if (name == "saved plan") saveJobAs((home / "saved.tmt").string());
    const bool planned = !planObjects().empty();
    const hg::Handle axesBefore = demax();
    const std::string answer = c.answer;
    dialogs.chooseFile(path);
    if (answer == "Btn1") dialogs.chooseFile((home / "plan.tmt").string());
    if (answer == "close")
      user.close(texto("AntesDeIrse"));
    else if (!answer.empty())
      user.press(answer);
    tool("opendoc");
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(demax() != axesBefore, c.opens);
    EXPECT_EQ(planObjects().empty(), c.opens || !planned);
    EXPECT_EQ(fs::exists(home / "plan.tmt"), answer == "Btn1");
    fs::remove(home / "plan.tmt");
    if (!c.opens) {
      if (answer == "Btn3" || answer == "close") {
        user.press("Btn2");  // the survey goes, for the next case
        dialogs.chooseFile(path);
        tool("opendoc");
        EXPECT_EQ(demax(), axesBefore);
      }
      dialogs.chooseFile(path);
      tool("opendoc");
      EXPECT_EQ(user.pending(), 0u);
      EXPECT_NE(demax(), axesBefore);
      EXPECT_TRUE(planObjects().empty());
    }
  }
}

TEST_F(ViewerDocuments, ABadFileChangesNeitherThePlanNorTheViewer) {
  home.write("text.fig", "not a view\n");
  const hg::Handle other = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  hg::create(hg::Type::Axes, other, {{"Tag", "QUELVARAXES"}});
  hg::hgsave(other, home / "no view axes.fig");
  hg::deleteObject(other);
  const hg::Handles plan = planObjects();
  const hg::Handle axes = demax();
  const std::size_t windows = hg::allChildren(hg::kRoot).size();
  const struct {
    const char* name;
    bool viewTool;
  } files[] = {{"missing.fig", true}, {"text.fig", false}, {"no view axes.fig", true}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    std::string shown;
    dialogs.chooseFile((home / f.name).string());
    if (!f.viewTool) user.menu("abrir");
    user.then("read the error", [&] { shown = test::shownTexts(); }).press("OKButton");
    if (f.viewTool)
      tool("opendoc");
    else
      user.run();
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_NE(shown.find(f.name), std::string::npos) << shown;
    EXPECT_EQ(planObjects(), plan);
    EXPECT_EQ(demax(), axes);
    EXPECT_TRUE(programState().DebeGuardar);
    EXPECT_EQ(hg::allChildren(hg::kRoot).size(), windows);
  }
}

TEST_F(ViewerDocuments, SavesKeepOneSetOfCopiesAndNoSceneLight) {
  const Drawn drawn = drawResults({.cubic = true, .cuts = true, .drops = true});
  ASSERT_GT(drawn.cubic, 0u);
  ASSERT_GT(drawn.cuts, 0u);
  tool("BTNToggleSceneLight");
  ASSERT_FALSE(copiesIn(demax(), "mycameratoolbarScenelight").empty());
  const Value nextPlot = hg::get(demax(), "NextPlot");
  const Value model = modelRecord();
  const std::string path = (home / "twice.fig").string();
  saveView(path);
  saveView(path);
  EXPECT_EQ(hg::get(demax(), "NextPlot"), nextPlot);
  EXPECT_EQ(copiesIn(demax(), "Gotas").size(), 2u);
  EXPECT_EQ(copiesIn(demax(), "Hcubico").size(), drawn.cubic);
  EXPECT_EQ(copiesIn(demax(), "desmonte").size(), drawn.cuts);
  EXPECT_EQ(recentFiles()[0], path);
  EXPECT_NE(recentFiles()[1], path);

  // Reopened, the plan is empty and the results are the copies: a new save keeps them.
  dialogs.chooseFile(path);
  user.press("Btn2");
  tool("opendoc");
  dialogs.chooseFile(path);
  tool("opendoc");
  ASSERT_TRUE(planObjects().empty());
  EXPECT_EQ(copiesIn(demax(), "mycameratoolbarScenelight").size(), 1u);  // the viewer's own
  saveView((home / "again.fig").string());
  const hg::Handle loaded = hg::hgload(home / "again.fig");
  const hg::Handle saved = hg::findall(loaded, hg::Query().tag("DEMax")).front();
  EXPECT_EQ(copiesIn(saved, "Gotas").size(), 2u);
  EXPECT_EQ(copiesIn(saved, "Hcubico").size(), drawn.cubic);
  EXPECT_EQ(copiesIn(saved, "desmonte").size(), drawn.cuts);
  EXPECT_TRUE(copiesIn(saved, "mycameratoolbarScenelight").empty());
  EXPECT_TRUE(sameValue(hg::get(saved, "UserData"), model));
  hg::deleteObject(loaded);
}

TEST_F(ViewerDocuments, ACancelledOrFailedSaveChangesNoNameListOrFolder) {
  const std::string first = (home / "first.fig").string();
  saveView(first);
  const std::vector<std::string> list = recentFiles();
  const Value folder = programState().valoresPorDefecto.field("DirectorioTrabajos");
  home.write("plain file", "a file where a folder should be\n");

  dialogs.cancel();
  tool("savedoc");
  user.press("OKButton");
  saveView((home / "plain file" / "view.fig").string());
  EXPECT_EQ(user.pending(), 0u);  // the error was shown
  EXPECT_EQ(recentFiles(), list);
  EXPECT_EQ(hg::get(demfig(), "FileName").str(), first);
  EXPECT_EQ(programState().valoresPorDefecto.field("DirectorioTrabajos"), folder);
  EXPECT_FALSE(fs::exists(home / "plain file" / "view.fig"));
}

TEST_F(ViewerDocuments, SaveAsForcesTheExtensionAndKeepsTheRecentListLength) {
  fs::create_directory(home / "views");
  const std::string views = (home / "views").string();
  const std::size_t asked = dialogs.fileRequests().size();
  dialogs.chooseFile(views + "/.fig").chooseFile(views + "/north.slope.FIG");
  menuRow("MENUARCHIVOGUARDAR");
  EXPECT_EQ(dialogs.pending(), 0u);
  ASSERT_EQ(dialogs.fileRequests().size(), asked + 2);  // the bare ".fig" asked again
  EXPECT_EQ(dialogs.fileRequests()[asked].request.defaultName, "*.fig");
  EXPECT_EQ(dialogs.fileRequests()[asked + 1].request.defaultName, "*.fig");
  const std::string saved = views + "/north.slope.fig";
  EXPECT_EQ(hg::get(demfig(), "FileName").str(), saved);
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_EQ(programState().valoresPorDefecto.field("DirectorioTrabajos").str(), views);

  // The next Save As starts in that folder with that name; an older entry moves to the front.
  // (The list as four earlier sessions left it, in a program that keeps four entries.)
  programState().valoresPorDefecto.setField("NumeroUltimosArchivos", Value(4.0));
  setRecentFiles({"/a.tmt", saved, "/b.tmt", "/c.tmt"});
  saveView(saved);
  EXPECT_EQ(dialogs.fileRequests().back().request.defaultName, "north.slope.fig");
  EXPECT_EQ(dialogs.fileRequests().back().request.folder, views);
  EXPECT_EQ(recentFiles(), (std::vector<std::string>{saved, "/a.tmt", "/b.tmt", "1"}));
}

TEST_F(ViewerDocuments, ACancelledOpenOnlySaysSoAndChoosersStartAtHomeWithoutAJobsFolder) {
  // A jobs folder removed since the preferences were saved.
  programState().valoresPorDefecto.setField("DirectorioTrabajos", Value((home / "gone").string()));
  const std::string before = programState().OpEnDibujo;
  const hg::Handle axes = demax();
  const std::size_t asked = dialogs.fileRequests().size();
  dialogs.cancel();
  tool("opendoc");
  EXPECT_EQ(status(), texto("LEYENDALECTURACANCELADA"));
  EXPECT_EQ(programState().OpEnDibujo, before);
  EXPECT_EQ(demax(), axes);
  ASSERT_EQ(dialogs.fileRequests().size(), asked + 1);
  EXPECT_EQ(dialogs.fileRequests().back().request.folder, "");  // the user's home folder
  EXPECT_EQ(dialogs.fileRequests().back().request.filters[0].patterns, "*.fig;*.FIG");
  EXPECT_EQ(programState().valoresPorDefecto.field("DirectorioTrabajos").str(),
            (home / "gone").string());
}

}  // namespace
}  // namespace calvian
