// The DXF/DWG converter seen from the started program: found at the first start, cancelled while
// it never finishes, and stopped by the program's exit.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "exchange/exchange_actions.h"
#include "job_user.h"
#include "platform/graphics/external_program.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

// A stand-in converter named as the one the start looks for, in a folder put first on PATH.
// Its body runs with the converter's arguments; it writes its own process number and that of
// the program it starts to the files "pid" and "child" of the folder.
class ConverterRunTest : public test::JobUserTest {
 protected:
  ConverterRunTest() : path_("PATH", tools.path().string() + ":" + oldPath()) {}
  ~ConverterRunTest() override { hg::stopAllPrograms(); }
  void SetUp() override {}  // each test starts the program itself

  // A survey line brought in by File › Import.
  void importTraverse() {
    ASSERT_NE(
        importPolyline({{612345.25, 4512034.75}, {612391.5, 4512011.0}, {612402.0, 4512050.5}}),
        hg::kRoot);
  }

  static std::string oldPath() {
    const char* p = ::getenv("PATH");
    return p ? p : "/usr/bin:/bin";
  }

  void converter(const std::string& body) {
    const fs::path file = tools.write(
        "dconvertcon", "#!/bin/sh\necho $$ > '" + (tools / "pid").string() + "'\n" + body + "\n");
    ::chmod(file.c_str(), 0755);
  }
  // Never finishes: waits on a program of its own.
  void hangingConverter() {
    converter("sleep 600 &\necho $! > '" + (tools / "child").string() + "'\nwait");
  }

  // Whether the shell has finished writing a process number into the file (it creates the file
  // before it writes the number).
  bool written(const std::string& pidFile) const {
    const std::string text = contents(tools / pidFile);
    return !text.empty() && text.back() == '\n';
  }

  // Runs `action` at the first pause once the converter (and its own program) are running.
  void onceConverterRuns(const std::string& what, std::function<void()> action) {
    user.whileWorking(what, [this, what, action] {
      if (written("pid") && written("child"))
        action();
      else
        onceConverterRuns(what, action);
    });
  }

  // Whether the process written to the file has ended (gone, or a zombie nobody reaped).
  bool ended(const std::string& pidFile) const {
    std::ifstream in(tools / pidFile);
    int pid = 0;
    in >> pid;
    if (pid <= 0) return false;
    for (int k = 0; k < 200; ++k) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      if (!std::getline(stat, line)) return true;
      const std::size_t close = line.rfind(')');
      if (close != std::string::npos && line.substr(close + 2, 1) == "Z") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::vector<std::string> menuStates() const {
    std::vector<std::string> out;
    for (hg::Handle h :
         hg::findall(fig(), hg::Query().type(hg::Type::Uimenu).tag("RequireDconvert")))
      out.push_back(hg::get(h, "Enable").str());
    return out;
  }

  hg::Handles windows() const {
    return hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1));
  }

  static std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  test::ScratchFolder tools;

 private:
  test::ScopedEnv path_;
};

TEST_F(ConverterRunTest, AConverterOnThePathAtTheFirstStartIsStoredAndItsRowsWork) {
  converter("cp \"$1\" \"$2\"");
  user.press("Btn1");  // English
  k72("start");
  ASSERT_TRUE(open());
  const Value saved = *val::findVariable(val::loadMat(home / "default.mat"), "valoresPorDefecto");
  EXPECT_EQ(saved.field("DXF2DWG").str(), "dconvertcon");
  EXPECT_EQ(saved.field("DXF2DWGparameters").str(), " -acad14 -dwg");
  const std::vector<std::string> states = menuStates();
  ASSERT_FALSE(states.empty());
  for (const std::string& s : states) EXPECT_EQ(s, "on");

  importTraverse();
  dialogs.chooseFile((home / "plan.dwg").string());
  user.in(hg::kRoot).menuLabelled("DWG 3D...").run();
  EXPECT_TRUE(fs::exists(home / "plan.dwg"));
  EXPECT_EQ(hg::get(programState().infoHandle, "String").str(),
            "The drawing has been exported to DWG.");
}

TEST_F(ConverterRunTest, CancellingAConverterThatNeverFinishesStopsItAndKeepsTheTarget) {
  start();
  hangingConverter();
  chooseConverter("dconvertcon", " -acad14 -dwg");
  importTraverse();
  const fs::path target = home.write("old.dwg", "old drawing");
  const std::size_t windowsBefore = windows().size();
  const std::vector<std::string> namesBefore = home.names();  // the job's folder: no leftovers

  onceConverterRuns("close the wait bar", [&] { dialogs.closeOpenWaitBars(); });
  dialogs.chooseFile(target.string());
  user.in(hg::kRoot).menuLabelled("DWG 2D...").run();

  EXPECT_TRUE(ended("pid"));
  EXPECT_TRUE(ended("child"));
  EXPECT_EQ(contents(target), "old drawing");
  EXPECT_EQ(home.names(), namesBefore);
  ASSERT_EQ(namesBefore,
            (std::vector<std::string>{"TXT.TXT", "default.mat", "line.dxf", "old.dwg"}));
  ASSERT_GE(dialogs.waitBarCount(), 1u);
  const auto& bar = dialogs.waitBar(dialogs.waitBarCount() - 1);
  EXPECT_EQ(bar.cancelButton, "Cancel");
  EXPECT_FALSE(bar.open);
  EXPECT_EQ(hg::get(programState().infoHandle, "String").str(),
            "The drawing has not been exported to DWG.");
  EXPECT_EQ(windows().size(), windowsBefore);  // no error dialog
  EXPECT_FALSE(consoleHas("point labels"));
}

TEST_F(ConverterRunTest, ExitingWhileTheConverterRunsEndsItAndLeavesNoDialog) {
  start();
  hangingConverter();
  chooseConverter("dconvertcon", " -acad14 -dwg");
  importPoints({{612345.25, 4512034.75, 103.5}});
  const fs::path target = home / "plan.dwg";

  // The point is unsaved: the exit asks first, and the user answers No.
  onceConverterRuns("exit", [this] { user.in(hg::kRoot).menu("salir").press("Btn2").run(); });
  dialogs.chooseFile(target.string());
  user.in(hg::kRoot).menuLabelled("DWG 2D...").run();

  EXPECT_FALSE(open());
  EXPECT_TRUE(ended("pid"));
  EXPECT_TRUE(ended("child"));
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(windows().empty());
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_FALSE(consoleHas("point labels"));
  EXPECT_FALSE(consoleHas("Invalid or deleted"));
}

}  // namespace
}  // namespace calvian
