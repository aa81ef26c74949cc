// The frame and trace picks of the profile window, armed by its own buttons in the program
// started as it starts and played by clicks in the plan; and the decision of the volume window's
// border pick, whose pick button is never shown, on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "dialogs/gui_handles.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "state/drawing_state.h"
#include "state/shell_state.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

class ProfilePicksTest : public test::UserProgramTest {
 protected:
  static constexpr double X0 = 318442.17, Y0 = 5736021.64;

  static hg::Handle perf() { return toolWindows().perf_fig; }
  static hg::Handle control(const char* tag) { return dialogs::GuiHandles::of(perf())[tag]; }
  void left(double x, double y) { click(X0 + x, Y0 + y); }
  void right(double x, double y) { rightClick(X0 + x, Y0 + y); }
  void moveTo(double x, double y) { user.moveTo("QUELVARAXES", X0 + x, Y0 + y).run(); }

  // Shots over a gentle slope at irregular places (two at one place), imported; Calculate ›
  // Profiles; the data chosen by a polygon around them.
  void openWithData() {
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> pts;
    for (int i = 0; i < 36; ++i) {
      const double x = 1.3 + 37.1 * u(rng), y = 0.8 + 28.4 * u(rng);
      pts.push_back({X0 + x, Y0 + y, 96.2 + 0.21 * x - 0.08 * y + 0.3 * std::sin(y / 3)});
    }
    pts.push_back(pts[4]);
    importPoints(pts);
    menu("menuPerfiles");
    user.in(perf()).press("pushbutton1").in(hg::kRoot);
    for (auto [x, y] : {std::pair{0.4, -0.3}, {39.6, 0.2}, {39.1, 29.9}})
      user.click("QUELVARAXES", X0 + x, Y0 + y);
    user.click("QUELVARAXES", X0 + 0.2, Y0 + 30.1, hg::MouseButton::Right).press("OKButton").run();
  }
  // An open polyline drawn with the drawing tool; returns it.
  hg::Handle polyline(const std::vector<std::pair<double, double>>& vertices) {
    menu("dibujarPoligonoAbierto");
    for (auto [x, y] : vertices) left(x, y);
    right(vertices.back().first, vertices.back().second);
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line)))
      if (hg::xdataOf(h).size() == vertices.size()) return h;
    ADD_FAILURE() << "no polyline drawn";
    return 0;
  }
  // A text written with the text tool, from its menu row.
  hg::Handle drawText(double x, double y, const std::string& words) {
    menu("menuDibujarTextos");
    left(x, y);
    type(fig(), "textoingresado", words);
    left(x, y);
    right(x, y);
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
      if (hg::get(h, "String").str() == words) return h;
    return 0;
  }
  hg::Handles selection() const {
    hg::Handles out;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().where("Selected", Value("on"))))
      if (h != ax()) out.push_back(h);
    return out;
  }
  static std::string text(const char* tag) { return hg::get(control(tag), "String").str(); }
};

TEST_F(ProfilePicksTest, TwoPressesPlaceAFrameAndAHiddenProfileAxesOverIt) {
  openWithData();
  press(perf(), "pushbutton2");
  left(5.2, 4.1);
  moveTo(9, 8);
  left(17.6, 12.3);
  const auto& rows = editorState().p_handle;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(editorState().contador, 1);
  EXPECT_TRUE(std::isnan(rows[0].trace));
  const hg::Handle frame = rows[0].frame;
  EXPECT_NEAR(hg::xdataOf(frame)[0], X0 + 17.6, 1e-9);
  EXPECT_NEAR(hg::xdataOf(frame)[4], X0 + 17.6, 1e-9);
  EXPECT_NEAR(hg::ydataOf(frame)[4], Y0 + 12.3, 1e-9);
  EXPECT_FALSE(visible(rows[0].axes));
  // The mapping of the frame over the drawing axes' position in the view.
  const std::vector<double> s = hg::get(ax(), "Position").toVector();
  const std::vector<double> q = hg::get(rows[0].axes, "Position").toVector();
  const auto xl = hg::get(ax(), "XLim").toVector(), yl = hg::get(ax(), "YLim").toVector();
  EXPECT_NEAR(q[0], s[0] + s[2] * (X0 + 5.2 - xl[0]) / (xl[1] - xl[0]), 1e-9);
  EXPECT_NEAR(q[3], s[3] * 8.2 / (yl[1] - yl[0]), 1e-9);
  EXPECT_TRUE(enabled(control("pushbutton5")));
  EXPECT_FALSE(enabled(control("pushbutton3")));
  for (const auto& r : editorState().objPersistente3) EXPECT_FALSE(hg::ishandle(r));
  // A second frame before any trace: the first row keeps its NaN.
  left(20, 20);
  left(20, 25);  // no width: ignored, the first corner stays
  left(30, 26);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(editorState().contador, 2);
  EXPECT_TRUE(std::isnan(rows[0].trace));
  // A right press after a first corner leaves no rubber rectangle.
  left(2, 2);
  moveTo(4, 5);
  ASSERT_FALSE(editorState().objPersistente3.empty());
  const hg::Handle rubber = editorState().objPersistente3[0];
  right(4, 5);
  EXPECT_FALSE(hg::ishandle(rubber));
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(ProfilePicksTest, TheTracePickProposesAHundredthOfItsLength) {
  openWithData();
  press(perf(), "pushbutton2");
  left(20, 20);
  left(30, 26);
  right(30, 26);
  const hg::Handle trace = polyline({{3, 4}, {27, 36}});                    // 40 long
  const hg::Handle bent = polyline({{2.5, 1.5}, {8.5, 9.5}, {20.5, 4.5}});  // 10 + 13 long
  press(perf(), "pushbutton5");
  left(15, 20);
  EXPECT_EQ(editorState().p_handle[0].trace, double(trace));
  EXPECT_EQ(text("edit1"), "0.4");
  EXPECT_TRUE(enabled(control("pushbutton3")));
  left(5.5, 5.5);
  EXPECT_EQ(editorState().p_handle[0].trace, double(bent));
  EXPECT_EQ(text("edit1"), "0.23");
  // A one-vertex line (a survey shot) or a text only clears the selection.
  const hg::Handle shot = importPoints({{X0 + 35.2, Y0 + 2.7, 104.1}}, "shot.csv").front();
  const hg::Handle label = drawText(33.6, 24.1, "Well 7");
  ASSERT_TRUE(hg::ishandle(label));
  press(perf(), "pushbutton5");
  left(35.2, 2.7);
  EXPECT_EQ(editorState().p_handle[0].trace, double(bent));
  EXPECT_TRUE(selection().empty());
  EXPECT_TRUE(hg::ishandle(shot));
  left(5.5, 5.5);
  ASSERT_FALSE(selection().empty());
  const auto at = hg::get(label, "Position").toVector();
  click(at[0] + 0.15, at[1] + 0.15);
  EXPECT_EQ(hg::get(fig(), "CurrentObject").number(0), double(label))
      << "the press missed the text";
  EXPECT_EQ(editorState().p_handle[0].trace, double(bent));
  EXPECT_TRUE(selection().empty());
  EXPECT_TRUE(hg::ishandle(label));
  // The row's axes gone: the trace is stored, the draw button and the step disabled.
  hg::deleteObject(editorState().p_handle[0].axes);
  left(15, 20);
  EXPECT_EQ(editorState().p_handle[0].trace, double(trace));
  EXPECT_FALSE(enabled(control("pushbutton3")));
  EXPECT_EQ(text("edit1"), "");
}

// The volume window never shows its pick button, so the border pick's decision is run on its
// own: the pick mode's press handler given lines made for it, over data rows of its own.
class BorderPickTest : public test::UserProgramTest {
 protected:
  static constexpr double X0 = 318442.17, Y0 = 5736021.64;

  ~BorderPickTest() override {
    volumesState().regionIntegrationBorder = Value();
    drawingState().seleccionados.clear();
  }
  hg::Handle line(std::vector<double> x, std::vector<double> y, std::vector<double> z = {}) {
    for (double& v : x) v += X0;
    for (double& v : y) v += Y0;
    hg::PropList props{{"XData", Value::row(x)}, {"YData", Value::row(y)}, {"UserData", 1.0}};
    if (!z.empty()) props.push_back({"ZData", Value::row(z)});
    return hg::create(hg::Type::Line, ax(), props);
  }
  // A left press on this object (the drawing axes: empty ground) as the pick mode receives it.
  static void pick(hg::Handle object, double x, double y) {
    const editor::Mode* mode = editor::findMode("seleccionRegionIntegracionPorPicado");
    ASSERT_NE(mode, nullptr);
    mode->press({.kind = "normal", .object = object, .point = {{X0 + x, Y0 + y, 0}}});
  }
  static bool on(const char* tag) {
    return enabled(dialogs::GuiHandles::of(toolWindows().vol_fig)[tag]);
  }
  static double border() { return volumesState().regionIntegrationBorder.number(0); }
};

TEST_F(BorderPickTest, TheBorderPickAcceptsOnlyALineInsideTheDataHull) {
  drawingState().seleccionados = {{X0 + 1.3, Y0 + 0.8, 101.2, 0},
                                  {X0 + 38.4, Y0 + 2.1, 103.9, 0},
                                  {X0 + 36.7, Y0 + 28.6, 102.4, 0},
                                  {X0 + 1.9, Y0 + 27.2, 100.8, 0},
                                  {X0 + 38.4, Y0 + 2.1, 103.9, 0}};
  shellState().valoresPorDefecto.setField("CNtipo", Value(3.0));
  for (const char* c : {"text9", "pushbutton5", "pushbutton6", "radiobutton1"})
    ASSERT_FALSE(on(c)) << c;
  const hg::Handle inside = line({10.2, 20.7, 15.1, 10.2}, {10.4, 9.8, 18.3, 10.4});
  pick(inside, 15.4, 10.1);
  EXPECT_EQ(border(), double(inside));
  for (const char* c : {"togglebutton1", "text9", "pushbutton5", "pushbutton6", "radiobutton1"})
    EXPECT_TRUE(on(c)) << c;
  const hg::Handle pt = line({25.3}, {15.2}, {102.7});
  const hg::Handle two = line({24.1, 30.6}, {20.3, 22.8});
  const hg::Handle leaving = line({30.2, 45.7, 32.4, 30.2}, {10.1, 12.6, 15.3, 10.1});
  for (hg::Handle h : {pt, two, leaving}) {
    user.press("OKButton");
    pick(h, hg::xdataOf(h)[0] - X0, hg::ydataOf(h)[0] - Y0);
    EXPECT_EQ(border(), double(inside));
    EXPECT_EQ(user.pending(), 0u) << "no error was shown";
  }
  pick(ax(), 5.2, 25.1);  // empty ground
  EXPECT_TRUE(volumesState().regionIntegrationBorder.isEmpty());
}

}  // namespace
}  // namespace calvian
