// The layer and reference pickers of the profile and volume windows, played by the user in the
// started program: layers made, renamed and hidden through the Layers menu, survey shots imported
// onto them, the data chosen by each window's polygon, and the pop-ups and radio buttons of both
// windows pressed. A last group runs the picker routine on its own data, for states no user
// reaches.
#include "profiles/pickers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/graphics/app_data.h"
#include "platform/graphics/events.h"
#include "profile_window_fixture.h"
#include "profiles/volume_window.h"
#include "state/drawing_state.h"
#include "state/program_state.h"
#include "state/shell_state.h"

namespace calvian::profiles {
namespace {

using test::PlanPoint;
using val::Value;
using Answers = std::function<void(hg::ScriptedUser&)>;
using Ring = std::vector<PlanPoint>;

// Layers Survey (1), Roads (2, the current layer), Ground (3) and Walls (4). The survey shots
// on Survey, imported last so that the data's first object lies on it; a few shots on Ground
// in an eastern strip; one shot on Walls. The profile window sends its profiles to Roads, the
// volume window its cut areas to Walls; the data were last chosen by the volume window.
class PickersTest : public test::ProfileWindowTest {
 protected:
  void SetUp() override {
    ProfileWindowTest::SetUp();
    if (HasFatalFailure()) return;
    renameLayer(1, "Survey");
    for (const char* name : {"Roads", "Ground", "Walls"})
      user.in(hg::kRoot).menu("agregarLayer").type("Edit1", name).press("OK").run();
    onLayer(3);
    importPoints(shots(groundStrip(), 7), "ground.csv");
    onLayer(4);
    wallShot_ = importPoints({shot(kWallShot)}, "walls.csv").front();
    onLayer(1);
    importPoints(shots(surveyArea(), 11), "survey.csv");
    onLayer(2);

    openWindow();
    chooseData(kEverything);
    choose("popupmenu3", 2, row(1));  // Roads
    menu("menuVolumenes");
    volumeData(kEverything);
    inVolume("popupmenu2", 2, row(4));  // Walls
    ASSERT_EQ(field("layerPerfiles"), 2);
    ASSERT_EQ(field("layerDesmonte"), 4);
    ASSERT_EQ(field("layer"), 2);
    ASSERT_EQ(layerOf(drawingState().puntosDatoMDT.owners().front()), 1);
  }
  void TearDown() override {
    registerPickerFollowUp("activoBotones", activoBotones);
    ProfileWindowTest::TearDown();
  }

  // Survey shots scattered over a curved slope, one taken twice.
  static Ring surveyArea() {
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> u(0, 1);
    Ring out;
    for (int i = 0; i < 13; ++i) {
      const double a = u(rng), b = u(rng);
      out.push_back({4.3 + 52.7 * a + 6.1 * b, 3.8 + 41.9 * b + 4.4 * a * a});
    }
    out.push_back(out[4]);
    return out;
  }
  static Ring groundStrip() {
    return {{73.6, 9.2}, {88.1, 14.7}, {79.4, 31.3}, {93.2, 38.9}, {76.8, 44.1}};
  }
  test::SurveyPoint shot(PlanPoint p) const { return {X0 + p.x, Y0 + p.y, terrain(p.x, p.y)}; }
  std::vector<test::SurveyPoint> shots(const Ring& at, double lift) const {
    std::vector<test::SurveyPoint> out;
    for (const PlanPoint& p : at) out.push_back({X0 + p.x, Y0 + p.y, terrain(p.x, p.y) + lift});
    return out;
  }

  // The current layer chosen in the main window's layer pop-up.
  void onLayer(double k) { user.in(fig()).pick("PopUpDeCapas", k).in(hg::kRoot).run(); }
  // Layers › Rename a layer.
  void renameLayer(double k, const std::string& name) {
    user.in(hg::kRoot)
        .menu("renombrarLayer")
        .pick("listbox", k)
        .press("ok_btn")
        .type("Edit1", name)
        .press("OK")
        .run();
  }
  // Layers › Show and hide: the row of this layer pressed, then OK.
  void toggleLayerShown(const std::string& name) {
    user.in(hg::kRoot).menu("mostrarLayers");
    user.pressLabelled(name);
    user.press("ok_btn").run();
  }

  // The volume window and its controls.
  static hg::Handle vol() { return toolWindows().vol_fig; }
  static hg::Handle volControl(const char* tag) { return dialogs::GuiHandles::of(vol())[tag]; }
  void inVolume(const char* tag, double entry, const Answers& answers = {}) {
    user.in(vol()).pick(tag, entry).in(hg::kRoot);
    if (answers) answers(user);
    user.run();
  }
  void volumeData(const Ring& ring) {
    user.in(vol()).press("pushbutton1").in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
      user.click("QUELVARAXES", X0 + ring[i].x, Y0 + ring[i].y);
    user.click("QUELVARAXES", X0 + ring.back().x, Y0 + ring.back().y, hg::MouseButton::Right)
        .press("OKButton")
        .run();
  }
  // A radio button of a window set to `on` by pressing it when it is not.
  void switchTo(hg::Handle window, const char* tag, bool on) {
    const hg::Handle radio = dialogs::GuiHandles::of(window)[tag];
    if ((hg::get(radio, "Value").number(0) == 1) != on) press(window, tag);
    ASSERT_EQ(hg::get(radio, "Value").number(0) == 1, on) << tag;
  }
  void referencesOn() {
    switchTo(window(), "radiobutton4", true);
    switchTo(vol(), "radiobutton3", true);
  }

  // A pop-up of one of the two windows; a member and the window holding its pop-up.
  struct Picker {
    const PickerMember* member;
    bool inVolumeWindow;
    hg::Handle window() const { return inVolumeWindow ? vol() : ProfileWindowTest::window(); }
    hg::Handle popup() const { return dialogs::GuiHandles::of(window())[member->popupTag]; }
  };
  static constexpr Picker kProfileLayer{&kProfileLayerPicker, false};
  static constexpr Picker kVolumeLayer{&kVolumeLayerPicker, true};
  static constexpr Picker kProfileReference{&kProfileReferencePicker, false};
  static constexpr Picker kVolumeReference{&kVolumeReferencePicker, true};

  void use(const Picker& p, double entry, const Answers& answers = {}) {
    user.in(p.window()).pick(p.member->popupTag, entry).in(hg::kRoot);
    if (answers) answers(user);
    user.run();
  }
  // A level typed in a reference picker.
  void typeLevel(const Picker& p, const std::string& z) {
    use(p, 2, [&](hg::ScriptedUser& u) { u.type("Edit1", z).press("OK"); });
  }
  static std::string first(const Picker& p) {
    return hg::get(p.popup(), "String").cellTexts().front();
  }
  static double value(const Picker& p) { return hg::get(p.popup(), "Value").number(0); }

  // Answers: a row of the list dialog, or a name in the input dialog.
  static Answers row(double k) {
    return [k](hg::ScriptedUser& u) { u.pick("listbox", k).press("ok_btn"); };
  }
  static Answers named(const std::string& name) {
    return [name](hg::ScriptedUser& u) { u.type("Edit1", name).press("OK"); };
  }
  // What the next dialog shows, its lines joined by blanks, then its OK.
  static Answers look(std::string& into) {
    return [&into](hg::ScriptedUser& u) {
      u.then("look", [&into] {
         into = test::shownTexts();
         std::replace(into.begin(), into.end(), '\n', ' ');
       }).press("OKButton");
    };
  }
  // The rows the next list dialog offers, then this answer to it.
  static Answers rows(std::vector<std::string>& into, const Answers& then) {
    return [&into, then](hg::ScriptedUser& u) {
      u.then("rows", [&into] {
        into = hg::get(hg::findall(hg::kRoot, hg::Query().tag("listbox")).front(), "String")
                   .cellTexts();
      });
      then(u);
    };
  }

  static double field(const char* name) {
    const Value* v = shellState().valoresPorDefecto.findField(name);
    return v && v->numel() == 1 ? v->number(0) : -1;
  }
  static bool fieldEmpty(const char* name) {
    const Value* v = shellState().valoresPorDefecto.findField(name);
    return v && v->isEmpty();
  }
  static std::vector<std::string> layers() { return hg::getappdata(fig(), "layers").cellTexts(); }
  static std::string layerName(double k) {
    const auto names = layers();
    return k >= 1 && k <= static_cast<double>(names.size()) ? names[static_cast<std::size_t>(k) - 1]
                                                            : std::string("?");
  }
  static double layerOf(hg::Handle h) { return hg::get(h, "UserData").number(0); }

  static constexpr PlanPoint kWallShot{38.7, 55.3};
  const Ring kEverything{{-3.1, -2.4}, {101.7, -4.9}, {99.2, 63.3}, {-5.6, 61.8}};
  const Ring kGroundOnly{{68.3, 3.7}, {99.6, 2.1}, {98.4, 49.8}, {67.1, 51.2}};
  hg::Handle wallShot_ = 0;
};

TEST_F(PickersTest, EntryOneShowsOrResetsTheChoiceByMember) {
  referencesOn();
  typeLevel(kProfileReference, "7");
  use(kProfileLayer, 1);
  EXPECT_EQ(field("layerPerfiles"), 2);
  EXPECT_EQ(first(kProfileLayer), "Roads");
  use(kVolumeLayer, 1);  // back to the drawing layer
  EXPECT_EQ(field("layerDesmonte"), 2);
  EXPECT_EQ(first(kVolumeLayer), "Roads");
  use(kProfileReference, 1);
  EXPECT_EQ(field("NivelDeReferencia"), 7);
  use(kVolumeReference, 1);
  EXPECT_EQ(field("NivelDeReferencia"), 0);
  EXPECT_TRUE(fieldEmpty("superficieDeReferencia"));
  EXPECT_EQ(first(kVolumeReference), textoValue("NivelReferencia").cellTexts().front());
}

TEST_F(PickersTest, LayerPickersOfferTheirLayersAndTakeTheChosenRow) {
  struct Case {
    Picker picker;
    const char* field;
    std::vector<std::string> offered;
  };
  const Case cases[] = {{kProfileLayer, "layerPerfiles", {"Roads", "Ground", "Walls"}},
                        {kVolumeLayer, "layerDesmonte", {"Survey", "Roads", "Ground", "Walls"}}};
  for (const Case& c : cases) {
    std::vector<std::string> offered;
    use(c.picker, 2, rows(offered, row(3)));
    EXPECT_EQ(offered, c.offered) << c.field;
    const std::string third = c.offered[2];
    EXPECT_EQ(first(c.picker), third);
    EXPECT_EQ(layerName(field(c.field)), third);
    EXPECT_EQ(value(c.picker), 1);
  }
}

TEST_F(PickersTest, CancelledLayerChoiceFollowsEntryOneOnlyWhileItNamesOneLayer) {
  use(kProfileLayer, 2, row(2));  // Ground
  EXPECT_EQ(field("layerPerfiles"), 3);
  // Ground renamed Soil and Walls renamed Ground: cancelled, the field follows entry 1's name.
  renameLayer(3, "Soil");
  renameLayer(4, "Ground");
  use(kProfileLayer, 2, [](hg::ScriptedUser& u) { u.press("cancel_btn"); });
  EXPECT_EQ(field("layerPerfiles"), 4);
  EXPECT_EQ(value(kProfileLayer), 1);
  // No layer is named Ground any more: the field stays as it was.
  renameLayer(4, "Walls");
  use(kProfileLayer, 3, [](hg::ScriptedUser& u) { u.press("Cancel"); });
  EXPECT_EQ(field("layerPerfiles"), 4);
  EXPECT_EQ(first(kProfileLayer), "Ground");
  EXPECT_EQ(value(kProfileLayer), 1);
}

TEST_F(PickersTest, NewLayerIsAppendedVisibleOrAnExistingOneIsTakenWithAWarning) {
  toggleLayerShown("Ground");
  ASSERT_EQ(programState().layersVisibles, (std::vector<double>{1, 1, 0, 1}));
  const hg::Handle mainPopUp = hg::findall(fig(), hg::Query().tag("PopUpDeCapas")).front();
  const double mainValue = hg::get(mainPopUp, "Value").number(0);
  use(kVolumeLayer, 3, named("Cut areas"));
  EXPECT_EQ(field("layerDesmonte"), 5);
  EXPECT_EQ(first(kVolumeLayer), "Cut areas");
  ASSERT_EQ(programState().layersVisibles.size(), 5u);
  EXPECT_EQ(programState().layersVisibles[4], 1);
  EXPECT_EQ(programState().layersVisibles[2], 0);
  EXPECT_EQ(hg::get(mainPopUp, "String").cellTexts().back(), "Cut areas");
  EXPECT_EQ(hg::get(mainPopUp, "Value").number(0), mainValue);

  for (const Picker& p : {kProfileLayer, kVolumeLayer}) {
    std::string shown;
    use(p, 3, [&](hg::ScriptedUser& u) {
      named("Ground")(u);
      look(shown)(u);
    });
    // Both windows say what happened: the name is taken (and that layer is taken instead).
    EXPECT_NE(shown.find(texto("ERRORNombreRepetido")), std::string::npos) << p.member->refusedKey;
    EXPECT_EQ(shown.find(texto("ERRORRequiereCapaDiferente")), std::string::npos);
    EXPECT_EQ(field(p.member->layerField), 3);
    EXPECT_EQ(first(p), "Ground");
    EXPECT_EQ(layers().size(), 5u);
  }
}

TEST_F(PickersTest, TypedLevelsAsATable) {
  struct Case {
    Picker picker;
    const char* typed;  // nullptr: Cancel
    double level;       // -1: the previous reference, 7.5
    const char* entryOne;
    bool error;
  };
  const Case cases[] = {
      {kProfileReference, "12.5", 12.5, "Zref = 12.5", false},
      {kVolumeReference, " 1e2", 100, "Zref =  1e2", false},
      {kProfileReference, nullptr, -1, "Zref = 7.5", false},
      {kVolumeReference, nullptr, 0, "Zref = 0.0", false},
      {kProfileReference, "abc", -1, "Zref = 7.5", true},
      {kVolumeReference, "12,5", -1, "Zref = 7.5", true},
      {kVolumeReference, "", -1, "Zref = 7.5", true},
  };
  referencesOn();
  for (const Case& c : cases) {
    typeLevel(c.picker, "7.5");
    std::string shown;
    use(c.picker, 2, [&](hg::ScriptedUser& u) {
      if (c.typed)
        named(c.typed)(u);
      else
        u.press("Cancel");
      if (c.error) look(shown)(u);
    });
    const std::string label = c.typed ? c.typed : "cancel";
    EXPECT_EQ(field("NivelDeReferencia"), c.level == -1 ? 7.5 : c.level) << label;
    EXPECT_EQ(first(c.picker), c.entryOne) << label;
    EXPECT_EQ(value(c.picker), 1) << label;
    EXPECT_EQ(shown.find(texto("ERRORNivelNoNumerico")) != std::string::npos, c.error) << label;
  }
}

TEST_F(PickersTest, SurfacePickersLeaveOutTheirDataLayers) {
  // The volume picker leaves out every layer of the data, but not that of a data shot since
  // deleted; the profile picker only the layer of the first data object.
  struct Case {
    Picker picker;
    std::function<void()> before;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {kVolumeReference, [&] { deleteAt(kWallShot, user), user.run(); }, {"Roads", "Walls"}},
      {kProfileReference, [&] { chooseData(kEverything); }, {"Roads", "Ground", "Walls"}}};
  referencesOn();
  for (const Case& c : cases) {
    c.before();
    typeLevel(c.picker, "3");
    std::vector<std::string> offered;
    use(c.picker, 3, rows(offered, row(2)));
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(layerName(field("superficieDeReferencia")), c.offered[1]);
    EXPECT_TRUE(fieldEmpty("NivelDeReferencia"));
    EXPECT_EQ(first(c.picker), c.offered[1]);
  }
  EXPECT_EQ(hg::get(wallShot_, "UserData").number(0), -2) << "the shot was not deleted";
}

TEST_F(PickersTest, SurfaceWithEveryLayerInTheDataShowsTheErrorInsteadOfAnEmptyList) {
  // A shot on Roads too: every layer holds data.
  onLayer(2);
  importPoints({shot({27.9, 51.6})}, "road shot.csv");
  volumeData(kEverything);
  switchTo(vol(), "radiobutton3", true);
  typeLevel(kVolumeReference, "5.5");
  std::string shown;
  use(kVolumeReference, 3, look(shown));
  EXPECT_NE(shown.find(texto("ERRORNombreRepetido")), std::string::npos);
  EXPECT_EQ(value(kVolumeReference), 1);
  EXPECT_EQ(field("NivelDeReferencia"), 5.5);
  EXPECT_EQ(first(kVolumeReference), "Zref = 5.5");

  // A new job holds one layer, the data's: the profile layer picker has nothing to offer.
  user.in(hg::kRoot).menu("nuevo").press("Btn2").run();  // the changes not saved
  importPoints(shots(surveyArea(), 0), "survey again.csv");
  chooseData(kEverything);
  ASSERT_EQ(layers().size(), 1u);
  shown.clear();
  use(kProfileLayer, 2, look(shown));
  // The refusal says that no other layer is there, not that a name is taken.
  EXPECT_NE(shown.find(texto("ERRORRequiereCapaDiferente")), std::string::npos);
  EXPECT_EQ(shown.find(texto("ERRORNombreRepetido")), std::string::npos);
  EXPECT_EQ(value(kProfileLayer), 1);
  EXPECT_EQ(field("layerPerfiles"), 1);
}

TEST_F(PickersTest, VolumeSurfaceOnTheDataLayerFallsBackToLevelZero) {
  // A surface chosen while the data lay on Ground only, then the data chosen again with a
  // survey shot first.
  volumeData(kGroundOnly);
  ASSERT_EQ(layerOf(drawingState().puntosDatoMDT.owners().front()), 3);
  referencesOn();
  use(kVolumeReference, 3, row(1));  // Survey
  ASSERT_EQ(field("superficieDeReferencia"), 1);
  volumeData(kEverything);
  ASSERT_EQ(layerOf(drawingState().puntosDatoMDT.owners().front()), 1);
  // The profile picker does not check.
  use(kProfileReference, 3, [](hg::ScriptedUser& u) { u.press("cancel_btn"); });
  EXPECT_EQ(field("superficieDeReferencia"), 1);
  std::string shown;
  use(kVolumeReference, 3, [&](hg::ScriptedUser& u) {
    u.press("cancel_btn");
    look(shown)(u);
  });
  EXPECT_NE(shown.find(texto("ERRORmismaCapa")), std::string::npos);
  EXPECT_EQ(field("NivelDeReferencia"), 0);
  EXPECT_TRUE(fieldEmpty("superficieDeReferencia"));
  EXPECT_EQ(first(kVolumeReference), textoValue("NivelReferencia").cellTexts().front());
}

TEST_F(PickersTest, VolumeLayerPickerRunsItsFollowUpAfterEveryCall) {
  int runs = 0;
  registerPickerFollowUp("activoBotones", [&](const dialogs::GuiHandles& h) {
    EXPECT_TRUE(h.has("popupmenu2"));
    ++runs;
    activoBotones(h);
  });
  use(kVolumeLayer, 1);
  use(kVolumeLayer, 2, [](hg::ScriptedUser& u) { u.press("cancel_btn"); });
  use(kVolumeLayer, 3, [](hg::ScriptedUser& u) { u.press("Cancel"); });
  use(kProfileLayer, 1);
  EXPECT_EQ(runs, 3);
}

TEST_F(PickersTest, RadioButtonsEnableTheReferencePickersAndKeepTheReference) {
  switchTo(window(), "radiobutton4", true);
  typeLevel(kProfileReference, "4");
  for (const Picker& p : {kProfileReference, kVolumeReference}) {
    const char* radio = p.inVolumeWindow ? "radiobutton3" : "radiobutton4";
    switchTo(p.window(), radio, true);
    EXPECT_TRUE(enabled(p.popup())) << radio;
    switchTo(p.window(), radio, false);
    EXPECT_FALSE(enabled(p.popup())) << radio;
  }
  EXPECT_EQ(field("NivelDeReferencia"), 4);
}

// The picker routine on a pop-up of its own, for what the windows never let a user reach: data
// objects without a layer number, two layers of one name (the Layers menu refuses a taken
// name), and an entry past the pop-up's three.
class PickerRoutineTest : public test::UserProgramTest {
 protected:
  ~PickerRoutineTest() override {
    drawingState().puntosDatoMDT.clear();
    registerPickerFollowUp("activoBotones", activoBotones);
  }
  void SetUp() override {
    UserProgramTest::SetUp();
    record_ = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    for (const char* tag : {"popupmenu2", "popupmenu3", "popupmenu4"})
      hg::create(hg::Type::Uicontrol, record_,
                 {{"Style", "popupmenu"}, {"Tag", tag}, {"String", textoValue("LAYERDonde")}});
    dialogs::GuiHandles::collect(record_).store(record_);
    hg::setappdata(fig(), "layers", Value::cellOfTexts({"Roads", "Roads", "Soil", "Walls"}));
    prefs().setField("layer", Value(1.0));
    prefs().setField("layerDesmonte", Value(4.0));
    std::vector<DataRow> rows;
    for (double layer : {3.0, 1.0})
      rows.push_back({431262.4 + layer, 6182471.3, 211.9,
                      hg::create(hg::Type::Line, ax(),
                                 {{"XData", Value(431262.4 + layer)},
                                  {"YData", Value(6182471.3)},
                                  {"ZData", Value(211.9)},
                                  {"UserData", Value(layer)}})});
    drawingState().puntosDatoMDT = DataRows(std::move(rows));
  }
  static Value& prefs() { return shellState().valoresPorDefecto; }
  dialogs::GuiHandles handles() const { return dialogs::GuiHandles::of(record_); }
  void choose(const PickerMember& m, double entry) {
    hg::set(handles()[m.popupTag], "Value", Value(entry));
    runPicker(m, handles());
  }
  double field(const char* name) const { return prefs().field(name).number(0); }
  static std::size_t layerCount() { return hg::getappdata(fig(), "layers").numel(); }

  hg::Handle record_ = 0;
};

TEST_F(PickerRoutineTest, ANameTwoLayersBearLeavesTheLayerField) {
  std::string shown;
  user.type("Edit1", "Roads").press("OK").then("look", [&] { shown = test::shownTexts(); });
  user.press("OKButton");
  choose(kVolumeLayerPicker, 3);
  EXPECT_NE(shown.find(texto("ERRORNombreRepetido")), std::string::npos);
  EXPECT_EQ(field("layerDesmonte"), 4);
  EXPECT_EQ(layerCount(), 4u);
  // Cancelled while entry 1 names both: the field stays too.
  user.press("cancel_btn");
  choose(kVolumeLayerPicker, 2);
  EXPECT_EQ(field("layerDesmonte"), 4);
}

TEST_F(PickerRoutineTest, DataWithoutALayerNumberLeaveNothingOutAndTheSurfaceIsRefused) {
  for (hg::Handle h : drawingState().puntosDatoMDT.owners()) hg::set(h, "UserData", Value("x"));
  std::string shown;
  user.then("look",
            [&] {
              shown = test::shownTexts();
              std::replace(shown.begin(), shown.end(), '\n', ' ');
            })
      .press("OKButton");
  choose(kProfileReferencePicker, 3);
  EXPECT_NE(shown.find(texto("ERRORRequiereCapaDiferente")), std::string::npos);
  EXPECT_EQ(hg::get(handles()["popupmenu2"], "Value").number(0), 3);
}

TEST_F(PickerRoutineTest, AnEntryPastTheThirdDoesNothingButTheFollowUpRuns) {
  int runs = 0;
  registerPickerFollowUp("activoBotones", [&](const dialogs::GuiHandles&) { ++runs; });
  const Value before = hg::get(handles()["popupmenu2"], "String");
  choose(kVolumeLayerPicker, 4);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(field("layerDesmonte"), 4);
  EXPECT_EQ(hg::get(handles()["popupmenu2"], "String"), before);
}

}  // namespace
}  // namespace calvian::profiles
