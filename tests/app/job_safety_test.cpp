// A day's work kept safe across the job actions, as a surveyor meets them: a save after the
// language was switched, hidden layers across a save and a reopen, and the save question right
// after an import.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/app_data.h"
#include "shown_texts.h"
#include "started_from.h"
#include "state/k72.h"
#include "state/texts.h"
#include "user_program.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

class JobSafetyTest : public test::UserProgramTest {
 protected:
  // Each test starts the program in the language it needs.
  void SetUp() override {}

  std::size_t pointsInDrawing() const {
    std::size_t n = 0;
    for (hg::Handle h : hg::allChildren(ax()))
      if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == 1) ++n;
    return n;
  }
  // Preferences › Language, answered with the button of this language.
  void switchLanguage(const char* button) {
    user.in(hg::kRoot).menu("setearIdioma").press(button).run();
  }
  // Layers › Show and hide, as the rows are shown: name and lamp lit.
  std::vector<std::pair<std::string, bool>> layerRowsThenOK() {
    std::vector<std::pair<std::string, bool>> rows;
    user.in(hg::kRoot).menu("mostrarLayers");
    user.then("read the rows", [&rows] {
      const auto lamps = hg::handlesOf(hg::getappdata(hg::kRoot, "lampara"));
      for (hg::Handle lamp : lamps) {
        const hg::Handle text = hg::get(lamp, "UserData").field("listbox").scalarValue();
        rows.emplace_back(hg::get(text, "String").str(), hg::get(lamp, "Value").number(0) == 1);
      }
    });
    user.press("ok_btn").run();
    return rows;
  }
  // Layers › Show and hide: the row of this layer pressed, then OK.
  void toggleLayer(const std::string& name) {
    user.in(hg::kRoot).menu("mostrarLayers");
    user.pressLabelled(name);
    user.press("ok_btn").run();
  }
  static hg::Handle layerPopUp() {
    return hg::findall(fig(), hg::Query().tag("PopUpDeCapas")).front();
  }
};

// An untitled job saved after a switch of language, either way, by Save and by Yes to the
// question of New, goes through the save-as dialog to the chosen file; nothing is written where
// the program was started.
TEST_F(JobSafetyTest, AnUntitledJobIsSavedAsAfterALanguageSwitch) {
  test::ScratchFolder startedIn;
  test::StartedFrom from(startedIn.path());
  start("EN");
  struct Case {
    const char* language;  // the button of the language switched to
    bool byNew;            // Yes to the save question of New, else File › Save
    const char* file;
    std::vector<test::SurveyPoint> points;
  };
  const std::vector<Case> cases = {
      {"Btn2", false, "ridge", {{612345.27, 4512034.81, 103.42}, {612391.55, 4512011.03, 98.7}}},
      {"Btn1",
       true,
       "creek",
       {{612402.1, 4512050.46, 101.05}, {612377.9, 4512068.2, 99.31}, {612360.4, 4512041.7, 104}}},
      {"Btn2", true, "borrow pit", {{612420.66, 4512003.12, 95.5}}},
      {"Btn1",
       false,
       "fence",
       {{612333.08, 4512077.5, 102.2}, {612333.08, 4512077.5, 102.2}, {612351.9, 4512088.4, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    importPoints(c.points);
    switchLanguage(c.language);
    const fs::path chosen = home / c.file;
    dialogs.chooseFile(chosen.string() + ".txt");
    if (c.byNew) {
      user.in(hg::kRoot).menu("nuevo").press("Btn1").run();
    } else {
      menu("salvar");
      EXPECT_EQ(status(), texto("LEYENDAGRABADO"));
      EXPECT_EQ(hg::get(fig(), "Name").str(), tituloDe(chosen.string() + ".tmt"));
      newJob();  // saved: no question
    }
    ASSERT_EQ(dialogs.pending(), 0u) << "the save-as dialog was never shown";
    ASSERT_TRUE(fs::exists(chosen.string() + ".tmt"));
    EXPECT_EQ(pointsInDrawing(), 0u);
    EXPECT_EQ(startedIn.names(), std::vector<std::string>{});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    openJob((home / c.file).string() + ".tmt");
    EXPECT_EQ(pointsInDrawing(), c.points.size());
  }
}

// Layers hidden before the save come back hidden: the show-and-hide list shows them off, its OK
// keeps them hidden, and the current layer is the one chosen before the save.
TEST_F(JobSafetyTest, HiddenLayersAndTheCurrentLayerComeBackAfterAReopen) {
  start("EN");
  const std::string survey =
      "P7,612345.27,4512034.81,103.42,fence\n"
      "P8,612391.55,4512011.03,98.7,fence\n"
      "P9,612402.10,4512050.46,101.05,kerb\n"
      "P10,612377.90,4512068.20,99.31,kerb\n"
      "P11,612360.40,4512041.70,104.00,tree\n"
      "P12,612360.40,4512041.70,104.00,tree\n";
  dialogs.chooseFile(home.write("tagged.csv", survey).string());
  menu("importarDatos");
  const std::vector<std::string> names = hg::get(layerPopUp(), "String").cellTexts();
  const auto number = [&names](const std::string& name) {
    return static_cast<double>(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
  };
  ASSERT_LE(number("tree"), static_cast<double>(names.size()));
  toggleLayer("fence");
  toggleLayer("kerb");
  pick(fig(), "PopUpDeCapas", number("tree"));
  const auto hiddenBefore = layerRowsThenOK();

  const std::string path = (home / "hidden.tmt").string();
  saveJobAs(path);
  newJob();
  openJob(path);

  const auto shown = [](hg::Handle h) { return hg::get(h, "Visible").str() == "on"; };
  EXPECT_EQ(layerRowsThenOK(), hiddenBefore);
  for (const auto& [name, lit] : hiddenBefore) {
    SCOPED_TRACE(name);
    EXPECT_EQ(lit, name != "fence" && name != "kerb");
    // After OK each layer's points show as its row did.
    for (hg::Handle h : hg::findall(ax(), hg::Query().where("UserData", val::Value(number(name)))))
      EXPECT_EQ(shown(h), lit);
  }
  EXPECT_EQ(hg::get(layerPopUp(), "Value").number(0), number("tree"));
  EXPECT_EQ(programState().valoresPorDefecto.field("layer").number(0), number("tree"));
}

// Neither import gives Undo anything to take back, so right after one the job counts as changed:
// New asks, and Cancel keeps the imported work.
TEST_F(JobSafetyTest, AnImportIntoASavedJobBringsTheSaveQuestion) {
  start("EN");
  importPoints({{612345.27, 4512034.81, 103.42}, {612391.55, 4512011.03, 98.7}}, "first.csv");
  saveJobAs((home / "before import.tmt").string());
  const std::string dxf =
      "0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\n0\n10\n612350.25\n20\n4512040.5\n30\n101.2\n11\n612398.75\n21\n4512019.25\n31\n"
      "99.4\n"
      "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n0\n10\n612361.0\n20\n4512044.3\n10\n612377.6\n20\n4512051."
      "9\n10\n612384.2\n20\n4512037.05\n10\n612366.45\n20\n4512031.8\n"
      "0\nENDSEC\n0\nEOF\n";
  struct Case {
    const char* what;
    const char* row;
    std::string file;
  };
  const Case cases[] = {
      {"points", "importarDatos",
       home.write("more.csv", "Q1,612402.10,4512050.46,101.05\nQ2,612377.90,4512068.20,99.31\n")
           .string()},
      {"DXF", "importarDXF", home.write("kerbs.dxf", dxf).string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = hg::allChildren(ax()).size();
    dialogs.chooseFile(c.file);
    menu(c.row);
    const std::size_t after = hg::allChildren(ax()).size();
    ASSERT_GT(after, before);
    std::string question;
    user.in(hg::kRoot)
        .menu("nuevo")
        .then("read the question", [&question] { question = test::shownTexts(); })
        .press("Btn3")  // Cancel
        .run();
    EXPECT_NE(question.find(texto("NoGuardoCambios")), std::string::npos);
    EXPECT_EQ(hg::allChildren(ax()).size(), after);
    saveJobAs((home / "before import.tmt").string());
  }
}

}  // namespace
}  // namespace calvian
