// What the 3-D window's File menu reaches: Open, Save and Export run the view's own document
// commands and the export dialog; no control of any window, nor one read from a saved view, runs
// the window file commands by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "documents_fixture.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/model.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

class FileMenu : public test::DocumentsTest {
 protected:
  // Every callback text of every window, hidden objects included, that names one of the words.
  static std::vector<std::string> textsNaming(const std::vector<std::string>& words) {
    std::vector<std::string> found;
    for (hg::Handle h : hg::findall(hg::kRoot)) {
      const hg::Object* o = hg::world().find(h);
      if (!o) continue;
      for (const auto& [id, callback] : o->callbacks) {
        if (!callback.isText()) continue;
        for (const std::string& w : words)
          if (callback.text().find(w) != std::string::npos) found.push_back(callback.text());
      }
    }
    return found;
  }
  // File › Open of the view; the imported survey is a changed plan, so the first open asks
  // about it and ends, answered No, and the second goes ahead.
  void openView(const std::string& path) {
    dialogs.chooseFile(path);
    user.press("Btn2");
    menuRow("MENUARCHIVOABRIR");
    EXPECT_EQ(user.pending(), 0u);
    dialogs.chooseFile(path);
    menuRow("MENUARCHIVOABRIR");
    EXPECT_EQ(dialogs.pending(), 0u);
  }
  static const std::vector<std::string>& leftOut() {
    static const std::vector<std::string> words = {"myfilemenufcn", "FileOpen", "FileExport",
                                                   "FilePost", "localExportDialog"};
    return words;
  }
};

TEST_F(FileMenu, EachRowRunsItsCommandAndNoneNamesTheWindowFileCommands) {
  EXPECT_TRUE(textsNaming(leftOut()).empty());

  // Export opens the resizable export dialog (Browse with its tooltip), then cancelled.
  bool resizable = false;
  std::string tooltip;
  user.then("look at the dialog", [&] {
    const hg::Handle browse = hg::findall(hg::kRoot, hg::Query().tag("Tbrowse")).front();
    resizable = hg::get(hg::figureOf(browse), "Resize").str() == "on";
    tooltip = hg::get(browse, "TooltipString").str();
  });
  user.press("Tcancelar");
  menuRow("MENUARCHIVOEXPORTAR");
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(resizable);
  EXPECT_EQ(tooltip, texto("TTBrowse"));

  // Save writes the view under the name chosen; Open reads it back into the viewer.
  const std::string path = (home / "ridge.fig").string();
  dialogs.chooseFile(path);
  menuRow("MENUARCHIVOGUARDAR");
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(hg::get(demfig(), "FileName").str(), path);
  const hg::Handle before = demax();
  openView(path);
  EXPECT_NE(demax(), before);
  EXPECT_EQ(hg::get(demax(), "Tag").str(), "DEMax");
  EXPECT_TRUE(textsNaming(leftOut()).empty());
}

TEST_F(FileMenu, AViewFileThatNamesTheWindowFileCommandsOpensWithoutThem) {
  // A saved view whose menu rows someone edited to run the file commands by name.
  const std::string path = (home / "edited.fig").string();
  saveView(path);
  const hg::Handle loaded = hg::hgload(path);
  const char* commands[] = {"FileOpen", "FileExport", "FilePost", "FileSave"};
  std::size_t k = 0;
  for (hg::Handle row : hg::findall(loaded, hg::Query().type(hg::Type::Uimenu)))
    hg::set(row, "Callback",
            val::Value(std::string("myfilemenufcn(gcbf,'") + commands[k++ % 4] + "')"));
  ASSERT_GE(k, 4u);
  hg::hgsave(loaded, path);
  ASSERT_GE(textsNaming(leftOut()).size(), 4u);  // the search sees them while they exist
  hg::deleteObject(loaded);

  const hg::Handle before = demax();
  openView(path);
  ASSERT_NE(demax(), before);
  EXPECT_TRUE(textsNaming(leftOut()).empty()) << textsNaming(leftOut()).front();
}

}  // namespace
}  // namespace calvian
