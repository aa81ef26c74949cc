#include "app/help_actions.h"

#include "platform/value/mat_file.h"
#include "settings/help_location.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;
namespace fs = std::filesystem;

// The Help menu of the started program, its rows chosen by the user.
class HelpMenuTest : public test::UserProgramTest {
 protected:
  void SetUp() override {}  // each test starts the program on the settings it needs
  // The start on a settings file of an earlier session whose help folder was this one.
  void startWithHelpHome(const std::string& folder) {
    writeDefaults("EN");
    val::MatVariables vars = val::loadMat(home / "default.mat");
    Value prefs = *val::findVariable(vars, "valoresPorDefecto");
    prefs.setField("HelpHOME", Value(folder));
    val::saveMat(home / "default.mat", {{"valoresPorDefecto", prefs}});
    k72("start");
    ASSERT_TRUE(hg::ishandle(fig()));
  }
  // The installed help of the build, in file-address form.
  static std::string installedPage(const std::string& page) {
    return settings::addressOf(std::string(CALVIAN_SHARE) + "/help/EN/" + page);
  }
};

TEST_F(HelpMenuTest, HelpAndDemosOpenTheirPagesOfTheInstalledHelp) {
  start();
  menu("menuAyudaAyuda");
  menu("menuAyudaDemos");
  EXPECT_EQ(dialogs.pagesOpened(),
            (std::vector<std::string>{installedPage("index.htm"), installedPage("demos.htm")}));
  // Nothing but the two rows: no dialog waited for an answer.
  EXPECT_EQ(user.done(), (std::vector<std::string>{"menu menuAyudaAyuda", "menu menuAyudaDemos"}));
  menu("menuAyudaPelmar");
  EXPECT_EQ(dialogs.pagesOpened().back(), "https://calvian.example.org/about/");
}

TEST_F(HelpMenuTest, AMissingHelpTreeGivesTheErrorThenTheLocationDialog) {
  startWithHelpHome((home / "nowhere").string());
  user.in(hg::kRoot).menu("menuAyudaAyuda").press("OKButton").press("pushbutton2").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(dialogs.pagesOpened().empty());
  EXPECT_EQ(status(), texto("LEYENDALOCALICEAYUDA"));

  // Choosing the installed help there does not open the page now; the next Help does.
  dialogs.chooseFile(std::string(CALVIAN_SHARE) + "/help/EN/index.htm");
  user.in(hg::kRoot).menu("menuAyudaDemos").press("OKButton").press("radiobutton2").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(dialogs.pagesOpened().empty());
  EXPECT_EQ(programState().valoresPorDefecto.field("HelpHOME").str(), CALVIAN_SHARE);
  menu("menuAyudaDemos");
  EXPECT_EQ(dialogs.pagesOpened(), (std::vector<std::string>{installedPage("demos.htm")}));
}

TEST_F(HelpMenuTest, AfterTheWebChoiceHelpOpensTheWebPages) {
  start();
  user.in(hg::kRoot).menu("setearDirectorioAyuda").press("radiobutton3").run();
  EXPECT_EQ(user.pending(), 0u);
  menu("menuAyudaAyuda");
  EXPECT_EQ(dialogs.pagesOpened(),
            (std::vector<std::string>{"https://calvian.example.org/Calvian/help/EN/index.htm"}));
}

TEST_F(HelpMenuTest, AboutPutsTheSecondLineIntoTheStatusLine) {
  start();
  menu("menuAyudaAcercaDe");
  EXPECT_EQ(status(), "Topographic drawing and terrain modelling");
  const std::string shown = test::shownTexts();
  EXPECT_NE(shown.find("Written by the Calvian developers."), std::string::npos);
  EXPECT_NE(shown.find("Version 0.1"), std::string::npos);
  EXPECT_EQ(user.done(), std::vector<std::string>{"menu menuAyudaAcercaDe"})
      << "the About box does not wait";
}

}  // namespace
}  // namespace calvian
