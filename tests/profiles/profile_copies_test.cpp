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

}  // namespace
}  // namespace calvian
