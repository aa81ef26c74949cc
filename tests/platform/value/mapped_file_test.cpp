/*
 * Maps files and checks that the view holds exactly their bytes under both page modes, that moving
 * a mapping carries the view along, and that a path which is not a regular file gives no mapping.
 */
#include "platform/value/mapped_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace calvian::val {
namespace {

namespace fs = std::filesystem;
using calvian::test::ScratchFolder;

TEST(MappedFile, GivesARegularFileAsItIsAndRefusesWhatIsNotOne) {
  ScratchFolder folder;
  std::string text = "OK\r\n2601505.014125\n";
  // The NUL has to be pushed as a char, because += with a literal stops at the first one.
  text.push_back('\0');
  text += "\xC3\xB1 tail without a line end";
  for (const auto& [name, content] :
       {std::pair<std::string, std::string>{"answer", text}, {"empty", ""}}) {
    std::ofstream(folder / name, std::ios::binary) << content;
    for (const MappedFile::Pages pages :
         {MappedFile::Pages::AsRead, MappedFile::Pages::AllAtOnce}) {
      std::optional<MappedFile> file = MappedFile::open(folder / name, pages);
      ASSERT_TRUE(file) << name;
      EXPECT_EQ(file->view(), content) << name;
      // A moved mapping is the same bytes; the one moved from holds none.
      MappedFile moved = std::move(*file);
      EXPECT_EQ(moved.view(), content);
      EXPECT_TRUE(file->view().empty());
    }
  }
  // Opening a pipe for reading normally waits for a writer, so an open that blocked would hang
  // here.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  for (const fs::path& refused : {folder / "missing", folder.path(), folder / "pipe"})
    EXPECT_FALSE(MappedFile::open(refused)) << refused;
}

}  // namespace
}  // namespace calvian::val
