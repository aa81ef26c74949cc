#include "app/help_actions.h"

#include "settings/help_location.h"
#include "started_program.h"

namespace calvian {
namespace {

using val::Value;
namespace fs = std::filesystem;

class HelpMenuTest : public test::StartedProgramTest {
 protected:
  void SetUp() override { startProgram(); }
  void setHelpHome(const std::string& home) {
    programState().valoresPorDefecto.setField("HelpHOME", Value(home));
  }
  std::string status() const { return hg::get(programState().infoHandle, "String").str(); }
  // The installed help of the build, in file-address form.
  static std::string installedPage(const std::string& page) {
    return settings::addressOf(std::string(CALVIAN_SHARE) + "/help/EN/" + page);
  }
};

TEST_F(HelpMenuTest, HelpAndDemosOpenTheirPagesOfTheInstalledHelp) {
  k72("menuAyudaAyuda");
  k72("menuAyudaDemos");
  EXPECT_EQ(dialogs.pagesOpened(),
            (std::vector<std::string>{installedPage("index.htm"), installedPage("demos.htm")}));
  EXPECT_EQ(user.done().size(), 0u);
  k72("menuAyudaPelmar");
  EXPECT_EQ(dialogs.pagesOpened().back(), "https://calvian.example.org/about/");
}

TEST_F(HelpMenuTest, AMissingHelpTreeGivesTheErrorThenTheLocationDialog) {
  setHelpHome((home / "nowhere").string());
  user.press("OKButton").press("pushbutton2");
  k72("menuAyudaAyuda");
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(dialogs.pagesOpened().empty());
  EXPECT_EQ(status(), texto("LEYENDALOCALICEAYUDA"));

  // Choosing the installed help there does not open the page now; the next Help does.
  user.press("OKButton").press("radiobutton2");
  dialogs.chooseFile(std::string(CALVIAN_SHARE) + "/help/EN/index.htm");
  k72("menuAyudaDemos");
  EXPECT_TRUE(dialogs.pagesOpened().empty());
  EXPECT_EQ(programState().valoresPorDefecto.field("HelpHOME").str(), CALVIAN_SHARE);
  k72("menuAyudaDemos");
  EXPECT_EQ(dialogs.pagesOpened(), (std::vector<std::string>{installedPage("demos.htm")}));
}

TEST_F(HelpMenuTest, AfterTheWebChoiceHelpOpensTheWebPages) {
  user.press("radiobutton3");
  k72("setearDirectorioAyuda");
  k72("menuAyudaAyuda");
  EXPECT_EQ(dialogs.pagesOpened(),
            (std::vector<std::string>{"https://calvian.example.org/Calvian/help/EN/index.htm"}));
}

TEST_F(HelpMenuTest, AboutPutsTheSecondLineIntoTheStatusLine) {
  k72("menuAyudaAcercaDe");
  EXPECT_EQ(status(), "Topographic drawing and terrain modelling");
  const std::string shown = test::shownTexts();
  EXPECT_NE(shown.find("Written by the Calvian developers."), std::string::npos);
  EXPECT_NE(shown.find("Version 0.1"), std::string::npos);
  EXPECT_EQ(user.done().size(), 0u) << "the About box does not wait";
}

}  // namespace
}  // namespace calvian
