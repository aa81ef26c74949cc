/*
 * Checks when an export needs the external converter, which arguments it gets, and what the user
 * sees when it fails. The first test checks the choice and the arguments alone. The others write a
 * shell script in place of a converter, store its path in the DXF2DWG setting and run exportDXFDWG
 * on a drawing of one line. The script records its arguments and working folder before it does its
 * work, so converter() must run before the export and args() after it. Those records stay in a
 * folder apart from the user's, whose list of names can then be compared exactly.
 */
#include "exchange/converter.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "exchange/export_dxf_dwg.h"
#include "exchange_test.h"
#include "scoped_env.h"

namespace calvian::exchange {
namespace {

using test::ExchangeTest;
using val::Value;

TEST(Converter, ArgumentsComeFromTheParameters) {
  // The blank in front of the stored parameters gives no empty argument: two words give two
  // entries.
  EXPECT_EQ(converterArguments(" -acad14 -dwg", true),
            (std::vector<std::string>{"-acad14", "-dwg"}));
  // Stored DWG parameters still give a DXF of that release.
  EXPECT_EQ(converterArguments(" -acad13 -dwg", false),
            (std::vector<std::string>{"-ACAD13", "-DXF"}));
  EXPECT_TRUE(converterArguments("", true).empty());
  // Of these four cases only the release 14 DXF is written directly. Empty parameters name no
  // release and go to the converter, and so does a DWG.
  EXPECT_FALSE(needsConverter(false, " -acad14 -dxf"));
  EXPECT_TRUE(needsConverter(false, " -acad13 -dxf"));
  EXPECT_TRUE(needsConverter(false, ""));
  EXPECT_TRUE(needsConverter(true, " -acad14 -dwg"));
}

class ConverterHandOff : public ExchangeTest {
 protected:
  ConverterHandOff() {
    hg::create(
        hg::Type::Line, programState().ax,
        {{"XData", Value::row({0, 1})}, {"YData", Value::row({0, 1})}, {"UserData", Value(1.0)}});
  }

  // A converter that records its arguments and working folder, then runs `body`.
  std::string converter(const std::string& body) {
    // The script puts each argument on its own line, so a path with blanks stays one entry. The
    // body comes last, so its exit status is the script's.
    const std::string path = tools.write("conv",
                                         "#!/bin/sh\n"
                                         "printf '%s\\n' \"$@\" > '" +
                                             tools / "args.txt" +
                                             "'\n"
                                             "pwd > '" +
                                             tools / "cwd.txt" + "'\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    // Path and setting are the same at each call, so a second converter replaces the first.
    programState().valoresPorDefecto.setField("DXF2DWG", Value(path));
    return path;
  }
  std::vector<std::string> args() const {
    std::vector<std::string> out;
    // Splits at newlines and counts on one after the last argument, which the script's printf
    // writes.
    std::string all = test::readFile(tools / "args.txt");
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t nl = all.find('\n', at);
      out.push_back(all.substr(at, nl - at));
      at = nl + 1;
    }
    return out;
  }

  test::Scratch tools;
};

TEST_F(ConverterHandOff, ADwgExportHandsAPrivateCopyToTheConverter) {
  // The script only copies the DXF it is given, so the finished "DWG" is DXF text; that is why
  // AC1014 can be looked for in it below.
  converter("cp \"$1\" \"$2\"");
  const std::string target = home / "plan with blanks.dwg";
  ASSERT_TRUE(exportDXFDWG(target, "dwg", 3, " -acad14 -dwg"));
  const std::vector<std::string> a = args();
  ASSERT_EQ(a.size(), 4u);
  const std::string folder = test::readFile(tools / "cwd.txt");
  // The output of pwd ends in a newline, which is cut off before the paths are compared. Both
  // paths lie in the folder the converter runs in.
  EXPECT_EQ(a[0], folder.substr(0, folder.size() - 1) + "/drawing.dxf");
  EXPECT_EQ(a[1], folder.substr(0, folder.size() - 1) + "/converted.dwg");
  EXPECT_EQ(a[2], "-acad14");
  EXPECT_EQ(a[3], "-dwg");
  // The converter's output is the target; nothing else lands in the user's folder, and the
  // private folder is gone.
  EXPECT_EQ(home.names(), std::vector<std::string>{"plan with blanks.dwg"});
  EXPECT_NE(test::readFile(target).find("AC1014"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(a[0]));
  EXPECT_EQ(status(), "The drawing has been exported to DWG.");
  EXPECT_TRUE(consoleHas(a[0] + " " + a[1] + " -acad14 -dwg"));
}

// The helpers' allocator setting is given to the helpers alone: the converter runs with the
// user's environment, whatever it holds.
TEST_F(ConverterHandOff, TheConverterRunsWithTheUsersAllocatorSetting) {
  for (std::optional<std::string> own :
       {std::optional<std::string>(), std::optional<std::string>("glibc.malloc.hugetlb=0")}) {
    SCOPED_TRACE(own.value_or("unset"));
    const calvian::test::ScopedEnv setting("GLIBC_TUNABLES", own);
    // The form ${NAME-unset} gives "unset" only for an absent variable; one set to nothing would
    // print as empty.
    converter("printf '%s' \"${GLIBC_TUNABLES-unset}\" > '" + tools / "tunables.txt" +
              "'; cp \"$1\" \"$2\"");
    ASSERT_TRUE(
        exportDXFDWG(home / ("plan " + own.value_or("unset") + ".dwg"), "DWG", 3, " -acad14 -dwg"));
    EXPECT_EQ(test::readFile(tools / "tunables.txt"), own.value_or("unset"));
  }
}

TEST_F(ConverterHandOff, ADxfOfAnotherReleaseGoesThroughTheConverterToo) {
  converter("cp \"$1\" \"$2\"");
  const std::string target = home / "plan.dxf";
  // The stored parameters say -dwg, but the format asked for decides: the output is named
  // converted.dxf and the last argument is -DXF.
  ASSERT_TRUE(exportDXFDWG(target, "DXF", 3, " -acad13 -dwg"));
  const std::vector<std::string> a = args();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_NE(a[1].find("converted.dxf"), std::string::npos);
  EXPECT_EQ(a[2], "-ACAD13");
  EXPECT_EQ(a[3], "-DXF");
  EXPECT_EQ(home.names(), std::vector<std::string>{"plan.dxf"});

  // Release 14 needs no converter, even a broken one.
  converter("exit 9");
  // The record of the first run is removed, so that finding none afterwards proves the script did
  // not run.
  std::filesystem::remove(tools / "args.txt");
  ASSERT_TRUE(exportDXFDWG(home / "r14.dxf", "DXF", 3, " -acad14 -dxf"));
  EXPECT_FALSE(std::filesystem::exists(tools / "args.txt"));
}

TEST_F(ConverterHandOff, AFailingConverterIsReportedAndTouchesNoUserFile) {
  struct Case {
    const char* name;
    const char* body;
    const char* reason;
  };
  // The second converter ends with status 0 but writes nothing, so the status alone does not count
  // as success.
  const Case cases[] = {
      {"exit status", "echo 'bad input' >&2; exit 3", "(exit status 3): bad input"},
      {"no output", "exit 0", "wrote no file"},
  };
  home.write("old.dwg", "old drawing");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    converter(c.body);
    std::string shown;
    // The answer is queued before the export, since the dialog appears during the call; pending()
    // at 0 then shows that it was used.
    readNextDialog(shown);
    EXPECT_FALSE(exportDXFDWG(home / "old.dwg", "DWG", 2, " -acad14 -dwg"));
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_TRUE(shows(shown, "The converter could not make the file " + home / "old.dwg")) << shown;
    EXPECT_TRUE(shows(shown, c.reason)) << shown;
    EXPECT_EQ(home.names(), std::vector<std::string>{"old.dwg"});
    EXPECT_EQ(test::readFile(home / "old.dwg"), "old drawing");
    EXPECT_NE(status(), "The drawing has been exported to DWG.");
  }
}

TEST_F(ConverterHandOff, WithoutAConverterNothingIsWritten) {
  std::string shown;
  readNextDialog(shown);
  EXPECT_FALSE(exportDXFDWG(home / "plan.dwg", "DWG", 3, " -acad14 -dwg"));
  EXPECT_TRUE(shows(shown, "No DXF/DWG converter has been set")) << shown;

  programState().valoresPorDefecto.setField("DXF2DWG", Value("no-such-converter-here"));
  readNextDialog(shown);
  EXPECT_FALSE(exportDXFDWG(home / "plan.dwg", "DWG", 3, " -acad14 -dwg"));
  EXPECT_TRUE(shows(shown, "no-such-converter-here cannot be found")) << shown;
  EXPECT_TRUE(home.names().empty());
  // A closed bar still counts here, so 0 means the export gave up before it opened one.
  EXPECT_EQ(dialogs.waitBarCount(), 0u);
}

}  // namespace
}  // namespace calvian::exchange
