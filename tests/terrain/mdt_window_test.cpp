// The terrain-model window in the started program: how it opens, the data polygon, the way from
// the menu to a drawn model, when Draw computes again, and kriging.
#include <algorithm>
#include <cmath>

#include "mdt_window_fixture.h"
#include "platform/graphics/camera.h"
#include "terrain/mdt_recompute.h"

namespace calvian::terrain {
namespace {

using val::Value;

TEST_F(MdtWindowTest, OpensInTheNewJobsStateAndDrawWaitsForData) {
  for (const char* opener : {"menu", "toolbar"}) {
    SCOPED_TRACE(opener);
    if (std::string(opener) == "menu")
      open();
    else
      UserProgramTest::press(fig(), "BTNmenuMDT");
    ASSERT_TRUE(visible(window()));
    EXPECT_EQ(hg::get(window(), "Name").str(), texto("MDTVentana"));
    EXPECT_EQ(hg::get(control("pushbutton1"), "String").str(), texto("Definir"));
    EXPECT_EQ(enabled("pushbutton1"), "on");
    EXPECT_FALSE(visible(control("togglebutton1")));
    for (const char* tag :
         {"pushbutton14", "popupmenu1", "pushbutton13", "radiobutton1", "popupmenu3",
          "radiobutton2", "radiobutton3", "radiobutton16", "radiobutton17", "pushbutton12",
          "pushbutton30", "pushbutton31", "pushbutton32", "slider1", "radiobutton7"})
      EXPECT_EQ(enabled(tag), "off") << tag;
    EXPECT_FALSE(visible(control("popupmenu2")));
    EXPECT_FALSE(visible(control("text3")));
    EXPECT_EQ(valueOf("slider1"), 10);
    EXPECT_EQ(valueOf("radiobutton17"), 0);
    EXPECT_EQ(valueOf("popupmenu3"), 1);
    EXPECT_FALSE(visible(toolWindows().figuraMDT));
    user.close(hg::get(window(), "Name").str()).run();
    EXPECT_FALSE(visible(window()));
  }
  // Data chosen: the method, the style picture, the reference switch and Draw become usable.
  survey(40);
  open();
  const std::string summary = chooseAll();
  EXPECT_NE(summary.find("42"), std::string::npos) << summary;
  EXPECT_EQ(drawingState().seleccionados.size(), 42u);
  EXPECT_EQ(hg::get(control("pushbutton1"), "String").str(), texto("Redefinir"));
  EXPECT_TRUE(visible(control("togglebutton1")));
  for (const char* tag : {"pushbutton14", "popupmenu1", "pushbutton13", "radiobutton1"})
    EXPECT_EQ(enabled(tag), "on") << tag;
  EXPECT_EQ(valueOf("popupmenu1"), 3);
}

// Closing a tool window by its close box while the dimension window is shown used to leave the
// plan without a press handler: Definir arms the plan's clicks itself.
TEST_F(MdtWindowTest, DefinirChoosesDataAfterTheDimensionWindowWasClosedByItsBox) {
  survey(30);
  menu("menuDibujarAcotaciones");
  ASSERT_TRUE(visible(toolWindows().acot_fig));
  open();
  user.close(hg::get(toolWindows().acot_fig, "Name").str()).run();
  EXPECT_FALSE(visible(window()));
  open();
  chooseAll();
  EXPECT_EQ(drawingState().seleccionados.size(), 32u);
  EXPECT_EQ(hg::get(fig(), "WindowButtonDownFcn").str(), "k72down");
  EXPECT_EQ(enabled("pushbutton14"), "on");
  draw();
  EXPECT_TRUE(record().isStruct());
}

// Drop paths traced from the contour window with kriging: the terrain window opened afterwards
// offers their animation, which replays them over the model.
TEST_F(MdtWindowTest, AnimateDropsIsOfferedForKrigingWithLiveDropPaths) {
  survey(70);
  const hg::Handle contours = toolWindows().cniv_fig;
  menu("menugotas");
  user.in(contours).press("pushbutton10").in(hg::kRoot);
  for (auto [x, y] : std::vector<std::array<double, 2>>{{2, 1}, {37, 2}, {36, 28}})
    user.click(kPlan, X0 + x, Y0 + y);
  user.click(kPlan, X0 + 3, Y0 + 29, hg::MouseButton::Right).press("OKButton").run();
  UserProgramTest::pick(contours, "popupmenu1", 2);
  UserProgramTest::press(contours, "radiobutton8");
  type(contours, "edit4", "30");
  type(contours, "edit5", "1");
  user.in(contours).press("pushbutton19").in(hg::kRoot);
  user.click(kPlan, X0 + 11, Y0 + 9).click(kPlan, X0 + 27, Y0 + 20);
  user.key("\r", "return").run();
  ASSERT_EQ(contourState().Gotas.size(), 2u);
  user.close(hg::get(contours, "Name").str()).run();

  open();
  EXPECT_EQ(valueOf("popupmenu1"), 2);
  EXPECT_EQ(enabled("radiobutton16"), "on");
  EXPECT_EQ(valueOf("radiobutton16"), 0);
  draw(5);
  ASSERT_TRUE(record().isStruct());
  const std::size_t objects = hg::allChildren(demax()).size();
  const int pauses = user.pauses();
  // While the drops run, neither a second replay nor Draw can be pressed.
  std::vector<std::string> during;
  user.duringPause().then("look at the window while the drops run", [&] {
    during.push_back(enabled("radiobutton16") + enabled("pushbutton14"));
  });
  user.duringWaits();
  press("radiobutton16");
  EXPECT_GT(user.pauses(), pauses);  // the comets ran
  EXPECT_EQ(during, (std::vector<std::string>{"offoff"}));
  EXPECT_EQ(valueOf("radiobutton16"), 0);
  EXPECT_EQ(hg::allChildren(demax()).size(), objects);
  EXPECT_EQ(enabled("pushbutton14"), "on");
  // Another method has no drops to show; kriging again has, and is the shared method, with no
  // kriging contours in the plan to offer.
  pick("popupmenu1", 3);
  EXPECT_EQ(enabled("radiobutton16"), "off");
  pick("popupmenu1", 2);
  EXPECT_EQ(enabled("radiobutton16"), "on");
  EXPECT_EQ(preference("CNtipo"), 2);
  EXPECT_EQ(enabled("radiobutton2"), "off");
}

// From the menu through the window's own controls to a saved job; after New and Open every
// control the reopened job leaves usable is pressed and does its work.
TEST_F(MdtWindowTest, EndToEndFromTheMenuToASavedJobAndBack) {
  survey(60);
  UserProgramTest::press(fig(), "BTNmenuMDT");
  chooseAll();
  pick("popupmenu1", 1);
  draw(5);
  ASSERT_TRUE(record().isStruct());
  EXPECT_EQ(record().findField("tipo")->number(0), 1);
  EXPECT_EQ(ofType(hg::Type::Surface).size(), 1u);
  EXPECT_TRUE(visible(toolWindows().figuraMDT));
  press("pushbutton32");
  EXPECT_EQ(prefs().findField("colormap")->str(), "prism");
  press("pushbutton15");
  EXPECT_FALSE(visible(window()));
  EXPECT_FALSE(visible(toolWindows().figuraMDT));

  const std::string path = (home / "terrain.tmt").string();
  saveJobAs(path);
  newJob();
  open();
  EXPECT_EQ(enabled("pushbutton14"), "off");
  EXPECT_EQ(hg::get(control("pushbutton1"), "String").str(), texto("Definir"));
  press("pushbutton15");
  openJob(path);
  open();
  ASSERT_EQ(drawingState().seleccionados.size(), 62u);
  EXPECT_EQ(hg::get(control("pushbutton1"), "String").str(), texto("Redefinir"));
  for (const char* tag : {"pushbutton1", "togglebutton1", "popupmenu1", "pushbutton13",
                          "radiobutton1", "pushbutton14", "pushbutton15"})
    EXPECT_EQ(enabled(tag), "on") << tag;

  // The lamp highlights the data points and puts them out again.
  press("togglebutton1");
  for (hg::Handle p : drawingState().puntosDatoMDT.owners())
    EXPECT_EQ(hg::get(p, "Selected").str(), "on");
  press("togglebutton1");
  for (hg::Handle p : drawingState().puntosDatoMDT.owners())
    EXPECT_EQ(hg::get(p, "Selected").str(), "off");
  // The style picture steps; the method is shared; the reference level is typed.
  const double style = valueOf("popupmenu2");
  press("pushbutton13");
  EXPECT_EQ(valueOf("popupmenu2"), static_cast<int>(style) % 6 + 1);
  chooseStyle(5);
  pick("popupmenu1", 3);
  EXPECT_EQ(preference("CNtipo"), 3);
  press("radiobutton1");
  EXPECT_EQ(enabled("popupmenu3"), "on");
  user.in(window()).pick("popupmenu3", 2).in(hg::kRoot).type("Edit1", "806.5").press("OK").run();
  EXPECT_EQ(preference("NivelDeReferencia"), 806.5);
  // Draw with the reference: the model and its reference mesh.
  draw();
  ASSERT_TRUE(record().isStruct());
  EXPECT_EQ(record().findField("tipo")->number(0), 3);
  EXPECT_EQ(taggedIn3D("superficieDeReferencia").size(), 1u);
  for (const char* tag : {"pushbutton12", "pushbutton30", "pushbutton31", "pushbutton32", "slider1",
                          "radiobutton7", "pushbutton3", "pushbutton9", "pushbutton6"})
    EXPECT_EQ(enabled(tag), "on") << tag;
  EXPECT_EQ(valueOf("radiobutton7"), 1);

  // The decoration of the 3-D axes.
  pressing("pushbutton3").type("Edit1", "Este").press("OK").run();
  EXPECT_EQ(hg::get(hg::Handle(hg::get(demax(), "XLabel").number(0)), "String").str(), "Este");
  const Value vx = *record().findField("ValoresX");
  const double lo = vx.number(1), hi = vx.number(vx.numel() - 2);
  pressing("pushbutton6").type("Edit1", std::to_string(lo) + " " + std::to_string(hi));
  user.press("OK").run();
  EXPECT_NEAR(hg::get(demax(), "XLim").number(0), lo, 1e-6);
  pressing("pushbutton9").type("Edit1", "6320 6330 6340").press("OK").run();
  EXPECT_EQ(hg::get(demax(), "XTick"), Value::row({6320, 6330, 6340}));
  press("radiobutton4");
  EXPECT_EQ(hg::get(demax(), "XGrid").str(), "off");
  user.in(window()).slide("slider1", 20).in(hg::kRoot).run();
  EXPECT_EQ(hg::get(demax(), "DataAspectRatio"), Value::row({20, 20, 1}));
  press("pushbutton12");
  EXPECT_EQ(hg::findall(toolWindows().figuraMDT, hg::Query().tag("Colorbar")).size(), 1u);
  press("radiobutton7");
  EXPECT_EQ(hg::get(demax(), "Visible").str(), "off");
  EXPECT_EQ(enabled("pushbutton3"), "off");
  press("radiobutton7");
  EXPECT_EQ(hg::get(demax(), "Visible").str(), "on");
  // More detail, Agregar and the colour map.
  press("pushbutton30");
  EXPECT_EQ(preference("CNdetalle"), 30);
  press("pushbutton31");
  EXPECT_EQ(record().findField("tipo")->number(0), 0);
  const std::string map = prefs().findField("colormap")->str();
  press("pushbutton32");
  EXPECT_NE(prefs().findField("colormap")->str(), map);
  // Redefinir: a smaller polygon chooses fewer points.
  choosePolygon({{4, 3}, {20, 3}, {20, 27}, {4, 27}});
  EXPECT_LT(drawingState().seleccionados.size(), 62u);
  EXPECT_GT(drawingState().seleccionados.size(), 10u);
  press("pushbutton15");
  EXPECT_FALSE(visible(window()));
}

TEST_F(MdtWindowTest, LayoutOrderAndThePicturesOnTheWindowColour) {
  const hg::Handles kids = hg::allChildren(window());
  ASSERT_EQ(kids.size(), 41u);
  EXPECT_EQ(hg::get(kids.front(), "Tag").str(), "pushbutton15");
  EXPECT_EQ(hg::get(kids[38], "Tag").str(), "frame1");
  EXPECT_EQ(hg::get(kids[39], "Tag").str(), "popupmenu2");
  EXPECT_EQ(hg::get(kids[40], "Tag").str(), "text3");
  EXPECT_EQ(hg::get(control("slider1"), "Min").number(0), 1);
  EXPECT_EQ(hg::get(control("slider1"), "Max").number(0), 100);
  EXPECT_EQ(hg::get(control("popupmenu2"), "String").numel(), 6u);
  EXPECT_EQ(hg::get(control("pushbutton14"), "Callback").str(),
            "menumdt_export('pushbutton14_Callback',gcbo,[],guidata(gcbo))");
  const Value color = hg::get(window(), "Color");
  for (const char* tag : {"pushbutton13", "pushbutton32"}) {
    const Value picture = hg::get(control(tag), "CData");
    ASSERT_EQ(picture.dims().size(), 3u) << tag;
    EXPECT_NEAR(picture.number(0), color.number(0), 1.0 / 255) << tag;
  }
}

TEST_F(MdtWindowTest, CloseStoresThePlaceAndHidesBothWindowsShowingResetsNothing) {
  survey(40);
  open();
  chooseAll();
  draw(4);
  ASSERT_TRUE(visible(toolWindows().figuraMDT));
  press("pushbutton15");
  EXPECT_FALSE(visible(window()));
  EXPECT_FALSE(visible(toolWindows().figuraMDT));
  const Value* place = prefs().findField("POSmenuMDT");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->numel(), 4u);
  open();
  EXPECT_EQ(valueOf("popupmenu2"), 4);
  EXPECT_EQ(enabled("pushbutton12"), "on");
  EXPECT_TRUE(visible(toolWindows().figuraMDT));  // it holds a model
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
  survey(60);
  open();
  chooseAll();
  draw();
  auto mark = [] {
    Value r = record();
    Value zi = *r.findField("ZI");
    zi.numbers()[zi.numel() / 2] = -1e6;
    r.setField("ZI", zi);
    hg::setappdata(fig(), "MDT", r);
  };
  auto marked = [] {
    const Value zi = *record().findField("ZI");
    return std::find(zi.numbers().begin(), zi.numbers().end(), -1e6) != zi.numbers().end();
  };
  mark();
  draw();
  EXPECT_TRUE(marked());
  addHole({{15, 10}, {20, 11}, {18, 16}});
  open();
  draw();
  EXPECT_FALSE(marked());
  mark();
  choosePolygon({{2, 1}, {37, 2}, {36, 28}, {20, 20}, {3, 29}});
  draw();
  EXPECT_FALSE(marked());
  // The hole picked on its edge and deleted: it counts as gone, and the model covers its place.
  mark();
  pickAndDelete(17.5, 10.5);
  ASSERT_EQ(hg::get(terrainState().Agujeros.back(), "UserData").number(0), -2);
  open();
  draw();
  EXPECT_FALSE(marked());
  const Value zi = *record().findField("ZI");
  const Value vx = *record().findField("ValoresX"), vy = *record().findField("ValoresY");
  int covered = 0;
  for (std::size_t j = 0; j < vx.numel(); ++j)
    for (std::size_t i = 0; i < vy.numel(); ++i)
      if (std::abs(vx.number(j) - (X0 + 17.5)) < 0.6 && std::abs(vy.number(i) - (Y0 + 12)) < 0.6) {
        EXPECT_FALSE(std::isnan(zi.number(i + j * vy.numel())));
        ++covered;
      }
  EXPECT_GT(covered, 0);
}

// The contour window's calculation leaves a record made from the same data and method: the
// terrain window draws it as it is, without computing again.
TEST_F(MdtWindowTest, AContourCalculationsRecordWithTheSameInputsIsDrawnAsItIs) {
  survey(60);
  chooseContourData({{2, 1}, {37, 2}, {36, 28}, {3, 29}});
  const hg::Handle contours = toolWindows().cniv_fig;
  UserProgramTest::pick(contours, "popupmenu1", 1);
  user.in(contours).type("edit1", "812").type("edit2", "2").type("edit3", "830");
  user.press("pushbutton4").in(hg::kRoot).run();
  const Value r = record();
  ASSERT_TRUE(r.isStruct());
  ASSERT_TRUE(r.findField("origen"));
  EXPECT_FALSE(r.findField("ZIref"));
  closeContours();
  open();
  EXPECT_EQ(valueOf("popupmenu1"), 1);
  draw(5);
  EXPECT_TRUE(sameRecord(record(), r));
  EXPECT_EQ(*record().findField("origen"), *r.findField("origen"));
  EXPECT_FALSE(hg::allChildren(demax()).empty());
}

TEST_F(MdtWindowTest, KrigingWarnsWhileTheVariogramIsEstimated) {
  survey(50);
  open();
  chooseAll();
  pick("popupmenu1", 2);
  std::string shown;
  pressing("pushbutton14");
  answerMessage(shown);
  user.run();
  EXPECT_TRUE(shows(shown, "WARNlinajeEstimadoenVariograma"));
  EXPECT_EQ(record().findField("tipo")->number(0), 2);
  EXPECT_GT(terrainState().variograma.findField("Range")->number(0), 0);
  // Each kriging computation warns again while the variogram stays estimated.
  pick("popupmenu1", 3);
  draw();
  pick("popupmenu1", 2);
  shown.clear();
  pressing("pushbutton14");
  answerMessage(shown);
  user.run();
  EXPECT_TRUE(shows(shown, "WARNlinajeEstimadoenVariograma"));
}

// A variogram typed in the contour window is used without a word and kept.
TEST_F(MdtWindowTest, KrigingWithATypedVariogramSaysNothing) {
  survey(50);
  chooseContourData({{2, 1}, {37, 2}, {36, 28}, {3, 29}});
  const hg::Handle contours = toolWindows().cniv_fig;
  UserProgramTest::pick(contours, "popupmenu1", 2);
  const double exponential = 2;
  user.in(contours).press("radiobutton8").pick("popupmenu2", exponential);
  user.type("edit4", "11.5").type("edit5", "3.2").in(hg::kRoot).run();
  closeContours();
  open();
  EXPECT_EQ(valueOf("popupmenu1"), 2);
  draw();  // an unscripted dialog would fail the test
  EXPECT_EQ(user.pending(), 0u);
  ASSERT_TRUE(record().isStruct());
  EXPECT_EQ(record().findField("tipo")->number(0), 2);
  const Value& v = terrainState().variograma;
  EXPECT_EQ(v.findField("linaje")->str(), "specified");
  EXPECT_EQ(v.findField("model")->number(0), exponential);
  EXPECT_EQ(v.findField("Range")->number(0), 11.5);
}

// More points than kriging may take: the error names their count and nothing changes.
TEST_F(MdtWindowTest, KrigingRefusesTooManyPoints) {
  survey(40);
  open();
  chooseAll();
  draw();
  const Value before = record();
  ASSERT_TRUE(before.isStruct());
  // A dense grid survey of the same ground: 5959 more points, 6001 in all.
  std::vector<test::SurveyPoint> dense;
  for (int i = 0; i < 5959; ++i) {
    const double x = 5 + (i % 80) * 0.35 + (i % 7) * 0.004, y = 4 + (i / 80) * 0.27;
    dense.push_back({X0 + x, Y0 + y, height(x, y)});
  }
  importPoints(dense, "dense.csv");
  planView();
  chooseAll();
  ASSERT_EQ(drawingState().puntosDatoMDT.size(), 6001u);
  pick("popupmenu1", 2);
  std::string shown;
  pressing("pushbutton14");
  answerMessage(shown);
  user.run();
  EXPECT_NE(shown.find("6001"), std::string::npos) << shown;
  EXPECT_TRUE(sameRecord(record(), before));
  EXPECT_TRUE(terrainState().variograma.isEmpty());
}

// A data point picked and deleted in the plan leaves the chosen data incomplete: no model.
TEST_F(MdtWindowTest, ASoftDeletedDataPointCountsAsGone) {
  survey(30);
  open();
  chooseAll();
  pickAndDelete(17.2, 14.1);  // one of the twice-measured place's points
  const DataOwners data = drawingState().puntosDatoMDT.owners();
  ASSERT_TRUE(std::any_of(data.begin(), data.end(),
                          [](hg::Handle p) { return hg::get(p, "UserData").number(0) == -2; }));
  // The window stays open with Draw usable; opened again, it would have forgotten the data.
  ASSERT_TRUE(visible(window()));
  std::string shown;
  pressing("pushbutton14");
  answerMessage(shown);
  user.run();
  EXPECT_TRUE(shows(shown, "ERRORCNIVELNOPUNTOS"));
  EXPECT_TRUE(record().isEmpty());
}

TEST_F(MdtWindowTest, TheExaggerationFollowsTheAxesWithinTheSlidersRange) {
  survey(40);
  open();
  chooseAll();
  draw(5);
  const double v = valueOf("slider1");
  EXPECT_GE(v, 1);
  EXPECT_LE(v, 100);
  EXPECT_EQ(hg::get(demax(), "DataAspectRatio"), Value::row({v, v, 1}));
  // Heights spread far beyond the plan's size: the ratio would fall below 1 and stays at 1.
  user.menu("nuevo").press("Btn2").run();  // not saved
  survey(40, 7, 1e4);
  open();
  chooseAll();
  draw(5);
  EXPECT_EQ(valueOf("slider1"), 1);
  EXPECT_EQ(hg::get(demax(), "DataAspectRatio"), Value::row({1, 1, 1}));
}

TEST_F(MdtWindowTest, AViewWithoutDataWarnsAndKeepsTheEarlierRecord) {
  survey(40);
  open();
  chooseAll();
  draw();
  const Value before = record();
  // View › Zoom window onto a corner of the plan that holds no survey point.
  menu("zoomon");
  user.drag(kPlan, X0 + 35, Y0 + 26.5, X0 + 38, Y0 + 29).run();
  ASSERT_GT(hg::get(ax(), "XLim").number(0), X0 + 34);
  pick("popupmenu1", 1);  // another method: a computation
  std::string shown;
  pressing("pushbutton14");
  answerMessage(shown);
  user.run();
  EXPECT_TRUE(shows(shown, "WARNMDTVistaSinDatos"));
  EXPECT_TRUE(sameRecord(record(), before));
}

}  // namespace
}  // namespace calvian::terrain
