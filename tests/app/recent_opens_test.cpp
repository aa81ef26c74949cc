// Which opens reach the recent-file list: only files that opened.
#include <fstream>

#include "app/recent_files.h"
#include "user_program.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

class RecentOpensTest : public test::UserProgramTest {
 protected:
  std::string saveAs(const std::string& name) {
    const std::string path = (home / name).string();
    saveJobAs(path);
    return path;
  }
  std::string title() const { return hg::get(fig(), "Name").str(); }
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
  importPoints({{612345.25, 4512034.75, 103.42}, {612391.5, 4512011.0, 98.7}});
  const std::string b = saveAs("levelling.tmt");
  ASSERT_EQ(recentHead(3), (std::vector<std::string>{b, a, "1"}));
  // Each Save as puts its job on the File menu at once, newest first.
  EXPECT_EQ(menuPaths(), (std::vector<std::string>{b, a}));
  // An open rebuilds it with the rows of both jobs (and marks the place b had).
  openJob(b);
  const std::vector<std::string> before = recentFiles();
  ASSERT_EQ(recentHead(3), (std::vector<std::string>{b, "1", a}));
  const std::vector<std::string> items = menuPaths();
  ASSERT_EQ(items, (std::vector<std::string>{b, a}));
  const std::string good = contents(b);

  // Not a job at all, a job cut short, a job under another extension, a file that is gone.
  home.write("notes.tmt", "not a job, just text\n");
  home.write("cut.tmt", std::string_view(good).substr(0, good.size() / 2));
  fs::copy_file(a, home / "copy.TMT.bak");
  struct Case {
    const char* name;
    bool errorShown;
  };
  for (const Case& c :
       {Case{"notes.tmt", true}, Case{"cut.tmt", true}, Case{"copy.TMT.bak", false}}) {
    dialogs.chooseFile((home / c.name).string());
    user.in(hg::kRoot).menu("abrir");
    if (c.errorShown) user.press("OKButton");
    user.run();
    EXPECT_EQ(user.pending(), 0u) << c.name;
    EXPECT_EQ(recentFiles(), before) << c.name;
    EXPECT_EQ(menuPaths(), items) << c.name;
  }
  // A listed job that became one of those since, reopened by its row of the File menu.
  for (const char* name : {"notes.tmt", "cut.tmt"}) {
    fs::copy_file(home / name, b, fs::copy_options::overwrite_existing);
    user.in(hg::kRoot).menu(b).press("OKButton").run();
    EXPECT_EQ(user.pending(), 0u) << name;
    EXPECT_EQ(recentFiles(), before) << name;
  }
  fs::remove(b);
  user.in(hg::kRoot).menu(b).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(recentFiles(), before);
  home.write("levelling.tmt", good);

  // An open cancelled at the save-changes question opens nothing either.
  importPoints({{612402.0, 4512050.5, 101.05}, {612388.75, 4512020.25, 99.3}}, "more.csv");
  dialogs.chooseFile(a);
  user.in(hg::kRoot).menu("abrir").press("Btn3").run();
  EXPECT_EQ(recentFiles(), before);

  // A job that opens takes the first slot and leaves an empty slot where it was.
  dialogs.chooseFile(a);
  user.in(hg::kRoot).menu("abrir").press("Btn2").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(title(), "Calvian - [" + a + "]");
  EXPECT_EQ(recentHead(3), (std::vector<std::string>{a, b, "1"}));
  EXPECT_EQ(menuPaths(), (std::vector<std::string>{a, b}));
}

}  // namespace
}  // namespace calvian
