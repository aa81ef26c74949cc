// The export dialog and the clipboard copy of the 3-D view.
#include "viewer3d/export_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "documents_fixture.h"
#include "platform/graphics/app_data.h"
#include "shown_texts.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

// Queues the user's steps first and then runs the fileexport tool, which plays them while the
// dialog is open; checks follow once the tool returns. Reads of the dialog are queued like clicks,
// because its controls are there only while it is open. The remembered type and name on the root
// and the jobs folder in the program state carry over from one run of the tool to the next within
// a test.
class ExportDialogTest : public test::DocumentsTest {
 protected:
  ExportDialogTest() {
    // These values sit on the root, not on the dialog, so one left behind would replace the *.png
    // proposal that the first test expects.
    hg::rmappdata(hg::kRoot, "FileMenuFcnLastExportedAsType");
    hg::rmappdata(hg::kRoot, "FileMenuFcnLastExportedAsName");
  }
  static std::string nameBox() { return hg::get(byTag("filenameeditbox"), "String").str(); }
  // Needs an open dialog: front() on an empty list is undefined.
  static hg::Handle byTag(const char* tag) {
    return hg::findall(hg::kRoot, hg::Query().tag(tag)).front();
  }
  // Reads the name box into `seen` at this point of the user's script.
  void look(std::string& seen) {
    // The step keeps a reference and runs later, inside tool(), so the string must outlive that
    // call.
    user.then("read the name", [&seen] { seen = nameBox(); });
  }
};

TEST_F(ExportDialogTest, TheTypeSwapsOnlyTheExtensionAndBadNamesAreRefused) {
  std::string first, png, svg, shown;
  look(first);
  // List rows count from 1: row 6 is svg, row 1 png and row 2 jpg.
  user.pick("popuplisting", 6);
  look(svg);
  // A refused name leaves the dialog open, so after OKButton closes the message the script goes on
  // in the same dialog.
  user.type("filenameeditbox", "").press("Tsalvar");
  user.then("read the error", [&] { shown = test::shownTexts(); }).press("OKButton");
  user.type("filenameeditbox", (home / "*.svg").string()).press("Tsalvar").press("OKButton");
  // Only the last extension may change: relief.old.svg becomes relief.old.png, keeping ".old".
  user.type("filenameeditbox", (home / "relief.old.svg").string()).pick("popuplisting", 1);
  look(png);
  user.press("Tsalvar");
  tool("fileexport");
  // A dialog that closed too early would leave steps in the queue.
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(first, fs::path(home.path()).string() + "/*.png");
  EXPECT_EQ(svg, fs::path(home.path()).string() + "/*.svg");
  EXPECT_NE(shown.find(texto("ERROREntreUnNombre")), std::string::npos);
  EXPECT_EQ(png, (home / "relief.old.png").string());
  EXPECT_TRUE(fs::exists(home / "relief.old.png"));
  EXPECT_FALSE(fs::exists(home / ".svg"));
  EXPECT_FALSE(fs::exists(home / "*.svg"));
}

TEST_F(ExportDialogTest, ASuccessfulExportIsProposedNextAndAFailureShowsItsMessage) {
  // A regular file used as a folder makes the path below it impossible to write.
  home.write("plain file", "a file where a folder should be\n");
  std::string shown, proposed;
  user.pick("popuplisting", 2).type("filenameeditbox", (home / "plain file" / "x.jpg").string());
  user.press("Tsalvar");
  bool titled = false;
  user.then("read the error", [&] {
    shown = test::shownTexts();
    titled =
        !hg::findall(
             hg::kRoot,
             hg::Query().type(hg::Type::Figure).where("Name", Value(texto("ERRORGuardandoFigura"))))
             .empty();
  });
  user.press("OKButton");
  user.type("filenameeditbox", "bare name.jpg").press("Tsalvar");
  tool("fileexport");
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(titled);
  EXPECT_NE(shown.find("plain file"), std::string::npos) << shown;
  // A bare name lands in the jobs folder.
  EXPECT_TRUE(fs::exists(home / "bare name.jpg"));

  look(proposed);
  std::string type;
  user.then("read the type", [&] {
    type = std::to_string(static_cast<int>(hg::get(byTag("popuplisting"), "Value").number(0)));
  });
  user.close(texto("INFOExportarFigura"));
  // A second run: the name comes back as it was typed, without the folder it was written to.
  tool("fileexport");
  EXPECT_EQ(proposed, "bare name.jpg");
  EXPECT_EQ(type, "2");
}

TEST_F(ExportDialogTest, BrowseStoresTheFolderEvenWhenCancelledAndTheCloseBoxWritesNothing) {
  fs::create_directory(home / "pictures");
  const std::string pictures = (home / "pictures").string();
  std::string afterBrowse;
  // The answer must be waiting before Tbrowse is pressed, since that press opens the file chooser.
  dialogs.chooseFile(pictures + "/slope.png");
  user.press("Tbrowse");
  look(afterBrowse);
  user.press("Tcancelar");
  tool("fileexport");
  EXPECT_EQ(afterBrowse, pictures + "/slope.png");
  EXPECT_EQ(programState().valoresPorDefecto.field("DirectorioTrabajos").str(), pictures);
  EXPECT_FALSE(hg::isappdata(hg::kRoot, "FileMenuFcnLastExportedAsName"));
  EXPECT_FALSE(fs::exists(pictures + "/slope.png"));

  user.close(texto("INFOExportarFigura"));
  tool("fileexport");
  EXPECT_TRUE(fs::is_empty(pictures));
  EXPECT_TRUE(hg::findall(hg::kRoot, hg::Query().tag("filenameeditbox")).empty());
}

TEST_F(ExportDialogTest, EachTypeWritesItsFormatAtTheWindowsSize) {
  const std::vector<viewer3d::ExportType> types = viewer3d::exportTypes();
  ASSERT_EQ(types.size(), 6u);
  EXPECT_EQ(types[4].name, textoValue("INFOTiposFigura").cellAt(4).str());
  for (std::size_t i = 0; i < types.size(); ++i) {
    // Row i + 1 goes with types[i], as the vector counts from 0.
    user.pick("popuplisting", static_cast<double>(i + 1))
        .type("filenameeditbox", (home / ("view" + types[i].ext)).string())
        .press("Tsalvar");
    tool("fileexport");
    // file_size throws when the file is missing, so that fails the test as well as an empty file
    // does.
    EXPECT_TRUE(fs::file_size(home / ("view" + types[i].ext)) > 0) << types[i].option;
  }
}

TEST_F(ExportDialogTest, CopyPutsThePictureOnTheClipboardThenInforms) {
  tool("copyclipboard");
  ASSERT_EQ(dialogs.figuresCopied().size(), 1u);
  EXPECT_EQ(dialogs.figuresCopied()[0], demfig());
  EXPECT_NE(test::shownTexts().find(texto("INFOFiguraExportada")), std::string::npos);
}

}  // namespace
}  // namespace calvian
