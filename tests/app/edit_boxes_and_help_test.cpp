// Typed boxes and the Help menu as a user meets them: levels typed into the contour window count
// when the user tabs out of the boxes, Help with no web browser says so, and the About box
// stacks its lines beside the logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "dialogs/gui_handles.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/text_extent.h"
#include "state/contour_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "user_program.h"

namespace calvian {
namespace {

class EditBoxesAndHelpTest : public test::UserProgramTest {
 protected:
  static constexpr double X0 = 518734.62, Y0 = 4120388.15;

  // Irregular points of a slope with a shallow gully, relative to X0, Y0.
  void survey() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> pts;
    for (int i = 0; i < 36; ++i) {
      const double x = 3 + 28 * u(rng), y = 2 + 23 * u(rng);
      pts.push_back(
          {X0 + x, Y0 + y, 618.3 + 0.7 * x - 0.9 * std::exp(-0.05 * (y - 12) * (y - 12))});
    }
    importPoints(pts);
  }

  // The contour window's define button, a polygon around the survey, the summary closed.
  void chooseDataPolygon(hg::Handle window) {
    const std::vector<std::array<double, 2>> v = {
        {1.1, 0.7}, {33.4, 1.6}, {32.2, 27.3}, {0.4, 26.2}};
    user.in(window).press("pushbutton10").in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
      user.click("QUELVARAXES", X0 + v[i][0], Y0 + v[i][1]);
    user.click("QUELVARAXES", X0 + v.back()[0], Y0 + v.back()[1], hg::MouseButton::Right);
    user.press("OKButton").run();
  }

  // The rows of a message box's text.
  static std::vector<std::string> messageLines(hg::Handle box) {
    const hg::Handles texts = hg::findall(box, hg::Query().type(hg::Type::Text).tag("MessageBox"));
    if (texts.empty()) return {};
    return hg::textLinesOf(hg::get(texts.front(), "String"));
  }
};

TEST_F(EditBoxesAndHelpTest, LevelsTypedAndLeftWithTabCountWithoutReturn) {
  survey();
  menu("menucnivel");
  const hg::Handle window = toolWindows().cniv_fig;
  ASSERT_TRUE(visible(window));
  chooseDataPolygon(window);
  const auto h = dialogs::GuiHandles::of(window);
  EXPECT_FALSE(enabled(h["pushbutton4"])) << "no levels yet";

  user.in(window)
      .typeAndLeave("edit1", "625")
      .typeAndLeave("edit2", "2.5")
      .typeAndLeave("edit3", "640")
      .in(hg::kRoot)
      .run();
  EXPECT_EQ(hg::get(h["edit3"], "String").str(), "640");
  ASSERT_TRUE(enabled(h["pushbutton4"])) << "the levels counted without Return";

  press(window, "pushbutton4");
  const val::Value* levels = programState().valoresPorDefecto.findField("CNniveles");
  ASSERT_NE(levels, nullptr);
  const auto values = levels->numbers();
  const std::vector<double> list(values.begin(), values.end());
  EXPECT_NE(std::find(list.begin(), list.end(), 625.0), list.end());
  EXPECT_NE(std::find(list.begin(), list.end(), 627.5), list.end());
  EXPECT_EQ(list.back(), 640);
  EXPECT_FALSE(contourState().results.cubico.H.empty()) << "the contour lines were drawn";
}

TEST_F(EditBoxesAndHelpTest, HelpWithNoWebBrowserSaysSo) {
  dialogs.setBrowserWorks(false);
  for (const char* item : {"menuAyudaAyuda", "menuAyudaDemos"}) {
    SCOPED_TRACE(item);
    std::string shown;
    user.in(hg::kRoot)
        .menu(item)
        .then("read the box",
              [&] {
                const hg::Handle box = hg::currentFigure();
                for (const std::string& l : messageLines(box)) shown += l + " ";
                shown += "|" + hg::get(box, "Name").str();
              })
        .press("OKButton")
        .run();
    EXPECT_NE(shown.find(texto("ERRORNoBrowser")), std::string::npos) << shown;
    EXPECT_NE(shown.find("|" + texto("ERROR")), std::string::npos) << shown;
    EXPECT_EQ(user.pending(), 0u) << "the error box was shown and closed";
  }
}

TEST_F(EditBoxesAndHelpTest, AboutStacksItsLinesBesideTheLogo) {
  menu("menuAyudaAcercaDe");
  hg::Handle box = hg::kRoot;
  for (hg::Handle f : hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure)))
    if (hg::get(f, "Name").str() == texto("LEYENDATITULOACERDADE")) box = f;
  ASSERT_NE(box, hg::kRoot) << "the About box is shown";
  const std::vector<std::string> lines = messageLines(box);
  const std::string about = texto("LEYENDAACERCADE");
  const std::size_t feeds = static_cast<std::size_t>(std::count(about.begin(), about.end(), '\n'));
  // Each line of the About text on a row of its own, then the blank row and the credits.
  ASSERT_EQ(lines.size(), feeds + 3);
  EXPECT_EQ(lines[0], about.substr(0, about.find('\n')));
  EXPECT_EQ(lines.back(), texto("LEYENDACREDITOS"));
  const hg::Handles logo = hg::findall(box, hg::Query().type(hg::Type::Axes).tag("IconAxes"));
  ASSERT_EQ(logo.size(), 1u);
  // The box is as wide as the logo and the longest line need, not three logos wide.
  const double logoWidth = hg::get(logo[0], "Position").number(2);
  EXPECT_LE(logoWidth, 300) << "one logo wide, not one per colour";
  EXPECT_LT(hg::get(box, "Position").number(2), logoWidth + 400);
  user.press("OKButton").run();
}

}  // namespace
}  // namespace calvian
