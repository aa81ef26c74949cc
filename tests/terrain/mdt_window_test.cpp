// The terrain-model window in the started program: layout and opening, the way from the menu to
// a drawn model, when Draw computes again, and kriging.
#include <algorithm>

#include "mdt_window_fixture.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/camera.h"
#include "terrain/mdt_data.h"
#include "terrain/mdt_recompute.h"

namespace calvian::terrain {
namespace {

using val::Value;

TEST_F(MdtWindowTest, LayoutOrderAndOpeningState) {
  ASSERT_TRUE(hg::ishandle(window()));
  const hg::Handles kids = hg::allChildren(window());
  ASSERT_EQ(kids.size(), 41u);
  EXPECT_EQ(hg::get(kids.front(), "Tag").str(), "pushbutton15");
  EXPECT_EQ(hg::get(kids[38], "Tag").str(), "frame1");
  EXPECT_EQ(hg::get(kids[39], "Tag").str(), "popupmenu2");
  EXPECT_EQ(hg::get(kids[40], "Tag").str(), "text3");
  const dialogs::GuiHandles h = handles();
  EXPECT_EQ(hg::get(h["slider1"], "Value").number(0), 10);
  EXPECT_EQ(hg::get(h["slider1"], "Min").number(0), 1);
  EXPECT_EQ(hg::get(h["slider1"], "Max").number(0), 100);
  EXPECT_EQ(enabled("radiobutton17"), "off");
  EXPECT_EQ(valueOf("radiobutton17"), 0);
  EXPECT_EQ(hg::get(h["text3"], "Visible").str(), "off");
  EXPECT_EQ(hg::get(h["popupmenu2"], "Visible").str(), "off");
  EXPECT_EQ(hg::get(h["popupmenu2"], "String").numel(), 6u);
  EXPECT_EQ(valueOf("popupmenu3"), 1);
  EXPECT_EQ(enabled("popupmenu3"), "off");
  for (const char* tag : {"pushbutton12", "pushbutton30", "pushbutton31", "pushbutton32",
                          "radiobutton7", "pushbutton6", "slider1"})
    EXPECT_EQ(enabled(tag), "off") << tag;
  EXPECT_EQ(hg::get(window(), "Name").str(), texto("MDTVentana"));
  EXPECT_EQ(menumdt().layout("REUSE"), window());
  // The style picture's top-left colour became the window's.
  const Value picture = hg::get(h["pushbutton13"], "CData");
  ASSERT_EQ(picture.dims().size(), 3u);
  const Value color = hg::get(window(), "Color");
  EXPECT_NEAR(picture.number(0), color.number(0), 1.0 / 255);
}

TEST_F(MdtWindowTest, CloseStoresThePlaceAndHidesBothWindowsShowingResetsNothing) {
  survey(40);
  k72("menumdt");
  EXPECT_EQ(hg::get(window(), "Visible").str(), "on");
  setValue("popupmenu2", 4);
  hg::set(toolWindows().figuraMDT, "Visible", Value("on"));
  callback("pushbutton15");
  EXPECT_EQ(hg::get(window(), "Visible").str(), "off");
  EXPECT_EQ(hg::get(toolWindows().figuraMDT, "Visible").str(), "off");
  const Value* place = prefs().findField("POSmenuMDT");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->numel(), 4u);
  k72("menumdt");
  EXPECT_EQ(valueOf("popupmenu2"), 4);
}

// From the Calculate menu to the model drawn in the 3-D window.
TEST_F(MdtWindowTest, MenuDataPolygonAndDrawGiveTheModelInThe3DWindow) {
  survey(80);
  const hg::Handle item = hg::findall(programState().fig, hg::Query().tag("menumdt")).front();
  hg::runCallback(item, "Callback");
  ASSERT_EQ(hg::get(window(), "Visible").str(), "on");
  // The controls run through their callback texts.
  EXPECT_EQ(hg::get(handles()["pushbutton14"], "Callback").str(),
            "menumdt_export('pushbutton14_Callback',gcbo,[],guidata(gcbo))");
  user.press("OKButton");  // the summary of the chosen points
  hg::runCallback(handles()["pushbutton1"], "Callback");
  for (auto [x, y] : std::vector<std::array<double, 2>>{{3, 2}, {35, 3}, {34, 27}}) left(x, y);
  right(4, 26);
  ASSERT_FALSE(drawingState().puntosDatoMDT.empty());
  EXPECT_EQ(enabled("pushbutton14"), "on");
  setValue("popupmenu2", 5);  // the surface
  hg::runCallback(handles()["pushbutton14"], "Callback");
  const Value r = record();
  ASSERT_TRUE(r.isStruct());
  EXPECT_EQ(r.findField("tipo")->number(0), 3);
  hg::Handles surfaces;
  for (hg::Handle o : hg::allChildren(demax()))
    if (hg::typeOf(o) == hg::Type::Surface) surfaces.push_back(o);
  ASSERT_EQ(surfaces.size(), 1u);
  EXPECT_EQ(hg::get(toolWindows().figuraMDT, "Visible").str(), "on");
  for (const char* tag : {"pushbutton12", "pushbutton30", "pushbutton31", "slider1"})
    EXPECT_EQ(enabled(tag), "on") << tag;
  EXPECT_EQ(valueOf("radiobutton7"), 1);
  // Seen from above, the model's cells are coloured and the masked corner is background.
  hg::view(demax(), {0, 90});
  const QImage img = render();
  int model = 0;
  for (int y = 0; y < img.height(); y += 4)
    for (int x = 0; x < img.width(); x += 4) {
      const QColor c = img.pixelColor(x, y);
      if (c.saturation() > 80) ++model;
    }
  EXPECT_GT(model, 200);
}

TEST_F(MdtWindowTest, DrawRecomputesOnlyWhenWhatTheRecordWasMadeFromChanged) {
  // The decision as a table.
  Value origin = Value::structure();
  origin.setField("X", Value::row({1, 2}));
  Value other = origin;
  other.setField("X", Value::row({1, 3}));
  Value rec = Value::structure();
  rec.setField("tipo", Value(3.0));
  rec.setField("origen", origin);
  Value bare = rec;
  bare.removeField("origen");
  struct Case {
    const char* what;
    Value record;
    int method;
    bool reference;
    Value origin;
    bool recompute;
  } cases[] = {{"same inputs", rec, 3, false, origin, false},
               {"no record", Value(), 3, false, origin, true},
               {"method changed", rec, 1, false, origin, true},
               {"reference on", rec, 3, true, origin, true},
               {"new data", rec, 3, false, other, true},
               {"no origin kept", bare, 3, false, origin, true}};
  for (const Case& c : cases)
    EXPECT_EQ(needsRecompute(c.record, c.method, c.reference, c.origin), c.recompute) << c.what;

  // In the window: a mark put into the stored heights survives a second Draw with the same
  // inputs, and goes with a new hole or new data.
  const hg::Handles pts = survey(60);
  k72("menumdt");
  chooseAll();
  callback("pushbutton14");
  auto mark = [this] {
    Value r = record();
    Value zi = *r.findField("ZI");
    zi.numbers()[zi.numel() / 2] = -1e6;
    r.setField("ZI", zi);
    hg::setappdata(programState().fig, "MDT", r);
  };
  auto marked = [this] {
    const Value zi = *record().findField("ZI");
    return std::find(zi.numbers().begin(), zi.numbers().end(), -1e6) != zi.numbers().end();
  };
  mark();
  callback("pushbutton14");
  EXPECT_TRUE(marked());
  terrainState().Agujeros.push_back(
      hg::create(hg::Type::Patch, ax(),
                 {{"XData", Value::column({X0 + 15, X0 + 20, X0 + 18})},
                  {"YData", Value::column({Y0 + 10, Y0 + 11, Y0 + 16})},
                  {"UserData", Value(1.0)}}));
  callback("pushbutton14");
  EXPECT_FALSE(marked());
  mark();
  hg::set(pts[3], "ZData", Value(900.0));
  callback("pushbutton14");
  EXPECT_FALSE(marked());
  // A soft-deleted hole counts as gone: the model is the one without it.
  mark();
  hg::set(terrainState().Agujeros.back(), "UserData", Value(-2.0));
  callback("pushbutton14");
  EXPECT_FALSE(marked());
  const Value zi = *record().findField("ZI");
  const Value vx = *record().findField("ValoresX"), vy = *record().findField("ValoresY");
  for (std::size_t j = 0; j < vx.numel(); ++j)
    for (std::size_t i = 0; i < vy.numel(); ++i)
      if (std::abs(vx.number(j) - (X0 + 17.5)) < 0.6 && std::abs(vy.number(i) - (Y0 + 12)) < 0.6) {
        EXPECT_FALSE(std::isnan(zi.number(i + j * vy.numel())));
      }
}

TEST_F(MdtWindowTest, AContourCalculationsRecordWithTheSameInputsIsDrawnAsItIs) {
  survey(60);
  k72("menumdt");
  chooseAll();
  // The record the contour calculation leaves: ValoresY a column, no ZIref, its origin.
  Value r = Value::structure();
  r.setField("ValoresX", Value::row({X0 + 5, X0 + 15, X0 + 25}));
  r.setField("ValoresY", Value::column({Y0 + 5, Y0 + 15}));
  r.setField("ZI", Value::matrix(2, 3, {810, 811, 812, 813, 814, 815}));
  r.setField("tipo", Value(3.0));
  r.setField("origen", mdtOrigin(3));
  hg::setappdata(programState().fig, "MDT", r);
  callback("pushbutton14");
  EXPECT_EQ(record(), r);
  EXPECT_FALSE(hg::allChildren(demax()).empty());
}

TEST_F(MdtWindowTest, KrigingWarnsWhileTheVariogramIsEstimatedAndRefusesTooManyPoints) {
  survey(50);
  k72("menumdt");
  chooseAll();
  prefs().setField("CNtipo", Value(2.0));
  setValue("popupmenu1", 2);
  std::string shown;
  answerMessage(shown);
  callback("pushbutton14");
  EXPECT_TRUE(shows(shown, "WARNlinajeEstimadoenVariograma"));
  EXPECT_EQ(record().findField("tipo")->number(0), 2);
  EXPECT_GT(terrainState().variograma.findField("Range")->number(0), 0);
  // Each kriging draw warns again while the variogram stays estimated.
  hg::setappdata(programState().fig, "MDT", Value());
  shown.clear();
  answerMessage(shown);
  callback("pushbutton14");
  EXPECT_TRUE(shows(shown, "WARNlinajeEstimadoenVariograma"));
  // A typed variogram of model 11 (which needs its shape b) is used without a word.
  Value v = terrainState().variograma;
  v.setField("linaje", Value("specified"));
  v.setField("model", Value(11.0));
  v.setField("b", Value(1.5));
  terrainState().variograma = v;
  hg::setappdata(programState().fig, "MDT", Value());
  callback("pushbutton14");
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(record().findField("tipo")->number(0), 2);
  // Too many points: the error names the count and nothing changes.
  const Value before = record();
  drawingState().puntosDatoMDT.clear();
  for (int i = 0; i < 6001; ++i)
    drawingState().puntosDatoMDT.push_back(
        point(5 + (i % 80) * 0.35, 4 + (i / 80) * 0.27 + (i % 7) * 0.01, 800 + i % 13));
  hg::setappdata(programState().fig, "MDT", Value());
  hg::setappdata(programState().fig, "MDT", before);
  terrainState().variograma = Value();
  answerMessage(shown);
  callback("pushbutton14");
  EXPECT_NE(shown.find("6001"), std::string::npos);
  EXPECT_TRUE(sameRecord(record(), before));
  EXPECT_TRUE(terrainState().variograma.isEmpty());
}

TEST_F(MdtWindowTest, ASoftDeletedDataPointCountsAsGone) {
  survey(30);
  k72("menumdt");
  chooseAll();
  hg::set(drawingState().puntosDatoMDT.front(), "UserData", Value(-2.0));
  std::string shown;
  answerMessage(shown);
  callback("pushbutton14");
  EXPECT_TRUE(shows(shown, "ERRORCNIVELNOPUNTOS"));
  EXPECT_TRUE(record().isEmpty());
}

TEST_F(MdtWindowTest, TheExaggerationFollowsTheAxesWithinTheSlidersRange) {
  survey(40);
  k72("menumdt");
  chooseAll();
  setValue("popupmenu2", 5);
  callback("pushbutton14");
  const double v = valueOf("slider1");
  EXPECT_GE(v, 1);
  EXPECT_LE(v, 100);
  EXPECT_EQ(hg::get(demax(), "DataAspectRatio"), Value::row({v, v, 1}));
  // Heights spread far beyond the plan's size: the ratio would fall below 1 and stays at 1.
  for (hg::Handle p : drawingState().puntosDatoMDT)
    hg::set(p, "ZData", Value(hg::get(p, "ZData").number(0) * 1e4));
  callback("pushbutton14");
  EXPECT_EQ(valueOf("slider1"), 1);
  EXPECT_EQ(hg::get(demax(), "DataAspectRatio"), Value::row({1, 1, 1}));
}

TEST_F(MdtWindowTest, AViewWithoutDataWarnsAndKeepsTheEarlierRecord) {
  survey(40);
  k72("menumdt");
  chooseAll();
  callback("pushbutton14");
  const Value before = record();
  setView(X0 + 500, X0 + 540, Y0 + 500, Y0 + 530);
  hg::setappdata(programState().fig, "MDT", Value());
  hg::setappdata(programState().fig, "MDT", before);
  Value changed = before;
  changed.setField("tipo", Value(1.0));  // forces a computation
  hg::setappdata(programState().fig, "MDT", changed);
  std::string shown;
  answerMessage(shown);
  callback("pushbutton14");
  EXPECT_TRUE(shows(shown, "WARNMDTVistaSinDatos"));
  EXPECT_TRUE(sameRecord(record(), changed));
}

}  // namespace
}  // namespace calvian::terrain
