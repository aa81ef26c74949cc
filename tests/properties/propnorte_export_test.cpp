#include "properties/propnorte_export.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/scripted_dialogs.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/text_number.h"
#include "properties_fixture.h"

namespace calvian::properties {
namespace {

using val::Value;

const double kNaN = std::nan("");

// Two figures of different size and shape, anchors off their bounding boxes' centres.
NorthArrowFigure figure(int estilo) {
  const int e = (estilo - 1) % 2 + 1;
  if (e == 1) return {{0, 0.07, -0.21, kNaN, 0.18, 0.07}, {0, 1.13, 0.66, kNaN, 0.71, 1.13}, 1};
  return {{-0.5, 0.47, kNaN, 0.02, 0.11}, {-0.43, 0.31, kNaN, 1.52, 0.9}, 2};
}

// The placement of the drawing editor: scale k, azimuth a in degrees, anchor (x0, y0).
std::pair<std::vector<double>, std::vector<double>> placed(int estilo, double k, double a,
                                                           double x0, double y0) {
  const NorthArrowFigure f = figure(estilo);
  const double c = std::cos(a * M_PI / 180), s = std::sin(a * M_PI / 180);
  std::vector<double> x, y;
  for (std::size_t i = 0; i < f.x.size(); ++i) {
    x.push_back(k * (f.x[i] * c + f.y[i] * s) + x0);
    y.push_back(k * (-f.x[i] * s + f.y[i] * c) + y0);
  }
  return {x, y};
}

// The larger bounding-box side of a line turned back by azimuth a.
double unturnedSize(hg::Handle h, double a) {
  const double c = std::cos(a * M_PI / 180), s = std::sin(a * M_PI / 180);
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
  double lx = 1e300, hx = -1e300, ly = 1e300, hy = -1e300;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!std::isnan(x[i])) {
      const double u = x[i] * c - y[i] * s, v = x[i] * s + y[i] * c;
      lx = std::min(lx, u), hx = std::max(hx, u), ly = std::min(ly, v), hy = std::max(hy, v);
    }
  return std::max(hx - lx, hy - ly);
}

class PropNorteTest : public PropertiesTest {
 protected:
  PropNorteTest() {
    setNorthArrowStyles(figure);
    programState().valoresPorDefecto.setField("POSPropNorte", Value::row({0.2, 0.2, 0.15, 0.3}));
    arrow = draw(30);
  }
  ~PropNorteTest() override { setNorthArrowStyles({}); }
  hg::Handle draw(double angle) {
    const auto [x, y] = placed(1, 7.3, angle, 5217.41, 3306.88);
    return hg::create(hg::Type::Line, programState().ax,
                      {{"XData", Value::row(x)},
                       {"YData", Value::row(y)},
                       {"Color", Value::row({0, 0, 0})},
                       {"UserData", Value(4.0)},
                       {"Selected", Value("on")},
                       {"Tag", Value("NorteNorteNorte:1:" + val::num2str(angle))}});
  }
  void open() {
    win = propnorte().open({{"name", Value("")},
                            {"units", Value("normalized")},
                            {"position", pref("POSPropNorte")},
                            {"tag", Value("proplineas")},
                            {"resize", Value("on")},
                            {"pointhandle", Value(arrow)}});
  }
  hg::Handle control(const char* tag) { return dialogs::GuiHandles::of(win)[tag]; }
  void press(const char* tag) { propnorte().call(std::string(tag) + "_Callback", control(tag)); }
  void rotate(const char* degrees) {
    hg::set(control("edit1"), "String", Value(degrees));
    press("edit1");
  }
  std::vector<double> xs(hg::Handle h) { return {hg::xdataOf(h).begin(), hg::xdataOf(h).end()}; }
  std::vector<double> ys(hg::Handle h) { return {hg::ydataOf(h).begin(), hg::ydataOf(h).end()}; }
  static void expectNear(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::isnan(b[i]))
        EXPECT_TRUE(std::isnan(a[i])) << i;
      else
        EXPECT_NEAR(a[i], b[i], 1e-9) << i;
  }
  hg::Handles arrows() {
    hg::Handles out;
    for (hg::Handle h : hg::findobj(programState().ax, hg::Query().type(hg::Type::Line)))
      if (hg::tagOf(h).rfind("NorteNorteNorte", 0) == 0) out.push_back(h);
    return out;
  }
  hg::Handle arrow = 0, win = 0;
};

TEST_F(PropNorteTest, SizeStepsComeBackAndRotationsAddUp) {
  open();
  EXPECT_EQ(hg::get(arrow, "Selected").str(), "off");
  EXPECT_EQ(hg::get(control("edit1"), "String").str(), "0.0");
  const hg::Handle s = propnorte().sample();
  const auto x0 = xs(arrow), y0 = ys(arrow);
  press("pushbutton3");
  EXPECT_NEAR(unturnedSize(s, 30), unturnedSize(arrow, 30) / 1.1, 1e-9);
  press("pushbutton4");
  expectNear(xs(s), x0);
  expectNear(ys(s), y0);
  rotate("0");
  expectNear(xs(s), x0);
  // 90 degrees counterclockwise: north (+y) turns to -x; 45 twice is the same.
  rotate("90");
  const auto x90 = xs(s), y90 = ys(s);
  EXPECT_EQ(hg::tagOf(s), "NorteNorteNorte:1:-60");
  const double tipDx = x0[1] - x0[0], tipDy = y0[1] - y0[0];
  EXPECT_NEAR(x90[1] - x90[0], -tipDy, 1e-9);
  EXPECT_NEAR(y90[1] - y90[0], tipDx, 1e-9);
  rotate("-90");
  rotate("45");
  rotate("45");
  expectNear(xs(s), x90);
  expectNear(ys(s), y90);
  // Text that is no number is refused and the sample stays.
  user.press("OKButton");
  rotate("north");
  expectNear(xs(s), x90);
  EXPECT_EQ(hg::tagOf(s), "NorteNorteNorte:1:-60");
  expectNear(xs(arrow), x0);
}

TEST_F(PropNorteTest, StyleCyclesAndKeepsTheSizeWhenTurned) {
  hg::deleteObject(arrow);
  arrow = draw(45);
  open();
  const hg::Handle s = propnorte().sample();
  const double size = unturnedSize(arrow, 45);
  press("pushbutton4");
  press("pushbutton6");
  EXPECT_EQ(hg::tagOf(s), "NorteNorteNorte:2:45");
  EXPECT_EQ(xs(s).size(), 5u);
  EXPECT_TRUE(std::isnan(xs(s)[2]));
  EXPECT_NEAR(unturnedSize(s, 45), size * 1.1, 1e-9);
  press("pushbutton6");
  EXPECT_EQ(hg::tagOf(s), "NorteNorteNorte:1:45");
  EXPECT_NEAR(unturnedSize(s, 45), size * 1.1, 1e-9);
  // The figure points the way the angle says: its shape is the placed style 1, up to a shift.
  const auto [px, py] = placed(1, size * 1.1 / (1.13 + 0.0), 45, 0, 0);
  const auto sx = xs(s), sy = ys(s);
  for (std::size_t i = 1; i < px.size(); ++i)
    if (!std::isnan(px[i])) {
      EXPECT_NEAR(sx[i] - sx[0], px[i] - px[0], 1e-9);
      EXPECT_NEAR(sy[i] - sy[0], py[i] - py[0], 1e-9);
    }
}

TEST_F(PropNorteTest, OkReplacesTheArrowWithTheSample) {
  open();
  hg::ScriptedDialogs dialogs;
  dialogs.chooseColor({0.1, 0.5, 0.9});
  press("pushbutton5");
  rotate("12.5");
  press("pushbutton6");
  const hg::Handle s = propnorte().sample();
  const auto x = xs(s), y = ys(s);
  press("pushbutton1");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_FALSE(hg::ishandle(arrow));
  const hg::Handles left = arrows();
  ASSERT_EQ(left.size(), 1u);
  const hg::Handle a = left[0];
  expectNear(xs(a), x);
  expectNear(ys(a), y);
  EXPECT_EQ(hg::tagOf(a), "NorteNorteNorte:2:17.5");
  EXPECT_EQ(hg::get(a, "Color"), Value::row({0.1, 0.5, 0.9}));
  EXPECT_EQ(hg::userDataOf(a).number(0), 4.0);
  EXPECT_EQ(hg::get(a, "Selected").str(), "off");
  EXPECT_EQ(pref("POSPropNorte"), Value::row({0.2, 0.2, 0.15, 0.3}));
}

TEST_F(PropNorteTest, CancelAndTheCloseBoxLeaveTheArrow) {
  const auto x = xs(arrow), y = ys(arrow);
  for (bool closeBox : {false, true}) {
    open();
    hg::ScriptedDialogs dialogs;
    dialogs.chooseColor({0.1, 0.5, 0.9});
    press("pushbutton5");
    press("pushbutton4");
    rotate("30");
    press("pushbutton6");
    if (closeBox)
      hg::deleteObject(win);
    else
      press("pushbutton2");
    EXPECT_FALSE(hg::ishandle(win));
    ASSERT_EQ(arrows(), hg::Handles{arrow});
    expectNear(xs(arrow), x);
    expectNear(ys(arrow), y);
    EXPECT_EQ(hg::tagOf(arrow), "NorteNorteNorte:1:30");
    EXPECT_EQ(hg::get(arrow, "Color"), Value::row({0, 0, 0}));
    EXPECT_EQ(hg::get(arrow, "Selected").str(), "off");
  }
  EXPECT_EQ(pref("POSPropNorte"), Value::row({0.2, 0.2, 0.15, 0.3}));
}

// A second opening while the window is open gives the first arrow back, then edits the second
// with one sample; after a close, the dialog opens again as new.
TEST_F(PropNorteTest, ASecondOpeningCancelsTheFirstEditAndOpensOnTheNewArrow) {
  const hg::Handle first = arrow;
  const auto x = xs(first), y = ys(first);
  const auto [x2, y2] = placed(1, 4.1, 75, 5260.93, 3281.17);
  const hg::Handle second = hg::create(hg::Type::Line, programState().ax,
                                       {{"XData", Value::row(x2)},
                                        {"YData", Value::row(y2)},
                                        {"Color", Value::row({0, 0, 0})},
                                        {"UserData", Value(2.0)},
                                        {"Tag", Value("NorteNorteNorte:1:75")}});
  const double size2 = unturnedSize(second, 75);
  open();
  const hg::Handle window = win;
  hg::ScriptedDialogs dialogs;
  dialogs.chooseColor({0.8, 0.1, 0.1});
  press("pushbutton5");
  rotate("20");
  arrow = second;
  open();
  EXPECT_EQ(win, window);
  EXPECT_EQ(hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).tag("proplineas")).size(),
            1u);
  expectNear(xs(first), x);
  expectNear(ys(first), y);
  EXPECT_EQ(hg::tagOf(first), "NorteNorteNorte:1:30");
  EXPECT_EQ(hg::get(first, "Color"), Value::row({0, 0, 0}));
  EXPECT_EQ(hg::findobj(control("axes1"), hg::Query().type(hg::Type::Line)).size(), 1u);
  expectNear(xs(propnorte().sample()), x2);

  rotate("-15");
  press("pushbutton1");
  ASSERT_EQ(arrows().size(), 2u);
  EXPECT_TRUE(hg::ishandle(first));
  const hg::Handles left = arrows();
  const hg::Handle edited = left[0] == first ? left[1] : left[0];
  EXPECT_EQ(hg::tagOf(edited), "NorteNorteNorte:1:90");
  EXPECT_EQ(hg::userDataOf(edited).number(0), 2.0);
  EXPECT_NEAR(unturnedSize(edited, 90), size2, 1e-9);

  arrow = first;  // opened again after the close, the first arrow edits as before
  open();
  ASSERT_TRUE(hg::ishandle(win));
  press("pushbutton2");
  EXPECT_EQ(hg::tagOf(first), "NorteNorteNorte:1:30");
  EXPECT_FALSE(hg::ishandle(win));
}

}  // namespace
}  // namespace calvian::properties
