#include "mainwin/look_file_in_dos_path.h"

#include <gtest/gtest.h>

#include "program_test_support.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

TEST(LookFileInDOSpath, SearchesThePathFoldersInOrderForAnExecutable) {
  test::ScratchFolder one, two, three;
  auto program = [](const test::ScratchFolder& folder, const char* name, bool executable) {
    const fs::path file = folder.write(name, "#!/bin/sh\n");
    fs::permissions(
        file, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  };
  program(one, "conv", false);  // there, but not executable
  program(two, "conv", true);
  program(three, "conv", true);
  program(three, "conv.exe", true);
  test::ScopedEnv path(
      "PATH", one.path().string() + "::" + two.path().string() + ":" + three.path().string());

  FoundProgram found = lookFileInDOSpath("conv");
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.foundAt, two.path().string());
  // No extension is added; a folder part of a relative name is dropped.
  EXPECT_EQ(lookFileInDOSpath("conv.exe").foundAt, three.path().string());
  EXPECT_EQ(lookFileInDOSpath("some/where/conv").foundAt, two.path().string());
  EXPECT_FALSE(lookFileInDOSpath("absent").found);
  EXPECT_FALSE(lookFileInDOSpath("").found);

  // A typed absolute path names its own file.
  EXPECT_TRUE(lookFileInDOSpath((three / "conv").string()).found);
  EXPECT_FALSE(lookFileInDOSpath((one / "conv").string()).found);
  EXPECT_EQ(lookFileInDOSpath((three / "conv").string()).foundAt, three.path().string());

  // A path of one folder, and no path at all.
  test::ScopedEnv single("PATH", three.path().string());
  EXPECT_EQ(lookFileInDOSpath("conv").foundAt, three.path().string());
  test::ScopedEnv none("PATH", "");
  EXPECT_FALSE(lookFileInDOSpath("conv").found);
}

}  // namespace
}  // namespace calvian
