#include "app/settings_actions.h"

#include <unistd.h>

#include "mainwin/coords.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/units.h"
#include "started_program.h"
#include "state/editor_state.h"

namespace calvian {
namespace {

using val::Value;
namespace fs = std::filesystem;

class SmallSettingsTest : public test::StartedProgramTest {
 protected:
  void SetUp() override { startProgram(); }
  std::string preference(const char* f) const {
    return programState().valoresPorDefecto.field(f).str();
  }
  std::string status() const { return hg::get(programState().infoHandle, "String").str(); }
};

TEST_F(SmallSettingsTest, TheFolderQuestionRepeatsUntilAFolderExists) {
  const fs::path jobs = home / "jobs";
  fs::create_directories(jobs);
  const std::string dataBefore = preference("DirectorioDatos");
  const fs::path cwd = fs::current_path();
  user.type("Edit1", (home / "no such folder").string()).press("OK").press("OKButton");
  user.type("Edit1", jobs.string() + "/").press("OK");
  k72("setearDirectorioDefectoT");
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(preference("DirectorioTrabajos"), jobs.string() + "/") << "stored as typed";
  EXPECT_EQ(fs::current_path(), cwd);

  // A file is no folder; a cancel keeps the value.
  home.write("notes.txt", "x");
  user.type("Edit1", (home / "notes.txt").string()).press("OK").press("OKButton").press("Cancel");
  k72("setearDirectorioDefectoD");
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(preference("DirectorioDatos"), dataBefore);
  EXPECT_EQ(preference("DirectorioTrabajos"), jobs.string() + "/");
}

TEST_F(SmallSettingsTest, TheDropPathMethods) {
  const std::pair<const char*, const char*> methods[] = {
      {"setearAlgoritmoGotas0", "LEYENDAAlgoGotasHeuristico"},
      {"setearAlgoritmoGotas1", "LEYENDAAlgoGotasPrimer"},
      {"setearAlgoritmoGotas2", "LEYENDAAlgoGotasCuarto"}};
  double expected = 0;
  for (const auto& [action, hint] : methods) {
    k72(action);
    EXPECT_EQ(programState().valoresPorDefecto.field("AlgoritmoGota").number(0), expected++);
    EXPECT_EQ(status(), texto(hint));
  }
}

TEST_F(SmallSettingsTest, DoCancelForgetsThePickAndKeepsTheMode) {
  editorState().venimosDe = "seleccionarRegion";
  editorState().venimosDeMenu = "menuvol";
  programState().OpEnDibujo = "dibujarPoligonoCerrado";
  const hg::Handle other = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  hg::makeCurrentFigure(other);
  k72("doCancel");
  EXPECT_EQ(editorState().venimosDe, "");
  EXPECT_EQ(editorState().venimosDeMenu, "");
  EXPECT_EQ(programState().OpEnDibujo, "dibujarPoligonoCerrado");
  EXPECT_EQ(hg::currentFigure(), fig());
}

TEST_F(SmallSettingsTest, TheToleranceActionArmsItsMode) {
  k72("setearTolerancia");
  EXPECT_EQ(programState().OpEnDibujo, "setearTolerancia");
  EXPECT_EQ(status(), texto("LEYENDAESPECIFICARTOLERANCIA"));
}

TEST_F(SmallSettingsTest, TheReadOutShowsAnAppliedFormatAtOnce) {
  // The pointer over the middle of the drawing axes.
  hg::set(ax(), {{"XLim", Value::row({352100.25, 352180.75})},
                 {"YLim", Value::row({6178300.5, 6178380.5})}});
  const hg::PixelRect box = hg::pixelPosition(ax());
  hg::mouseMotion(fig(), box.x + box.w / 2, box.y + box.h / 2);
  const auto readout = [] { return hg::get(programState().xbox, "String").str(); };
  EXPECT_EQ(readout(), "352140.50");

  user.menu("setearformato").run();
  EXPECT_EQ(status(), texto("LEYENDAESPECIFICARFORMATO"));
  user.type("edit2", "3").press("radiobutton6").type("edit1", " m").press("pushbutton1").run();
  EXPECT_EQ(programState().digitos.formatX, "%5.3f m");
  EXPECT_EQ(readout(), "352140.500 m");
  user.press("pushbutton4").run();
  EXPECT_EQ(status(), "Ready.");
}

}  // namespace
}  // namespace calvian
