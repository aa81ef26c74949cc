/*
 * Checks which help page F1 brings up for each window of the started program, and what happens
 * when the help cannot be found. A test puts the shared program state into a situation, sends a
 * key press to a window, then reads back main.htm and tip.htm from the scratch home folder and the
 * list of pages the dialogs were asked to open. The topic follows from the window and, for the
 * main window, from the tooltip's text and visibility. The help folder comes from the HelpHOME
 * preference, so a test that changes it does so after the start and before the key press.
 */
#include "app/context_help.h"

#include <fstream>

#include "mainwin/coords.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "settings/help_location.h"
#include "started_program.h"

namespace calvian {
namespace {

using val::Value;
namespace fs = std::filesystem;

// Stand-ins for the tool windows that have no subsystem yet: plain windows in their slots, made
// by the start-up as the real ones are, with the key press and the close request.
class ContextHelpTest : public test::StartedProgramTest {
 protected:
  // The six slots are registered before startProgram() because the start-up creates the windows
  // from that list. The rounded-rectangle window is not registered, so it is created afterwards
  // and has to carry its own key callback, or F1 in it would reach nothing.
  void SetUp() override {
    int order = 1;
    for (hg::Handle ProgramState::*slot :
         {&ProgramState::cniv_fig, &ProgramState::perf_fig, &ProgramState::vol_fig,
          &ProgramState::figuraMDT, &ProgramState::mdt_fig, &ProgramState::acot_fig})
      registerToolWindow(
          {order++,
           "POSmenucnivel",
           "PROGRAMA",
           slot,
           [](const hg::PropList& pairs) { return hg::create(hg::Type::Figure, hg::kRoot, pairs); },
           {}});
    startProgram();
    programState().redond_fig = hg::create(hg::Type::Figure, hg::kRoot,
                                           {{"Visible", "off"}, {"KeyPressFcn", "k72('teclazo')"}});
  }

  void f1(hg::Handle window) { hg::keyPress(window, "", "f1"); }
  std::string mainPage() const { return home.read("main.htm"); }
  // Matches the attributes exactly as written, NAME before SRC with one space between, so a change
  // in the frameset's layout fails here even if the page is right.
  bool shows(const std::string& frame, const std::string& page) const {
    return mainPage().find("NAME=\"" + frame + "\" SRC=\"" + page + "\"") != std::string::npos;
  }
  void setHelpHome(const std::string& h) {
    programState().valoresPorDefecto.setField("HelpHOME", Value(h));
  }
};

// The rows run in order and share one tooltip, so they cannot be shuffled freely. Each window
// function changes the state only when the loop calls it, just before F1.
TEST_F(ContextHelpTest, TheTopicOfEachWindow) {
  struct Case {
    const char* what;
    std::function<hg::Handle()> window;
    const char* page;
    const char* chapter;
  };
  const Case cases[] = {
      {"a toolbar button",
       [] {
         ensureLetrerito();
         setLetreritoText(texto("BTNnuevo"));
         // Shown, as over the button.
         for (hg::Handle h : programState().letrerito) hg::set(h, "Visible", "on");
         return programState().fig;
       },
       "html/trabajandoconplanos/creandounnuevoplano.htm", "html/trabajandoconplanos/index.htm"},
      {"the main window once the button's tooltip has gone",
       [] {
         // The text is still that of BTNnuevo from the row before; only the visibility changes,
         // and that alone must bring back the welcome page.
         for (hg::Handle h : programState().letrerito) hg::set(h, "Visible", "off");
         return programState().fig;
       },
       "html/bienvenido.htm", "html/contents_blanco.htm"},
      {"the drawing",
       [] {
         setLetreritoText("Sin Contexto");
         return programState().fig;
       },
       "html/bienvenido.htm", "html/contents_blanco.htm"},
      {"the contour window", [] { return programState().cniv_fig; },
       "html/crearcurvasnivel/index.htm", "html/crearcurvasnivel/index.htm"},
      {"the rounded-rectangle window", [] { return programState().redond_fig; },
       "html/entidadescomplejas/dibujandorectangulos.htm", "html/entidadescomplejas/index.htm"},
      {"the dimension window", [] { return programState().acot_fig; },
       "html/entidadessimples/acotaciones.htm", "html/entidadessimples/index.htm"},
      {"the 3-D view", [] { return programState().figuraMDT; }, "html/bienvenido.htm",
       "html/contents_blanco.htm"},
      {"the main window before the pointer moved",
       [] {
         // Stays after the other tooltip rows, since they show, hide and relabel the objects
         // deleted here.
         hg::deleteObjects(programState().letrerito);
         return programState().fig;
       },
       "html/bienvenido.htm", "html/contents_blanco.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f1(c.window());
    EXPECT_TRUE(shows("main", c.page)) << mainPage();
    EXPECT_TRUE(shows("nav_detail", c.chapter));
    // Every row opens the same main.htm, so this address only proves that a page was opened; the
    // two frame checks above tell the topics apart.
    EXPECT_EQ(dialogs.pagesOpened().back(), settings::addressOf((home / "main.htm").string()));
  }
}

TEST_F(ContextHelpTest, TheFramesetPointsIntoTheHelpAndAtTheTip) {
  f1(programState().vol_fig);
  const std::string page = mainPage();
  const std::string helpBase = settings::addressOf(std::string(CALVIAN_SHARE) + "/help/EN/");
  // The base ends in index.htm, which a browser drops when it resolves a relative address:
  // html/calcularvolumenes/index.htm becomes helpBase plus that path. The tip lies in the home
  // folder, outside that base, so its frame needs a full address.
  EXPECT_NE(page.find("<BASE href=\"" + helpBase + "index.htm\">\r\n"), std::string::npos);
  EXPECT_NE(page.find("charset=utf-8"), std::string::npos);
  EXPECT_TRUE(shows("nav_main", "html/contents_ppal.htm"));
  EXPECT_TRUE(shows("main", "html/calcularvolumenes/index.htm"));
  EXPECT_TRUE(shows("glossary", settings::addressOf((home / "tip.htm").string())));
  EXPECT_NE(page.find("<TITLE>Calvian help</TITLE>"), std::string::npos);
  const std::string tip = home.read("tip.htm");
  EXPECT_NE(tip.find(helpBase + "html/imagenes/zvb.png"), std::string::npos);
  EXPECT_NE(tip.find(helpBase + "style/arcos_navigation.css"), std::string::npos);
}

TEST_F(ContextHelpTest, AOneTipFileAlwaysGivesThatTip) {
  test::ScratchFolder share;
  val::saveMat(share / "ENtips.mat",
               {{"tips", Value::cellColumn({Value("Señal: one <only> tip")})}});
  // The tips are looked up under the environment's folder while HelpHOME still names the real
  // help, so the pages are found although the scratch folder holds nothing but the tips.
  test::ScopedEnv useIt("CALVIAN_SHARE", share.path().string());
  setHelpHome(CALVIAN_SHARE);
  // With a single row, every press must land on it; repeating the press would show a choice that
  // runs past the end of the list.
  for (int i = 0; i < 5; ++i) {
    f1(programState().cniv_fig);
    EXPECT_NE(home.read("tip.htm").find("\r\nSeñal: one &lt;only&gt; tip\r\n"), std::string::npos);
  }
}

TEST_F(ContextHelpTest, AMissingTopicPageFallsBackToTheWelcomePage) {
  test::ScratchFolder tree;
  fs::create_directories(tree / "help/EN/html");
  // The only page in this tree. The chapter frame must switch to contents_blanco.htm together with
  // the page, although that file does not exist here.
  tree.write("help/EN/html/bienvenido.htm", "<p>Welcome</p>");
  setHelpHome(tree.path().string());
  f1(programState().cniv_fig);
  EXPECT_TRUE(consoleHas(tree.path().string() + "/help/EN/html/crearcurvasnivel/index.htm"));
  EXPECT_TRUE(shows("main", "html/bienvenido.htm"));
  EXPECT_TRUE(shows("nav_detail", "html/contents_blanco.htm"));
}

TEST_F(ContextHelpTest, MissingHelpWritesNothingAndAsksWhereItIs) {
  setHelpHome((home / "nowhere").string());
  // Queued before the key press because the questions come up while F1 is being handled; pending()
  // at zero shows that both answers were used.
  user.press("OKButton").press("pushbutton2");
  f1(programState().cniv_fig);
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_FALSE(fs::exists(home / "main.htm"));
  EXPECT_FALSE(fs::exists(home / "tip.htm"));
  EXPECT_TRUE(dialogs.pagesOpened().empty());
}

TEST_F(ContextHelpTest, WebHelpOpensTheWebPagesWithoutATest) {
  // A web address already includes help/EN/ and is used as it stands, whereas a local HelpHOME
  // gets that part appended.
  setHelpHome("https://calvian.example.org/Calvian/help/EN/");
  f1(programState().perf_fig);
  EXPECT_NE(
      mainPage().find("<BASE href=\"https://calvian.example.org/Calvian/help/EN/index.htm\">"),
      std::string::npos);
  EXPECT_TRUE(shows("main", "html/crearperfiles/index.htm"));
}

TEST_F(ContextHelpTest, DeleteCutsAndOtherKeysOnlyWriteALine) {
  hg::keyPress(programState().cniv_fig, "", "delete");
  // The cut belongs to the clipboard actions; until they exist the dispatcher says so.
  EXPECT_TRUE(consoleHas("En k72 no conozco la accion \"cortar\"!"));
  hg::keyPress(fig(), "a", "a");
  // Shift carries no character, so the name in the console line has to come from the key, the last
  // argument.
  hg::keyPress(fig(), "", "shift");
  EXPECT_TRUE(consoleHas("detecte un teclazo:a"));
  EXPECT_TRUE(consoleHas("detecte un teclazo:shift"));
  EXPECT_FALSE(fs::exists(home / "main.htm"));
}

}  // namespace
}  // namespace calvian
