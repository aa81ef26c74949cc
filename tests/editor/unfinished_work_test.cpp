// What the user is in the middle of when the tool changes or the job is saved: the text being
// typed and the line being built are kept, on the screen and in the saved job alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "plan_user_fixture.h"
#include "platform/graphics/events.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

class UnfinishedWorkTest : public test::PlanUserTest {
 protected:
  static constexpr double X0 = 431207.36, Y0 = 6190442.81;

  void SetUp() override {
    PlanUserTest::SetUp();
    setView(X0, X0 + 61.3, Y0, Y0 + 44.9);
  }

  // Keys typed at the main window, one per character.
  void keys(const std::string& text) {
    for (char c : text) {
      const std::string ch(1, c);
      user.key(ch, c == ' ' ? "space" : std::string(1, static_cast<char>(std::tolower(c))));
    }
    user.run();
  }
  static hg::Handle textBox() { return editorState().handleUItexto; }
  static std::set<std::string> texts() {
    std::set<std::string> out;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
      if (hg::tagOf(h) != "letrerito" && visible(h)) out.insert(hg::get(h, "String").str());
    return out;
  }
  // The vertices of every visible line of the plan, as the screen shows them.
  static std::set<std::vector<double>> shownLines() {
    std::set<std::vector<double>> out;
    for (hg::Handle h : drawing()) {
      if (hg::typeOf(h) != hg::Type::Line || !visible(h)) continue;
      std::vector<double> v;
      for (double x : hg::xdataOf(h)) v.push_back(x);
      for (double y : hg::ydataOf(h)) v.push_back(y);
      out.insert(v);
    }
    return out;
  }
  static std::vector<double> flat(const std::vector<std::pair<double, double>>& pts) {
    std::vector<double> v;
    for (auto [x, y] : pts) v.push_back(x);
    for (auto [x, y] : pts) v.push_back(y);
    return v;
  }
};

// Each way of typing a text and of ending it; only an untouched prompt is left out.
TEST_F(UnfinishedWorkTest, TheTextBoxTakesTheKeysAndEveryEndKeepsWhatWasTyped) {
  enum class Typed { Keys, Committed, Nothing };
  enum class End { Return, RightInPlan, RightOnBox, AnotherTool };
  struct Case {
    Typed typed;
    std::string words;
    End end;
    std::string kept;  // empty: no text is made
    const char* modeAfter;
  };
  const Case cases[] = {
      {Typed::Keys, "Pozo 7", End::Return, "Pozo 9", "dibujarTextos"},
      {Typed::Keys, "Cerco", End::RightInPlan, "Cerco", ""},
      {Typed::Committed, "Muro Norte", End::RightOnBox, "Muro Norte", ""},
      {Typed::Committed, "Alcantarilla", End::AnotherTool, "Alcantarilla", "dibujarSegmento"},
      {Typed::Nothing, "", End::RightInPlan, "", ""},
  };
  std::set<std::string> expected;
  double x = X0 + 7.31;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    const std::set<std::string> before = texts();
    press(fig(), "BTNmenuDibujarTextos");
    x += 9.47;
    const double y = Y0 + 6.2 + 0.55 * (x - X0);
    click(x, y);
    const hg::Handle box = textBox();
    ASSERT_TRUE(editor::alive(box));
    EXPECT_EQ(hg::focusedControl(fig()), box) << "the box does not have the focus";
    if (c.typed == Typed::Keys) {
      keys(c.words);
      user.key("", "backspace").run();
      keys(c.end == End::Return ? "9" : c.words.substr(c.words.size() - 1));
      EXPECT_EQ(hg::get(box, "String").str(), c.end == End::Return ? "Pozo 9" : c.words);
    } else if (c.typed == Typed::Committed) {
      type(fig(), "textoingresado", c.words);
    }
    switch (c.end) {
      case End::Return:
        user.key("\r", "return").run();
        break;
      case End::RightInPlan:
        rightClick(x + 3.1, y - 2.2);
        break;
      case End::RightOnBox:
        user.in(fig()).pressControl("textoingresado").in(hg::kRoot).run();
        break;
      case End::AnotherTool:
        menu("dibujarSegmento");
        break;
    }
    EXPECT_FALSE(editor::alive(box));
    EXPECT_EQ(programState().OpEnDibujo, c.modeAfter);
    std::set<std::string> made = texts();
    for (const std::string& t : before) made.erase(t);
    EXPECT_EQ(made, c.kept.empty() ? std::set<std::string>{} : std::set<std::string>{c.kept});
    if (!c.kept.empty()) expected.insert(c.kept);
    if (c.end == End::RightInPlan) {
      EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
    }
  }
  const std::string path = (home / "texts.tmt").string();
  saveJobAs(path);
  newJob();
  openJob(path);
  EXPECT_EQ(texts(), expected);
}

// A line being built when the tool changes or the job is saved is finished as the right press
// finishes it: on the screen and in the saved job alike, without the rubber edge.
TEST_F(UnfinishedWorkTest, ALineBeingBuiltIsFinishedAndSavedAsShown) {
  enum class End { AnotherTool, Save };
  struct Case {
    const char* tool;
    std::vector<std::pair<double, double>> clicks;
    End end;
    bool closes;  // the first vertex is added again
  };
  const std::vector<std::pair<double, double>> route = {
      {X0 + 4.17, Y0 + 3.92}, {X0 + 21.66, Y0 + 9.35}, {X0 + 18.02, Y0 + 27.41}};
  const Case cases[] = {
      {"dibujarPoligonoAbierto", route, End::AnotherTool, false},
      {"dibujarPoligonoAbierto", route, End::Save, false},
      {"dibujarPoligonoCerrado", route, End::AnotherTool, true},
      {"dibujarPoligonoCerrado", route, End::Save, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + (c.end == End::Save ? " then save" : " then a segment"));
    const double dx = 13.9 * (n % 2), dy = 9.7 * (n / 2);
    std::vector<std::pair<double, double>> placed;
    for (auto [x, y] : c.clicks) placed.emplace_back(x + dx, y + dy);
    menu(c.tool);
    for (auto [x, y] : placed) {
      click(x, y);
      moveTo(x + 1.3, y + 2.1);  // the rubber edge follows the pointer
    }
    ASSERT_FALSE(editorState().objPersistente.empty());
    const hg::Handle edge = editorState().objPersistente[0];
    const std::string path = (home / ("line" + std::to_string(n++) + ".tmt")).string();
    if (c.end == End::AnotherTool) menu("dibujarSegmento");
    saveJobAs(path);
    EXPECT_FALSE(editor::alive(edge));

    std::vector<std::pair<double, double>> finished = placed;
    if (c.closes) finished.push_back(placed.front());
    const auto screen = shownLines();
    EXPECT_TRUE(screen.count(flat(finished))) << "the line is not shown finished";
    newJob();
    openJob(path);
    EXPECT_EQ(shownLines(), screen) << "the saved job differs from the screen";
  }
}

// The polygon through existing vertices takes the line colour when another tool ends it.
TEST_F(UnfinishedWorkTest, APolygonThroughVerticesIsFinishedByTheNextTool) {
  const std::vector<test::SurveyPoint> shots = {{X0 + 5.21, Y0 + 4.83, 101.7},
                                                {X0 + 33.94, Y0 + 7.12, 102.3},
                                                {X0 + 29.47, Y0 + 31.06, 99.8},
                                                {X0 + 29.47, Y0 + 31.06, 99.8},
                                                {X0 + 8.66, Y0 + 25.5, 100.4}};
  importPoints(shots);
  menu("menuDibujarPoligonales");
  for (int i : {0, 1, 2}) {
    click(shots[i].x + 0.37, shots[i].y - 0.29);
    moveTo(shots[i].x + 2.2, shots[i].y + 1.4);
  }
  menu("dibujarSegmento");
  hg::Handle polygon = 0;
  for (hg::Handle h : drawing())
    if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == 3) polygon = h;
  ASSERT_NE(polygon, 0) << "the polygon is gone";
  EXPECT_TRUE(visible(polygon));
  EXPECT_TRUE(
      hg::get(polygon, "Color").identical(programState().valoresPorDefecto.field("LineColor")));
  EXPECT_TRUE(editorState().objPersistente.empty() ||
              !editor::alive(editorState().objPersistente[0]));
}

}  // namespace
}  // namespace calvian
