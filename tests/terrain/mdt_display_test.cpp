// The six display styles rendered headless, more detail and the colormap cycle, the style
// picture, and the overlays of the plan's contours, cut areas, dams and drop paths.
#include "mdt_window_fixture.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/delete_objects.h"
#include "terrain/mdt_callbacks.h"
#include "terrain/mdt_support.h"

namespace calvian::terrain {
namespace {

using val::Value;

class MdtDisplayTest : public MdtWindowTest {
 protected:
  void drawn(int style) {
    if (drawingState().puntosDatoMDT.empty()) {
      survey(70);
      k72("menumdt");
      chooseAll();
    }
    setValue("popupmenu2", style);
    callback("pushbutton14");
  }
  hg::Handles ofType(hg::Type t) {
    hg::Handles out;
    for (hg::Handle o : hg::allChildren(demax()))
      if (hg::typeOf(o) == t) out.push_back(o);
    return out;
  }
  // Coloured (model) pixels in the middle of the model and in a masked corner of the grid.
  static int coloured(const QImage& img, QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (c.saturation() > 60 || c.value() < 200) ++n;
      }
    return n;
  }
  // A contour line of the plan with a tag.
  hg::Handle planContour(const char* tag, double level) {
    return hg::create(hg::Type::Line, ax(),
                      {{"XData", Value::row({X0 + 8, X0 + 20, X0 + 30})},
                       {"YData", Value::row({Y0 + 6, Y0 + 14, Y0 + 20})},
                       {"ZData", Value::row({level, level, level})},
                       {"Tag", Value(tag)},
                       {"UserData", Value(1.0)}});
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
  k72("menumdt");
  choosePolygon({{14, 1}, {37, 2}, {36, 28}, {3, 29}, {3, 12}});
  std::map<int, QImage> images;
  for (const Expect& e : styles) {
    drawn(e.style);
    EXPECT_FALSE(ofType(e.type).empty()) << e.style;
    hg::view(demax(), {0, 90});
    hg::set(demax(), "DataAspectRatio", Value::row({1, 1, 1}));
    images[e.style] = render();
    if (e.style == 2) continue;  // lines only
    const QImage& img = images[e.style];
    // Meshes colour their edges only.
    const int least = e.style == 3 || e.style == 4 ? 20 : 100;
    EXPECT_GT(coloured(img, QRect(img.width() / 2 - 10, img.height() / 2 - 10, 20, 20)), least)
        << e.style;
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

TEST_F(MdtDisplayTest, MaskedCellsShowTheBackground) {
  survey(70);
  k72("menumdt");
  chooseAll();
  drawn(5);
  // A grid cell outside the hull keeps NaN; the surface has no face there.
  const Value zi = *record().findField("ZI");
  const std::size_t corner = 0;
  EXPECT_TRUE(std::isnan(zi.number(corner)));
  hg::view(demax(), {0, 90});
  hg::set(demax(), "DataAspectRatio", Value::row({1, 1, 1}));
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
  num::ContourMatrix labelled;
  hg::Handles labelledLines;
  mdtHooks().clabelMorvela = [&](const num::ContourMatrix& cs, const hg::Handles& lines) {
    labelled = cs;
    labelledLines = lines;
  };
  drawn(1);
  ASSERT_FALSE(labelledLines.empty());
  EXPECT_FALSE(labelled.empty());
  for (hg::Handle l : labelledLines) EXPECT_EQ(hg::get(l, "Color"), Value::row({0, 0, 0}));
}

TEST_F(MdtDisplayTest, TheStylePictureWrapsWithItsBackgroundRecoloured) {
  setValue("popupmenu2", 6);
  callback("pushbutton13");
  EXPECT_EQ(valueOf("popupmenu2"), 1);
  const Value picture = hg::get(handles()["pushbutton13"], "CData");
  const Value color = hg::get(window(), "Color");
  ASSERT_EQ(picture.dims().size(), 3u);
  const std::size_t plane = picture.dims()[0] * picture.dims()[1];
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(picture.number(k * plane), std::round(255 * color.number(k)) / 255, 1e-12);
  callback("pushbutton13");
  EXPECT_EQ(valueOf("popupmenu2"), 2);
}

TEST_F(MdtDisplayTest, MoreDetailRecomputesFiveTimesInTheSavedView) {
  drawn(5);
  hg::view(demax(), {20, 45});
  std::vector<std::size_t> columns;
  for (int press = 1; press <= 5; ++press) {
    callback("pushbutton30");
    EXPECT_EQ(preference("CNdetalle", 0), 20 + 10 * press);
    ASSERT_TRUE(record().isStruct()) << press;
    columns.push_back(record().findField("ValoresY")->numel());
    const auto [az, el] = hg::view(demax());
    EXPECT_NEAR(az, 20, 1e-6);
    EXPECT_NEAR(el, 45, 1e-6);
  }
  EXPECT_TRUE(std::is_sorted(columns.begin(), columns.end()));
  EXPECT_GT(columns.back(), columns.front());
  callback("pushbutton30");
  EXPECT_EQ(preference("CNdetalle", 0), 80);
  EXPECT_EQ(enabled("pushbutton30"), "off");
}

TEST_F(MdtDisplayTest, TheColormapSteps) {
  EXPECT_EQ(nextColormap("jet"), "prism");
  EXPECT_EQ(nextColormap("prism"), "cool");
  EXPECT_EQ(nextColormap("parula"), "prism");
  EXPECT_EQ(nextColormap("winter"), "summer");
  callback("pushbutton32");
  EXPECT_EQ(prefs().findField("colormap")->str(), "prism");
  callback("pushbutton32");
  EXPECT_EQ(prefs().findField("colormap")->str(), "cool");
  EXPECT_EQ(hg::get(toolWindows().figuraMDT, "Colormap").rows(), 64u);
}

TEST_F(MdtDisplayTest, ContourOverlaysAreCopiedOnceAndAfterAgregarAllKinds) {
  planContour("H_TIN", 815);
  planContour("Hcubico", 816);
  planContour("Hkrigeado", 817);
  drawn(5);
  EXPECT_EQ(enabled("radiobutton2"), "on");
  for (int press = 0; press < 2; ++press) {
    setValue("radiobutton2", 1);
    callback("radiobutton2");
  }
  EXPECT_EQ(tagged(demax(), "H_TIN").size(), 1u);
  EXPECT_TRUE(tagged(demax(), "Hcubico").empty());
  setValue("radiobutton2", 0);
  callback("radiobutton2");
  EXPECT_EQ(hg::get(tagged(demax(), "H_TIN").front(), "Visible").str(), "off");
  // A record completed by Agregar (tipo 0) shows all three kinds, the copies made once.
  callback("pushbutton31");
  EXPECT_EQ(record().findField("tipo")->number(0), 0);
  setValue("radiobutton2", 1);
  callback("radiobutton2");
  callback("radiobutton2");
  for (const char* tag : {"H_TIN", "Hcubico", "Hkrigeado"}) {
    ASSERT_EQ(tagged(demax(), tag).size(), 1u) << tag;
    EXPECT_EQ(hg::get(tagged(demax(), tag).front(), "Visible").str(), "on");
  }
  // Style 2 with the method's lines: added once to the kept content, never duplicated.
  drawn(2);
  drawn(2);
  EXPECT_EQ(tagged(demax(), "H_TIN").size(), 1u);
}

TEST_F(MdtDisplayTest, CutAreasDamsAndDropsLeaveNoExtraObjects) {
  drawn(5);
  const std::size_t before = hg::allChildren(demax()).size();
  setValue("radiobutton3", 1);
  callback("radiobutton3");
  EXPECT_EQ(hg::allChildren(demax()).size(), before);
  EXPECT_EQ(hg::get(demax(), "NextPlot").str(), "replace");
  // Dams: one copy of each however often the switch is pressed.
  const hg::Handle dam = hg::create(hg::Type::Patch, ax(),
                                    {{"XData", Value::column({X0 + 10, X0 + 14, X0 + 12})},
                                     {"YData", Value::column({Y0 + 10, Y0 + 10, Y0 + 13})},
                                     {"ZData", Value::column({815, 815, 815})}});
  contourState().Represas = Value(dam);
  for (int press = 0; press < 3; ++press) {
    setValue("radiobutton17", 1);
    callback("radiobutton17");
  }
  EXPECT_EQ(tagged(demax(), "represa").size(), 1u);
  // The drop replay: guarded while it runs and leaving nothing behind.
  const hg::Handle drop = hg::create(hg::Type::Line, ax(),
                                     {{"XData", Value::row({X0 + 10, X0 + 12, X0 + 15})},
                                      {"YData", Value::row({Y0 + 10, Y0 + 11, Y0 + 13})},
                                      {"ZData", Value::row({820, 818, 815})}});
  contourState().Gotas = {drop};
  std::vector<std::string> states;
  mdtHooks().comet3Morvela = [&](const std::vector<double>& x, const std::vector<double>& y,
                                 const std::vector<double>& z) {
    states.push_back(enabled("radiobutton16") + enabled("pushbutton14"));
    const hg::Handle head = hg::create(
        hg::Type::Line, demax(),
        {{"XData", Value(x.back())}, {"YData", Value(y.back())}, {"ZData", Value(z.back())}});
    hg::deleteObject(head);
  };
  const std::size_t objects = hg::allChildren(demax()).size();
  setValue("radiobutton16", 1);
  callback("radiobutton16");
  EXPECT_EQ(states, (std::vector<std::string>{"offoff"}));
  EXPECT_EQ(hg::allChildren(demax()).size(), objects);
  EXPECT_EQ(valueOf("radiobutton16"), 0);
  EXPECT_EQ(enabled("pushbutton14"), "on");
}

TEST_F(MdtDisplayTest, TheMethodSwitchSetsTheOverlaySwitches) {
  drawn(5);
  const hg::Handle drop = hg::create(hg::Type::Line, ax(), {{"XData", Value::row({X0, X0 + 1})}});
  contourState().Gotas = {drop};
  int shownMethod = 0;
  mdtHooks().actualizarMetodo = [&](int m) { shownMethod = m; };
  setValue("popupmenu1", 2);
  callback("popupmenu1");
  EXPECT_EQ(enabled("radiobutton16"), "on");
  EXPECT_EQ(shownMethod, 2);
  EXPECT_EQ(preference("CNtipo", 0), 2);
  EXPECT_EQ(enabled("radiobutton2"), "off");  // no kriging contours anywhere
  setValue("popupmenu1", 1);
  callback("popupmenu1");
  EXPECT_EQ(enabled("radiobutton16"), "off");
}

}  // namespace
}  // namespace calvian::terrain
