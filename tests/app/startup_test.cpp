/*
 * Runs the program's start, through k72("start") or a command-line argument, and checks what it
 * leaves behind: saved defaults, main window, tool windows, console lines and reported errors. A
 * test first prepares the user folder, with a default.mat where it needs one, and queues the
 * scripted user's answers, because the dialogs come up while the start call is still running. Only
 * then does it start the program and read programState(), the graphics objects and the written
 * files.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "dialogs/gui_handles.h"
#include "job_user.h"
#include "mainwin/propmuestrologo_export.h"
#include "platform/graphics/units.h"
#include "platform/value/mat_file.h"
#include "started_program.h"

namespace calvian {
namespace {

using test::shownTexts;
using val::Value;

class StartupTest : public test::StartedProgramTest {};

// The start of the whole program, then the user at work in it.
class StartupUserTest : public test::JobUserTest {
 protected:
  void SetUp() override {}  // each test starts the program itself
};

// The scratch folder holds no default.mat here, and that is what makes the start ask for a
// language.
TEST_F(StartupTest, FirstStartAsksForTheLanguageAndWritesTheDefaults) {
  std::string question;
  // The text is read in a step before the press, while the question is still on the screen.
  user.then("read", [&] { question = shownTexts(); }).press("Btn2");  // Español
  k72("start");
  ASSERT_TRUE(open());
  EXPECT_NE(question.find("Choose a language / Elija un idioma"), std::string::npos) << question;

  const Value saved = *val::findVariable(val::loadMat(home / "default.mat"), "valoresPorDefecto");
  EXPECT_EQ(saved.field("Idioma").str(), "ES");
  // The screen is remembered as one number, width times height: 1024 x 768 gives 786432.
  EXPECT_EQ(saved.field("ScreenSize").number(0), 1024.0 * 768.0);
  EXPECT_EQ(saved.field("POSfig"), Value::row({0.1, 0.1, 0.8, 0.8}));
  EXPECT_EQ(saved.field("UltimosArchivos").numel(), 10u);
  EXPECT_EQ(title(), "Calvian - [Sin título]");
  EXPECT_EQ(dialogs.language(), "ES");  // the window system's own dialogs too

  ASSERT_GE(console.size(), 3u);
  EXPECT_EQ(console.front(), "En k72 action es \"start\"");
  EXPECT_TRUE(consoleHas("En k72 action es \"reubicoBotones\""));
  EXPECT_TRUE(consoleHas("En k72 action es \"nuevo\""));
}

// The saved ES belongs to a screen number of 1280 x 1024 = 1310720, not this screen's 786432, so
// the start asks instead of using it. The close answers the first question and Btn1 the second;
// pending() at zero shows that both steps were played.
TEST_F(StartupTest, ClosingTheLanguageQuestionAsksAgainAndAnotherScreenSizeAsksAnew) {
  val::Value r = Value::structure();
  r.setField("ScreenSize", Value(1280.0 * 1024.0));
  r.setField("Idioma", Value("ES"));
  val::saveMat(home / "default.mat", {{"valoresPorDefecto", r}});
  user.close("Language / Idioma").press("Btn1");
  k72("start");
  ASSERT_TRUE(open());
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(title(), "Calvian - [Untitled]");
}

TEST_F(StartupTest, TheMainWindowOpensAtItsPlaceWithAnEmptyJob) {
  startProgram();
  const ProgramState& s = programState();
  const hg::PixelRect p = hg::pixelPosition(fig());
  // The default place is a fraction of the screen, read back in pixels: 0.1 x 1024 = 102.4 and 0.8
  // x 1024 = 819.2.
  EXPECT_NEAR(p.x, 102.4, 1e-9);
  EXPECT_NEAR(p.w, 819.2, 1e-9);
  EXPECT_TRUE(hg::isVisible(fig()));
  EXPECT_EQ(hg::get(fig(), "Units").str(), "pixels");
  EXPECT_EQ(hg::get(s.infoHandle, "String").str(), "Welcome to Calvian.");
  EXPECT_EQ(hg::getappdata(fig(), "layers").cellTexts(), (std::vector<std::string>{"Layer 1"}));
  EXPECT_EQ(hg::tagOf(ax()), "QUELVARAXES");
  EXPECT_EQ(hg::get(ax(), "XTickLabel").numel(), 0u);

  // The empty job: the marker alone, equal scale around [-1 20] x [-1 20], nothing to undo.
  const hg::Handles d = drawing();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(hg::tagOf(d[0]), "ejesPorDefault");
  const Value xl = hg::get(ax(), "XLim"), yl = hg::get(ax(), "YLim");
  const hg::PixelRect box = hg::pixelPosition(ax());
  // Equal scale means that the limits' ranges have the same ratio as the sides of the axes box: in
  // a box of 800 x 400 pixels, a y range of 21 needs an x range of 42. Fitting the box can widen a
  // range, so the lower limits are only required to reach -1 or beyond.
  EXPECT_NEAR((xl.number(1) - xl.number(0)) / (yl.number(1) - yl.number(0)), box.w / box.h, 1e-9);
  EXPECT_LE(xl.number(0), -1);
  EXPECT_LE(yl.number(0), -1);
  EXPECT_EQ(hg::get(s.BTNUndo, "Enable").str(), "off");
  EXPECT_FALSE(s.DebeGuardar);

  // The logo window of the start-up is gone, and the helpers' settings are written.
  EXPECT_TRUE(hg::findall(hg::kRoot, hg::Query().tag("banner")).empty());
  EXPECT_TRUE(std::filesystem::exists(home / "TXT.TXT"));
  EXPECT_EQ(user.pauses(), 1);
}

TEST_F(StartupTest, RegisteredToolWindowsAreMadeHiddenAtTheirPlace) {
  std::vector<std::string> made;
  auto builder = [&](const char* name) {
    // The name is captured by value because builder's parameter is gone when the start calls this
    // function; made is captured by reference so that the calls are recorded in the test's own
    // list.
    return [&made, name](const hg::PropList& pairs) {
      made.push_back(name);
      EXPECT_EQ(pairs.front().first, "Visible");
      // The position pair comes last, after a window's extra pairs such as its tag. The window is
      // made with its final width and height but with its corner at -3, -3; the start then moves
      // the corner to 0.5, 0.07.
      EXPECT_EQ(pairs.back().second, Value::row({-3, -3, 0.1621, 0.7813}));
      return hg::create(hg::Type::Figure, hg::kRoot, pairs);
    };
  };
  // Registered in the reverse of the expected order: the windows are made by their number, 1
  // before 5, whatever the order of registration.
  registerToolWindow(
      {5, "POSmenucnivel", "PROGRAMA", &ProgramState::mdt_fig, builder("second"), {}});
  registerToolWindow({1,
                      "POSmenucnivel",
                      "PROGRAMA",
                      &ProgramState::cniv_fig,
                      builder("first"),
                      {{"tag", "contours"}}});
  startProgram();
  EXPECT_EQ(made, (std::vector<std::string>{"first", "second"}));
  const hg::Handle w = programState().cniv_fig;
  ASSERT_TRUE(hg::ishandle(w));
  EXPECT_FALSE(hg::isVisible(w));
  EXPECT_EQ(hg::tagOf(w), "contours");
  EXPECT_EQ(hg::get(w, "Position"), Value::row({0.5, 0.07, 0.1621, 0.7813}));
  EXPECT_EQ(hg::get(w, "CloseRequestFcn").str(), "cerrarfigs");
  EXPECT_EQ(hg::get(w, "KeyPressFcn").str(), "k72('teclazo')");
  EXPECT_TRUE(hg::ishandle(programState().mdt_fig));
}

TEST_F(StartupTest, LogoWindowIsCentredWithAFiftyPixelMargin) {
  // The picture is 200 high and 300 wide. Fifty pixels on each side make the window 400 x 300,
  // centred at (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234. With a height of 120 the window
  // is 220 high and starts at (768 - 220) / 2 = 274.
  const auto a = logoWindowPosition(1024, 768, 200, 300);
  EXPECT_EQ(a, (std::array<double, 4>{312, 234, 400, 300}));
  const auto b = logoWindowPosition(1024, 768, 120, 300);
  EXPECT_EQ(b, (std::array<double, 4>{312, 274, 400, 220}));
  // The program is not started in this test, so the texts are set by hand before the window is
  // made.
  programState().TEXTOS = englishTexts();
  const hg::Handle w = propmuestrologo_export({{"name", "Calvian"}, {"tag", "banner"}});
  EXPECT_EQ(hg::get(w, "Name").str(), "Calvian");
  EXPECT_EQ(hg::get(w, "Resize").str(), "off");
  EXPECT_EQ(hg::get(w, "MenuBar").str(), "none");
  EXPECT_EQ(propmuestrologo_export({{"name", "again"}}), w);  // one window at a time
}

TEST_F(StartupTest, AMissingLanguageFileIsReportedAndEnglishIsUsed) {
  writeDefaults("FR");
  std::string shown;
  user.then("read", [&] { shown = shownTexts(); }).press("OKButton");
  k72("start");
  ASSERT_TRUE(open());
  EXPECT_NE(shown.find("FR.mat is missing"), std::string::npos) << shown;
  EXPECT_EQ(title(), "Calvian - [Untitled]");
}

TEST_F(StartupTest, AnUnusableUserFolderEndsTheStartCleanlyWithAnError) {
  const auto blocker = home.write("not-a-folder", "x");
  // The home lies below an ordinary file, so the folder cannot be created. The variable must stay
  // set until k72("start") has returned, hence the named object.
  test::ScopedEnv badHome("CALVIAN_HOME", (blocker / "calvian").string());
  std::string shown;
  user.then("read", [&] { shown = shownTexts(); }).press("OKButton");
  k72("start");
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_NE(shown.find("Calvian cannot start."), std::string::npos) << shown;
  // Figures are direct children of the root, so a depth of 1 is enough to show that no window was
  // left open.
  EXPECT_TRUE(hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)).empty());
}

TEST_F(StartupUserTest, ACommandLineArgumentThatIsAJobOpensItAndAnyOtherStartsNormally) {
  writeDefaults("EN");
  startWithArgument("no-such-thing");
  ASSERT_TRUE(open());
  EXPECT_TRUE(consoleHas("\"no-such-thing\" is neither a file nor an action"));
  ASSERT_EQ(importPoints({{612345.27, 4512034.81, 103.42}}).size(), 1u);
  // Counted after the import and before the exit, to be compared with the reopened job.
  const std::size_t objects = drawing().size();  // the point (the import took the marker away)
  saveJobAs((home / "arg.tmt").string());
  menu("salir");
  ASSERT_FALSE(open());

  startWithArgument((home / "arg.tmt").string());
  ASSERT_TRUE(open());
  EXPECT_EQ(title(), "Calvian - [" + (home / "arg.tmt").string() + "]");
  ASSERT_EQ(drawing().size(), objects);
  ASSERT_EQ(hg::zdataOf(drawing().front()).size(), 1u);
  // Compared exactly: saving and reopening must not alter the elevation at all.
  EXPECT_EQ(hg::zdataOf(drawing().front())[0], 103.42);
}

TEST_F(StartupUserTest, TheDimensioningWindowIsMadeHiddenInTheLanguageAndResetForEachJob) {
  start();
  const hg::Handle w = programState().acot_fig;
  ASSERT_TRUE(hg::ishandle(w));
  EXPECT_FALSE(hg::isVisible(w));
  EXPECT_EQ(hg::tagOf(w), "menuacotaciones");
  EXPECT_EQ(hg::get(w, "Name").str(), "Dimensions");
  EXPECT_EQ(hg::get(w, "Position"), Value::row({0.4, 0.5, 0.51, 0.2}));
  EXPECT_EQ(hg::get(w, "CloseRequestFcn").str(), "cerrarfigs");
  const dialogs::GuiHandles h = dialogs::GuiHandles::of(w);
  EXPECT_EQ(hg::get(h["checkbox3"], "String").str(), "Insert a text");
  EXPECT_EQ(hg::get(h["checkbox4"], "TooltipString").str(),
            "Place the terrain height under the pointer as a label with an arrow");
  // The real style pictures, from botones.mat.
  EXPECT_EQ(hg::get(h["pushbutton3"], "CData").dims(), (val::Dims{40, 60, 3}));

  // Survey points chosen as data offer the height labels; the user switches to them.
  const double X = 352100.52, Y = 6178300.13;
  importPoints({{X + 1.37, Y + 2.21, 812.4},
                {X + 6.02, Y + 0.88, 813.15},
                {X + 3.9, Y + 5.47, 811.9},
                {X + 5.1, Y + 4.3, 812.7}});
  // The four corners enclose all the points: their offsets run from 1.37 to 6.02 in x and from
  // 0.88 to 5.47 in y.
  chooseData({{X + 0.2, Y + 0.1}, {X + 7.1, Y + 0.3}, {X + 6.8, Y + 6.2}, {X + 0.4, Y + 6.5}});
  closeContourWindow();
  menu("menuDibujarAcotaciones");
  press(w, "checkbox4");
  // The two boxes exclude each other. Both must have left their starting state here, or the checks
  // after New would pass without any reset.
  ASSERT_EQ(hg::get(h["checkbox3"], "Value").scalarValue(), 0);
  ASSERT_EQ(hg::get(h["checkbox4"], "Value").scalarValue(), 1);
  // The job has unsaved changes, so New asks first and Btn2 answers that question.
  user.in(hg::kRoot).menu("nuevo").press("Btn2").run();
  EXPECT_EQ(hg::get(h["checkbox3"], "Value").scalarValue(), 1);
  EXPECT_EQ(hg::get(h["checkbox4"], "Value").scalarValue(), 0);
  EXPECT_EQ(hg::get(h["checkbox3"], "Enable").str(), "off");
  EXPECT_EQ(hg::get(h["checkbox4"], "Enable").str(), "off");
}

}  // namespace
}  // namespace calvian
