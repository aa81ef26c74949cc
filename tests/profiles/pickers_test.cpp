// The layer and reference pickers of the profile and volume windows, on stand-in windows that
// carry the pop-ups and radio buttons, in the started program with survey data points.
#include "profiles/pickers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "selection_fixture.h"
#include "shown_texts.h"
#include "state/drawing_state.h"
#include "state/texts.h"

namespace calvian::profiles {
namespace {

using val::Value;

class PickersTest : public test::SelectionTest {
 protected:
  PickersTest() {
    hg::setappdata(fig(), "layers", Value::cellOfTexts({"Survey", "Roads", "Ground", "Walls"}));
    programState().layersVisibles = {1, 1, 0, 1};
    prefs().setField("layer", Value(2.0));
    prefs().setField("layerPerfiles", Value(2.0));
    prefs().setField("layerDesmonte", Value(4.0));
    prefs().setField("NivelDeReferencia", Value(0.0));
    prefs().setField("superficieDeReferencia", Value::empty());
    // Data points on layers 1 and 3, the first on layer 1, one soft-deleted on layer 4.
    hg::Handles pts;
    const double at[][3] = {{3.1, 4.7, 12.2}, {17.9, 2.3, 14.0}, {9.4, 21.5, 11.7}};
    for (const auto& p : at) pts.push_back(point(p[0], p[1], p[2]));
    hg::set(pts[0], "UserData", Value(1.0));
    hg::set(pts[1], "UserData", Value(3.0));
    hg::set(pts[2], "UserData", Value(1.0));
    const hg::Handle gone = point(5.5, 5.5, 13.0);
    hg::set(gone, {{"UserData", Value(-2.0)}, {"Visible", "off"}});
    pts.push_back(gone);
    drawingState().puntosDatoMDT = pts;

    window_ = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    for (const char* tag : {"popupmenu2", "popupmenu3", "popupmenu4"})
      hg::create(hg::Type::Uicontrol, window_,
                 {{"Style", "popupmenu"}, {"Tag", tag}, {"String", textoValue("LAYERDonde")}});
    for (const char* tag : {"radiobutton3", "radiobutton4"})
      hg::create(hg::Type::Uicontrol, window_, {{"Style", "radiobutton"}, {"Tag", tag}});
    dialogs::GuiHandles::collect(window_).store(window_);
  }
  ~PickersTest() override {
    drawingState().puntosDatoMDT.clear();
    registerPickerFollowUp("activoBotones", {});
  }

  dialogs::GuiHandles handles() const { return dialogs::GuiHandles::of(window_); }
  hg::Handle popup(const PickerMember& m) const { return handles()[m.popupTag]; }
  void choose(const PickerMember& m, double entry) {
    hg::set(popup(m), "Value", Value(entry));
    runPicker(m, handles());
  }
  std::string first(const PickerMember& m) const {
    return hg::get(popup(m), "String").cellTexts().front();
  }
  double value(const PickerMember& m) const { return hg::get(popup(m), "Value").number(0); }
  double field(const char* name) {
    const Value* v = prefs().findField(name);
    return v && v->numel() == 1 ? v->number(0) : -1;
  }
  bool fieldEmpty(const char* name) {
    const Value* v = prefs().findField(name);
    return v && v->isEmpty();
  }
  std::string layerName(double k) const {
    const auto names = hg::getappdata(fig(), "layers").cellTexts();
    return k >= 1 && k <= static_cast<double>(names.size()) ? names[static_cast<std::size_t>(k) - 1]
                                                            : std::string("?");
  }
  // Scripts a look at what the next dialog shows, its lines joined by blanks.
  void look(std::string& into) {
    user.then("look", [&into] {
      into = test::shownTexts();
      std::replace(into.begin(), into.end(), '\n', ' ');
    });
  }
  // Scripts a look at the rows the next list dialog offers.
  void rows(std::vector<std::string>& into) {
    user.then("rows", [&into] {
      into =
          hg::get(hg::findall(hg::kRoot, hg::Query().tag("listbox")).front(), "String").cellTexts();
    });
  }

  hg::Handle window_ = 0;
};

TEST_F(PickersTest, EntryOneShowsOrResetsTheChoiceByMember) {
  prefs().setField("NivelDeReferencia", Value(7.0));
  choose(kProfileLayerPicker, 1);
  EXPECT_EQ(field("layerPerfiles"), 2);
  EXPECT_EQ(first(kProfileLayerPicker), "Roads");
  choose(kVolumeLayerPicker, 1);  // back to the drawing layer
  EXPECT_EQ(field("layerDesmonte"), 2);
  EXPECT_EQ(first(kVolumeLayerPicker), "Roads");
  choose(kProfileReferencePicker, 1);
  EXPECT_EQ(field("NivelDeReferencia"), 7);
  choose(kVolumeReferencePicker, 1);
  EXPECT_EQ(field("NivelDeReferencia"), 0);
  EXPECT_TRUE(fieldEmpty("superficieDeReferencia"));
  EXPECT_EQ(first(kVolumeReferencePicker), textoValue("NivelReferencia").cellTexts().front());
}

TEST_F(PickersTest, LayerPickersOfferTheirLayersAndTakeTheChosenRow) {
  struct Case {
    const PickerMember* member;
    const char* field;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {&kProfileLayerPicker, "layerPerfiles", {"Roads", "Ground", "Walls"}},
      {&kVolumeLayerPicker, "layerDesmonte", {"Survey", "Roads", "Ground", "Walls"}}};
  for (const Case& c : cases) {
    std::vector<std::string> offered;
    rows(offered);
    user.pick("listbox", 3).press("ok_btn");
    choose(*c.member, 2);
    EXPECT_EQ(offered, c.offered) << c.field;
    const std::string third = c.offered[2];
    EXPECT_EQ(first(*c.member), third);
    EXPECT_EQ(layerName(field(c.field)), third);
    EXPECT_EQ(value(*c.member), 1);
  }
}

TEST_F(PickersTest, CancelledLayerChoiceFollowsEntryOneOnlyWhileItNamesOneLayer) {
  user.pick("listbox", 2).press("ok_btn");
  choose(kProfileLayerPicker, 2);  // Ground
  EXPECT_EQ(field("layerPerfiles"), 3);
  // Cancelled: entry 1 names Ground, which is layer 3.
  prefs().setField("layerPerfiles", Value(4.0));
  user.press("cancel_btn");
  choose(kProfileLayerPicker, 2);
  EXPECT_EQ(field("layerPerfiles"), 3);
  // Ground renamed, then two layers named Roads: the field stays as it was.
  prefs().setField("layerPerfiles", Value(4.0));
  hg::setappdata(fig(), "layers", Value::cellOfTexts({"Survey", "Roads", "Soil", "Walls"}));
  user.press("Cancel");
  choose(kProfileLayerPicker, 3);
  EXPECT_EQ(field("layerPerfiles"), 4);
  EXPECT_EQ(first(kProfileLayerPicker), "Ground");
  hg::setappdata(fig(), "layers", Value::cellOfTexts({"Roads", "Roads", "Soil", "Walls"}));
  user.type("Edit1", "Roads").press("OK").press("OKButton");
  choose(kVolumeLayerPicker, 3);
  EXPECT_EQ(field("layerDesmonte"), 4);
}

TEST_F(PickersTest, NewLayerIsAppendedVisibleOrAnExistingOneIsTakenWithAWarning) {
  const hg::Handle mainPopUp = hg::findall(fig(), hg::Query().tag("PopUpDeCapas")).front();
  const Value mainValue = hg::get(mainPopUp, "Value");
  user.type("Edit1", "Cut areas").press("OK");
  choose(kVolumeLayerPicker, 3);
  EXPECT_EQ(field("layerDesmonte"), 5);
  EXPECT_EQ(first(kVolumeLayerPicker), "Cut areas");
  ASSERT_EQ(programState().layersVisibles.size(), 5u);
  EXPECT_EQ(programState().layersVisibles[4], 1);
  EXPECT_EQ(programState().layersVisibles[2], 0);
  EXPECT_EQ(hg::get(mainPopUp, "String").cellTexts().back(), "Cut areas");
  EXPECT_EQ(hg::get(mainPopUp, "Value").number(0), mainValue.number(0));

  for (const PickerMember* m : {&kProfileLayerPicker, &kVolumeLayerPicker}) {
    std::string shown;
    user.type("Edit1", "Ground").press("OK");
    look(shown);
    user.press("OKButton");
    choose(*m, 3);
    EXPECT_NE(shown.find(texto(m->refusedKey)), std::string::npos) << m->refusedKey;
    EXPECT_EQ(field(m->layerField), 3);
    EXPECT_EQ(hg::getappdata(fig(), "layers").numel(), 5u);
  }
}

TEST_F(PickersTest, TypedLevelsAsATable) {
  struct Case {
    const PickerMember* member;
    const char* typed;  // nullptr: Cancel
    double level;       // -1: the previous reference, 7.5
    const char* entryOne;
    bool error;
  };
  const Case cases[] = {
      {&kProfileReferencePicker, "12.5", 12.5, "Zref = 12.5", false},
      {&kVolumeReferencePicker, " 1e2", 100, "Zref =  1e2", false},
      {&kProfileReferencePicker, nullptr, -1, "previous", false},
      {&kVolumeReferencePicker, nullptr, 0, "Zref = 0.0", false},
      {&kProfileReferencePicker, "abc", -1, "previous", true},
      {&kVolumeReferencePicker, "12,5", -1, "previous", true},
      {&kVolumeReferencePicker, "", -1, "previous", true},
  };
  for (const Case& c : cases) {
    prefs().setField("NivelDeReferencia", Value(7.5));
    hg::set(popup(*c.member), "String", Value::cellOfTexts({"previous", "a", "b"}));
    std::string shown;
    if (c.typed)
      user.type("Edit1", c.typed).press("OK");
    else
      user.press("Cancel");
    if (c.error) {
      look(shown);
      user.press("OKButton");
    }
    choose(*c.member, 2);
    const std::string label = c.typed ? c.typed : "cancel";
    EXPECT_EQ(field("NivelDeReferencia"), c.level == -1 ? 7.5 : c.level) << label;
    EXPECT_EQ(first(*c.member), c.entryOne) << label;
    EXPECT_EQ(value(*c.member), 1) << label;
    EXPECT_EQ(shown.find(texto("ERRORNivelNoNumerico")) != std::string::npos, c.error) << label;
  }
}

TEST_F(PickersTest, SurfacePickersLeaveOutTheirDataLayers) {
  struct Case {
    const PickerMember* member;
    std::vector<std::string> offered;
  };
  const Case cases[] = {{&kProfileReferencePicker, {"Roads", "Ground", "Walls"}},
                        {&kVolumeReferencePicker, {"Roads", "Walls"}}};
  for (const Case& c : cases) {
    prefs().setField("NivelDeReferencia", Value(3.0));
    std::vector<std::string> offered;
    rows(offered);
    user.pick("listbox", 2).press("ok_btn");
    choose(*c.member, 3);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(layerName(field("superficieDeReferencia")), c.offered[1]);
    EXPECT_TRUE(fieldEmpty("NivelDeReferencia"));
    EXPECT_EQ(first(*c.member), c.offered[1]);
  }
}

TEST_F(PickersTest, SurfaceWithNothingToOfferShowsTheErrorInsteadOfAnEmptyList) {
  // Data without a layer number: nothing to leave out, the Part's refusal.
  for (hg::Handle h : drawingState().puntosDatoMDT) hg::set(h, "UserData", Value("x"));
  std::string shown;
  look(shown);
  user.press("OKButton");
  choose(kProfileReferencePicker, 3);
  EXPECT_NE(shown.find(texto("ERRORRequiereCapaDiferente")), std::string::npos);
  EXPECT_EQ(value(kProfileReferencePicker), 3);
  // Every layer holds data: the error, the pop-up back on entry 1, the reference unchanged.
  hg::setappdata(fig(), "layers", Value::cellOfTexts({"Survey", "Roads", "Ground"}));
  hg::set(drawingState().puntosDatoMDT[0], "UserData", Value(1.0));
  hg::set(drawingState().puntosDatoMDT[1], "UserData", Value(2.0));
  hg::set(drawingState().puntosDatoMDT[2], "UserData", Value(3.0));
  shown.clear();
  look(shown);
  user.press("OKButton");
  choose(kVolumeReferencePicker, 3);
  EXPECT_NE(shown.find(texto("ERRORNombreRepetido")), std::string::npos);
  EXPECT_EQ(value(kVolumeReferencePicker), 1);
  EXPECT_EQ(field("NivelDeReferencia"), 0);
  // The profile layer picker with only the data layer to offer.
  hg::setappdata(fig(), "layers", Value::cellOfTexts({"Survey"}));
  shown.clear();
  look(shown);
  user.press("OKButton");
  choose(kProfileLayerPicker, 2);
  EXPECT_NE(shown.find(texto("ERRORRequiereCapaDiferente")), std::string::npos);
  EXPECT_EQ(value(kProfileLayerPicker), 1);
}

TEST_F(PickersTest, VolumeSurfaceOnTheDataLayerFallsBackToLevelZero) {
  // A surface chosen earlier, before the data points were chosen again on its layer.
  prefs().setField("NivelDeReferencia", Value::empty());
  prefs().setField("superficieDeReferencia", Value(1.0));
  std::string shown;
  user.press("cancel_btn");
  look(shown);
  user.press("OKButton");
  choose(kVolumeReferencePicker, 3);
  EXPECT_NE(shown.find(texto("ERRORmismaCapa")), std::string::npos);
  EXPECT_EQ(field("NivelDeReferencia"), 0);
  EXPECT_TRUE(fieldEmpty("superficieDeReferencia"));
  // The profile picker does not check.
  prefs().setField("superficieDeReferencia", Value(1.0));
  user.press("cancel_btn");
  choose(kProfileReferencePicker, 3);
  EXPECT_EQ(field("superficieDeReferencia"), 1);
}

TEST_F(PickersTest, VolumeLayerPickerRunsItsFollowUpAfterEveryCall) {
  int runs = 0;
  registerPickerFollowUp("activoBotones", [&](const dialogs::GuiHandles& h) {
    EXPECT_TRUE(h.has("popupmenu2"));
    ++runs;
  });
  choose(kVolumeLayerPicker, 1);
  user.press("cancel_btn");
  choose(kVolumeLayerPicker, 2);
  choose(kVolumeLayerPicker, 4);
  choose(kProfileLayerPicker, 1);
  EXPECT_EQ(runs, 3);
}

TEST_F(PickersTest, RadioButtonsEnableTheReferencePickersAndKeepTheReference) {
  prefs().setField("NivelDeReferencia", Value(4.0));
  for (auto [radio, pop] :
       {std::pair{"radiobutton4", "popupmenu2"}, std::pair{"radiobutton3", "popupmenu4"}}) {
    hg::set(handles()[radio], "Value", Value(1.0));
    radioEnablesPicker(handles(), radio, pop);
    EXPECT_EQ(hg::get(handles()[pop], "Enable").str(), "on");
    hg::set(handles()[radio], "Value", Value(0.0));
    radioEnablesPicker(handles(), radio, pop);
    EXPECT_EQ(hg::get(handles()[pop], "Enable").str(), "off");
  }
  EXPECT_EQ(field("NivelDeReferencia"), 4);
}

}  // namespace
}  // namespace calvian::profiles
