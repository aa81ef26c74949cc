/*
 * Checks the reading of file filters and the two sets of answers behind standardDialogs(): the
 * fallback without a backend, which cancels, and ScriptedDialogs, which replies from a queue. A
 * ScriptedDialogs object takes over standardDialogs() while it lives and gives back the previous
 * dialogs when destroyed. Tests therefore queue answers on the object, call standardDialogs() as a
 * program would, then read what was recorded.
 */
#include "platform/graphics/standard_dialogs.h"

#include <gtest/gtest.h>

#include "graphics_fixture.h"
#include "scripted_dialogs.h"

namespace calvian::hg {
namespace {

using val::Value;

struct FilterCase {
  const char* what;
  Value filter;
  // Expected filters in order, as patterns and description; the description is empty when the
  // filter gives none.
  std::vector<FileFilter> want;
};

FileRequest titled(const std::string& title) {
  FileRequest r;
  r.title = title;
  return r;
}

// The number of rows tells two similar cells apart: a single row of two texts is two patterns,
// while a 2 x 2 cell is two rows of pattern and description. Patterns joined by semicolons stay
// together in one filter.
TEST(FileFilters, AcceptTheRuntimeForms) {
  const FilterCase cases[] = {
      {"empty", Value(), {}},
      {"one text", Value("*.tmt"), {{"*.tmt", ""}}},
      {"text with several patterns", Value("*.mdt;*.txt"), {{"*.mdt;*.txt", ""}}},
      {"cell column of patterns",
       Value::cellOfTexts({"*.mdt", "*.txt", "*.asc", "*.csv"}),
       {{"*.mdt", ""}, {"*.txt", ""}, {"*.asc", ""}, {"*.csv", ""}}},
      {"cell row of two patterns",
       Value::cellRow({Value("*.tmt"), Value("*.fig")}),
       {{"*.tmt", ""}, {"*.fig", ""}}},
      {"rows of pattern and description",
       [] {
         Value v = Value::cell(2, 2);
         v.cellAt(0, 0) = Value("*.tmt;*.TMT");
         v.cellAt(0, 1) = Value("Job files");
         v.cellAt(1, 0) = Value("*.*");
         v.cellAt(1, 1) = Value("All files");
         return v;
       }(),
       {{"*.tmt;*.TMT", "Job files"}, {"*.*", "All files"}}},
  };
  for (const FilterCase& c : cases) {
    const auto got = fileFiltersOf(c.filter);
    // Stops the test on a wrong count, since the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].patterns, c.want[i].patterns) << c.what;
      EXPECT_EQ(got[i].description, c.want[i].description) << c.what;
    }
  }
}

TEST(FileFilters, RefuseValuesThatAreNoFilter) {
  EXPECT_THROW(fileFiltersOf(Value(3.0)), Error);
  EXPECT_THROW(fileFiltersOf(Value::cellRow({Value(1.0)})), Error);
}

TEST(StandardDialogs, WithoutABackendEveryDialogIsCancelled) {
  StandardDialogs& d = standardDialogs();
  EXPECT_FALSE(d.openFile(titled("Open")));
  EXPECT_FALSE(d.saveFile(titled("Save")));
  EXPECT_FALSE(d.chooseColor(Rgb{1, 0, 0}, "Colour"));
  EXPECT_FALSE(d.chooseFont(FontChoice{}, "Font"));
  EXPECT_TRUE(d.fontFamilies().empty());
  EXPECT_FALSE(d.openInBrowser("index.htm"));
  EXPECT_FALSE(d.copyFigureToClipboard(kRoot));
  // A wait bar asks nothing, so an object comes back even without a backend, and callers can
  // update it without a check.
  auto bar = d.openWaitBar(0.0, "Please wait");
  ASSERT_TRUE(bar);
  bar->update(0.5);
}

TEST(ScriptedDialogs, AnswerInOrderAndRecordTheRequests) {
  ScriptedDialogs dialogs;
  // Answers are used up in this order. cancel() names no kind of dialog and here answers the save
  // request.
  dialogs.chooseFile("/data/jobs/plan.tmt", 2).cancel().chooseColor({0, 0.5, 1});
  FileRequest request = titled("Open");
  request.folder = "/data/jobs/";
  request.filters = fileFiltersOf(Value("*.tmt"));
  const auto open = standardDialogs().openFile(request);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->folder, "/data/jobs/");
  EXPECT_EQ(open->path(), "/data/jobs/plan.tmt");
  EXPECT_EQ(open->filterIndex, 2);
  EXPECT_FALSE(standardDialogs().saveFile(titled("Save as")));
  const auto colour = standardDialogs().chooseColor(std::nullopt, "Colour");
  ASSERT_TRUE(colour);
  EXPECT_EQ((*colour)[1], 0.5);
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_EQ(dialogs.asked(),
            (std::vector<std::string>{"open file: Open", "save file: Save as", "colour: Colour"}));
  ASSERT_EQ(dialogs.fileRequests().size(), 2u);
  EXPECT_FALSE(dialogs.fileRequests()[0].save);
  EXPECT_EQ(dialogs.fileRequests()[0].request.filters[0].patterns, "*.tmt");
  EXPECT_TRUE(dialogs.fileRequests()[1].save);
}

TEST(ScriptedDialogs, ADialogWithoutAnAnswerOrWithAnotherKindFailsTheTest) {
  ScriptedDialogs dialogs;
  // With nothing queued the dialog throws instead of counting as cancelled, so an unexpected
  // dialog cannot go unnoticed.
  EXPECT_THROW(standardDialogs().openFile(titled("Open")), WaitNotScripted);
  dialogs.chooseColor({1, 1, 1});
  EXPECT_THROW(standardDialogs().chooseFont(FontChoice{}, "Font"), WaitNotScripted);
  // The colour answer did not fit the font dialog and was not used up.
  EXPECT_EQ(dialogs.pending(), 1u);
}

TEST(ScriptedDialogs, RestoreThePreviousDialogsAndRecordWaitBarsPagesAndCopies) {
  {
    ScriptedDialogs dialogs;
    dialogs.setFontFamilies({"DejaVu Sans"});
    EXPECT_EQ(standardDialogs().fontFamilies(), std::vector<std::string>{"DejaVu Sans"});
    EXPECT_TRUE(standardDialogs().openInBrowser("/help/index.htm"));
    EXPECT_EQ(dialogs.pagesOpened(), std::vector<std::string>{"/help/index.htm"});
    EXPECT_TRUE(standardDialogs().copyFigureToClipboard(kRoot));
    EXPECT_EQ(dialogs.figuresCopied(), std::vector<Handle>{kRoot});
    {
      // The bar counts as open until this object is destroyed at the end of the inner block.
      auto bar = standardDialogs().openWaitBar(0, "Writing");
      bar->update(0.25);
      // Fractions above 1 are cut to 1, so the record reads 0, 0.25, 1, starting with the value
      // given on opening.
      bar->update(7);
      EXPECT_TRUE(dialogs.waitBar(0).open);
    }
    ASSERT_EQ(dialogs.waitBarCount(), 1u);
    EXPECT_FALSE(dialogs.waitBar(0).open);
    EXPECT_EQ(dialogs.waitBar(0).fractions, (std::vector<double>{0, 0.25, 1}));
    EXPECT_EQ(dialogs.waitBar(0).message, "Writing");
  }
  // The scripted object is gone, and the fallback with its empty font list answers again.
  EXPECT_TRUE(standardDialogs().fontFamilies().empty());
}

}  // namespace
}  // namespace calvian::hg
