// The joining tool's two unforeseen cases as a user meets them on the English screen: lines drawn
// with the polyline tools, the tool chosen from the Modify menu, two picks in the plan. Both
// messages are the program's fixed texts, whatever the language.
#include <gtest/gtest.h>

#include <string>

#include "plan_user_fixture.h"
#include "platform/graphics/current_objects.h"
#include "shown_texts.h"

namespace calvian {
namespace {

class JoinFailureTextsTest : public test::PlanUserTest {
 protected:
  hg::Handle polyline(const std::vector<std::array<double, 2>>& v, const char* tool) {
    const hg::Handles before = drawing();
    menu(tool);
    for (const auto& p : v) click(p[0], p[1]);
    rightClick(v.back()[0], v.back()[1]);
    const hg::Handles made = shownSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }
  static std::vector<double> xs(hg::Handle h) { return hg::get(h, "XData").toVector(); }
};

TEST_F(JoinFailureTextsTest, UnforeseenEndsShowTheirFixedTexts) {
  setView(73418.2, 73428.6, 52107.4, 52114.9);
  // Two lines closing a ring whose meeting ends lie a little apart, and a closed line with a line
  // starting beside its first vertex: drawn apart from each other at the default tolerance.
  const hg::Handle a = polyline({{73419.31, 52108.22}, {73422.87, 52113.46}, {73426.12, 52109.03}},
                                "dibujarPoligonoAbierto");
  const hg::Handle b = polyline({{73426.30, 52109.20}, {73423.05, 52108.11}, {73419.49, 52108.35}},
                                "dibujarPoligonoAbierto");
  const hg::Handle ring = polyline(
      {{73420.04, 52111.12}, {73421.93, 52113.97}, {73419.18, 52113.61}}, "dibujarPoligonoCerrado");
  const hg::Handle spur =
      polyline({{73420.21, 52110.97}, {73417.9, 52109.7}}, "dibujarPoligonoAbierto");
  ASSERT_TRUE(a && b && ring && spur);
  // A wider snap tolerance, shown by two clicks, brings those ends together.
  menu("setearTolerancia");
  click(73424.0, 52111.0);
  moveTo(73424.3, 52111.0);
  click(73424.3, 52111.0);
  ASSERT_GT(programState().valoresPorDefecto.field("tol").number(0), 0.4);

  struct Case {
    hg::Handle first, second;
    const char* message;
  };
  const Case cases[] = {{a, b, "Problemas! los extremos no coinciden"}, {ring, spur, "Problemas!"}};
  menu("unirPoligonales");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::vector<double> before = xs(c.first);
    std::string said, title;
    const auto x1 = xs(c.first), y1 = hg::get(c.first, "YData").toVector();
    const auto x2 = xs(c.second), y2 = hg::get(c.second, "YData").toVector();
    click((x1[0] + x1[1]) / 2, (y1[0] + y1[1]) / 2);
    user.click(kPlan, (x2[0] + x2[1]) / 2, (y2[0] + y2[1]) / 2);
    user.then("read the message",
              [&] {
                said = test::shownTexts();
                title = hg::get(hg::currentFigure(), "Name").str();
              })
        .press("OKButton")
        .run();
    EXPECT_NE(said.find(std::string(c.message) + "\n"), std::string::npos) << said;
    EXPECT_EQ(title, "Caso no previsto!");
    EXPECT_EQ(xs(c.first), before);
    EXPECT_TRUE(visible(c.second));
  }
}

}  // namespace
}  // namespace calvian
