// An action that runs out of memory, met as its user meets it: the program's own allocations are
// made to fail on request (this test program replaces the global operator new), the action ends
// with an error dialog, the job is as it was before the action, and the same action works once
// memory is there again.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <thread>

#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/text_extent.h"
#include "sanitized_build.h"
#include "state/program_state.h"
#include "user_program.h"

namespace {

// Allocations of at least this size made on the thread that armed the failure are counted, and
// the one of number `failAt` fails.
constexpr std::size_t kLarge = std::size_t(256) << 10;
std::atomic<bool> watching{false};
std::atomic<long> failAt{0}, seenLarge{0};
std::thread::id watchedThread;

}  // namespace

// A sanitizer's runtime brings its own (sanitized_build.h).
#ifndef CALVIAN_SANITIZED
void* operator new(std::size_t size) {
  if (size >= kLarge && watching.load(std::memory_order_relaxed) &&
      std::this_thread::get_id() == watchedThread) {
    if (++seenLarge == failAt.load()) throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#endif

namespace calvian {
namespace {

using test::SurveyPoint;
using val::Value;

// Counts the large allocations of what runs while it lives, and fails the one of number `fail`
// (none with 0).
struct LargeAllocations {
  explicit LargeAllocations(long fail) {
    watchedThread = std::this_thread::get_id();
    seenLarge = 0;
    failAt = fail;
    watching = true;
  }
  ~LargeAllocations() {
    watching = false;
    failAt = 0;
  }
  static long seen() { return seenLarge.load(); }
};

std::string oneLine(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r') c = ' ';
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

// The texts of the window in front: the dialog that waits to be read.
std::string dialogTexts() {
  std::string shown;
  for (hg::Type type : {hg::Type::Text, hg::Type::Uicontrol})
    for (hg::Handle t : hg::findall(hg::gcf(), hg::Query().type(type)))
      for (const std::string& line : hg::textLinesOf(hg::get(t, "String"))) shown += line + "\n";
  return shown;
}

class OutOfMemoryTest : public test::UserProgramTest {
 protected:
  // An irregular survey over a gentle slope, in projected coordinates.
  static std::string surveyFile(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::string text;
    char line[160];
    for (int i = 0; i < n; ++i) {
      const double x = 431200.25 + 730.5 * u(random), y = 4581000.75 + 512.25 * u(random);
      std::snprintf(line, sizeof line, "P%d,%.3f,%.3f,%.3f\n", i, x, y,
                    812.4 + 0.021 * (x - 431200) + 3 * u(random));
      text += line;
    }
    return text;
  }
  // The job as the user could tell: the objects of the plan with their positions, the changed
  // flag and the steps that can be undone.
  struct Job {
    hg::Handles objects;
    bool changed;
    std::size_t undoSteps;
    bool operator==(const Job&) const = default;
  };
  void SetUp() override {
    if (test::kSanitized)
      GTEST_SKIP() << "a sanitizer's runtime owns operator new: allocations cannot be made to fail";
    test::UserProgramTest::SetUp();
  }
  static Job job() {
    return {drawing(), programState().DebeGuardar, programState().undoList.size()};
  }
};

TEST_F(OutOfMemoryTest, AnImportThatRunsOutOfMemoryLeavesTheJobAsItWasAndSaysSo) {
  const std::string first = home.write("first.csv", surveyFile(300, 5)).string();
  const std::string large = home.write("large.csv", surveyFile(60000, 7)).string();
  const auto startJob = [&] {
    dialogs.chooseFile(first);
    menu("importarDatos");
  };
  startJob();
  // How many large allocations the import makes when nothing fails; the job is then made again.
  long largeAllocations = 0;
  {
    const LargeAllocations count(0);
    dialogs.chooseFile(large);
    menu("importarDatos");
    largeAllocations = LargeAllocations::seen();
  }
  ASSERT_GT(largeAllocations, 0);
  user.in(hg::kRoot).menu("nuevo").press("Btn2").run();
  startJob();

  const Job before = job();
  const std::string said = oneLine(texto("ERRORSinMemoria"));
  // Each of them in turn: the file's text first, the last made once the points are laid out.
  for (long fail = 1; fail <= largeAllocations; ++fail) {
    SCOPED_TRACE("large allocation " + std::to_string(fail) + " of " +
                 std::to_string(largeAllocations));
    std::string shown;
    {
      const LargeAllocations failing(fail);
      dialogs.chooseFile(large);
      user.in(hg::kRoot)
          .menu("importarDatos")
          .then("read the dialog", [&shown] { shown = dialogTexts(); })
          .press("OKButton")
          .run();
    }
    EXPECT_NE(oneLine(shown).find(said), std::string::npos) << shown;
    EXPECT_EQ(status(), texto("ERRORSinMemoria"));
    const Job after = job();
    EXPECT_EQ(after.objects.size(), before.objects.size());
    EXPECT_EQ(after.changed, before.changed);
    EXPECT_EQ(after.undoSteps, before.undoSteps);
    EXPECT_TRUE(after == before);
  }

  // With the memory there, the same import works.
  dialogs.chooseFile(large);
  menu("importarDatos");
  EXPECT_EQ(drawing().size(), before.objects.size() + 60000);
  EXPECT_TRUE(programState().DebeGuardar);
}

// A good job whose reading runs out of memory is told as memory, never as a damaged file, and the
// job in the window stays as it was; once memory is there, the same file opens.
TEST_F(OutOfMemoryTest, AGoodJobReadWithoutMemoryIsToldAsMemoryAndTheCurrentJobStays) {
  const std::string large = home.write("large.csv", surveyFile(60000, 11)).string();
  const std::string first = home.write("first.csv", surveyFile(250, 3)).string();
  const std::string largeJob = (home / "large.tmt").string();
  const std::string firstJob = (home / "first.tmt").string();
  dialogs.chooseFile(large);
  menu("importarDatos");
  dialogs.chooseFile(largeJob);
  menu("salvarComo");
  user.in(hg::kRoot).menu("nuevo").run();
  dialogs.chooseFile(first);
  menu("importarDatos");
  dialogs.chooseFile(firstJob);
  menu("salvarComo");
  // How many large allocations reading the job file makes.
  long largeAllocations = 0;
  {
    const LargeAllocations count(0);
    const hg::Handle read = hg::hgload(largeJob);
    largeAllocations = LargeAllocations::seen();
    // Let go of as the open lets go of a window it read: none of the file's callbacks runs.
    for (hg::Handle h : hg::findall(read)) hg::set(h, "DeleteFcn", Value(""));
    hg::deleteObject(read);
    hg::makeCurrentFigure(programState().fig);
  }
  ASSERT_GT(largeAllocations, 0);

  const Job before = job();
  const std::string said = oneLine(texto("ERRORSinMemoria"));
  const std::string damaged = oneLine(texto("ERRORTrabajoIlegible"));
  for (long fail = 1; fail <= largeAllocations; ++fail) {
    SCOPED_TRACE("large allocation " + std::to_string(fail) + " of " +
                 std::to_string(largeAllocations));
    std::string shown;
    {
      const LargeAllocations failing(fail);
      dialogs.chooseFile(largeJob);
      user.in(hg::kRoot)
          .menu("abrir")
          .then("read the dialog", [&shown] { shown = dialogTexts(); })
          .press("OKButton")
          .run();
    }
    EXPECT_NE(oneLine(shown).find(said), std::string::npos) << shown;
    EXPECT_EQ(oneLine(shown).find(damaged), std::string::npos) << shown;
    EXPECT_EQ(status(), texto("ERRORSinMemoria"));
    EXPECT_TRUE(job() == before);
    EXPECT_EQ(programState().nombreTrabajo, firstJob);
  }

  dialogs.chooseFile(largeJob);
  menu("abrir");
  EXPECT_EQ(drawing().size(), 60000u);
  EXPECT_EQ(programState().nombreTrabajo, largeJob);
}

}  // namespace
}  // namespace calvian
