// Which opens reach the recent-file list: only files that opened.
#include <fstream>

#include "app/recent_files.h"
#include "started_program.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

class RecentOpensTest : public test::StartedProgramTest {
 protected:
  void SetUp() override { startProgram(); }

  std::string saveAs(const std::string& name) {
    const std::string path = (home / name).string();
    dialogs.chooseFile(path);
    k72("salvarComo");
    return path;
  }

  // The paths of the recent-file items of the File menu, in menu order.
  std::vector<std::string> menuPaths() const {
    std::vector<std::string> out;
    for (hg::Handle item : programState().file_menu)
      if (hg::ishandle(item) &&
          hg::get(item, "Callback").str().rfind("k72('ReabrirTrabajo", 0) == 0)
        out.push_back(hg::tagOf(item));
    return out;
  }

  // The first slots of the list; the rest are empty.
  std::vector<std::string> recentHead(std::size_t n) const {
    std::vector<std::string> list = recentFiles();
    list.resize(n);
    return list;
  }
};

TEST_F(RecentOpensTest, FilesThatFailToOpenNeverEnterTheList) {
  const std::string a = saveAs("survey 2019.tmt");
  drawLine({612345.25, 612391.5}, {4512034.75, 4512011.0});
  const std::string b = saveAs("levelling.tmt");
  const std::vector<std::string> before = recentFiles();
  ASSERT_EQ(recentHead(3), (std::vector<std::string>{b, a, "1"}));
  const std::vector<std::string> items = menuPaths();

  // Not a job at all, a job cut short, a job under another extension, a file that is gone.
  home.write("notes.tmt", "not a job, just text\n");
  std::string bytes;
  {
    std::ifstream in(b, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  home.write("cut.tmt", std::string_view(bytes).substr(0, bytes.size() / 2));
  fs::copy_file(a, home / "copy.TMT.bak");
  struct Case {
    const char* name;
    bool errorShown;
  };
  for (const Case& c :
       {Case{"notes.tmt", true}, Case{"cut.tmt", true}, Case{"copy.TMT.bak", false}}) {
    if (c.errorShown) user.press("OKButton");
    dialogs.chooseFile((home / c.name).string());
    k72("abrir");
    EXPECT_EQ(user.pending(), 0u) << c.name;
    EXPECT_EQ(recentFiles(), before) << c.name;
    EXPECT_EQ(menuPaths(), items) << c.name;

    if (c.errorShown) user.press("OKButton");
    programState().OpEnDibujo = (home / c.name).string();
    k72("ReabrirTrabajo");
    EXPECT_EQ(recentFiles(), before) << c.name;
  }
  user.press("OKButton");
  programState().OpEnDibujo = (home / "gone.tmt").string();
  k72("ReabrirTrabajo");
  EXPECT_EQ(recentFiles(), before);

  // An open cancelled at the save-changes question opens nothing either.
  drawLine({612402.0, 612388.75}, {4512050.5, 4512020.25});
  drawingChanged();
  user.press("Btn3");
  dialogs.chooseFile(a);
  k72("abrir");
  EXPECT_EQ(recentFiles(), before);

  // A job that opens takes the first slot and leaves an empty slot where it was.
  user.press("Btn2");
  dialogs.chooseFile(a);
  k72("abrir");
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(title(), "Calvian - [" + a + "]");
  EXPECT_EQ(recentHead(3), (std::vector<std::string>{a, b, "1"}));
  EXPECT_EQ(menuPaths(), (std::vector<std::string>{a, b}));
}

}  // namespace
}  // namespace calvian
