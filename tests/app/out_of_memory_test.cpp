// An action that runs out of memory, met as its user meets it: the program's own allocations are
// made to fail on request (this test program replaces the global operator new), the action ends
// with an error dialog, the job is as it was before the action, and the same action works once
// memory is there again.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "platform/graphics/app_data.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/prop_id.h"
#include "platform/graphics/text_extent.h"
#include "sanitized_build.h"
#include "state/program_state.h"
#include "user_program.h"

namespace {

// Allocations of at least this size made on the thread that armed the failure are counted, and
// the one of number `failAt` fails.
constexpr std::size_t kLarge = std::size_t(256) << 10;
std::atomic<std::size_t> watchedSize{kLarge};
std::atomic<bool> watching{false};
std::atomic<long> failAt{0}, seenLarge{0};
std::thread::id watchedThread;

}  // namespace

// A sanitizer's runtime brings its own (sanitized_build.h).
#ifndef CALVIAN_SANITIZED
void* operator new(std::size_t size) {
  if (size >= watchedSize.load(std::memory_order_relaxed) &&
      watching.load(std::memory_order_relaxed) && std::this_thread::get_id() == watchedThread) {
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
// (none with 0); with `every`, allocations of any size.
struct LargeAllocations {
  explicit LargeAllocations(long fail, bool every = false) {
    watchedSize = every ? 0 : kLarge;
    watchedThread = std::this_thread::get_id();
    seenLarge = 0;
    failAt = fail;
    watching = true;
  }
  ~LargeAllocations() {
    watching = false;
    watchedSize = kLarge;
    failAt = 0;
  }
  static long seen() { return seenLarge.load(); }
};

// Runs `arm` once, when the drawing first moves between windows: where an open begins to swap
// the drawing it read for the one on screen.
struct ArmOnSwap : hg::ModelObserver {
  std::function<void()> arm;
  ArmOnSwap() { hg::addObserver(this); }
  ~ArmOnSwap() override { hg::removeObserver(this); }
  ArmOnSwap(const ArmOnSwap&) = delete;
  ArmOnSwap& operator=(const ArmOnSwap&) = delete;
  void propertyChanged(hg::Handle h, hg::PropId id) override {
    if (id == hg::prop::Parent && hg::tagOf(h) == "QUELVARAXES") now();
  }
  void childrenReordered(hg::Handle parent) override {
    for (hg::Handle h : hg::children(parent))
      if (hg::tagOf(h) == "QUELVARAXES") return now();
  }
  void now() {
    if (!arm) return;
    const std::function<void()> armNow = std::move(arm);
    arm = nullptr;
    armNow();
  }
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
  void openFailingAtEveryStep(int points, bool every);
  // Two jobs saved from surveys: the other one of `points` shots, then the first of 250, which
  // stays open; their paths.
  std::pair<std::string, std::string> twoSavedJobs(int points, unsigned otherSeed,
                                                   unsigned firstSeed) {
    const std::string other = home.write("other.csv", surveyFile(points, otherSeed)).string();
    const std::string first = home.write("first.csv", surveyFile(250, firstSeed)).string();
    const std::string otherJob = (home / "other.tmt").string();
    const std::string firstJob = (home / "first.tmt").string();
    dialogs.chooseFile(other);
    menu("importarDatos");
    dialogs.chooseFile(otherJob);
    menu("salvarComo");
    user.in(hg::kRoot).menu("nuevo").run();
    dialogs.chooseFile(first);
    menu("importarDatos");
    dialogs.chooseFile(firstJob);
    menu("salvarComo");
    return {otherJob, firstJob};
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
  const auto jobs = twoSavedJobs(60000, 11, 3);
  const std::string largeJob = jobs.first, firstJob = jobs.second;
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

// Running out of memory anywhere in an open, after the file is read as well as while it is read:
// the new drawing is made ready aside and swapped in whole, so the job on screen stays with its
// unsaved change, its undo steps, its name and its layers, and the same open works afterwards.
// `every`: allocations of any size fail from the swap's first step on, the first ones each in turn
// and the others at a spread; else each large allocation in turn.
void OutOfMemoryTest::openFailingAtEveryStep(int points, bool every) {
  const auto jobs = twoSavedJobs(points, 13, 17);
  const std::string otherJob = jobs.first, firstJob = jobs.second;
  const std::string more = home.write("more.csv", "Q1,431600.5,4581300.25,815.3\n").string();
  // An unsaved change with its undo step: a shot added, then picked and deleted. The open asks,
  // and the user does not save.
  const auto startAgain = [&] {
    if (programState().nombreTrabajo != firstJob) {
      dialogs.chooseFile(firstJob);
      menu("abrir");
    }
    dialogs.chooseFile(more);
    menu("importarDatos");
    menu("zoomextent");
    press(fig(), "BTNseleccionPorPicado");
    click(431600.5, 4581300.25);
    menu("menuEliminar");
  };
  startAgain();
  ASSERT_TRUE(programState().DebeGuardar);
  ASSERT_GT(programState().undoList.size(), 1u);
  // The open with allocation `fail` failing (none with 0), counted from the answer to the question
  // (any size: from the first move of a drawing) to the error dialog or the end; how many
  // allocations were counted.
  const auto open = [&](long fail, std::string* shown) {
    std::optional<LargeAllocations> watch;
    long seen = 0;
    const auto stop = [&] {
      if (watch) seen = LargeAllocations::seen();
      watch.reset();
    };
    const auto arm = [&] { watch.emplace(fail, every); };
    ArmOnSwap armOnSwap;
    dialogs.chooseFile(otherJob);
    user.in(hg::kRoot)
        .menu("abrir")
        .then("the memory runs short",
              [&] {
                if (every)
                  armOnSwap.arm = arm;
                else
                  arm();
              })
        .press("Btn2");
    if (shown)
      user.then("read the dialog", [&, shown] {
        stop();
        *shown = dialogTexts();
        if (!hg::findall(hg::gcf(), hg::Query().tag("OKButton")).empty()) user.press("OKButton");
      });
    user.run();
    stop();
    return seen;
  };
  const auto layers = [] { return hg::getappdata(programState().fig, "layers"); };

  // How many allocations the whole open makes; the job is then made again as it was.
  const long allocations = open(0, nullptr);
  ASSERT_EQ(programState().nombreTrabajo, otherJob);
  ASSERT_GT(allocations, 0);
  std::vector<long> fails;
  if (every) {
    for (long k = 1; k <= std::min(allocations, 20L); ++k) fails.push_back(k);
    for (long k = 1; k <= 80; ++k) fails.push_back(20 + k * (allocations - 20) / 81);
  } else {
    for (long k = 1; k <= allocations; ++k) fails.push_back(k);
  }
  startAgain();

  // Either the open fails, says so as memory and leaves the job as it was, or it was an
  // allocation the program does without (a button's picture) and the other job is open whole.
  Job before = job();
  Value layersBefore = layers();
  hg::Handle axesBefore = programState().ax;
  const std::string said = oneLine(texto("ERRORSinMemoria"));
  std::size_t failed = 0;
  for (long fail : fails) {
    SCOPED_TRACE("allocation " + std::to_string(fail) + " of " + std::to_string(allocations));
    std::string shown;
    open(fail, &shown);
    if (programState().nombreTrabajo == otherJob) {
      EXPECT_EQ(oneLine(shown).find(said), std::string::npos) << shown;
      EXPECT_EQ(drawing().size(), std::size_t(points));
      EXPECT_FALSE(programState().DebeGuardar);
      startAgain();
      before = job();
      layersBefore = layers();
      axesBefore = programState().ax;
      continue;
    }
    ++failed;
    EXPECT_NE(oneLine(shown).find(said), std::string::npos) << shown;
    EXPECT_TRUE(job() == before);
    EXPECT_EQ(programState().ax, axesBefore);
    EXPECT_EQ(hg::get(axesBefore, "Parent").number(0), programState().fig);
    EXPECT_EQ(programState().nombreTrabajo, firstJob);
    EXPECT_TRUE(layers() == layersBefore);
    // One window: the other job's was let go.
    EXPECT_EQ(hg::findall(hg::kRoot, hg::Query().type(hg::Type::Axes).tag("QUELVARAXES")).size(),
              1u);
  }
  EXPECT_GT(failed, 0u);
  // The undo step is still the user's: it takes the change back.
  user.in(hg::kRoot).menu("deshacer").run();
  EXPECT_EQ(programState().undoList.size(), before.undoSteps - 1);

  open(0, nullptr);
  EXPECT_EQ(drawing().size(), std::size_t(points));
  EXPECT_EQ(programState().nombreTrabajo, otherJob);
}

TEST_F(OutOfMemoryTest, AnOpenThatRunsOutOfMemoryAtAnyLargeStepKeepsTheJobOnScreenAndItsUndo) {
  openFailingAtEveryStep(60000, false);
}

TEST_F(OutOfMemoryTest, AnOpenThatRunsOutOfMemoryWhileSwappingKeepsTheJobOnScreenAndItsUndo) {
  openFailingAtEveryStep(300, true);
}

}  // namespace
}  // namespace calvian
