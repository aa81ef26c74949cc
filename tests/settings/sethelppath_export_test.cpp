/*
 * Checks how the help location dialog changes the HelpHOME preference, the stored window place and
 * the status line, and how paths become addresses. The dialog tests queue their answers first and
 * call open() afterwards, because the dialog consumes the queue before open() returns. Answers
 * queued after that call would come too late.
 */
#include "settings/sethelppath_export.h"

#include "settings/help_location.h"
#include "settings_test_support.h"

namespace calvian::settings {
namespace {

using val::Value;

class HelpLocationTest : public test::SettingsTest {
 protected:
  void open() { sethelppath_export({{"position", Value::row({0.1, 0.1, 0.3, 0.3})}}); }
  std::vector<double> storedPlace() const {
    return programState().valoresPorDefecto.field("POSsethelpdir").toVector();
  }
  // The place SettingsTest stores beforehand; kMoved is the one open() passes. Comparing with them
  // tells whether the dialog saved its place.
  const std::vector<double> kUnmoved{0.3, 0.3, 0.3, 0.3};
  const std::vector<double> kMoved{0.1, 0.1, 0.3, 0.3};
};

TEST_F(HelpLocationTest, AFolderEndingWithTheHelpFolderIsAccepted) {
  struct Case {
    const char* chosen;
    const char* helpHome;  // nullptr: refused
  };
  // Acceptance cuts the tail "/help/EN/" off the folder, so "/help/EN/" alone leaves an empty
  // text, which is valid and differs from nullptr. A different case, another language or a missing
  // language folder is refused.
  const Case cases[] = {
      {"/srv/survey tools/calvian/help/EN/", "/srv/survey tools/calvian"},
      {"/help/EN/", ""},
      {"/srv/calvian/HELP/EN/", nullptr},
      {"/srv/calvian/help/ES/", nullptr},
      {"/help/", nullptr},
  };
  EXPECT_EQ(helpFolderTail(), "/help/EN/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Put back for each row, since an accepted row overwrites both fields.
    programState().valoresPorDefecto.setField("HelpHOME", Value("/before"));
    programState().valoresPorDefecto.setField("POSsethelpdir", Value::row(kUnmoved));
    user.press("radiobutton2");
    dialogs.chooseFile(std::string(c.chosen) + "index.htm");
    if (!c.helpHome) {
      user.press("OKButton");  // the error dialog
      // After the error the chooser is shown again, and cancelling it ends the dialog.
      dialogs.cancel();
    }
    open();
    // Empty queues prove that the dialog asked for all the scripted answers.
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(preference("HelpHOME"), c.helpHome ? c.helpHome : "/before");
    EXPECT_EQ(status(), c.helpHome ? c.chosen : texto("LEYENDALECTURACANCELADA"));
    EXPECT_EQ(storedPlace(), c.helpHome ? kMoved : kUnmoved);
    EXPECT_EQ(tagged("figure1"), hg::kRoot) << "the dialog is closed";
  }
  // The chooser starts in the program folder and looks for index.htm.
  const auto& request = dialogs.fileRequests().front().request;
  EXPECT_EQ(request.folder, home.path().string() + "/");
  EXPECT_EQ(request.filters.front().patterns, "index.htm");
}

TEST_F(HelpLocationTest, TheChooserStartsAtHomeWhenTheProgramFolderIsGone) {
  programState().valoresPorDefecto.setField("Directorio", Value("/no/such/folder"));
  user.press("radiobutton1");
  dialogs.cancel();
  open();
  EXPECT_EQ(dialogs.fileRequests().front().request.folder, "");
  EXPECT_EQ(preference("HelpHOME"), "/opt/calvian/share");
}

TEST_F(HelpLocationTest, CancelarRestoresTheLocationOfTheOpening) {
  // Changes the preference while the dialog is open; without this, restoring could not be told
  // from never writing.
  user.then("something changes the location",
            [] { programState().valoresPorDefecto.setField("HelpHOME", Value("/elsewhere")); });
  user.press("pushbutton2");
  open();
  EXPECT_EQ(preference("HelpHOME"), "/opt/calvian/share");
  // Cancelar keeps the window's place, unlike the close box.
  EXPECT_EQ(storedPlace(), kMoved);
}

TEST_F(HelpLocationTest, TheWebChoiceSetsTheSiteAddress) {
  user.press("radiobutton3");
  open();
  EXPECT_EQ(preference("HelpHOME"), "https://calvian.example.org/Calvian/help/EN/");
  EXPECT_EQ(status(), preference("HelpHOME"));
  EXPECT_EQ(storedPlace(), kMoved);
  EXPECT_TRUE(isWebAddress(preference("HelpHOME")));
  EXPECT_EQ(helpPage("index.htm"), "https://calvian.example.org/Calvian/help/EN/index.htm");
  // For a web location the answer is true even for this page name.
  EXPECT_TRUE(helpPageExists("html/nothing.htm"));
}

TEST_F(HelpLocationTest, TheCloseBoxStoresNothing) {
  user.close("figure1");
  open();
  EXPECT_EQ(preference("HelpHOME"), "/opt/calvian/share");
  EXPECT_EQ(storedPlace(), kUnmoved);
}

TEST(HelpAddress, LocalPathsBecomeFileAddresses) {
  // The blank becomes %20, the two UTF-8 bytes of ñ become %C3%B1, and # becomes %23 because it
  // would otherwise start a fragment. Slashes stay.
  EXPECT_EQ(addressOf("/srv/survey tools/ñ#1/main.htm"),
            "file:///srv/survey%20tools/%C3%B1%231/main.htm");
  // The scheme is recognised in capitals too, and the address is returned unchanged.
  EXPECT_EQ(addressOf("HTTPS://host/page.htm"), "HTTPS://host/page.htm");
}

}  // namespace
}  // namespace calvian::settings
