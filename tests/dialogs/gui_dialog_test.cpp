/*
 * Tests the dialog framework through two small dialogs whose hooks count and record how they are
 * called. Opening a dialog lays out its window if none is alive, then runs the opening hook and
 * the output hook; the window's own record carries data from one opening to the next. Control
 * callbacks are texts that lead back to member functions by name. The fixture supplies a fresh
 * object world and a scripted user, whose actions must be set up before a wait begins, since the
 * wait holds the test until the window is gone.
 */
#include "dialogs/gui_dialog.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace calvian::dialogs {
namespace {

using val::Value;

// A small dialog built on the framework: an edit box, a check box, OK and Cancel.
class SampleDialog : public GuiDialog {
 public:
  // Each function is registered under a control's tag, and the callback texts name it as tag plus
  // suffix, as in checkbox1_Callback. The tags must match those given in layoutFcn. POSMuestra is
  // the field of valoresPorDefecto that holds the window's place.
  SampleDialog() : GuiDialog("muestra_export") {
    onCallback("checkbox1", &SampleDialog::checkbox1_Callback);
    onCallback("aceptar", &SampleDialog::aceptar_Callback);
    onCallback("cancelar", &SampleDialog::cancelar_Callback);
    onCreate("edit1", &SampleDialog::edit1_CreateFcn);
    keepPlaceIn("POSMuestra");
  }

  int layouts = 0, openings = 0, outputs = 0;
  std::vector<hg::PropList> openingArgs;
  std::vector<std::string> log;
  bool createSawEmptyRecord = false;
  bool deleteWhileOpening = false;
  bool outputSawEmptyRecord = false;

 protected:
  // Runs only when there is no living window to reuse, so layouts counts the windows built, not
  // the openings.
  void layoutFcn() override {
    ++layouts;
    newWindow({{"Units", "normalized"},
               {"Name", "muestra"},
               {"Position", Value::row({0.2, 0.3, 0.4, 0.3})}});
    control("edit1", {{"Style", "edit"}, {"Position", Value::row({0.1, 0.6, 0.8, 0.2})}});
    control("checkbox1", {{"Style", "checkbox"}, {"Position", Value::row({0.1, 0.4, 0.8, 0.1})}});
    control("aceptar", {{"String", "OK"}, {"Position", Value::row({0.1, 0.1, 0.3, 0.2})}});
    control("cancelar", {{"String", "Cancel"}, {"Position", Value::row({0.6, 0.1, 0.3, 0.2})}});
  }
  void openingFcn(hg::Handle hObject, GuiHandles& handles, const hg::PropList& args) override {
    ++openings;
    openingArgs.push_back(args);
    // The count lives in the window's record, not in this object, so it shows whether the record
    // survived: it goes on with a reused window and starts again at 1 with a new one.
    if (!handles.field("aperturas")) handles.setField("aperturas", 0.0);
    handles.setField("aperturas", handles.field("aperturas")->scalarValue() + 1);
    // Must come before the deletion below, as the record is stored with the window.
    handles.store(hObject);
    if (deleteWhileOpening) hg::deleteObject(hObject);
  }
  void outputFcn(hg::Handle, GuiHandles& handles) override {
    ++outputs;
    outputSawEmptyRecord = handles.empty();
  }
  // Notes the box's value and whether the record passed in still names this window as its output.
  // to_string writes six decimals, hence "checkbox1 1.000000 output".
  void checkbox1_Callback(hg::Handle hObject, GuiHandles& handles) {
    log.push_back("checkbox1 " + std::to_string(hg::get(hObject, "Value").scalarValue()) +
                  (handles.output() == window() ? " output" : ""));
  }
  void aceptar_Callback(hg::Handle, GuiHandles&) { closeKeepingPlace(); }
  void cancelar_Callback(hg::Handle, GuiHandles&) { closeKeepingPlace(); }
  void edit1_CreateFcn(hg::Handle hObject, GuiHandles& handles) {
    // Creation hooks run during layout, before the record has been filled with the controls.
    createSawEmptyRecord = handles.empty();
    editFieldBackground(hObject);
  }
};

class Framework : public DialogTest {
 protected:
  // As a member of the derived fixture, the dialog is built after the object world of DialogTest
  // and destroyed before it.
  SampleDialog dialog;
  double aperturas(hg::Handle w) { return hg::guidata(w).field("aperturas").scalarValue(); }
};

TEST_F(Framework, OneWindowPerDialogReusedWhileItLivesWithItsRecord) {
  const hg::Handle w = dialog.open();
  EXPECT_TRUE(hg::get(w, "Visible").isText("on"));
  EXPECT_TRUE(hg::isappdata(w, "GUIOnScreen"));
  EXPECT_FALSE(hg::isappdata(w, "InGUIInitialization"));
  EXPECT_EQ(hg::get(w, "Tag").str(), "figure1");
  // The first opening gives the window the system colour.
  EXPECT_EQ(hg::get(w, "Color"), hg::get(hg::kRoot, "DefaultUicontrolBackgroundColor"));
  const GuiHandles handles = GuiHandles::of(w);
  EXPECT_EQ(handles["figure1"], w);
  EXPECT_EQ(handles.output(), w);
  EXPECT_TRUE(handles.has("edit1") && handles.has("checkbox1") && handles.has("aceptar"));

  EXPECT_EQ(dialog.open(), w);
  // Asking for the layout with REUSE returns the living window without running a hook, so openings
  // stays at 2.
  EXPECT_EQ(dialog.layout("REUSE"), w);
  EXPECT_EQ(dialog.layouts, 1);
  EXPECT_EQ(dialog.openings, 2);
  EXPECT_EQ(dialog.outputs, 2);
  EXPECT_EQ(aperturas(w), 2);  // the record outlived the reopening

  hg::deleteObject(w);
  const hg::Handle again = dialog.open();
  EXPECT_NE(again, w);
  EXPECT_EQ(dialog.layouts, 2);
  EXPECT_EQ(aperturas(again), 1);
  EXPECT_TRUE(dialog.createSawEmptyRecord);
}

TEST_F(Framework, PairsApplyUntilOneIsRejectedAndTheOpeningHookSeesThemAll) {
  // linehandle is no window property and ends the applying: Name before it takes effect, Tag and
  // Pointer after it do not. The rejection is silent, and the opening hook still gets all four
  // pairs.
  const hg::Handle w = dialog.open(
      {{"Name", "Título"}, {"linehandle", 5.0}, {"Tag", "nunca"}, {"Pointer", "watch"}});
  EXPECT_EQ(hg::get(w, "Name").str(), "Título");
  EXPECT_EQ(hg::get(w, "Tag").str(), "figure1");
  EXPECT_EQ(hg::get(w, "Pointer").str(), "arrow");
  EXPECT_TRUE(hg::get(w, "Visible").isText("on"));
  ASSERT_EQ(dialog.openingArgs.size(), 1u);
  EXPECT_EQ(dialog.openingArgs[0].size(), 4u);
  EXPECT_TRUE(console.empty());
}

TEST_F(Framework, VisibilityPairsAreScannedAsTheRuntimeDid) {
  struct Case {
    hg::PropList pairs;
    bool shown;
  };
  // Name and value may be shortened and in either case. "OF" can only mean off, but "o" fits both
  // on and off and leaves the window shown. Of two pairs the last one counts.
  const std::vector<Case> cases = {
      {{{"visible", "off"}}, false},
      {{{"VIS", "OF"}}, false},
      {{{"visible", "o"}}, true},
      {{{"visible", "off"}, {"Visible", "ON"}}, true},
  };
  for (const Case& c : cases) {
    const hg::Handle w = dialog.open(c.pairs);
    EXPECT_EQ(hg::get(w, "Visible").isText("on"), c.shown) << c.pairs.size();
    EXPECT_EQ(hg::isappdata(w, "GUIOnScreen"), c.shown);
    hg::deleteObject(w);
  }
}

TEST_F(Framework, ControlCallbackTextsRunMemberFunctionsAlsoAfterSavingTheWindow) {
  const hg::Handle w = dialog.open();
  const hg::Handle box = GuiHandles::of(w)["checkbox1"];
  EXPECT_EQ(hg::get(box, "Callback").str(),
            "muestra_export('checkbox1_Callback',gcbo,[],guidata(gcbo))");
  hg::controlActivated(box);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"checkbox1 1.000000 output"}));

  // The callback is saved as text, so the loaded copy finds the dialog again by the name
  // muestra_export, although the window it was made with is gone.
  const auto file = folder() / "muestra.fig";
  hg::hgsave(w, file);
  hg::deleteObject(w);
  const hg::Handle loaded = hg::hgload(file);
  hg::controlActivated(hg::findall(loaded, hg::Query().tag("checkbox1")).front());
  EXPECT_EQ(dialog.log.size(), 2u);
  EXPECT_TRUE(console.empty());
}

TEST_F(Framework, TextCallsAreOpeningsUnlessTheyNameALocalFunction) {
  // Four arguments whose second is the root handle 0 are an opening call, not a callback.
  hg::runCallbackValue(hg::Callback::text("muestra_export('position',0,'units','normalized')"),
                       hg::kRoot);
  EXPECT_EQ(dialog.openings, 1);
  EXPECT_TRUE(console.empty());
  // The text has the form of a callback but names an unregistered function: this opens nothing and
  // leaves one console line, whereas call() with the same name throws.
  hg::runCallbackValue(hg::Callback::text("muestra_export('nada_Callback',gcbo,[],guidata(gcbo))"),
                       hg::kRoot);
  EXPECT_EQ(dialog.openings, 1);
  ASSERT_EQ(console.size(), 1u);
  EXPECT_NE(console[0].find("no local function 'nada_Callback'"), std::string::npos);
  EXPECT_THROW(dialog.call("nada_Callback", dialog.window()), Error);
}

TEST_F(Framework, PlaceIsStoredByOkAndCancelButNotByTheCloseBox) {
  programState().valoresPorDefecto.setField("POSMuestra", Value::row({0.5, 0.5, 0.2, 0.2}));
  hg::Handle w = dialog.openAtStoredPlace();
  EXPECT_EQ(hg::get(w, "Position"), Value::row({0.5, 0.5, 0.2, 0.2}));

  // The user moves the window (pixels) and presses OK.
  hg::set(w, "Units", "pixels");
  // The place is stored as fractions of the screen, whatever the window's units. On the 1024 by
  // 768 screen, 102.4 / 1024 = 0.1, 76.8 / 768 = 0.1, 204.8 / 1024 = 0.2 and 153.6 / 768 = 0.2.
  hg::set(w, "Position", Value::row({102.4, 76.8, 204.8, 153.6}));
  user.press("aceptar");
  hg::uiwait(w);
  EXPECT_FALSE(hg::ishandle(w));
  const Value stored = programState().valoresPorDefecto.field("POSMuestra");
  const std::vector<double> want{0.1, 0.1, 0.2, 0.2};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(stored.number(i), want[i], 1e-12);

  w = dialog.openAtStoredPlace();
  hg::set(w, "Position", Value::row({0.3, 0.3, 0.2, 0.2}));
  user.press("cancelar");
  // Reuses the open window where it stands; the stored place is not applied again, so Cancel
  // stores the 0.3 set above.
  dialog.openAndWait();
  EXPECT_EQ(programState().valoresPorDefecto.field("POSMuestra"), Value::row({0.3, 0.3, 0.2, 0.2}));

  w = dialog.openAtStoredPlace();
  hg::set(w, "Position", Value::row({0.7, 0.7, 0.2, 0.2}));
  user.close("figure1");
  hg::uiwait(w);
  EXPECT_FALSE(hg::ishandle(w));
  EXPECT_EQ(programState().valoresPorDefecto.field("POSMuestra"), Value::row({0.3, 0.3, 0.2, 0.2}));
}

TEST_F(Framework, AnOpeningHookThatDeletesTheWindowStillGetsTheOutputHook) {
  dialog.deleteWhileOpening = true;
  // The returned handle is already dead, so a caller has to test it before use.
  const hg::Handle w = dialog.open();
  EXPECT_FALSE(hg::ishandle(w));
  EXPECT_EQ(dialog.outputs, 1);
  EXPECT_TRUE(dialog.outputSawEmptyRecord);
}

class OrderedDialog : public GuiDialog {
 public:
  OrderedDialog() : GuiDialog("orden_export") {}

 protected:
  void layoutFcn() override {
    newWindow({});
    for (const char* tag : {"a", "b", "c", "d"}) control(tag, {});
    // Children are listed newest first: d, c, b, a. Each listed control is moved to the front in
    // turn, b giving b, d, c, a and then d giving d, b, c, a. The unknown zz is reported on the
    // console and skipped.
    orderControls({"b", "d", "zz"});
  }
};

TEST_F(Framework, ListedControlsLeadTheChildrenInReverseListOrder) {
  OrderedDialog ordered;
  const hg::Handle w = ordered.open();
  std::vector<std::string> tags;
  for (hg::Handle h : hg::allChildren(w)) tags.push_back(hg::tagOf(h));
  EXPECT_EQ(tags, (std::vector<std::string>{"d", "b", "c", "a"}));
  EXPECT_TRUE(consoleHas("problemas en orden_export con zz"));
}

}  // namespace
}  // namespace calvian::dialogs
