// The profile window as a surveyor meets it: the program started as it starts, the window opened
// from its menu row or toolbar button, the survey imported, and every step pressed in the window
// or clicked in the plan, with the real profile helper of the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "held_helper.h"
#include "platform/graphics/text_extent.h"
#include "profile_window_fixture.h"
#include "profiles/letter_codes.h"
#include "profiles/profile_transfer.h"
#include "scratch_folder.h"
#include "shown_texts.h"

namespace calvian {
namespace {

using test::PlanPoint;
using val::Value;

class ProfileJourneyTest : public test::ProfileWindowTest {
 protected:
  // The survey in, the window open from its toolbar button, the data chosen, the linear method.
  void ready(int n = 140) {
    importPoints(survey(n));
    press(fig(), "BTNmenuPerfiles");
    chooseData();
    choose("popupmenu1", 3);
  }
  static bool radioOn(const char* radio) { return hg::get(control(radio), "Value").number(0) == 1; }
  static std::string prop(hg::Handle h, const char* name) { return hg::get(h, name).str(); }
  static hg::Handles planCopies(std::size_t number) {
    return hg::findall(ax(), hg::Query().tag("DibujoPerfil:" + std::to_string(number)));
  }
  static hg::Handles planLettersTagged(std::size_t number) {
    return hg::findall(
        ax(), hg::Query().type(hg::Type::Text).tag("TextosPerfil:" + std::to_string(number)));
  }

  const std::vector<PlanPoint> trace1{{12.3, 8.1}, {57.9, 41.6}, {103.2, 22.4}};
  const std::vector<PlanPoint> trace2{{21.7, 63.5}, {66.2, 12.9}, {88.4, 55.1}, {117.6, 9.8}};
};

TEST_F(ProfileJourneyTest, TheGridButtonsShowTheGridOfTheProfileJustDrawn) {
  ready();
  profile({6.2, 79.1}, {47.5, 88.3}, trace1);
  push("radiobutton1");
  push("radiobutton2");
  ASSERT_EQ(prop(row(0).axes, "XGrid"), "on");
  ASSERT_EQ(prop(row(0).axes, "YGrid"), "on");
  profile({71.8, 78.4}, {126.9, 88.7}, trace2);
  EXPECT_FALSE(radioOn("radiobutton1"));
  EXPECT_FALSE(radioOn("radiobutton2"));
  // Pressed now, the s button switches the new profile's grid on.
  push("radiobutton1");
  EXPECT_EQ(prop(row(1).axes, "XGrid"), "on");
  EXPECT_EQ(prop(row(1).axes, "YGrid"), "off");
  // "+" goes round to the first profile and shows both of its grids.
  push("pushbutton8");
  ASSERT_EQ(rows().contador, 1);
  EXPECT_TRUE(radioOn("radiobutton1"));
  EXPECT_TRUE(radioOn("radiobutton2"));
}

TEST_F(ProfileJourneyTest, ZoomToExtentShowsEveryProfileWhoseFramesBoundTheDrawing) {
  ready();
  polyline(trace1);
  // Round after round: the view widened by the zoom-out tool, two profiles placed beyond the
  // drawing on either side, of unlike sizes, then zoom to extent by its toolbar button.
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    press(fig(), "BTNzoomminus");
    at({64.3, 38.2});
    at({64.3, 38.2}, hg::MouseButton::Right);
    const auto xl = hg::get(ax(), "XLim").toVector(), yl = hg::get(ax(), "YLim").toVector();
    const double w = xl[1] - xl[0], h = yl[1] - yl[0], x0 = xl[0] - X0, y0 = yl[0] - Y0;
    // Inside the margin the zoom-out opened (a twelfth of the view on each side).
    const double a = 0.011 + 0.0031 * k, b = a + 0.021 + 0.0017 * k;
    const double c = 0.009 + 0.0027 * k, d = c + 0.018 + 0.0023 * k, e = 0.17 + 0.037 * k;
    const std::pair<PlanPoint, PlanPoint> frames[] = {
        {{x0 + a * w, y0 + e * h}, {x0 + b * w, y0 + (e + 0.137) * h}},
        {{x0 + (1 - d) * w, y0 + (0.81 - e) * h}, {x0 + (1 - c) * w, y0 + (0.93 - e) * h}}};
    for (const auto& [p, q] : frames) {
      frame(p, q);
      pickTrace(trace1);
      push("pushbutton3");
    }
    press(fig(), "BTNzoomextent");
    const auto vx = hg::get(ax(), "XLim").toVector(), vy = hg::get(ax(), "YLim").toVector();
    const auto s = hg::get(ax(), "Position").toVector();
    for (std::size_t i = 0; i < rows().p_handle.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_TRUE(visible(row(i).axes));
      EXPECT_FALSE(visible(row(i).frame));
      for (hg::Handle child : hg::allChildren(row(i).axes)) EXPECT_TRUE(visible(child));
      // Laid exactly over the frame.
      const auto x = hg::xdataOf(row(i).frame), y = hg::ydataOf(row(i).frame);
      const double bx = *std::min_element(x.begin(), x.end()),
                   by = *std::min_element(y.begin(), y.end());
      const double bw = *std::max_element(x.begin(), x.end()) - bx,
                   bh = *std::max_element(y.begin(), y.end()) - by;
      const auto p = hg::get(row(i).axes, "Position").toVector();
      EXPECT_NEAR(p[0], s[0] + s[2] * (bx - vx[0]) / (vx[1] - vx[0]), 1e-9);
      EXPECT_NEAR(p[1], s[1] + s[3] * (by - vy[0]) / (vy[1] - vy[0]), 1e-9);
      EXPECT_NEAR(p[2], s[2] * bw / (vx[1] - vx[0]), 1e-9);
      EXPECT_NEAR(p[3], s[3] * bh / (vy[1] - vy[0]), 1e-9);
    }
  }
}

TEST_F(ProfileJourneyTest, AReopenedJobsProfileCanBeErasedWithoutDrawingItAgain) {
  ready();
  profile({6.2, 79.1}, {47.5, 88.3}, trace1);
  const std::string path = (home / "section.tmt").string();
  saveJobAs(path);
  newJob();
  openJob(path);
  openWindow();
  ASSERT_EQ(rows().p_handle.size(), 1u);
  for (const char* tag : {"pushbutton9", "pushbutton16", "pushbutton17", "pushbutton12",
                          "pushbutton18", "radiobutton1", "radiobutton5", "listbox1"})
    EXPECT_TRUE(usable(tag)) << tag;
  EXPECT_EQ(linesIn(row(0).axes).size(), 1u);
  EXPECT_EQ(planLettersTagged(1).size(), 3u);
  push("pushbutton9");
  EXPECT_TRUE(rows().p_handle.empty());
  EXPECT_TRUE(planLettersTagged(1).empty());
  EXPECT_FALSE(usable("pushbutton9"));
}

// From the main window's menu through the window's own controls to the saved job, and after the
// job is opened again every control the window offers for its profile is pressed and works.
TEST_F(ProfileJourneyTest, FromTheMenuToAReopenedJobEveryProfileControlWorks) {
  importPoints(survey(140));
  openWindow();
  for (const char* tag :
       {"pushbutton2", "pushbutton3", "pushbutton5", "pushbutton9", "pushbutton12", "pushbutton16",
        "pushbutton17", "popupmenu1", "popupmenu2", "popupmenu3", "radiobutton4", "edit1"})
    EXPECT_FALSE(usable(tag)) << tag;
  EXPECT_TRUE(usable("pushbutton1"));
  EXPECT_TRUE(usable("pushbutton4"));
  EXPECT_FALSE(visible(control("togglebutton1")));
  chooseData();
  EXPECT_EQ(prop(control("pushbutton1"), "String"), texto("Redefinir"));
  EXPECT_TRUE(visible(control("togglebutton1")));
  choose("popupmenu1", 3);
  profile({6.2, 79.1}, {47.5, 88.3}, trace1);
  ASSERT_EQ(rows().p_handle.size(), 1u);
  const hg::Handle axes = row(0).axes;
  ASSERT_EQ(linesIn(axes).size(), 1u);
  EXPECT_EQ(textsOf(profiles::letterTexts(axes)), (std::vector<std::string>{"C", "B", "A"}));
  // Lettering and style.
  push("pushbutton12", [](hg::ScriptedUser& u) { u.type("Edit1", "P1 P2 P3").press("OK"); });
  EXPECT_EQ(textsOf(profiles::letterTexts(axes)), (std::vector<std::string>{"P1", "P2", "P3"}));
  push("radiobutton1");
  choose("listbox1", 2);
  push("pushbutton15", [](hg::ScriptedUser& u) { u.type("Edit1", "Height (m)").press("OK"); });

  const std::string path = (home / "cross sections.tmt").string();
  saveJobAs(path);
  newJob();
  EXPECT_TRUE(rows().p_handle.empty());
  EXPECT_TRUE(planLettersTagged(1).empty());
  openJob(path);
  openWindow();
  ASSERT_EQ(rows().p_handle.size(), 1u);
  const hg::Handle a = row(0).axes;
  EXPECT_TRUE(visible(a));
  EXPECT_FALSE(visible(row(0).frame));
  EXPECT_TRUE(radioOn("radiobutton1"));
  EXPECT_EQ(prop(a, "XGrid"), "on");
  EXPECT_EQ(hg::get(a, "DataAspectRatio"), Value::row({2, 1, 1}));
  EXPECT_EQ(planLettersAlong(row(0)), (std::vector<std::string>{"P3", "P2", "P1"}));

  // Re-lettered: the first and the last, the plan following.
  push("pushbutton12", [](hg::ScriptedUser& u) { u.type("Edit1", "Q R").press("OK"); });
  EXPECT_EQ(textsOf(profiles::letterTexts(a)), (std::vector<std::string>{"Q", "", "R"}));
  EXPECT_EQ(planLettersAlong(row(0)), (std::vector<std::string>{"R", "", "Q"}));
  // Restyled.
  push("radiobutton5");
  EXPECT_EQ(prop(a, "XDir"), "reverse");
  push("radiobutton2");
  EXPECT_EQ(prop(a, "YGrid"), "on");
  push("pushbutton10", [](hg::ScriptedUser& u) { u.type("Edit1", "0 150").press("OK"); });
  EXPECT_EQ(hg::get(a, "XLim"), Value::row({0, 150}));
  choose("listbox1", 3);
  EXPECT_EQ(hg::get(a, "DataAspectRatio"), Value::row({1, 1, 1}));
  // Exported and copied.
  push("pushbutton16", [this](hg::ScriptedUser& u) {
    u.type("Edit1", "section").type("Edit2", home.path().string()).press("OK");
  });
  EXPECT_TRUE(std::filesystem::exists(home / "section.wk1"));
  push("pushbutton17", [](hg::ScriptedUser& u) { u.press("OKButton"); });
  EXPECT_EQ(dialogs.figuresCopied().size(), 1u);
  // Another method's profile added; "+" stays on the one row.
  choose("popupmenu1", 1);
  push("pushbutton18");
  EXPECT_EQ(linesIn(a).size(), 2u);
  push("pushbutton8");
  EXPECT_EQ(rows().contador, 1);
  // Nothing was drawn twice: one set of letters in the profile and in the plan.
  EXPECT_EQ(profiles::letterTexts(a).size(), 3u);
  EXPECT_EQ(planLettersTagged(1).size(), 3u);

  // Cerrar copies it into the plan; shown again, it is live and Borrar erases it.
  push("pushbutton4");
  EXPECT_FALSE(visible(window()));
  EXPECT_FALSE(planCopies(1).empty());
  openWindow();
  EXPECT_TRUE(planCopies(1).empty());
  push("pushbutton9");
  EXPECT_TRUE(rows().p_handle.empty());
  EXPECT_TRUE(planLettersTagged(1).empty());
  EXPECT_FALSE(hg::ishandle(a));
  for (const char* tag : {"pushbutton9", "pushbutton16", "pushbutton17", "pushbutton12"})
    EXPECT_FALSE(usable(tag)) << tag;
}

// The first road: the samples follow the terrain along the trace, the letters name its vertices
// in the profile and in the plan, and every object of the row carries the row's number.
TEST_F(ProfileJourneyTest, TheRoadGivesAProfileAlongTheTraceWithItsLetters) {
  ready();
  const hg::Handle trace = profile({6.2, 79.1}, {47.5, 88.3}, trace1);
  const ProfileRow& r = row(0);
  EXPECT_EQ(prop(r.axes, "Tag"), "AxesPerfil:1");
  EXPECT_EQ(prop(r.frame, "Tag"), "RectanguloPerfil:1");
  EXPECT_EQ(prop(trace, "Tag"), "PlantaPerfil:1");
  const auto tx = hg::xdataOf(trace), ty = hg::ydataOf(trace);
  std::vector<double> sv{0};
  for (std::size_t k = 1; k < tx.size(); ++k)
    sv.push_back(sv.back() + std::hypot(tx[k] - tx[k - 1], ty[k] - ty[k - 1]));
  const hg::Handles lines = linesIn(r.axes);
  ASSERT_EQ(lines.size(), 1u);
  const auto s = hg::xdataOf(lines[0]), z = hg::ydataOf(lines[0]);
  ASSERT_GT(s.size(), 50u);
  // Outside the survey's hull a sample has no height; inside it lies on the terrain.
  std::size_t heights = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::isnan(z[i])) continue;
    ++heights;
    const std::size_t k = s[i] <= sv[1] ? 0 : 1;
    const double f = (s[i] - sv[k]) / (sv[k + 1] - sv[k]);
    const double x = tx[k] + f * (tx[k + 1] - tx[k]) - X0, y = ty[k] + f * (ty[k + 1] - ty[k]) - Y0;
    EXPECT_NEAR(z[i], terrain(x, y), 0.6) << s[i];
  }
  EXPECT_GT(heights, s.size() * 9 / 10);
  // A, B, C at the vertices: in the profile over the vertex's distance, in the plan on it.
  const hg::Handles letters = profiles::letterTexts(r.axes);
  ASSERT_EQ(letters.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const auto p = hg::get(letters[2 - k], "Position").toVector();  // newest first
    EXPECT_EQ(textsOf({letters[2 - k]}).front(), std::string(1, static_cast<char>('A' + k)));
    EXPECT_NEAR(p[0], sv[k], 1e-9);
  }
  EXPECT_EQ(planLettersAlong(r), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(planLettersTagged(1).size(), 3u);
  EXPECT_TRUE(visible(r.axes));
  EXPECT_FALSE(visible(r.frame));
  EXPECT_EQ(status(), texto("INFOListo"));
}

TEST_F(ProfileJourneyTest, KrigingAReferenceLevelAndATraceOutsideTheData) {
  ready();
  // Room beside the survey for a trace outside the data.
  press(fig(), "BTNzoomminus");
  at({64.3, 38.2});
  at({64.3, 38.2}, hg::MouseButton::Right);
  profile({6.2, 79.1}, {47.5, 88.3}, trace1);
  // Kriging on a second row: the variogram the first Dibujar estimated serves without a warning;
  // three lines, and letters after A, B, C.
  choose("popupmenu1", 2);
  profile({71.8, 78.4}, {126.9, 88.7}, {{30.4, 70.2}, {97.1, 15.6}});
  EXPECT_EQ(linesIn(row(1).axes).size(), 3u);
  EXPECT_EQ(textsOf(profiles::letterTexts(row(1).axes)), (std::vector<std::string>{"E", "D"}));
  // A reference level typed in the picker: a red line at that level.
  push("radiobutton4");
  ASSERT_TRUE(usable("popupmenu2"));
  choose("popupmenu2", 2, [](hg::ScriptedUser& u) { u.type("Edit1", "212.5").press("OK"); });
  EXPECT_EQ(hg::get(control("popupmenu2"), "String").cellTexts().front(), "Zref = 212.5");
  choose("popupmenu1", 3);
  push("pushbutton3");
  std::size_t red = 0;
  for (hg::Handle l : linesIn(row(1).axes))
    if (hg::get(l, "Color") == Value::row({1, 0, 0})) {
      ++red;
      for (double y : hg::ydataOf(l)) EXPECT_EQ(y, 212.5);
    }
  EXPECT_EQ(red, 1u);
  // A reference surface of two shots on a layer of their own: too few for a surface.
  layerWithShots("Ground", {{153.8, 4.6}, {158.2, 93.7}}, 203.1);
  choose("popupmenu2", 3, [](hg::ScriptedUser& u) { u.pick("listbox", 1).press("ok_btn"); });
  ASSERT_EQ(hg::get(control("popupmenu2"), "String").cellTexts().front(), "Ground");
  std::string said;
  push("pushbutton3", [&](hg::ScriptedUser& u) {
    u.then("look", [&] { said = test::shownTexts(); }).press("OKButton");
  });
  EXPECT_NE(said.find(texto("ERRORVOLsuperficieDeReferencia").substr(0, 20)), std::string::npos)
      << said;
  // A trace wholly outside the data: its error, the frame shown and the axes hidden.
  push("radiobutton4");
  std::string shown;
  profile({-24.6, 90.3}, {-6.9, 101.8}, {{136.1, 20.3}, {149.7, 61.2}}, [&](hg::ScriptedUser& u) {
    u.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
  });
  EXPECT_NE(shown.find(texto("ERRORElPerfilNoPasaEntreLosDatos").substr(0, 20)), std::string::npos);
  EXPECT_FALSE(visible(row(2).axes));
  EXPECT_TRUE(visible(row(2).frame));
}

// While the helper works the user places a new frame with the frame tool armed before; the
// answer goes into the row that asked for it. The build's helper is held until the user has
// placed the frame, so a loaded machine cannot have it answer before the program's first wait.
TEST_F(ProfileJourneyTest, AWaitingRequestDrawsOnlyIntoItsOwnRow) {
  ready();
  test::ScratchFolder helpers;
  const test::HeldHelper helper(helpers.path(), "tavrop-perfiles");
  polyline(trace1);
  frame({6.2, 79.1}, {47.5, 88.3});
  pickTrace(trace1);
  push("pushbutton2");
  bool dibujarWhileWaiting = true;
  user.in(window()).press("pushbutton3").in(hg::kRoot);
  user.duringPause()
      .then("look", [&] { dibujarWhileWaiting = usable("pushbutton3"); })
      .click("QUELVARAXES", X0 + 71.8, Y0 + 78.4)
      .click("QUELVARAXES", X0 + 126.9, Y0 + 88.7)
      .then("let the helper answer", [&] { helper.release(); })
      .duringWaits();
  user.run();
  EXPECT_FALSE(dibujarWhileWaiting);
  ASSERT_EQ(rows().p_handle.size(), 2u);
  EXPECT_EQ(rows().contador, 2);
  EXPECT_EQ(linesIn(row(0).axes).size(), 1u);
  EXPECT_TRUE(linesIn(row(1).axes).empty());
  EXPECT_TRUE(profiles::letterTexts(row(1).axes).empty());

  // A drawn profile shows its frame only where the view cuts it: a pan that cuts the first one,
  // "+" back to it, and its frame, deleted by the user while its request waits: nothing is
  // drawn, the status line says so.
  press(fig(), "BTNpanning");
  user.drag("QUELVARAXES", X0 + 60.3, Y0 + 40.1, X0 + 38.2, Y0 + 40.1).run();
  at({60.3, 40.1}, hg::MouseButton::Right);
  ASSERT_FALSE(visible(row(0).axes));
  push("pushbutton8");
  ASSERT_EQ(rows().contador, 1);
  ASSERT_TRUE(visible(row(0).frame));
  const hg::Handle axes = row(0).axes;
  const std::size_t before = linesIn(axes).size();
  helper.hold();
  user.in(window()).press("pushbutton3").in(hg::kRoot);
  user.duringPause();
  deleteAt({47.8, 84.2}, user);
  user.then("let the helper answer", [&] { helper.release(); });
  user.duringWaits();
  user.run();
  EXPECT_EQ(hg::get(row(0).frame, "UserData"), Value(-2.0));
  EXPECT_EQ(linesIn(axes).size(), before);
  EXPECT_EQ(status(), texto("INFOPerfilSinFila"));
}

TEST_F(ProfileJourneyTest, CambiarLetrasRenamesInTheProfileAndThePlan) {
  ready();
  profile({6.2, 79.1}, {47.5, 88.3}, trace1);
  const hg::Handle a = row(0).axes;
  std::string prompt;
  push("pushbutton12", [&](hg::ScriptedUser& u) {
    u.then("look", [&] { prompt = test::shownTexts(); }).type("Edit1", "P1 P2 P3").press("OK");
  });
  EXPECT_NE(prompt.find("C B A ]"), std::string::npos) << prompt;
  EXPECT_EQ(textsOf(profiles::letterTexts(a)), (std::vector<std::string>{"P1", "P2", "P3"}));
  EXPECT_EQ(planLettersAlong(row(0)), (std::vector<std::string>{"P3", "P2", "P1"}));
  // Two names: the first and the last; the one between is emptied.
  push("pushbutton12", [](hg::ScriptedUser& u) { u.type("Edit1", "X Y").press("OK"); });
  EXPECT_EQ(textsOf(profiles::letterTexts(a)), (std::vector<std::string>{"X", "", "Y"}));
  EXPECT_EQ(planLettersAlong(row(0)), (std::vector<std::string>{"Y", "", "X"}));
  // The count error names 3; a bad character is refused; nothing changes.
  for (const char* typed : {"Q R S T", "Q-R"}) {
    std::string shown;
    push("pushbutton12", [&](hg::ScriptedUser& u) {
      u.type("Edit1", typed).press("OK");
      u.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
    });
    EXPECT_EQ(textsOf(profiles::letterTexts(a)), (std::vector<std::string>{"X", "", "Y"}));
    if (std::string(typed) == "Q R S T") {
      EXPECT_NE(shown.find("exactly 3"), std::string::npos);
    }
  }
}

TEST_F(ProfileJourneyTest, AxesSettingsFromTypedAnswers) {
  ready();
  profile({6.2, 79.1}, {47.5, 88.3}, trace1);
  const hg::Handle a = row(0).axes;
  struct Case {
    const char* button;
    const char* typed;  // nullptr: Cancel
    const char* property;
    std::vector<double> expected;  // empty: unchanged
    const char* error;             // nullptr: no error box
  };
  const Case cases[] = {
      {"pushbutton6", "205 215 225", "YTick", {205, 215, 225}, nullptr},
      {"pushbutton6", "30 20 10", "YTick", {}, "WARNValoresDeberianSerMonotonos"},
      {"pushbutton6", "10 10 20", "YTick", {}, "WARNValoresDeberianSerMonotonos"},
      {"pushbutton7", "5", "XTick", {}, "ERRORDeberianHaberDosValoresAlMenos"},
      {"pushbutton7", "abc", "XTick", {}, "ERRORDeberianHaberDosValoresAlMenos"},
      {"pushbutton7", "0, 25, 62.5", "XTick", {0, 25, 62.5}, nullptr},
      {"pushbutton10", "0 100", "XLim", {0, 100}, nullptr},
      {"pushbutton10", "100 0", "XLim", {}, "ERRORSegundoMayorPrimero"},
      {"pushbutton11", "1 2 3", "YLim", {}, "ERRORDeberianSerExactamenteDosValores"},
      {"pushbutton11", nullptr, "YLim", {}, nullptr},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.button) + " " + (c.typed ? c.typed : "cancel");
    const Value before = hg::get(a, c.property);
    std::string shown;
    push(c.button, [&](hg::ScriptedUser& u) {
      if (c.typed)
        u.type("Edit1", c.typed).press("OK");
      else
        u.press("Cancel");
      if (c.error) u.then("look", [&] { shown = test::shownTexts(); }).press("OKButton");
    });
    EXPECT_EQ(hg::get(a, c.property), c.expected.empty() ? before : Value::row(c.expected))
        << label;
    if (c.error) {
      EXPECT_NE(shown.find(texto(c.error).substr(0, 15)), std::string::npos) << label;
    }
  }
  EXPECT_EQ(hg::textLinesOf(hg::get(a, "YTickLabel")),
            (std::vector<std::string>{"205", "215", "225"}));
  push("pushbutton15", [](hg::ScriptedUser& u) { u.type("Edit1", "Height (m)").press("OK"); });
  const hg::Handle ylabel = static_cast<hg::Handle>(hg::get(a, "YLabel").number(0));
  EXPECT_EQ(prop(ylabel, "String"), "Height (m)");
  // Grid, direction and exaggeration.
  for (auto [tag, property, on] :
       {std::tuple{"radiobutton1", "XGrid", "on"}, std::tuple{"radiobutton2", "YGrid", "on"},
        std::tuple{"radiobutton5", "XDir", "reverse"}}) {
    push(tag);
    EXPECT_EQ(prop(a, property), on);
  }
  choose("listbox1", 3);
  EXPECT_EQ(hg::get(a, "DataAspectRatio"), Value::row({1, 1, 1}));
  // "+" cycles the rows; the plan shows each row as before: the drawn one by its profile, the
  // one without a profile by its frame.
  polyline(trace2);
  frame({71.8, 78.4}, {126.9, 88.7});
  pickTrace(trace2);
  ASSERT_EQ(rows().contador, 2);
  const bool drawnShown = visible(row(0).axes);
  push("pushbutton8");
  EXPECT_EQ(rows().contador, 1);
  EXPECT_TRUE(radioOn("radiobutton1"));
  EXPECT_EQ(visible(row(0).axes), drawnShown);
  EXPECT_NE(visible(row(0).frame), drawnShown);
  EXPECT_TRUE(visible(row(1).frame));
  push("pushbutton8");
  EXPECT_EQ(rows().contador, 2);
  EXPECT_TRUE(visible(row(1).frame));
  EXPECT_FALSE(visible(row(1).axes));
}

TEST_F(ProfileJourneyTest, ClipboardCopyKeepsThePlotBoxProportions) {
  ready();
  profile({6.2, 79.1}, {47.5, 88.3}, trace1);
  double ratio = 0;
  Value axesPosition;
  push("pushbutton17", [&](hg::ScriptedUser& u) {
    u.then("look", [&] {
       ASSERT_EQ(dialogs.figuresCopied().size(), 1u);
       const hg::Handle w = dialogs.figuresCopied().front();
       const Value pos = hg::get(w, "Position");
       ratio = pos.number(2) / pos.number(3);
       const hg::Handle copy = hg::findall(w, hg::Query().type(hg::Type::Axes)).front();
       axesPosition = hg::get(copy, "Position");
     }).press("OKButton");
  });
  EXPECT_NEAR(ratio, 1 / profiles::plotBoxAspect(row(0).axes) / 1.1, 1e-9);
  EXPECT_EQ(axesPosition, Value::row({0.05, 0.05, 0.9, 0.9}));
  EXPECT_FALSE(hg::ishandle(dialogs.figuresCopied().front()));
}

}  // namespace
}  // namespace calvian
