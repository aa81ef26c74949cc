/*
 * Checks how rows of text become menus: each row holds a label, a callback and a tag, and leading
 * > signs in the label set its depth. Some cases call makemenu, splitMenuText and recentFileRows
 * directly; the others write menu files into a scratch share folder, run crearMenues and read back
 * the figure's menus and the handle lists in programState(). That state is shared with the code
 * under test, so texts, settings and files must be in place before crearMenues runs. Where an
 * error dialog is expected, the scripted user's answer is queued before the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mainwin/crear_menues.h"
#include "mainwin/make_menu.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "program_test_support.h"
#include "scripted_user.h"

namespace calvian {
namespace {

using val::Value;

// Packs the rows into an n by 3 cell, with label, callback and tag in columns 0, 1 and 2, the
// layout the menu files carry.
Value menu(std::initializer_list<std::array<const char*, 3>> rows) {
  Value cell = Value::cell(rows.size(), 3);
  std::size_t r = 0;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < 3; ++c) cell.cellAt(r, c) = Value(row[c]);
    ++r;
  }
  return cell;
}

// The base fixture has already set CALVIAN_SHARE to the built share folder; shareVar_ then sets it
// to the scratch folder, so crearMenues reads the menu files a test wrote itself.
class MenusTest : public test::ProgramTest {
 protected:
  MenusTest() : shareVar_("CALVIAN_SHARE", share.path()) {
    ProgramState& s = programState();
    s.TEXTOS = Value::structure();
    // The language code is also the prefix of the menu file names: EN leads to ENmenu1.mat.
    s.TEXTOS.setField("Idioma", Value("EN"));
    s.TEXTOS.setField("ERROR", Value("Error"));
    s.TEXTOS.setField("ERRORalLocalizarArchivo", Value(" is missing"));
    s.TEXTOS.setField("MENUVERGRILLAVER", Value("Show grid"));
    s.TEXTOS.setField("MENUVERGRILLANOVER", Value("Hide grid"));
    s.valoresPorDefecto = Value::structure();
    // Grid hidden and no converter set: with these defaults the grid item must read "Show grid"
    // and the DWG item must be disabled.
    s.valoresPorDefecto.setField("grilla", Value("ocultar"));
    s.valoresPorDefecto.setField("DXF2DWG", Value(""));
    s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  }

  // Writes the first menu file, one variable for each top-level menu. The 0 by 3 cells must add
  // nothing to the menu bar, so these seven variables give three top menus.
  void writeMenu1() {
    const Value empty = Value::cell(0, 3);
    val::saveMat(
        share / "ENmenu1.mat",
        {{"file_menu", menu({{"&File", "", ""},
                             {">&New^n", "k72('nuevo')", "nuevo"},
                             {">Export", "", ""},
                             {">>DWG...", "k72('guardarDWG2D')", "RequireDconvert"},
                             {">-------", "", ""},
                             {">E&xit", "k72('salir')", "salir"}})},
         {"edit_menu", menu({{"&Edit", "", ""}, {">&Undo^z", "k72('deshacer')", ""}})},
         {"ver_menu", menu({{"&View", "", ""}, {">Grid", "k72('VerGrilla')", "menuVerGrilla"}})},
         {"dibu_menu", empty},
         {"calc_menu", empty},
         {"layers_menu", empty},
         {"ayuda_menu", empty}});
  }

  // Depth 1 keeps nested items out of the result; without it Export or Undo would be counted as
  // menus of the bar.
  static hg::Handles topMenus(hg::Handle fig) {
    hg::Handles out = hg::findall(fig, hg::Query().type(hg::Type::Uimenu).depth(1));
    std::reverse(out.begin(), out.end());  // oldest first: menu-bar order
    return out;
  }
  static std::string label(hg::Handle h) { return hg::get(h, "Label").str(); }
  // Declared before shareVar_, whose initialiser needs this path. Members are destroyed in reverse
  // order, so the variable is released while the folder object still exists.
  test::ScratchFolder share;

 private:
  test::ScopedEnv shareVar_;
};

// Rows 0 and 4 have no > and become the two children of the context menu; a row with one > goes
// under the nearest row above it that has none.
TEST_F(MenusTest, BuildsUnderAContextMenuWithNestingAcceleratorsAndSeparatorRow) {
  const hg::Handle w = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  const hg::Handle cm = hg::create(hg::Type::Uicontextmenu, w, {{"Tag", "cm"}});
  const hg::Handles items = makemenu(cm, {{"&Camera", "", "motion"},
                                          {">&Orbit^o", "mycameratoolbar setmodegui orbit", "o"},
                                          {">Pan && tilt", "", "p"},
                                          {"-------", "", ""},
                                          {"&Projection", "", "proj"},
                                          {">&Perspective", "", "persp"}});
  ASSERT_EQ(items.size(), 6u);
  // A separator row keeps its slot as NaN, so handle indexes still match row numbers. Its effect
  // shows on the next item, items[4], whose Separator property is on.
  EXPECT_TRUE(std::isnan(items[3]));
  EXPECT_EQ(hg::parentOf(items[0]), cm);
  EXPECT_EQ(hg::parentOf(items[1]), items[0]);
  EXPECT_EQ(hg::parentOf(items[4]), cm);
  EXPECT_EQ(hg::parentOf(items[5]), items[4]);
  EXPECT_EQ(hg::get(items[1], "Label").str(), "&Orbit");
  EXPECT_EQ(hg::get(items[1], "Accelerator").str(), "o");
  EXPECT_EQ(hg::get(items[1], "Callback").str(), "mycameratoolbar setmodegui orbit");
  EXPECT_EQ(hg::get(items[2], "Label").str(), "Pan && tilt");
  EXPECT_EQ(hg::get(items[4], "Separator").str(), "on");
  EXPECT_EQ(hg::get(items[0], "Separator").str(), "off");
  EXPECT_EQ(hg::allChildren(cm).size(), 2u);

  // A caret before the last character marks an accelerator, and a doubled caret is a plain one. In
  // ^^^s the first two give the label ^ and the third takes s. In a^^b the caret before b is half
  // of a pair, so no accelerator is split off, and the closing caret of x^ has no letter to take.
  const struct {
    const char* text;
    const char* label;
    const char* accelerator;
  } splits[] = {{"&Open...^o", "&Open...", "o"},
                {"Camera &axes", "Camera &axes", ""},
                {"a^^b", "a^b", ""},
                {"x^", "x^", ""},
                {"^^^s", "^", "s"}};
  for (const auto& s : splits) {
    const MenuText t = splitMenuText(s.text);
    EXPECT_EQ(t.label, s.label) << s.text;
    EXPECT_EQ(t.accelerator, s.accelerator) << s.text;
    EXPECT_EQ(menulabel(s.text), s.label) << s.text;
  }
}

// A repeated path keeps its last place, and the callback number is the place among the distinct
// entries. Here a, 1, b, a, 1, empty reduces to b, a, 1, empty, so b gets number 1 and a gets
// number 2. The ampersand is doubled in the label, where a single one would mark a mnemonic, but
// not in the tag, which keeps the path itself.
TEST_F(MenusTest, RecentFileRowsNumberDistinctPathsAndSkipEmptySlots) {
  const auto rows = recentFileRows({"/jobs/a.tmt", "1", "/jobs/b&c.tmt", "/jobs/a.tmt", "1", ""});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].label, ">-------");
  EXPECT_EQ(rows[1].label, ">b&&c.tmt");
  EXPECT_EQ(rows[1].callback, "k72('ReabrirTrabajo1')");
  EXPECT_EQ(rows[1].tag, "/jobs/b&c.tmt");
  EXPECT_EQ(rows[2].label, ">a.tmt");
  EXPECT_EQ(rows[2].callback, "k72('ReabrirTrabajo2')");

  // The path now stands before the last "1", so its number is 1. Unused slots alone give no rows,
  // not even the separator, and neither does a file name with nothing before its extension.
  const auto one = recentFileRows({"/w/job.tmt", "1", "1"});
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[1].callback, "k72('ReabrirTrabajo1')");
  EXPECT_TRUE(recentFileRows(std::vector<std::string>(10, "1")).empty());
  EXPECT_TRUE(recentFileRows({"/w/.tmt"}).empty());
}

TEST_F(MenusTest, BuildsTheMenusWithRecentFilesAndPreferenceStates) {
  writeMenu1();
  ProgramState& s = programState();
  // The distinct entries are "1" and then the path at its later place, so the unused slot uses up
  // number 1 and the callback expected below is ReabrirTrabajo2, although a single file is listed.
  s.valoresPorDefecto.setField(
      "UltimosArchivos", Value::cellRow({Value("/w/x^y.tmt"), Value("1"), Value("/w/x^y.tmt")}));
  // A menu left from an earlier build; crearMenues must delete it, or it would stand beside the
  // new ones.
  const hg::Handle old = hg::create(hg::Type::Uimenu, s.fig, {{"Label", "old"}});
  crearMenues();

  EXPECT_FALSE(hg::ishandle(old));
  const hg::Handles top = topMenus(s.fig);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(label(top[0]), "&File");
  EXPECT_EQ(label(top[1]), "&Edit");
  EXPECT_EQ(label(top[2]), "&View");

  // One handle per row: six of the file, the separator and one recent file.
  ASSERT_EQ(s.file_menu.size(), 8u);
  EXPECT_TRUE(std::isnan(s.file_menu[4]));
  EXPECT_EQ(label(s.file_menu[1]), "&New");
  EXPECT_EQ(hg::get(s.file_menu[1], "Accelerator").str(), "n");
  EXPECT_EQ(hg::get(s.file_menu[5], "Separator").str(), "on");
  EXPECT_EQ(hg::parentOf(s.file_menu[3]), s.file_menu[2]);
  const hg::Handle recent = s.file_menu[7];
  // The caret of the file name must survive as text and not be taken for an accelerator mark.
  EXPECT_EQ(label(recent), "x^y.tmt");
  EXPECT_EQ(hg::get(recent, "Separator").str(), "on");
  EXPECT_EQ(hg::get(recent, "Callback").str(), "k72('ReabrirTrabajo2')");
  EXPECT_EQ(hg::tagOf(recent), "/w/x^y.tmt");

  EXPECT_EQ(label(s.ver_menu[1]), "Show grid");
  EXPECT_EQ(hg::get(s.file_menu[3], "Enable").str(), "off");  // no converter configured
  EXPECT_EQ(hg::get(s.file_menu[1], "Enable").str(), "on");
}

// The reverse of both defaults: an existing program with execute permission enables the DWG item,
// and a visible grid turns the label into "Hide grid".
TEST_F(MenusTest, ConverterItemsFollowTheProgramSearch) {
  writeMenu1();
  const auto program = share.write("converter", "#!/bin/sh\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  programState().valoresPorDefecto.setField("DXF2DWG", Value(program.string()));
  programState().valoresPorDefecto.setField("grilla", Value("ver"));
  crearMenues();
  EXPECT_EQ(hg::get(programState().file_menu[3], "Enable").str(), "on");
  EXPECT_EQ(label(programState().ver_menu[1]), "Hide grid");
}

// File 2 adds &Tools. File 3 fails on its third row, a bare >>, and its two good rows must leave
// no trace either. File 5 comes after that failure and after the unused number 4, and its menu
// must not appear.
TEST_F(MenusTest, FurtherMenuFilesInNumberOrderAndABadLabelBuildsNothing) {
  writeMenu1();
  val::saveMat(share / "ENmenu2.mat",
               {{"newmenu", menu({{"&Tools", "", ""}, {">Measure", "k72('medir')", "medir"}})}});
  val::saveMat(share / "ENmenu3.mat",
               {{"newmenu", menu({{"&Broken", "", ""}, {">Fine", "", ""}, {">>", "", ""}})}});
  val::saveMat(share / "ENmenu5.mat", {{"newmenu", menu({{"&Never", "", ""}})}});
  // The steps are queued first because the dialog opens inside crearMenues. The text is read
  // before OK is pressed, and pending() at zero shows that both steps ran.
  hg::ScriptedUser user;
  std::string shown;
  user.then("read the error", [&] { shown = test::shownTexts(); }).press("OKButton");
  crearMenues();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_NE(shown.find("3rd string (>>)"), std::string::npos) << shown;

  std::vector<std::string> labels;
  for (hg::Handle h : topMenus(programState().fig)) labels.push_back(label(h));
  EXPECT_EQ(labels, (std::vector<std::string>{"&File", "&Edit", "&View", "&Tools"}));
  EXPECT_EQ(emptyLabelMessage(3, ">>"),
            "Label strings must have at least one character that's not a \">\"; \ncheck the 3rd "
            "string (>>)");
  EXPECT_EQ(emptyLabelMessage(1, ">"),
            "Label strings must have at least one character that's not a \">\"; \ncheck the 1st "
            "string (>)");
  EXPECT_NE(emptyLabelMessage(4, ">"), emptyLabelMessage(2, ">"));
}

// The existing menus may be deleted only once the first file has been found; otherwise a missing
// file would leave the window with no menus at all.
TEST_F(MenusTest, AMissingFirstMenuFileKeepsTheOldMenus) {
  const hg::Handle old = hg::create(hg::Type::Uimenu, programState().fig, {{"Label", "old"}});
  hg::ScriptedUser user;
  std::string shown;
  user.then("read the error", [&] { shown = test::shownTexts(); }).press("OKButton");
  crearMenues();
  EXPECT_TRUE(hg::ishandle(old));
  EXPECT_NE(shown.find("ENmenu1.mat is missing"), std::string::npos) << shown;
}

}  // namespace
}  // namespace calvian
