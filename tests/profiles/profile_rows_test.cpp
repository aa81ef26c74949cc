// The rows of the profile list through a session driven as a user drives it: codes shared over
// the rows, Borrar, a cancelled request, zoom over placed profiles, the export, Cerrar into the
// plan and its stacking, a new job and a reopened one; and the pure pieces (letter codes, the
// export table, the transfer's mapping) on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "profile_window_fixture.h"
#include "profiles/letter_codes.h"
#include "profiles/profile_export.h"
#include "profiles/profile_transfer.h"
#include "remote/exchange_folders.h"
#include "scratch_folder.h"
#include "shown_texts.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using test::PlanPoint;
using val::Value;

class ProfileRowsTest : public test::ProfileWindowTest {
 protected:
  void ready() {
    importPoints(survey(120, 3));
    openWindow();
    chooseData();
    choose("popupmenu1", 3);
  }
  // A frame and a zigzag trace of n vertices across the survey, then Dibujar.
  void zigzag(PlanPoint a, PlanPoint b, int n, double y0,
              const std::function<void(hg::ScriptedUser&)>& answers = {}) {
    std::vector<PlanPoint> t;
    for (int k = 0; k < n; ++k) t.push_back({14.3 + 93.1 * k / (n - 1), y0 + 9.7 * (k % 2)});
    profile(a, b, t, answers);
  }
  static std::vector<std::string> lettersOf(std::size_t i) {
    std::vector<std::string> out = textsOf(profiles::letterTexts(row(i).axes));
    std::reverse(out.begin(), out.end());
    return out;
  }
  static hg::Handles copies(std::size_t number) {
    return hg::findall(ax(), hg::Query().tag("DibujoPerfil:" + std::to_string(number)));
  }
};

TEST_F(ProfileRowsTest, CodesAreSharedOverTheRowsAndFreedByBorrar) {
  ready();
  zigzag({6.2, 79.1}, {47.5, 88.3}, 3, 21.3);
  zigzag({71.8, 78.4}, {126.9, 88.7}, 4, 43.6);
  EXPECT_EQ(lettersOf(0), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(lettersOf(1), (std::vector<std::string>{"D", "E", "F", "G"}));
  // A second Dibujar of row 2 replaces its profile: the same codes, one set in the profile and
  // in the plan.
  push("pushbutton3");
  EXPECT_EQ(lettersOf(1), (std::vector<std::string>{"D", "E", "F", "G"}));
  EXPECT_EQ(profiles::planLetters(row(1)).size(), 4u);
  // Borrar of row 1: its codes come free, contador names a row, the trace stays untagged.
  push("pushbutton8");
  ASSERT_EQ(rows().contador, 1);
  const hg::Handle trace = profiles::traceOf(row(0));
  push("pushbutton9");
  ASSERT_EQ(rows().p_handle.size(), 1u);
  EXPECT_EQ(rows().contador, 1);
  EXPECT_TRUE(hg::ishandle(trace));
  EXPECT_EQ(hg::get(trace, "Tag").str(), "");
  EXPECT_EQ(hg::get(row(0).axes, "Tag").str(), "AxesPerfil:1");
  zigzag({6.2, 79.1}, {47.5, 88.3}, 2, 30.2);
  EXPECT_EQ(lettersOf(1), (std::vector<std::string>{"A", "B"}));
  // The last row erased: the profile controls go off again.
  push("pushbutton9");
  push("pushbutton9");
  EXPECT_TRUE(rows().p_handle.empty());
  EXPECT_EQ(rows().contador, 0);
  EXPECT_FALSE(usable("pushbutton16"));
}

// A stand-in for the helper that never answers.
void sleepyHelper(const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / "tavrop-perfiles";
  std::ofstream(file) << "#!/bin/sh\nsleep 30\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

TEST_F(ProfileRowsTest, EscEndsAWaitingRequestAndNothingIsDrawn) {
  ready();
  test::ScratchFolder helpers;
  sleepyHelper(helpers.path());
  remote::setHelperDir(helpers.path());
  const std::vector<PlanPoint> t{{14.3, 21.3}, {61.9, 40.2}, {107.4, 30.8}};
  polyline(t);
  frame({6.2, 79.1}, {47.5, 88.3});
  pickTrace(t);
  user.in(window()).press("pushbutton3").in(hg::kRoot);
  user.duringPause().key("\x1b", "escape").duringWaits();
  user.run();
  EXPECT_TRUE(linesIn(row(0).axes).empty());
  EXPECT_TRUE(profiles::planLetters(row(0)).empty());
  EXPECT_TRUE(usable("pushbutton3"));
  EXPECT_TRUE(usable("pushbutton4"));
}

TEST_F(ProfileRowsTest, ZoomKeepsTheAxesOverTheirFramesAndHidesThosePartlyOutOfView) {
  ready();
  zigzag({6.2, 79.1}, {47.5, 88.3}, 3, 21.3);
  zigzag({71.8, 78.4}, {126.9, 88.7}, 3, 43.6);
  // A zoom window over the first frame only, by the toolbar's zoom tool.
  press(fig(), "BTNzoomon");
  user.drag("QUELVARAXES", X0 + 0.5, Y0 + 48.2, X0 + 58.7, Y0 + 89.3).run();
  const Value xl = hg::get(ax(), "XLim"), yl = hg::get(ax(), "YLim");
  const std::vector<double> s = hg::get(ax(), "Position").toVector();
  const std::vector<double> p = hg::get(row(0).axes, "Position").toVector();
  const auto fx = hg::xdataOf(row(0).frame), fy = hg::ydataOf(row(0).frame);
  const double bx = *std::min_element(fx.begin(), fx.end()),
               by = *std::min_element(fy.begin(), fy.end());
  const double vx = xl.number(1) - xl.number(0), vy = yl.number(1) - yl.number(0);
  EXPECT_NEAR(p[0], s[0] + s[2] * (bx - xl.number(0)) / vx, 1e-9);
  EXPECT_NEAR(p[1], s[1] + s[3] * (by - yl.number(0)) / vy, 1e-9);
  EXPECT_TRUE(visible(row(0).axes));
  EXPECT_FALSE(visible(row(1).axes));
  EXPECT_TRUE(visible(row(1).frame));
}

TEST_F(ProfileRowsTest, ActionsOnARowWithoutAProfileSaySoAndChangeNothing) {
  ready();
  zigzag({6.2, 79.1}, {47.5, 88.3}, 3, 21.3);
  frame({71.8, 78.4}, {126.9, 88.7});  // a second frame, not drawn, becomes current
  ASSERT_EQ(rows().contador, 2);
  for (const char* tag : {"pushbutton16", "pushbutton17", "pushbutton12", "pushbutton18"}) {
    std::string shown;
    push(tag, [&](hg::ScriptedUser& u) {
      u.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
    });
    EXPECT_NE(shown.find(texto("ERRORPerfilNoDibujado").substr(0, 20)), std::string::npos) << tag;
  }
  EXPECT_TRUE(profiles::letterTexts(row(1).axes).empty());
}

TEST_F(ProfileRowsTest, ExportWritesTheTableOrSaysWhyNot) {
  ready();
  zigzag({6.2, 79.1}, {47.5, 88.3}, 3, 21.3);
  test::ScratchFolder out;
  std::vector<std::string> defaults;
  push("pushbutton16", [&](hg::ScriptedUser& u) {
    u.then("look",
           [&] {
             for (const char* tag : {"Edit1", "Edit2"})
               defaults.push_back(
                   hg::get(hg::findall(hg::kRoot, hg::Query().tag(tag)).front(), "String").str());
           })
        .type("Edit1", "road")
        .type("Edit2", out.path().string())
        .press("OK");
  });
  EXPECT_EQ(defaults.at(0), texto("PERFILESNombreFigura") + "_1_C_B_A.wk1");
  EXPECT_TRUE(std::filesystem::exists(out.path() / "road.wk1"));
  // Cancel writes nothing; a folder that does not exist is named in the error.
  push("pushbutton16", [](hg::ScriptedUser& u) { u.press("Cancel"); });
  std::string shown;
  push("pushbutton16", [&](hg::ScriptedUser& u) {
    u.type("Edit1", "road2").type("Edit2", "/no/such/folder").press("OK");
    u.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
  });
  EXPECT_NE(shown.find("/no/such/folder/road2"), std::string::npos) << shown;
  // A line added at a step fine enough to outgrow a worksheet: the error says why.
  type(window(), "edit1", "0.009");
  push("pushbutton18");
  ASSERT_GT(hg::xdataOf(linesIn(row(0).axes).front()).size(), 8192u);
  shown.clear();
  push("pushbutton16", [&](hg::ScriptedUser& u) {
    u.type("Edit1", "long").type("Edit2", out.path().string()).press("OK");
    u.then("look", [&] {
       shown = test::shownTexts();
       std::replace(shown.begin(), shown.end(), '\n', ' ');
     }).press("OKButton");
  });
  EXPECT_NE(shown.find("does not fit"), std::string::npos) << shown;
  EXPECT_FALSE(std::filesystem::exists(out.path() / "long.wk1"));
}

TEST_F(ProfileRowsTest, AFailedReferenceIsReportedAndTheLettersStillCome) {
  ready();
  // A reference surface of three shots on one line beside the survey: the helper cannot
  // triangulate it.
  layerWithShots("Ground", {{18.4, 97.3}, {47.9, 97.3}, {61.6, 97.3}}, 205.3);
  push("radiobutton4");
  choose("popupmenu2", 3, [](hg::ScriptedUser& u) { u.pick("listbox", 1).press("ok_btn"); });
  ASSERT_EQ(hg::get(control("popupmenu2"), "String").cellTexts().front(), "Ground");
  std::string shown;
  zigzag({6.2, 79.1}, {47.5, 88.3}, 3, 21.3, [&](hg::ScriptedUser& u) {
    u.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
  });
  EXPECT_NE(shown.find("No hay suficientes datos"), std::string::npos) << shown;
  EXPECT_EQ(linesIn(row(0).axes).size(), 1u);
  EXPECT_EQ(profiles::planLetters(row(0)).size(), 3u);
}

TEST_F(ProfileRowsTest, TransferWithoutItsFirstLetterTakesThePlanTextSize) {
  ready();
  zigzag({6.2, 79.1}, {47.5, 88.3}, 3, 21.3);
  // The view widened once, then the default text size set to 9 and the first plan letter
  // deleted by the user: the copies take the plan's text size at this zoom.
  press(fig(), "BTNzoomminus");
  at({64.3, 38.2});
  at({64.3, 38.2}, hg::MouseButton::Right);
  dialogs.chooseFont({.size = 9});
  menu("setearFontDefecto");
  const double escala = programState().escala;
  ASSERT_NE(escala, 1);
  const hg::Handle first = profiles::planLetters(row(0)).front();
  ASSERT_EQ(textsOf({first}).front(), "A");
  const std::array<double, 4> e = hg::extentOf(first);
  deleteAt({e[0] + e[2] / 2 - X0, e[1] + e[3] / 2 - Y0}, user);
  user.run();
  ASSERT_FALSE(visible(first));
  push("pushbutton4");
  std::size_t found = 0;
  for (hg::Handle t : hg::findall(ax(), hg::Query().type(hg::Type::Text).tag("DibujoPerfil:1")))
    if (textsOf({t}).front() == "B") {
      ++found;
      EXPECT_DOUBLE_EQ(hg::get(t, "FontSize").number(0), 9 * escala);
    }
  EXPECT_EQ(found, 1u);
}

TEST_F(ProfileRowsTest, CerrarCopiesIntoThePlanOnceAndTheJobBringsTheRowsBack) {
  ready();
  zigzag({6.2, 79.1}, {47.5, 88.3}, 3, 21.3);
  frame({71.8, 78.4}, {126.9, 88.7});  // an untraced second row goes at Cerrar
  ASSERT_EQ(rows().p_handle.size(), 2u);
  const double layer = roleLayer("layerPerfiles");
  push("pushbutton4");
  EXPECT_FALSE(visible(window()));
  ASSERT_EQ(rows().p_handle.size(), 1u);
  const std::size_t made = copies(1).size();
  EXPECT_GT(made, 5u);
  for (hg::Handle h : copies(1)) EXPECT_EQ(hg::get(h, "UserData").number(0), layer);
  EXPECT_FALSE(visible(row(0).axes));
  // Shown again, the copies go; a second Cerrar leaves one set.
  openWindow();
  EXPECT_TRUE(copies(1).empty());
  push("pushbutton4");
  EXPECT_EQ(copies(1).size(), made);
  // Saved after Cerrar and opened again: the row is found by its tags, its axes behind the
  // copies until the window brings it back.
  const std::string path = (home / "closed.tmt").string();
  saveJobAs(path);
  openJob(path);
  ASSERT_EQ(rows().p_handle.size(), 1u);
  EXPECT_FALSE(visible(row(0).axes));
  EXPECT_FALSE(copies(1).empty());
  EXPECT_EQ(profiles::planLetters(row(0)).size(), 3u);
  EXPECT_EQ(linesIn(row(0).axes).size(), 1u);
  press(fig(), "BTNzoomextent");
  openWindow();
  EXPECT_TRUE(visible(row(0).axes));
  EXPECT_TRUE(copies(1).empty());
}

TEST_F(ProfileRowsTest, CerrarKeepsTheDrawingsStackingWithTheTooltipFirst) {
  ready();
  zigzag({6.2, 79.1}, {47.5, 88.3}, 3, 21.3);
  user.moveTo("QUELVARAXES", X0 + 60.2, Y0 + 30.4).run();  // the tooltip
  const auto tip = programState().letrerito;
  ASSERT_FALSE(tip.empty());
  hg::Handles before;
  for (hg::Handle h : hg::allChildren(ax()))
    if (std::find(tip.begin(), tip.end(), h) == tip.end()) before.push_back(h);
  push("pushbutton4");
  const hg::Handles after = hg::allChildren(ax());
  ASSERT_GE(after.size(), tip.size());
  EXPECT_TRUE(std::equal(tip.begin(), tip.end(), after.begin()));
  // What was there before keeps its order below the new copies.
  hg::Handles kept;
  for (hg::Handle h : after)
    if (std::find(before.begin(), before.end(), h) != before.end()) kept.push_back(h);
  EXPECT_EQ(kept, before);
}

TEST_F(ProfileRowsTest, ANewJobEmptiesTheListAndTheWindowKeepsItsOrder) {
  ready();
  zigzag({6.2, 79.1}, {47.5, 88.3}, 3, 21.3);
  user.in(hg::kRoot).menu("nuevo").press("Btn2").run();  // do not save the changes
  EXPECT_TRUE(rows().p_handle.empty());
  EXPECT_EQ(rows().contador, 0);
  for (const char* tag : {"pushbutton3", "pushbutton9", "pushbutton16", "pushbutton5"})
    EXPECT_FALSE(usable(tag)) << tag;
  EXPECT_TRUE(usable("pushbutton1"));
  const hg::Handles kids = hg::allChildren(window());
  ASSERT_GE(kids.size(), 2u);
  EXPECT_EQ(hg::get(kids[0], "Tag").str(), "pushbutton4");
  EXPECT_EQ(hg::get(kids[1], "Tag").str(), "pushbutton17");
  EXPECT_EQ(hg::get(control("popupmenu3"), "String").cellTexts().front(),
            hg::getappdata(fig(), "layers")
                .cellTexts()
                .at(static_cast<std::size_t>(roleLayer("layerPerfiles")) - 1));
}

// A drawn row made by hand: a frame, a profile axes with set ticks and aspect, one line from
// (25, 105) to (75, 115), a trace and one plan letter.
ProfileRow handRow(hg::Handle fig, hg::Handle ax, std::array<double, 2> origin,
                   std::array<double, 4> f, bool reversed) {
  const double X0 = origin[0], Y0 = origin[1];
  const double x0 = X0 + f[0], x1 = X0 + f[2], y0 = Y0 + f[1], y1 = Y0 + f[3];
  const hg::Handle frame = hg::create(
      hg::Type::Line, ax,
      {{"XData", Value::row({x1, x1, x0, x0, x1})}, {"YData", Value::row({y1, y0, y0, y1, y1})}});
  const hg::Handle axes = hg::create(hg::Type::Axes, fig,
                                     {{"XLim", Value::row({0, 100})},
                                      {"YLim", Value::row({100, 120})},
                                      {"XTick", Value::row({0, 50, 100})},
                                      {"YTick", Value::row({100, 110, 120})},
                                      {"DataAspectRatio", Value::row({10, 1, 1})},
                                      {"XGrid", "on"},
                                      {"GridLineStyle", ":"},
                                      {"XDir", reversed ? "reverse" : "normal"}});
  hg::create(hg::Type::Line, axes,
             {{"XData", Value::row({25, 75})}, {"YData", Value::row({105, 115})}});
  const hg::Handle trace =
      hg::create(hg::Type::Line, ax,
                 {{"XData", Value::row({X0, X0 + 5})}, {"YData", Value::row({Y0, Y0 + 5})}});
  const hg::Handle letter =
      hg::create(hg::Type::Text, ax, {{"Position", Value::row({X0, Y0, 0})}, {"String", "A"}});
  hg::set(frame, "UserData", Value(letter));
  return {axes, frame, static_cast<double>(trace)};
}

TEST_F(ProfileRowsTest, TransferMapsTheProfileIntoItsShrunkFrame) {
  openWindow();
  auto& rows = editorState().p_handle;
  // Tall: the frame 40 x 100 shrinks to 40 x 80 about its centre (aspect 2), ticks 80/20 long.
  rows.push_back(handRow(fig(), ax(), {X0, Y0}, {0, 0, 40, 100}, false));
  // Wide and reversed: 100 x 40 shrinks to 20 x 40, ticks 20/10 long, x mirrored in the box.
  rows.push_back(handRow(fig(), ax(), {X0, Y0}, {50, 0, 150, 40}, true));
  editorState().contador = 2;
  programState().valoresPorDefecto.setField("layerPerfiles", Value(2.0));
  const hg::Handles copies = profiles::transferirP_handle(2);
  struct Expect {
    const char* tag;
    std::vector<double> lineX, lineY;
    double tick;
  };
  const Expect expect[] = {{"DibujoPerfil:1", {10, 30}, {30, 70}, 2},
                           {"DibujoPerfil:2", {105, 95}, {10, 30}, 2}};
  for (const Expect& e : expect) {
    const hg::Handles mine = hg::findall(ax(), hg::Query().tag(e.tag));
    ASSERT_FALSE(mine.empty()) << e.tag;
    // The copied profile line is the first copy.
    const hg::Handle line = mine.back();
    const auto x = hg::xdataOf(line), y = hg::ydataOf(line);
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(x[k], X0 + e.lineX[k], 1e-9) << e.tag;
      EXPECT_NEAR(y[k], Y0 + e.lineY[k], 1e-9) << e.tag;
    }
    std::size_t dotted = 0, texts = 0;
    for (hg::Handle h : mine) {
      EXPECT_EQ(hg::get(h, "UserData").number(0), 2);
      EXPECT_EQ(hg::get(h, "Visible").str(), "on");
      if (hg::typeOf(h) == hg::Type::Text) ++texts;
      if (hg::typeOf(h) == hg::Type::Line && hg::get(h, "LineStyle").str() == ":") ++dotted;
    }
    EXPECT_EQ(dotted, 3u) << e.tag;  // the x grid at 0, 50, 100
    EXPECT_EQ(texts, 6u) << e.tag;   // three labels per axis
  }
  EXPECT_EQ(copies.size(), hg::findall(ax(), hg::Query().tag("DibujoPerfil:1")).size() +
                               hg::findall(ax(), hg::Query().tag("DibujoPerfil:2")).size());
  EXPECT_EQ(hg::get(rows[0].axes, "Tag").str(), "AxesPerfil:1");
  EXPECT_EQ(hg::get(rows[1].frame, "Tag").str(), "RectanguloPerfil:2");
  // A profile copied again leaves one set.
  const std::size_t n = hg::findall(ax(), hg::Query().tag("DibujoPerfil:1")).size();
  profiles::transferirP_handle(2);
  EXPECT_EQ(hg::findall(ax(), hg::Query().tag("DibujoPerfil:1")).size(), n);
}

TEST(LetterCodes, CodesAsATable) {
  struct Case {
    double code;
    const char* text;
  };
  for (const Case& c : {Case{0, "A"}, Case{25, "Z"}, Case{26, "BA"}, Case{676, "BAA"}})
    EXPECT_EQ(profiles::letterCode(c.code), c.text);
  struct Read {
    const char* text;
    std::vector<double> codes;
  };
  for (const Read& r : {Read{"B1", {26}}, Read{"A ", {0}}, Read{"A B", {1}}, Read{"P1", {390}},
                        Read{"", {}}, Read{"Ñ", {}}, Read{"[", {}}})
    EXPECT_EQ(profiles::codesOf(Value(r.text)), r.codes) << r.text;
  EXPECT_EQ(profiles::freeCodes({0, 1, 3, 390}, 4), (std::vector<double>{2, 4, 5, 6}));
}

TEST(ExportMatrix, LinesOfOtherStepsLeaveMissingHeights) {
  const double nan = std::nan("");
  const Value M = profiles::exportMatrix({{{0, 1, 2}, {5, nan, 7}}, {{0, 1.5, 2}, {6, 6.5, 7.5}}});
  ASSERT_EQ(M.rows(), 4u);
  ASSERT_EQ(M.cols(), 3u);
  const double m = profiles::kMissingHeight;
  const std::vector<double> expect = {0, 1, 1.5, 2, 5, m, m, 7, 6, m, 6.5, 7.5};
  EXPECT_EQ(std::vector<double>(M.numbers().begin(), M.numbers().end()), expect);
}

}  // namespace
}  // namespace calvian
