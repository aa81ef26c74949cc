/*
 * Checks how the share folder and the user folder are chosen from environment variables, with
 * scoped overrides that each test sets before it calls userDir() or shareDir(). The user folder
 * comes from CALVIAN_HOME, then XDG_CONFIG_HOME, then HOME.
 */
#include "platform/value/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "platform/value/error.h"
#include "scoped_env.h"
#include "scratch_folder.h"

namespace calvian::val {
namespace {

namespace fs = std::filesystem;

using calvian::test::ScopedEnv;
using calvian::test::ScratchFolder;

TEST(Paths, ShareFolderIsFoundFromTheExecutable) {
  ScopedEnv noOverride("CALVIAN_SHARE", std::nullopt);
  EXPECT_EQ(executableDir(), fs::weakly_canonical(CALVIAN_BIN).parent_path() / "tests");
  EXPECT_EQ(fs::weakly_canonical(shareDir()), fs::weakly_canonical(CALVIAN_SHARE));
}

TEST(Paths, CalvianHomeDecidesWhereUserFilesGoAndIsCreated) {
  ScratchFolder folder;
  // Nothing here creates this path, so the directory check below holds only if userDir() makes it.
  const fs::path home = folder / "home" / "calvian";
  ScopedEnv calvianHome("CALVIAN_HOME", home.string());
  ScopedEnv xdg("XDG_CONFIG_HOME", (folder / "xdg").string());
  EXPECT_EQ(userDir(), home);
  EXPECT_TRUE(fs::is_directory(home));
  EXPECT_FALSE(fs::exists(folder / "xdg"));
}

TEST(Paths, UserFolderFallsBackToTheConfigFolders) {
  ScratchFolder folder;
  ScopedEnv noHome("CALVIAN_HOME", std::nullopt);
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", (folder / "xdg").string());
    EXPECT_EQ(userDir(), folder / "xdg" / "calvian");
  }
  // XDG_CONFIG_HOME has to be absent before HOME is consulted, and only the HOME branch adds
  // ".config".
  ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv home("HOME", (folder / "me").string());
  EXPECT_EQ(userDir(), folder / "me" / ".config" / "calvian");
  EXPECT_TRUE(fs::is_directory(folder / "me" / ".config" / "calvian"));
}

TEST(Paths, UserFolderThatCannotBeCreatedGivesAnError) {
  ScratchFolder folder;
  // A regular file stands where a parent folder is needed, so creating anything beneath it must
  // fail.
  std::ofstream(folder / "file") << "x";
  ScopedEnv calvianHome("CALVIAN_HOME", (folder / "file" / "calvian").string());
  EXPECT_THROW(userDir(), Error);
}

}  // namespace
}  // namespace calvian::val
