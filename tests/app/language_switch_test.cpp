/*
 * Plays the preference rows of a started program (language, proxy, default colour, default font)
 * and checks what each leaves behind. Answers are scripted through `user` and `dialogs`, and the
 * results are read from the preferences record `valoresPorDefecto`, the menu labels and the bytes
 * of the settings text file. A language switch ties these together: it changes the texts and
 * labels and rewrites the text file from the preferences, proxy included. The first test also goes
 * through an exit and a new start, so that the preferences pass through default.mat.
 */
#include "app/language_switch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/style_actions.h"
#include "platform/value/mat_file.h"
#include "settings/txt_file.h"
#include "shown_texts.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

// File › Preferences › Language, Proxy, the default colours and font of the started program.
class LanguageSwitchTest : public test::UserProgramTest {
 protected:
  // Binary mode keeps the "\r\n" line ends as they stand on disk, so the comparisons below cover
  // them too. A file that cannot be opened gives an empty string.
  static std::string txtBytes() {
    std::ifstream in(txtFilePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string fileMenuTitle() const {
    return hg::get(programState().file_menu.front(), "Label").str();
  }
  std::string idioma() const { return programState().valoresPorDefecto.field("Idioma").str(); }
};

TEST_F(LanguageSwitchTest, ToSpanishAndBackKeepsTheViewAndRewritesTheSettingsFile) {
  // The view gets limits of its own, so that a switch which reset the axes would show. They are
  // read back for the comparison instead of reusing the literals.
  hg::set(ax(), {{"XLim", Value::row({6284480.5, 6284560.25})},
                 {"YLim", Value::row({5718870.75, 5718930.5})}});
  const Value xlim = hg::get(ax(), "XLim"), ylim = hg::get(ax(), "YLim");
  const std::string english = fileMenuTitle();

  std::string question;
  user.in(hg::kRoot).menu("setearIdioma");
  user.then("read", [&] { question = test::shownTexts(); }).close("Language / Idioma");
  user.press("Btn2");  // Español, after the closed question came back
  user.run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_NE(question.find("Choose a language / Elija un idioma"), std::string::npos);
  EXPECT_EQ(idioma(), "ES");
  EXPECT_EQ(texto("PROGRAMA"), "Calvian");
  EXPECT_EQ(fileMenuTitle(), "&Archivo");
  EXPECT_NE(fileMenuTitle(), english);
  EXPECT_EQ(hg::get(ax(), "XLim"), xlim);
  EXPECT_EQ(hg::get(ax(), "YLim"), ylim);
  // `texto` is looked up after the switch, so the expected lines are in the new language. With the
  // proxy off the file ends after these two.
  EXPECT_EQ(txtBytes(), texto("INFOCalculoRemoto") + "\r\n" + texto("INFOProcesando") + "\r\n");
  EXPECT_EQ(hg::get(programState().infoHandle, "String").str(), texto("LEYENDABIENVENIDA"));

  // A proxy set in its dialog goes into the file with the next switch.
  user.in(hg::kRoot).menu("setearProxy").press("checkbox1").type("edit1", "10.20.0.7");
  user.type("edit2", "3128").press("pushbutton1").run();
  Value& prefs = programState().valoresPorDefecto;
  ASSERT_EQ(prefs.field("PROXY").number(0), 1);
  user.in(hg::kRoot).menu("setearIdioma").press("Btn1").run();
  EXPECT_EQ(idioma(), "EN");
  EXPECT_EQ(fileMenuTitle(), english);
  // With the proxy on, the address and the port follow as lines three and four.
  EXPECT_EQ(txtBytes(), texto("INFOCalculoRemoto") + "\r\n" + texto("INFOProcesando") +
                            "\r\n10.20.0.7\r\n3128\r\n");

  // A settings file of an earlier version that kept the proxy on with no address: no proxy.
  menu("salir");
  ASSERT_FALSE(hg::ishandle(fig()));
  // The record is edited only after the exit, which writes default.mat itself and would replace an
  // earlier edit.
  val::MatVariables vars = val::loadMat(home / "default.mat");
  Value saved = *val::findVariable(vars, "valoresPorDefecto");
  saved.setField("PROXYAddress", Value(""));
  val::saveMat(home / "default.mat", {{"valoresPorDefecto", saved}});
  k72("start");
  ASSERT_TRUE(hg::ishandle(fig()));
  // The start leaves the flag at 1; the language switch below sets it to 0 and drops both proxy
  // lines, even though English is already the language.
  ASSERT_EQ(programState().valoresPorDefecto.field("PROXY").number(0), 1);
  user.in(hg::kRoot).menu("setearIdioma").press("Btn1").run();
  EXPECT_EQ(programState().valoresPorDefecto.field("PROXY").number(0), 0);
  EXPECT_EQ(txtBytes(), texto("INFOCalculoRemoto") + "\r\n" + texto("INFOProcesando") + "\r\n");
}

TEST_F(LanguageSwitchTest, AnUnreadableLanguageFileChangesNothing) {
  const Value textos = programState().TEXTOS;
  const std::string english = fileMenuTitle();
  test::ScratchFolder emptyShare;
  // Set only once the program is running, so just the switch meets the folder without ES.mat.
  // Being declared after the folder, it is destroyed before it.
  test::ScopedEnv share("CALVIAN_SHARE", emptyShare.path().string());
  std::string shown;
  user.in(hg::kRoot).menu("setearIdioma");
  user.press("Btn2").then("read", [&] { shown = test::shownTexts(); }).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_NE(shown.find((emptyShare.path() / "ES.mat").string()), std::string::npos) << shown;
  EXPECT_EQ(idioma(), "EN");
  EXPECT_EQ(programState().TEXTOS, textos);
  EXPECT_EQ(fileMenuTitle(), english);
}

TEST_F(LanguageSwitchTest, TheProxyActionWaitsForTheDialog) {
  hg::Handle seen = 0;
  user.in(hg::kRoot).menu("setearProxy");
  // The look happens while the dialog is up: `front()` needs at least one match.
  user.then("look", [&] { seen = hg::findall(hg::kRoot, hg::Query().tag("edit1")).front(); })
      .press("pushbutton2")
      .run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_NE(seen, 0);
}

TEST_F(LanguageSwitchTest, ColourAndFontActions) {
  Value& prefs = programState().valoresPorDefecto;
  // One answer for each colour row chosen below, in order: the second is the cancel, the fourth
  // goes to MarkerFaceColor. Black comes after the cancel to show that {0, 0, 0} counts as a
  // choice.
  dialogs.chooseColor({0.1, 0.2, 0.3}).cancel().chooseColor({0, 0, 0}).chooseColor({0.5, 0.25, 1});
  menu("setearColorDefecto");
  ASSERT_EQ(prefs.field("color"), Value::row({0.1, 0.2, 0.3}));
  menu("setearColorDefecto");  // cancelled
  EXPECT_EQ(prefs.field("color"), Value::row({0.1, 0.2, 0.3}));
  menu("setearColorDefecto");
  EXPECT_EQ(prefs.field("color"), Value::row({0, 0, 0}));
  menu("setearMarkerFaceColorDefecto");
  EXPECT_EQ(prefs.field("MarkerFaceColor"), Value::row({0.5, 0.25, 1}));

  // A copy of the whole record, so a cancelled font dialog that touched even one field would show.
  const Value before = prefs;
  dialogs.cancel();
  menu("setearFontDefecto");
  EXPECT_EQ(prefs, before);
  hg::FontChoice font;
  font.name = "DejaVu Serif";
  font.size = 14;
  font.units = "points";
  font.weight = "bold";
  font.angle = "italic";
  dialogs.chooseFont(font);
  menu("setearFontDefecto");
  EXPECT_EQ(prefs.field("FontName").str(), "DejaVu Serif");
  EXPECT_EQ(prefs.field("FontSize").number(0), 14);
  EXPECT_EQ(prefs.field("FontUnits").str(), "points");
  EXPECT_EQ(prefs.field("FontWeight").str(), "bold");
  EXPECT_EQ(prefs.field("FontAngle").str(), "italic");
}

}  // namespace
}  // namespace calvian
