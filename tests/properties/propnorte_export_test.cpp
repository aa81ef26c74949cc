// The north-arrow property dialog as its user meets it: arrows drawn with the north-arrow tool,
// picked in the pick mode, the dialog opened by a right press.
#include "properties/propnorte_export.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing_user.h"

namespace calvian {
namespace {

using val::Value;

// The larger bounding-box side of a line turned back by azimuth a.
double unturnedSize(hg::Handle h, double a) {
  const double c = std::cos(a * std::numbers::pi / 180), s = std::sin(a * std::numbers::pi / 180);
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
  double lx = 1e300, hx = -1e300, ly = 1e300, hy = -1e300;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!std::isnan(x[i])) {
      const double u = x[i] * c - y[i] * s, v = x[i] * s + y[i] * c;
      lx = std::min(lx, u), hx = std::max(hx, u), ly = std::min(ly, v), hy = std::max(hy, v);
    }
  return std::max(hx - lx, hy - ly);
}

class PropNorteTest : public test::DrawingUserTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    view(5178.6, 5262.3, 3281.4, 3344.1);
    arrow = draw(5217.41, 3306.88, 21.9, 30);
    ASSERT_NE(arrow, hg::kRoot);
    layer = layerOf(arrow);
  }
  // A north arrow drawn with its tool: from (x, y), a drag of length r towards azimuth a.
  hg::Handle draw(double x, double y, double r, double a) {
    const hg::Handles before = arrows();
    menu("dibujarNorte");
    click(x, y);
    const double t = a * std::numbers::pi / 180;
    moveTo(x + r * std::sin(t), y + r * std::cos(t));
    click(x + r * std::sin(t), y + r * std::cos(t));
    rightClick(5260.9, 3342.7);
    for (hg::Handle h : arrows())
      if (std::find(before.begin(), before.end(), h) == before.end()) return h;
    return hg::kRoot;
  }
  // The arrow's dialog: the pick mode, a vertex of its shaft picked, a right press.
  void open(hg::Handle which) {
    pickAndRightPress(hg::xdataOf(which)[1], hg::ydataOf(which)[1], 5180.1, 3282.9);
    win = dialog("proplineas");
    ASSERT_NE(win, hg::kRoot);
  }
  hg::Handle c(const char* tag) const { return control(win, tag); }
  void pressIn(const char* tag) { press(win, tag); }
  void rotate(const char* degrees) { type(win, "edit1", degrees); }
  static hg::Handle sample() { return properties::propnorte().sample(); }
  static std::vector<double> vx(hg::Handle h) {
    return {hg::xdataOf(h).begin(), hg::xdataOf(h).end()};
  }
  static std::vector<double> vy(hg::Handle h) {
    return {hg::ydataOf(h).begin(), hg::ydataOf(h).end()};
  }
  static void expectNear(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::isnan(b[i]))
        EXPECT_TRUE(std::isnan(a[i])) << i;
      else
        EXPECT_NEAR(a[i], b[i], 1e-9) << i;
  }
  static hg::Handles arrows() {
    hg::Handles out;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line)))
      if (hg::tagOf(h).rfind("NorteNorteNorte", 0) == 0) out.push_back(h);
    return out;
  }
  hg::Handle arrow = hg::kRoot, win = hg::kRoot;
  double layer = 0;
};

TEST_F(PropNorteTest, SizeStepsComeBackAndRotationsAddUp) {
  EXPECT_EQ(hg::tagOf(arrow), "NorteNorteNorte:1:30");
  open(arrow);
  EXPECT_EQ(hg::get(arrow, "Selected").str(), "off");
  EXPECT_EQ(text(c("edit1")), "0.0");
  const hg::Handle s = sample();
  const auto x0 = vx(arrow), y0 = vy(arrow);
  pressIn("pushbutton3");
  EXPECT_NEAR(unturnedSize(s, 30), unturnedSize(arrow, 30) / 1.1, 1e-9);
  pressIn("pushbutton4");
  expectNear(vx(s), x0);
  expectNear(vy(s), y0);
  rotate("0");
  expectNear(vx(s), x0);
  // 90 degrees counterclockwise: north (+y) turns to -x; 45 twice is the same.
  rotate("90");
  const auto x90 = vx(s), y90 = vy(s);
  EXPECT_EQ(hg::tagOf(s), "NorteNorteNorte:1:-60");
  const double tipDx = x0[1] - x0[0], tipDy = y0[1] - y0[0];
  EXPECT_NEAR(x90[1] - x90[0], -tipDy, 1e-9);
  EXPECT_NEAR(y90[1] - y90[0], tipDx, 1e-9);
  rotate("-90");
  rotate("45");
  rotate("45");
  expectNear(vx(s), x90);
  expectNear(vy(s), y90);
  // Text that is no number is refused and the sample stays.
  user.in(win).type("edit1", "north").in(hg::kRoot).press("OKButton").run();
  expectNear(vx(s), x90);
  EXPECT_EQ(hg::tagOf(s), "NorteNorteNorte:1:-60");
  expectNear(vx(arrow), x0);
}

TEST_F(PropNorteTest, StyleCyclesAndKeepsTheSizeWhenTurned) {
  const hg::Handle turned = draw(5241.7, 3290.2, 14.6, 45);
  ASSERT_NE(turned, hg::kRoot);
  open(turned);
  const hg::Handle s = sample();
  const double size = unturnedSize(turned, 45);
  pressIn("pushbutton4");
  pressIn("pushbutton6");
  EXPECT_EQ(hg::tagOf(s), "NorteNorteNorte:2:45");
  EXPECT_NE(vx(s).size(), vx(turned).size());
  EXPECT_NEAR(unturnedSize(s, 45), size * 1.1, 1e-9);
  pressIn("pushbutton6");
  EXPECT_EQ(hg::tagOf(s), "NorteNorteNorte:1:45");
  EXPECT_NEAR(unturnedSize(s, 45), size * 1.1, 1e-9);
  // Back to style 1 at the same size: the same figure as drawn, scaled about its anchor.
  const auto tx = vx(turned), ty = vy(turned), sx = vx(s), sy = vy(s);
  for (std::size_t i = 1; i < tx.size(); ++i)
    if (!std::isnan(tx[i])) {
      EXPECT_NEAR(sx[i] - sx[0], 1.1 * (tx[i] - tx[0]), 1e-9);
      EXPECT_NEAR(sy[i] - sy[0], 1.1 * (ty[i] - ty[0]), 1e-9);
    }
}

TEST_F(PropNorteTest, OkReplacesTheArrowWithTheSample) {
  const Value place = prefs().field("POSPropNorte");
  open(arrow);
  dialogs.chooseColor({0.1, 0.5, 0.9});
  pressIn("pushbutton5");
  rotate("12.5");
  pressIn("pushbutton6");
  const auto x = vx(sample()), y = vy(sample());
  pressIn("pushbutton1");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_FALSE(hg::ishandle(arrow));
  const hg::Handles left = arrows();
  ASSERT_EQ(left.size(), 1u);
  const hg::Handle a = left[0];
  expectNear(vx(a), x);
  expectNear(vy(a), y);
  EXPECT_EQ(hg::tagOf(a), "NorteNorteNorte:2:17.5");
  EXPECT_EQ(hg::get(a, "Color"), Value::row({0.1, 0.5, 0.9}));
  EXPECT_EQ(layerOf(a), layer);
  EXPECT_EQ(hg::get(a, "Selected").str(), "off");
  EXPECT_EQ(prefs().field("POSPropNorte"), place);
}

TEST_F(PropNorteTest, CancelAndTheCloseBoxLeaveTheArrow) {
  const Value place = prefs().field("POSPropNorte");
  const auto x = vx(arrow), y = vy(arrow);
  const Value colour = hg::get(arrow, "Color");
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox);
    open(arrow);
    dialogs.chooseColor({0.1, 0.5, 0.9});
    pressIn("pushbutton5");
    pressIn("pushbutton4");
    rotate("30");
    pressIn("pushbutton6");
    if (closeBox)
      user.close("proplineas").run();
    else
      pressIn("pushbutton2");
    EXPECT_FALSE(hg::ishandle(win));
    ASSERT_EQ(arrows(), hg::Handles{arrow});
    expectNear(vx(arrow), x);
    expectNear(vy(arrow), y);
    EXPECT_EQ(hg::tagOf(arrow), "NorteNorteNorte:1:30");
    EXPECT_EQ(hg::get(arrow, "Color"), colour);
    EXPECT_EQ(hg::get(arrow, "Selected").str(), "off");
  }
  EXPECT_EQ(prefs().field("POSPropNorte"), place);
}

// Picking another arrow while the dialog is open gives the first arrow back, then edits the
// second with one sample; after a close, the dialog opens again as new.
TEST_F(PropNorteTest, ASecondOpeningCancelsTheFirstEditAndOpensOnTheNewArrow) {
  const hg::Handle first = arrow;
  const auto x = vx(first), y = vy(first);
  const Value colour = hg::get(first, "Color");
  const hg::Handle second = draw(5240.93, 3311.17, 12.3, 75);
  ASSERT_NE(second, hg::kRoot);
  const auto x2 = vx(second);
  const double size2 = unturnedSize(second, 75);
  open(first);
  const hg::Handle window = win;
  dialogs.chooseColor({0.8, 0.1, 0.1});
  pressIn("pushbutton5");
  rotate("20");
  open(second);
  EXPECT_EQ(win, window);
  EXPECT_EQ(hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).tag("proplineas")).size(),
            1u);
  expectNear(vx(first), x);
  expectNear(vy(first), y);
  EXPECT_EQ(hg::tagOf(first), "NorteNorteNorte:1:30");
  EXPECT_EQ(hg::get(first, "Color"), colour);
  EXPECT_EQ(hg::findobj(c("axes1"), hg::Query().type(hg::Type::Line)).size(), 1u);
  expectNear(vx(sample()), x2);

  rotate("-15");
  pressIn("pushbutton1");
  ASSERT_EQ(arrows().size(), 2u);
  EXPECT_TRUE(hg::ishandle(first));
  const hg::Handles left = arrows();
  const hg::Handle edited = left[0] == first ? left[1] : left[0];
  EXPECT_EQ(hg::tagOf(edited), "NorteNorteNorte:1:90");
  EXPECT_EQ(layerOf(edited), layer);
  EXPECT_NEAR(unturnedSize(edited, 90), size2, 1e-9);

  open(first);  // opened again after the close, the first arrow edits as before
  pressIn("pushbutton2");
  EXPECT_EQ(hg::tagOf(first), "NorteNorteNorte:1:30");
  EXPECT_FALSE(hg::ishandle(win));
}

}  // namespace
}  // namespace calvian
