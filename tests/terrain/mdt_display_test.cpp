// The six display styles rendered headless, more detail and the colormap cycle, the style
// picture, and the overlays of the plan's contours and dams.
#include <map>

#include "mdt_window_fixture.h"
#include "platform/graphics/camera.h"
#include "terrain/mdt_callbacks.h"

namespace calvian::terrain {
namespace {

using val::Value;

class MdtDisplayTest : public MdtWindowTest {
 protected:
  // The model drawn in a style, the data chosen first when there are none.
  void drawn(int style) {
    if (drawingState().puntosDatoMDT.empty()) {
      survey(70);
      open();
      chooseAll();
    }
    draw(style);
  }
  // Coloured (model) pixels in a rectangle of the image.
  static int coloured(const QImage& img, QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (c.saturation() > 60 || c.value() < 200) ++n;
      }
    return n;
  }
  // Contour lines of the plan by each method, calculated in the contour window (kriging with a
  // typed variogram, linear last) and kept, tagged by method, by the window's Close button.
  void planContours() {
    survey(70);
    chooseContourData({{2, 1}, {37, 2}, {36, 28}, {3, 29}});
    const hg::Handle w = toolWindows().cniv_fig;
    for (double method : {2.0, 1.0, 3.0}) {
      UserProgramTest::pick(w, "popupmenu1", method);
      if (method == 2) {
        user.in(w).press("radiobutton8").pick("popupmenu2", 2);
        user.type("edit4", "12").type("edit5", "4").in(hg::kRoot).run();
      }
      user.in(w).type("edit1", "815").type("edit2", "1").type("edit3", "817");
      user.press("pushbutton4").in(hg::kRoot).run();
    }
    UserProgramTest::press(w, "pushbutton1");  // its Close button keeps the lines
    open();
  }
  static std::size_t inPlan(const char* tag) {
    return hg::findall(ax(), hg::Query().tag(tag)).size();
  }
  // The pixel at the middle of the 3-D axes box: the middle of the model seen from above.
  static QPoint axesCentre(const QImage& img) {
    const Value p = hg::get(demax(), "Position");
    const bool normal = p.number(2) <= 1;
    const double w = normal ? img.width() : 1, h = normal ? img.height() : 1;
    return {static_cast<int>((p.number(0) + p.number(2) / 2) * w),
            img.height() - static_cast<int>((p.number(1) + p.number(3) / 2) * h)};
  }
  // Seen from above at equal scales.
  static void fromAbove() {
    hg::view(demax(), {0, 90});
    hg::set(demax(), "DataAspectRatio", Value::row({1, 1, 1}));
  }
};

TEST_F(MdtDisplayTest, TheSixStylesDrawTheModelAndLeaveMaskedCellsEmpty) {
  struct Expect {
    int style;
    hg::Type type;
  } styles[] = {{1, hg::Type::Patch},   {2, hg::Type::Line},    {3, hg::Type::Surface},
                {4, hg::Type::Surface}, {5, hg::Type::Surface}, {6, hg::Type::Surface}};
  // The data polygon leaves the plan's lower-left corner out of the model.
  survey(70);
  open();
  choosePolygon({{14, 1}, {37, 2}, {36, 28}, {3, 29}, {3, 12}});
  std::map<int, QImage> images;
  for (const Expect& e : styles) {
    drawn(e.style);
    EXPECT_FALSE(ofType(e.type).empty()) << e.style;
    fromAbove();
    images[e.style] = render();
    if (e.style == 2) continue;  // lines only
    const QImage& img = images[e.style];
    // Meshes colour their edges only.
    const int least = e.style == 3 || e.style == 4 ? 20 : 100;
    const QPoint c = axesCentre(img);
    EXPECT_GT(coloured(img, QRect(c.x() - 10, c.y() - 10, 20, 20)), least) << e.style;
  }
  // The same view of the lit surface and the plain one differs.
  EXPECT_NE(images[5], images[6]);
  // Style 1 has no exaggeration or grid controls; others have.
  drawn(1);
  for (const char* tag : {"slider1", "text5", "radiobutton4", "pushbutton9"})
    EXPECT_EQ(enabled(tag), "off") << tag;
  drawn(3);
  for (const char* tag : {"slider1", "text5", "radiobutton4", "pushbutton9"})
    EXPECT_EQ(enabled(tag), "on") << tag;
  EXPECT_EQ(valueOf("radiobutton4"), 1);
}

TEST_F(MdtDisplayTest, FilledContourLabelsReadTheRoundLevelsTheyMark) {
  drawn(1);
  const hg::Handles labels = hg::findall(demax(), hg::Query().type(hg::Type::Text));
  std::vector<double> levels;
  for (hg::Handle t : labels) {
    const std::string text = hg::get(t, "String").str();
    if (text.empty()) continue;
    // A level the heights' range rounds to: at most one decimal, never "815.27272727".
    EXPECT_LE(text.size(), 5u) << text;
    const double level = std::stod(text);
    EXPECT_NEAR(level * 10, std::round(level * 10), 1e-9) << text;
    levels.push_back(level);
  }
  ASSERT_GE(levels.size(), 3u);
}

TEST_F(MdtDisplayTest, MaskedCellsShowTheBackground) {
  drawn(5);
  // A grid cell outside the hull keeps NaN; the surface has no face there.
  const Value zi = *record().findField("ZI");
  EXPECT_TRUE(std::isnan(zi.number(0)));
  fromAbove();
  const Value vx = *record().findField("ValoresX"), vy = *record().findField("ValoresY");
  hg::set(demax(), {{"XLim", Value::row({vx.number(0), vx.number(vx.numel() - 1)})},
                    {"YLim", Value::row({vy.number(0), vy.number(vy.numel() - 1)})}});
  const QImage img = render();
  const Value p = hg::get(demax(), "Position");
  const double h = hg::get(toolWindows().figuraMDT, "Position").number(3);
  // The lower-left corner of the axes box: outside the data's hull.
  const int x0 = static_cast<int>(p.number(0) * (p.number(0) <= 1 ? img.width() : 1));
  const int y0 = static_cast<int>(h - p.number(1) * (p.number(1) <= 1 ? h : 1));
  EXPECT_LT(coloured(img, QRect(x0 + 4, y0 - 10, 6, 6)), 4);
}

TEST_F(MdtDisplayTest, StyleOneLabelsItsBlackLines) {
  drawn(1);
  hg::Handles black;
  for (hg::Handle l : ofType(hg::Type::Line))
    if (hg::get(l, "Color") == Value::row({0, 0, 0})) black.push_back(l);
  EXPECT_FALSE(black.empty());
  EXPECT_FALSE(ofType(hg::Type::Text).empty());
}

TEST_F(MdtDisplayTest, TheStylePictureWrapsWithItsBackgroundRecoloured) {
  survey(30);
  open();
  chooseAll();
  chooseStyle(6);
  press("pushbutton13");
  EXPECT_EQ(valueOf("popupmenu2"), 1);
  const Value picture = hg::get(control("pushbutton13"), "CData");
  const Value color = hg::get(window(), "Color");
  ASSERT_EQ(picture.dims().size(), 3u);
  const std::size_t plane = picture.dims()[0] * picture.dims()[1];
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(picture.number(k * plane), std::round(255 * color.number(k)) / 255, 1e-12);
  press("pushbutton13");
  EXPECT_EQ(valueOf("popupmenu2"), 2);
}

TEST_F(MdtDisplayTest, MoreDetailRecomputesFiveTimesInTheSavedView) {
  drawn(5);
  hg::view(demax(), {20, 45});
  std::vector<std::size_t> columns;
  for (int presses = 1; presses <= 5; ++presses) {
    press("pushbutton30");
    EXPECT_EQ(preference("CNdetalle"), 20 + 10 * presses);
    ASSERT_TRUE(record().isStruct()) << presses;
    columns.push_back(record().findField("ValoresY")->numel());
    const auto [az, el] = hg::view(demax());
    EXPECT_NEAR(az, 20, 1e-6);
    EXPECT_NEAR(el, 45, 1e-6);
  }
  EXPECT_TRUE(std::is_sorted(columns.begin(), columns.end()));
  EXPECT_GT(columns.back(), columns.front());
  press("pushbutton30");
  EXPECT_EQ(preference("CNdetalle"), 80);
  EXPECT_EQ(enabled("pushbutton30"), "off");
  // Draw offers the button again; the grid stays at the finest the calculations take.
  press("pushbutton14");
  ASSERT_EQ(enabled("pushbutton30"), "on");
  press("pushbutton30");
  EXPECT_EQ(preference("CNdetalle"), 80);
}

TEST_F(MdtDisplayTest, TheColormapSteps) {
  EXPECT_EQ(nextColormap("jet"), "prism");
  EXPECT_EQ(nextColormap("prism"), "cool");
  EXPECT_EQ(nextColormap("parula"), "prism");
  EXPECT_EQ(nextColormap("winter"), "summer");
  drawn(5);
  press("pushbutton32");
  EXPECT_EQ(prefs().findField("colormap")->str(), "prism");
  press("pushbutton32");
  EXPECT_EQ(prefs().findField("colormap")->str(), "cool");
  EXPECT_EQ(hg::get(toolWindows().figuraMDT, "Colormap").rows(), 64u);
}

TEST_F(MdtDisplayTest, ContourOverlaysAreCopiedOnceAndAfterAgregarAllKinds) {
  planContours();
  for (const char* tag : {"H_TIN", "Hcubico", "Hkrigeado"}) ASSERT_GT(inPlan(tag), 0u) << tag;
  drawn(5);
  EXPECT_EQ(enabled("radiobutton2"), "on");
  press("radiobutton2");
  EXPECT_EQ(taggedIn3D("H_TIN").size(), inPlan("H_TIN"));
  EXPECT_TRUE(taggedIn3D("Hcubico").empty());
  press("radiobutton2");
  EXPECT_EQ(hg::get(taggedIn3D("H_TIN").front(), "Visible").str(), "off");
  press("radiobutton2");
  EXPECT_EQ(taggedIn3D("H_TIN").size(), inPlan("H_TIN"));  // shown again, not copied again
  EXPECT_EQ(hg::get(taggedIn3D("H_TIN").front(), "Visible").str(), "on");
  press("radiobutton2");
  // A record completed by Agregar (tipo 0) shows all three kinds, the copies made once.
  press("pushbutton31");
  EXPECT_EQ(record().findField("tipo")->number(0), 0);
  for (int k = 0; k < 3; ++k) press("radiobutton2");  // on, off, on
  for (const char* tag : {"H_TIN", "Hcubico", "Hkrigeado"}) {
    ASSERT_EQ(taggedIn3D(tag).size(), inPlan(tag)) << tag;
    EXPECT_EQ(hg::get(taggedIn3D(tag).front(), "Visible").str(), "on");
  }
  // Style 2 with the method's lines: added once to the kept content, never duplicated.
  drawn(2);
  drawn(2);
  EXPECT_EQ(taggedIn3D("H_TIN").size(), inPlan("H_TIN"));
  // The method pop-up offers the contours of the method it picks.
  pick("popupmenu1", 1);
  EXPECT_EQ(enabled("radiobutton2"), "on");
}

TEST_F(MdtDisplayTest, DamsAreCopiedOnceHoweverOftenTheSwitchIsPressed) {
  drawn(5);
  // A dam built with the dam tool on the model: its axis by two clicks, its crest width, height
  // and slopes typed beside it, the reservoir side clicked, the volume report closed.
  menu("dibujarRepresa");
  user.click(kPlan, X0 + 10.3, Y0 + 9.6).moveTo(kPlan, X0 + 24.1, Y0 + 17.2);
  user.click(kPlan, X0 + 24.1, Y0 + 17.2).run();
  user.in(fig())
      .type("especificarAncho", "1.5")
      .type("especificarCota", "826")
      .type("especificarTaludInterior", "-60")
      .type("especificarTaludExterior", "-45")
      .in(hg::kRoot)
      .run();
  user.click(kPlan, X0 + 14.2, Y0 + 19.5).press("OKButton").run();
  ASSERT_FALSE(contourState().Represas.isEmpty());
  draw();
  ASSERT_EQ(enabled("radiobutton17"), "on");
  const std::size_t dams = hg::handlesOf(contourState().Represas).size();
  for (int presses = 0; presses < 3; ++presses) press("radiobutton17");
  ASSERT_EQ(taggedIn3D("represa").size(), dams);
  EXPECT_EQ(hg::get(taggedIn3D("represa").front(), "Visible").str(), "on");
  press("radiobutton17");
  ASSERT_EQ(taggedIn3D("represa").size(), dams);
  EXPECT_EQ(hg::get(taggedIn3D("represa").front(), "Visible").str(), "off");
}

}  // namespace
}  // namespace calvian::terrain
