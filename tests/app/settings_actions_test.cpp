/*
 * Drives the small preference rows through the started program as a user would, then checks the
 * stored defaults, the status line and the mode fields. User steps are chained and then played by
 * run(), so an expectation about their effect has to come after that call. Most cases go through
 * the menu, while the cancel action is called directly through k72. The cases share the
 * program-wide state objects, so values that must stay unchanged are read or set before the
 * action.
 */
#include "app/settings_actions.h"

#include <unistd.h>

#include "mainwin/coords.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/units.h"
#include "state/editor_state.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;
namespace fs = std::filesystem;

// The small rows of File › Preferences in the started program, chosen by the user.
class SmallSettingsTest : public test::UserProgramTest {
 protected:
  std::string preference(const char* f) const {
    return programState().valoresPorDefecto.field(f).str();
  }
};

TEST_F(SmallSettingsTest, TheFolderQuestionRepeatsUntilAFolderExists) {
  const fs::path jobs = home / "jobs";
  fs::create_directories(jobs);
  const std::string dataBefore = preference("DirectorioDatos");
  const fs::path cwd = fs::current_path();
  user.in(hg::kRoot).menu("setearDirectorioDefectoT");
  // The first answer names a missing folder, so OKButton closes the message and the same question
  // takes a second answer. Nothing left pending at the end shows that the dialogs came up in this
  // order.
  user.type("Edit1", (home / "no such folder").string()).press("OK").press("OKButton");
  user.type("Edit1", jobs.string() + "/").press("OK").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(preference("DirectorioTrabajos"), jobs.string() + "/") << "stored as typed";
  // Choosing a default folder must not move the process's own working directory.
  EXPECT_EQ(fs::current_path(), cwd);

  // A file is no folder; a cancel keeps the value.
  home.write("notes.txt", "x");
  user.in(hg::kRoot).menu("setearDirectorioDefectoD");
  user.type("Edit1", (home / "notes.txt").string()).press("OK").press("OKButton").press("Cancel");
  user.run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(preference("DirectorioDatos"), dataBefore);
  EXPECT_EQ(preference("DirectorioTrabajos"), jobs.string() + "/");
}

TEST_F(SmallSettingsTest, TheDropPathMethods) {
  const std::pair<const char*, const char*> methods[] = {
      {"setearAlgoritmoGotas0", "LEYENDAAlgoGotasHeuristico"},
      {"setearAlgoritmoGotas1", "LEYENDAAlgoGotasPrimer"},
      {"setearAlgoritmoGotas2", "LEYENDAAlgoGotasCuarto"}};
  // Counts up with the rows, so the table must stay in the order 0, 1, 2 of the stored values.
  double expected = 0;
  for (const auto& [action, hint] : methods) {
    menu(action);
    EXPECT_EQ(programState().valoresPorDefecto.field("AlgoritmoGota").number(0), expected++);
    EXPECT_EQ(status(), texto(hint));
  }
}

// No row or control of the program names this action: callers reach it by the dispatcher only,
// so it is tested as such.
TEST_F(SmallSettingsTest, DoCancelForgetsThePickAndKeepsTheMode) {
  // All three fields start non-empty, so a cleared one can be told from one left alone.
  editorState().pedidoDelModo = "seleccionarRegion";
  editorState().venimosDeMenu = "menuvol";
  programState().OpEnDibujo = "dibujarPoligonoCerrado";
  // With another figure current, the last check holds only if the action itself makes the main one
  // current.
  const hg::Handle other = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  hg::makeCurrentFigure(other);
  k72("doCancel");
  EXPECT_EQ(editorState().pedidoDelModo, "");
  EXPECT_EQ(editorState().venimosDeMenu, "");
  EXPECT_EQ(programState().OpEnDibujo, "dibujarPoligonoCerrado");
  EXPECT_EQ(hg::currentFigure(), fig());
}

TEST_F(SmallSettingsTest, TheToleranceActionArmsItsMode) {
  menu("setearTolerancia");
  EXPECT_EQ(programState().OpEnDibujo, "setearTolerancia");
  EXPECT_EQ(status(), texto("LEYENDAESPECIFICARTOLERANCIA"));
}

TEST_F(SmallSettingsTest, TheReadOutShowsAnAppliedFormatAtOnce) {
  // The plan showing a survey, the pointer over the middle of it.
  hg::set(ax(), {{"XLim", Value::row({352100.25, 352180.75})},
                 {"YLim", Value::row({6178300.5, 6178380.5})}});
  // The pointer does not move again after this, so the later change of the read-out comes from
  // applying the format alone.
  user.moveTo("QUELVARAXES", 352140.5, 6178340.5).run();
  const auto readout = [] { return hg::get(programState().xbox, "String").str(); };
  EXPECT_EQ(readout(), "352140.50");

  menu("setearformato");
  EXPECT_EQ(status(), texto("LEYENDAESPECIFICARFORMATO"));
  user.type("edit2", "3").press("radiobutton6").type("edit1", " m").press("pushbutton1").run();
  // Typing 3 and " m" gives "%5.3f m". The 5 is only a minimum width, so 352140.5 prints in full
  // as "352140.500 m".
  EXPECT_EQ(programState().digitos.formatX, "%5.3f m");
  EXPECT_EQ(readout(), "352140.500 m");
  user.press("pushbutton4").run();
  EXPECT_EQ(status(), "Ready.");
}

}  // namespace
}  // namespace calvian
