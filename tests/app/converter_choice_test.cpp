// The DXF/DWG converter the user chose, across starts of the program: kept while it can be found
// (on the command path, at a typed absolute path, or in the folder the program was started from),
// given up for the default name once it is gone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/external_program.h"
#include "started_from.h"
#include "state/texts.h"
#include "user_program.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

std::string systemPath() {
  const char* p = std::getenv("PATH");
  return p ? p : "/usr/bin:/bin";
}

// The program is started from `startedIn`, with `tools` first on the command path.
class ConverterChoiceTest : public test::UserProgramTest {
 protected:
  ConverterChoiceTest()
      : from_(startedIn.path()), path_("PATH", tools.path().string() + ":" + systemPath()) {}
  ~ConverterChoiceTest() override { hg::stopAllPrograms(); }
  void SetUp() override { start(); }

  // A converter that copies its input to its output, as an executable file.
  static fs::path converter(const test::ScratchFolder& folder, const std::string& name) {
    const fs::path file = folder.write(name, "#!/bin/sh\ncp \"$1\" \"$2\"\n");
    ::chmod(file.c_str(), 0755);
    return file;
  }
  // File › Exit (No to the save question of a changed job), then the program started again on
  // the preferences it saved.
  void restart(bool changed = false) {
    user.in(hg::kRoot).menu("salir");
    if (changed) user.press("Btn2");
    user.run();
    ASSERT_FALSE(hg::ishandle(fig()));
    k72("start");
    ASSERT_TRUE(hg::ishandle(fig()));
  }
  // A row of the export menu, by its label (the converter rows share one tag).
  void chooseRow(const std::string& label) { user.in(hg::kRoot).menuLabelled(label).run(); }
  std::vector<std::string> converterRows() const {
    std::vector<std::string> out;
    for (hg::Handle h :
         hg::findall(fig(), hg::Query().type(hg::Type::Uimenu).tag("RequireDconvert")))
      out.push_back(hg::get(h, "Enable").str());
    return out;
  }
  static std::string preferenceText(const char* field) {
    return programState().valoresPorDefecto.field(field).str();
  }

  test::ScratchFolder startedIn, tools, elsewhere;

 private:
  test::StartedFrom from_;
  test::ScopedEnv path_;
};

TEST_F(ConverterChoiceTest, TheChosenConverterIsKeptAcrossStartsWhileItExists) {
  struct Case {
    const char* where;
    std::string typed;  // what the user types as the program
    fs::path file;
  };
  const std::vector<Case> cases = {
      {"on the command path", "tdconv", converter(tools, "tdconv")},
      {"typed absolute path", (elsewhere / "dwgtool").string(), converter(elsewhere, "dwgtool")},
      {"started-from folder", "localconv", converter(startedIn, "localconv")},
  };
  const std::vector<std::string> off(converterRows().size(), "off");
  const std::vector<std::string> on(off.size(), "on");
  ASSERT_FALSE(off.empty());
  EXPECT_EQ(converterRows(), off);  // no converter of the default name anywhere

  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    chooseConverter(c.typed, "-acad2000 -dwg");
    ASSERT_EQ(converterRows(), on);
    restart();
    EXPECT_EQ(preferenceText("DXF2DWG"), c.typed);
    EXPECT_EQ(preferenceText("DXF2DWGparameters"), " -acad2000 -dwg");
    EXPECT_EQ(converterRows(), on);

    // The DWG export runs it.
    importPoints({{612345.27, 4512034.81, 103.42}, {612391.55, 4512011.03, 98.7}});
    const fs::path target = home / (std::string(c.file.filename()) + ".dwg");
    dialogs.chooseFile(target.string());
    chooseRow("DWG 3D...");
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(status(), "The drawing has been exported to DWG.");

    // Gone: the next start names the default converter, and its rows are disabled.
    fs::remove(c.file);
    restart(true);
    EXPECT_EQ(preferenceText("DXF2DWG"), "dconvertcon");
    EXPECT_EQ(preferenceText("DXF2DWGparameters"), " -acad14 -dwg");
    EXPECT_EQ(converterRows(), off);
  }
}

}  // namespace
}  // namespace calvian
