// The plan copies that Cerrar makes of the drawn profiles, followed through what a surveyor does
// next: the window opened and closed again, the drawing exported to DXF, the job saved and
// opened again, and a profile drawn a second time before it is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/dxf_groups.h"
#include "profile_window_fixture.h"
#include "profiles/letter_codes.h"

namespace calvian {
namespace {

using test::PlanPoint;

class ProfileCopiesTest : public test::ProfileWindowTest {
 protected:
  // The survey in, the window open, the data chosen, the profiles on a layer of their own made
  // by the window's layer list, the linear method.
  void ready() {
    importPoints(survey(130, 11));
    openWindow();
    chooseData();
    choose("popupmenu3", 3,
           [](hg::ScriptedUser& u) { u.type("Edit1", "Cross sections").press("OK"); });
    choose("popupmenu1", 3);
  }

  // File › Export › DXF 2D into the scratch folder, read back: the entities of the profile
  // layer, each as its type, texts as their string.
  std::map<std::string, std::size_t> exportedProfileLayer(const std::string& name) {
    const std::string path = (home / name).string();
    dialogs.chooseFile(path);
    menu("guardarDXF2D");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    exchange::DxfGroupReader reader(content);
    std::map<std::string, std::size_t> out;
    std::string section, type, layer, string;
    const auto flush = [&] {
      if (section == "ENTITIES" && !type.empty() && sameName(layer, "Cross sections"))
        ++out[type == "TEXT" ? "TEXT " + string : type];
      type.clear(), layer.clear(), string.clear();
    };
    bool sectionName = false;
    while (const auto g = reader.next()) {
      const std::string value(exchange::dxfTrimmed(g->value));
      if (g->code == 0) {
        flush();
        if (value == "SECTION") sectionName = true;
        type = value;
      } else if (g->code == 2 && sectionName) {
        section = value, sectionName = false;
      } else if (g->code == 8) {
        layer = value;
      } else if (g->code == 1) {
        string = value;
      }
    }
    flush();
    return out;
  }
  // Layer names compared as a CAD program compares them: case and blanks aside.
  static bool sameName(const std::string& a, const std::string& b) {
    const auto fold = [](const std::string& s) {
      std::string f;
      for (char c : s)
        if (std::isalnum(static_cast<unsigned char>(c)))
          f += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return f;
    };
    return fold(a) == fold(b);
  }

  // The letters among a row's plan copies, from left to right in the frame: the profile's
  // letters as the copy shows them.
  static std::vector<std::string> copiedLetters(std::size_t number) {
    std::vector<std::pair<double, std::string>> found;
    for (hg::Handle t : hg::findall(
             ax(),
             hg::Query().type(hg::Type::Text).tag("DibujoPerfil:" + std::to_string(number)))) {
      const std::string s = textsOf({t}).front();
      if (!s.empty() && std::isalpha(static_cast<unsigned char>(s.front())))
        found.push_back({hg::get(t, "Position").number(0), s});
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
  }
};

// Two frames placed with one press of the frame button, the trace picked for the second, drawn
// and closed: the untraced first row goes and the copies carry the number of the row that stays,
// so the reopened job shows them once with the live profile hidden behind them, the window shown
// again takes them back and the next Cerrar makes one set; the DXF holds it once throughout.
TEST_F(ProfileCopiesTest, CopiesOfARowThatMovesUpAreMadeOnceAndTakenBack) {
  ready();
  const std::vector<PlanPoint> t{{13.6, 9.4}, {52.8, 44.1}, {97.5, 27.3}};
  polyline(t);
  push("pushbutton2");
  at({6.2, 79.1});
  at({47.5, 88.3});
  at({71.8, 78.4});  // the frame mode stays armed
  at({126.9, 88.7});
  ASSERT_EQ(rows().p_handle.size(), 2u);
  pickTrace(t);
  push("pushbutton3");
  push("pushbutton4");
  ASSERT_EQ(rows().p_handle.size(), 1u);
  const std::map<std::string, std::size_t> made = copiesByTag();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made.begin()->first, "DibujoPerfil:1");
  EXPECT_GT(made.begin()->second, 5u);
  EXPECT_EQ(copiedLetters(1), planLettersAlong(row(0)));
  const auto exported = exportedProfileLayer("closed once.dxf");
  EXPECT_EQ(exported.at("TEXT A"), 2u);  // the plan letter and the profile's copy

  // Saved and opened again: the copies once, the live profile hidden behind them.
  const std::string path = (home / "two frames.tmt").string();
  saveJobAs(path);
  openJob(path);
  ASSERT_EQ(rows().p_handle.size(), 1u);
  EXPECT_EQ(copiesByTag(), made);
  EXPECT_FALSE(visible(row(0).axes));
  EXPECT_EQ(exportedProfileLayer("reopened.dxf"), exported);

  // Shown again, the copies go and the profile is live; closed again, one set.
  openWindow();
  EXPECT_TRUE(copiesByTag().empty());
  EXPECT_TRUE(visible(row(0).axes));
  push("pushbutton4");
  EXPECT_EQ(copiesByTag(), made);
  EXPECT_EQ(copiedLetters(1), planLettersAlong(row(0)));
  EXPECT_EQ(exportedProfileLayer("closed twice.dxf"), exported);
}

// Dibujar pressed again on a drawn row replaces its profile: one line of the new step and one set
// of letters, the same in the profile, the plan and, after Cerrar, the plan copies.
TEST_F(ProfileCopiesTest, ASecondDibujarReplacesTheProfileAndItsLetters) {
  ready();
  const std::vector<PlanPoint> first{{11.9, 12.6}, {48.3, 37.2}, {104.7, 19.8}};
  const std::vector<PlanPoint> second{{19.4, 61.3}, {58.1, 15.7}, {83.6, 49.2}, {116.3, 24.5}};
  profile({6.2, 79.1}, {47.5, 88.3}, first);
  profile({71.8, 78.4}, {126.9, 88.7}, second);
  ASSERT_EQ(planLettersAlong(row(1)), (std::vector<std::string>{"D", "E", "F", "G"}));
  const std::size_t samples = hg::xdataOf(linesIn(row(1).axes).front()).size();
  user.in(window()).type("edit1", "3.7").in(hg::kRoot).run();
  push("pushbutton3");
  ASSERT_EQ(linesIn(row(1).axes).size(), 1u);
  EXPECT_NE(hg::xdataOf(linesIn(row(1).axes).front()).size(), samples);
  std::vector<std::string> letters = textsOf(profiles::letterTexts(row(1).axes));
  std::reverse(letters.begin(), letters.end());
  EXPECT_EQ(letters, (std::vector<std::string>{"D", "E", "F", "G"}));
  EXPECT_EQ(planLettersAlong(row(1)), (std::vector<std::string>{"D", "E", "F", "G"}));
  // The first row drawn again after "+": its own letters come back.
  push("pushbutton8");
  ASSERT_EQ(rows().contador, 1);
  push("pushbutton3");
  EXPECT_EQ(linesIn(row(0).axes).size(), 1u);
  EXPECT_EQ(planLettersAlong(row(0)), (std::vector<std::string>{"A", "B", "C"}));

  push("pushbutton4");
  EXPECT_EQ(copiedLetters(1), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(copiedLetters(2), (std::vector<std::string>{"D", "E", "F", "G"}));
}

// Cerrar hands on what the window shows: the whole profile lies inside the copy's frame, placed
// in it as in the profile's axes (from one limit to the other, not from the first tick to the
// last), and so do the tick labels.
TEST_F(ProfileCopiesTest, TheCopyHoldsTheWholeProfileInsideItsFrameAsTheWindowShowsIt) {
  ready();
  const std::vector<PlanPoint> t{{11.9, 12.6}, {48.3, 37.2}, {104.7, 19.8}, {118.6, 68.3}};
  // The frame wholly in view: the window shows the profile in its place.
  profile({6.2, 74.1}, {67.5, 88.3}, t);
  const hg::Handle axes = row(0).axes;
  ASSERT_TRUE(visible(axes));
  const std::vector<double> xl = hg::get(axes, "XLim").toVector(),
                            yl = hg::get(axes, "YLim").toVector(),
                            xt = hg::get(axes, "XTick").toVector(),
                            yt = hg::get(axes, "YTick").toVector();
  // The profile runs on beyond the last tick, as a surveyed length seldom ends on one.
  ASSERT_GT(xl[1], xt.back());
  const hg::Handle drawn = linesIn(axes).front();
  const auto s = hg::xdataOf(drawn);
  const double shownEnd = (s[s.size() - 1] - xl[0]) / (xl[1] - xl[0]);
  ASSERT_GT(shownEnd, (xt.back() - xl[0]) / (xl[1] - xl[0]));
  // The window's labels are rows of one padded block; the copy writes each as its own text.
  const auto trimmed = [](std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  std::vector<std::string> tickLabels;
  for (const std::string& line : hg::textLinesOf(hg::get(axes, "XTickLabel")))
    tickLabels.push_back(trimmed(line));
  push("pushbutton4");

  const hg::Handles copies = hg::findall(ax(), hg::Query().tag("DibujoPerfil:1"));
  ASSERT_FALSE(copies.empty());
  // The frame: the closed line of five vertices.
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  hg::Handle frameLine = hg::kRoot;
  for (hg::Handle h : copies) {
    if (hg::typeOf(h) != hg::Type::Line) continue;
    const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
    if (x.size() == 5 && x[0] == x[4] && y[0] == y[4] && x[0] != x[1]) {
      frameLine = h;
      x0 = *std::min_element(x.begin(), x.end()), x1 = *std::max_element(x.begin(), x.end());
      y0 = *std::min_element(y.begin(), y.end()), y1 = *std::max_element(y.begin(), y.end());
    }
  }
  ASSERT_NE(frameLine, hg::kRoot);
  const double slack = 1e-9 * (x1 - x0);
  std::size_t inside = 0;
  for (hg::Handle h : copies) {
    if (hg::typeOf(h) != hg::Type::Line || h == frameLine) continue;
    for (double x : hg::xdataOf(h)) EXPECT_TRUE(x >= x0 - slack && x <= x1 + slack) << x;
    for (double y : hg::ydataOf(h)) EXPECT_TRUE(y >= y0 - slack && y <= y1 + slack) << y;
    ++inside;
  }
  EXPECT_GT(inside, 2 * (xt.size() + yt.size()));
  // The copied profile ends where the window shows it end, and the x tick labels sit under the
  // frame between its sides.
  double copiedEnd = -1;
  for (hg::Handle h : copies)
    if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == s.size())
      copiedEnd = (hg::xdataOf(h).back() - x0) / (x1 - x0);
  EXPECT_NEAR(copiedEnd, shownEnd, 1e-9);
  std::size_t labels = 0;
  for (hg::Handle h : copies) {
    if (hg::typeOf(h) != hg::Type::Text) continue;
    const double x = hg::get(h, "Position").number(0), y = hg::get(h, "Position").number(1);
    // Under the frame: the x tick labels (and the axis label, which is centred by the window).
    if (y >= y0 - slack || std::find(tickLabels.begin(), tickLabels.end(),
                                     trimmed(hg::get(h, "String").str())) == tickLabels.end())
      continue;
    const double w = hg::get(h, "Extent").number(2);
    EXPECT_GE(x + w / 2, x0 - slack);
    EXPECT_LE(x + w / 2, x1 + slack);
    ++labels;
  }
  EXPECT_EQ(labels, xt.size());
}

}  // namespace
}  // namespace calvian
