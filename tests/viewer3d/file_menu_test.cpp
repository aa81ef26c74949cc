// What the 3-D window's File menu reaches: Open, Save and Export run the view's own document
// commands and the export dialog; no control of any window, nor one read from a saved view, runs
// the window file commands by name.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "documents_fixture.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/console.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/model.h"
#include "platform/graphics/units.h"
#include "viewer3d/export_dialog.h"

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
      for (const auto& [id, callback] : o->rare()) {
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

// The commands no row reaches are still run by name, as a callback text of the view would run
// them: FilePost hides the Preferences row of a standard File menu, FileOpen opens a saved view as
// the program does, FileExport shows the plainer export dialog, which shares what the viewer's own
// remembers; a command in other letter case does nothing.
TEST_F(FileMenu, TheCommandsNoRowReachesRunByName) {
  const auto byName = [](const std::string& text) {
    hg::runCallbackValue(hg::Callback::text(text), demfig());
  };
  const hg::Handle file = hg::create(hg::Type::Uimenu, demfig(), {{"Label", "&File"}});
  const hg::Handle prefs = hg::create(hg::Type::Uimenu, file, {{"Label", "Pre&ferences..."}});
  const hg::Handle print = hg::create(hg::Type::Uimenu, file, {{"Label", "&Print..."}});
  const hg::Handle tools = hg::create(hg::Type::Uimenu, demfig(), {{"Label", "&Tools"}});
  const hg::Handle other = hg::create(hg::Type::Uimenu, tools, {{"Label", "Pre&ferences..."}});
  byName("myfilemenufcn(gcbf,'filepost')");
  EXPECT_TRUE(visible(prefs));
  byName("myfilemenufcn(gcbf,'FilePost')");
  EXPECT_FALSE(visible(prefs));
  EXPECT_TRUE(visible(print));
  EXPECT_TRUE(visible(other));
  hg::deleteObject(file);
  hg::deleteObject(tools);

  // FileExport: not resizable, centred on the 3-D window, Browse with dots and no tooltip, a
  // frame under Save and Cancel, the jobs folder proposed and browsed (never the settings folder
  // or the folder the program was started in), the remembered jobs folder kept.
  const std::string jobs = programState().valoresPorDefecto.field("DirectorioTrabajos").str();
  fs::create_directory(home / "pictures");
  const std::string picture = (home / "pictures" / "hollow.jpg").string();
  std::string proposed, browseLabel, tooltip, resize, units;
  std::size_t frames = 0;
  double offCentre = 1e9;
  user.then("look at the dialog", [&] {
    const hg::Handle browse = hg::findall(hg::kRoot, hg::Query().tag("Tbrowse")).front();
    const hg::Handle window = hg::figureOf(browse);
    proposed =
        hg::get(hg::findall(window, hg::Query().tag("filenameeditbox")).front(), "String").str();
    browseLabel = hg::get(browse, "String").str();
    tooltip = hg::get(browse, "TooltipString").str();
    resize = hg::get(window, "Resize").str();
    units = hg::get(browse, "Units").str();
    frames = hg::findall(window, hg::Query().where("Style", val::Value("frame"))).size();
    const hg::PixelRect d = hg::pixelPosition(window), v = hg::pixelPosition(demfig());
    offCentre =
        std::abs(d.x + d.w / 2 - (v.x + v.w / 2)) + std::abs(d.y + d.h / 2 - (v.y + v.h / 2));
  });
  const std::size_t asked = dialogs.fileRequests().size();
  user.pick("popuplisting", 2);
  dialogs.chooseFile(picture);
  user.press("Tbrowse").press("Tsalvar");
  byName("myfilemenufcn(gcbf,'FileExport')");
  EXPECT_EQ(user.pending(), 0u);
  ASSERT_TRUE(fs::is_directory(jobs));
  EXPECT_EQ(proposed, (fs::path(jobs) / "*.png").string());
  EXPECT_LE(offCentre, 2.0) << "the export dialog does not open on the 3-D window";
  EXPECT_EQ(browseLabel, texto("Browse") + "...");
  EXPECT_EQ(tooltip, "");
  EXPECT_EQ(resize, "off");
  EXPECT_EQ(units, "characters");
  EXPECT_EQ(frames, 1u);
  ASSERT_EQ(dialogs.fileRequests().size(), asked + 1);
  EXPECT_EQ(dialogs.fileRequests().back().request.folder, jobs);
  EXPECT_EQ(dialogs.fileRequests().back().request.title,
            texto("Exportar") + viewer3d::exportTypes()[1].name);
  EXPECT_GT(fs::file_size(picture), 0u);
  EXPECT_EQ(programState().valoresPorDefecto.field("DirectorioTrabajos").str(), jobs);

  // The viewer's own Export proposes what the file menu's dialog wrote.
  std::string next, type;
  user.then("read the dialog", [&] {
    next =
        hg::get(hg::findall(hg::kRoot, hg::Query().tag("filenameeditbox")).front(), "String").str();
    type = std::to_string(static_cast<int>(
        hg::get(hg::findall(hg::kRoot, hg::Query().tag("popuplisting")).front(), "Value")
            .number(0)));
  });
  user.press("Tcancelar");
  menuRow("MENUARCHIVOEXPORTAR");
  EXPECT_EQ(next, picture);
  EXPECT_EQ(type, "2");

  // FileOpen brings back a saved view as the view's own Open does.
  const std::string path = (home / "slope.fig").string();
  saveView(path);
  const hg::Handle before = demax();
  dialogs.chooseFile(path);
  user.press("Btn2");
  byName("myfilemenufcn(gcbf,'FileOpen')");
  dialogs.chooseFile(path);
  byName("myfilemenufcn(gcbf,'FileOpen')");
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_NE(demax(), before);
  EXPECT_EQ(hg::get(demax(), "Tag").str(), "DEMax");

  // exportTypes by name shows the list it builds.
  std::vector<std::string> lines;
  const hg::ConsoleSink old =
      hg::setConsoleSink([&lines](std::string_view l) { lines.emplace_back(l); });
  byName("exportTypes");
  hg::setConsoleSink(old);
  const std::vector<viewer3d::ExportType> types = viewer3d::exportTypes();
  ASSERT_EQ(lines.size(), types.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const viewer3d::ExportType& t = types[i];
    EXPECT_EQ(lines[i], t.name + "  " + t.ext + "  " + t.option);
  }
}

}  // namespace
}  // namespace calvian
