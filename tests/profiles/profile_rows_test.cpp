// The rows of the profile list through a session: codes shared over the rows, Borrar, a
// cancelled request, zoom over placed profiles, Cerrar's stacking, a new job, and the window's
// layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "mainwin/tool_window_controls.h"
#include "mainwin/traducir_textos.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/text_extent.h"
#include "profiles/letter_codes.h"
#include "profiles/menuperfiles_export.h"
#include "profiles/profile_list.h"
#include "remote/exchange_folders.h"
#include "scratch_folder.h"
#include "shown_texts.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "tool_windows_fixture.h"

namespace calvian::profiles {
namespace {

using val::Value;

class ProfileRowsTest : public test::ToolWindowsTest {
 protected:
  ProfileRowsTest() {
    terrainState().Agujeros.clear();
    terrainState().PoligonalPuntosDatoMDT = 0;
    terrainState().variograma = Value();
    prefs().setField("CNtipo", Value(3.0));
  }
  static dialogs::GuiHandles handles() { return toolWindowHandles(toolWindows().perf_fig); }
  static void callback(const char* tag) {
    menuperfiles().call(std::string(tag) + "_Callback", handles()[tag]);
  }
  void start() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 60; ++i) {
      const double x = 5 + 30 * u(rng), y = 4 + 22 * u(rng);
      point(x, y, 80 + 0.2 * x + 0.1 * y);
    }
    k72("menuPerfiles");
    user.press("OKButton");
    callback("pushbutton1");
    for (auto [x, y] : {std::pair{3.1, 2.2}, {37.2, 2.9}, {36.4, 27.8}}) left(x, y);
    right(3.9, 28.3);
  }
  // A frame and a trace of n vertices inside the data, then Dibujar.
  void profile(std::array<double, 4> frame, int n, double y0) {
    callback("pushbutton2");
    left(frame[0], frame[1]);
    left(frame[2], frame[3]);
    std::vector<double> x, y;
    for (int k = 0; k < n; ++k) x.push_back(8 + 24.0 * k / (n - 1)), y.push_back(y0 + (k % 2));
    line(x, y, 1);
    callback("pushbutton5");
    left((x[0] + x[1]) / 2, (y[0] + y[1]) / 2);
    callback("pushbutton3");
  }
  static std::vector<std::string> lettersOf(std::size_t row) {
    std::vector<std::string> out;
    for (hg::Handle t : letterTexts(editorState().p_handle.at(row).axes))
      out.push_back(hg::get(t, "String").str());
    std::reverse(out.begin(), out.end());
    return out;
  }
};

TEST_F(ProfileRowsTest, CodesAreSharedOverTheRowsAndFreedByBorrar) {
  start();
  profile({2, 29, 14, 37}, 3, 8.3);
  profile({20, 29, 34, 38}, 4, 14.6);
  EXPECT_EQ(lettersOf(0), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(lettersOf(1), (std::vector<std::string>{"D", "E", "F", "G"}));
  // A second Dibujar of row 2 takes new codes; the plan keeps only the newest.
  callback("pushbutton3");
  EXPECT_EQ(lettersOf(1).size(), 8u);
  EXPECT_EQ(lettersOf(1)[4], "H");
  EXPECT_EQ(planLetters(editorState().p_handle[1]).size(), 4u);
  // Borrar of row 1: its codes come free, contador names a row, the trace stays untagged.
  callback("pushbutton8");
  ASSERT_EQ(editorState().contador, 1);
  const double trace = editorState().p_handle[0].trace;
  callback("pushbutton9");
  ASSERT_EQ(editorState().p_handle.size(), 1u);
  EXPECT_EQ(editorState().contador, 1);
  EXPECT_TRUE(hg::ishandle(static_cast<hg::Handle>(trace)));
  EXPECT_EQ(hg::get(static_cast<hg::Handle>(trace), "Tag").str(), "");
  EXPECT_EQ(hg::get(editorState().p_handle[0].axes, "Tag").str(), "AxesPerfil:1");
  profile({2, 29, 14, 37}, 2, 20.1);
  EXPECT_EQ(lettersOf(1), (std::vector<std::string>{"A", "B"}));
  // The last row erased: the profile controls go off again.
  callback("pushbutton9");
  callback("pushbutton9");
  EXPECT_TRUE(editorState().p_handle.empty());
  EXPECT_EQ(editorState().contador, 0);
  EXPECT_EQ(hg::get(handles()["pushbutton16"], "Enable").str(), "off");
}

// A stand-in for the helper that never answers.
void sleepyHelper(const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / "tavrop-perfiles";
  std::ofstream(file) << "#!/bin/sh\nsleep 30\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

TEST_F(ProfileRowsTest, EscEndsAWaitingRequestAndNothingIsDrawn) {
  start();
  test::ScratchFolder helpers;
  sleepyHelper(helpers.path());
  remote::setHelperDir(helpers.path());
  callback("pushbutton2");
  left(2, 29);
  left(14, 37);
  line({8, 20, 30}, {8, 12, 9}, 1);
  callback("pushbutton5");
  left(14, 10);
  user.duringPause().then("Esc", [&] { hg::keyPress(fig(), "\x1b", "escape", {}); }).duringWaits();
  callback("pushbutton3");
  const ProfileRow& row = editorState().p_handle.at(0);
  EXPECT_TRUE(hg::findall(row.axes, hg::Query().type(hg::Type::Line)).empty());
  EXPECT_TRUE(planLetters(row).empty());
  EXPECT_EQ(hg::get(handles()["pushbutton3"], "Enable").str(), "on");
  EXPECT_EQ(hg::get(handles()["pushbutton4"], "Enable").str(), "on");
}

TEST_F(ProfileRowsTest, ZoomKeepsTheAxesOverTheirFramesAndHidesThosePartlyOutOfView) {
  start();
  profile({2, 29, 14, 37}, 3, 8.3);
  profile({30, 29, 38, 37}, 3, 14.6);
  const auto& rows = editorState().p_handle;
  // A zoom window over the first frame only.
  k72("zoomon");
  test::pressAt(ax(), X0 + 1, Y0 + 27);
  test::moveTo(ax(), X0 + 26, Y0 + 39);
  test::releaseAt(ax(), X0 + 26, Y0 + 39);
  const Value xl = hg::get(ax(), "XLim"), yl = hg::get(ax(), "YLim");
  const std::vector<double> s = hg::get(ax(), "Position").toVector();
  const std::vector<double> p = hg::get(rows[0].axes, "Position").toVector();
  const double vx = xl.number(1) - xl.number(0), vy = yl.number(1) - yl.number(0);
  EXPECT_NEAR(p[0], s[0] + s[2] * (X0 + 2 - xl.number(0)) / vx, 1e-9);
  EXPECT_NEAR(p[1], s[1] + s[3] * (Y0 + 29 - yl.number(0)) / vy, 1e-9);
  EXPECT_NEAR(p[2], s[2] * 12 / vx, 1e-9);
  EXPECT_EQ(hg::get(rows[0].axes, "Visible").str(), "on");
  EXPECT_EQ(hg::get(rows[1].axes, "Visible").str(), "off");
  EXPECT_EQ(hg::get(rows[1].frame, "Visible").str(), "on");
}

TEST_F(ProfileRowsTest, CerrarKeepsTheDrawingsStackingWithTheTooltipFirst) {
  start();
  profile({2, 29, 14, 37}, 3, 8.3);
  test::moveTo(ax(), X0 + 20, Y0 + 20);  // the tooltip
  const auto& tip = programState().letrerito;
  ASSERT_FALSE(tip.empty());
  hg::Handles before;
  for (hg::Handle h : hg::allChildren(ax()))
    if (std::find(tip.begin(), tip.end(), h) == tip.end()) before.push_back(h);
  callback("pushbutton4");
  hg::Handles after = hg::allChildren(ax());
  ASSERT_GE(after.size(), tip.size());
  EXPECT_TRUE(std::equal(tip.begin(), tip.end(), after.begin()));
  // What was there before keeps its order below the new copies.
  hg::Handles kept;
  for (hg::Handle h : after)
    if (std::find(before.begin(), before.end(), h) != before.end()) kept.push_back(h);
  EXPECT_EQ(kept, before);
}

TEST_F(ProfileRowsTest, ANewJobEmptiesTheListAndTheWindowKeepsItsOrder) {
  start();
  profile({2, 29, 14, 37}, 3, 8.3);
  user.press("Btn2");  // do not save the changes
  k72("nuevo");
  EXPECT_TRUE(editorState().p_handle.empty());
  EXPECT_EQ(editorState().contador, 0);
  for (const char* tag : {"pushbutton3", "pushbutton9", "pushbutton16", "pushbutton5"})
    EXPECT_EQ(hg::get(handles()[tag], "Enable").str(), "off") << tag;
  const hg::Handles kids = hg::allChildren(toolWindows().perf_fig);
  ASSERT_GE(kids.size(), 2u);
  EXPECT_EQ(hg::get(kids[0], "Tag").str(), "pushbutton4");
  EXPECT_EQ(hg::get(kids[1], "Tag").str(), "pushbutton17");
  EXPECT_EQ(hg::get(handles()["popupmenu3"], "String").cellTexts().front(),
            hg::getappdata(fig(), "layers")
                .cellTexts()
                .at(static_cast<std::size_t>(roleLayer("layerPerfiles")) - 1));
}

TEST_F(ProfileRowsTest, AFailedReferenceIsReportedAndTheLettersStillCome) {
  start();
  // A reference surface of three points on one line: the helper cannot triangulate it.
  hg::setappdata(fig(), "layers", Value::cellOfTexts({"Layer 1", "Layer 2", "Ground"}));
  programState().layersVisibles = {1, 1, 1};
  for (double x : {10.0, 20.0, 30.0}) hg::set(point(x, 40.0, 5.0), "UserData", Value(3.0));
  prefs().setField("NivelDeReferencia", Value::empty());
  prefs().setField("superficieDeReferencia", Value(3.0));
  callback("pushbutton2");
  left(2, 29);
  left(14, 37);
  line({8, 20, 30}, {8, 12, 9}, 1);
  callback("pushbutton5");
  left(14, 10);
  hg::set(handles()["radiobutton4"], "Value", Value(1.0));
  std::string shown;
  user.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
  callback("pushbutton3");
  EXPECT_NE(shown.find("No hay suficientes datos"), std::string::npos) << shown;
  const ProfileRow& row = editorState().p_handle.at(0);
  EXPECT_EQ(hg::findall(row.axes, hg::Query().type(hg::Type::Line).depth(1)).size(), 1u);
  EXPECT_EQ(planLetters(row).size(), 3u);
}

TEST_F(ProfileRowsTest, ActionsOnARowWithoutAProfileSaySoAndChangeNothing) {
  start();
  profile({2, 29, 14, 37}, 3, 8.3);
  callback("pushbutton2");  // a second frame, not drawn, becomes current
  left(20, 29);
  left(34, 38);
  ASSERT_EQ(editorState().contador, 2);
  for (const char* tag : {"pushbutton16", "pushbutton17", "pushbutton12", "pushbutton18"}) {
    EXPECT_EQ(hg::get(handles()[tag], "Enable").str(), "on") << tag;
    std::string shown;
    user.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
    callback(tag);
    EXPECT_NE(shown.find(texto("ERRORPerfilNoDibujado").substr(0, 20)), std::string::npos) << tag;
  }
  EXPECT_TRUE(letterTexts(editorState().p_handle[1].axes).empty());
}

TEST_F(ProfileRowsTest, TransferWithoutItsFirstLetterTakesThePlanTextSize) {
  start();
  profile({2, 29, 14, 37}, 3, 8.3);
  const ProfileRow row = editorState().p_handle.at(0);
  hg::deleteObject(planLetters(row).front());
  prefs().setField("FontSize", Value(9.0));
  programState().escala = 1.5;
  callback("pushbutton4");
  bool found = false;
  for (hg::Handle t : hg::findall(ax(), hg::Query().type(hg::Type::Text).tag("DibujoPerfil:1")))
    if (hg::textLinesOf(hg::get(t, "String")) == std::vector<std::string>{"B"}) {
      found = true;
      EXPECT_EQ(hg::get(t, "FontSize").number(0), 13.5);
    }
  EXPECT_TRUE(found);
}

TEST_F(ProfileRowsTest, AJobSavedAfterCerrarReopensWithTheAxesBehindTheCopies) {
  start();
  profile({2, 29, 14, 37}, 3, 8.3);
  callback("pushbutton4");
  const std::string path = (home / "closed.cvj").string();
  dialogs.chooseFile(path);
  k72("salvarComo");
  dialogs.chooseFile(path);
  k72("abrir");
  ASSERT_EQ(editorState().p_handle.size(), 1u);
  const ProfileRow& row = editorState().p_handle[0];
  EXPECT_EQ(hg::get(row.axes, "Visible").str(), "off");
  EXPECT_FALSE(hg::findall(ax(), hg::Query().tag("DibujoPerfil:1")).empty());
  // Shown again over a view that holds the frame, the axes come back and the copies go.
  setView(X0, X0 + 40, Y0, Y0 + 40);
  k72("menuPerfiles");
  EXPECT_EQ(hg::get(row.axes, "Visible").str(), "on");
  EXPECT_TRUE(hg::findall(ax(), hg::Query().tag("DibujoPerfil:1")).empty());
}

}  // namespace
}  // namespace calvian::profiles
