/*
 * Exercises the line and point style dialogs together with the marker chooser they lead to. A test
 * presses buttons of an open window directly, while answers for anything that opens on top are
 * queued beforehand in user and dialogs, because the press returns only after the nested dialogs
 * have closed. Changes appear first on the preview line of the window and reach the preferences
 * only when pushbutton5 accepts them.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>

#include "platform/graphics/axes_picture.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/waits.h"
#include "platform/render/axes_picture_maker.h"
#include "properties/marker_export.h"
#include "settings/uisetlineprops_export.h"
#include "settings/uisetpointprops_export.h"
#include "settings_test_support.h"

namespace calvian::settings {
namespace {

using val::Value;

// The marker chooser draws its buttons with the renderer, which needs one GUI application for
// the whole run; offscreen, so no display is needed.
void ensureGuiApplication() {
  // Static because QGuiApplication keeps references to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "settings_tests";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

class StyleDialogsTest : public test::SettingsTest {
 protected:
  StyleDialogsTest() {
    ensureGuiApplication();
    // Only a pointer to the member is handed over, so the destructor has to withdraw it before
    // pictures_ is destroyed.
    hg::installAxesPictureMaker(&pictures_);
    registerLineStyleDialog();
    registerPointStyleDialog();
    Value& p = programState().valoresPorDefecto;
    p.setField("LineWidth", Value(1.0));
    p.setField("LineStyle", Value("-"));
    p.setField("LineColor", Value::row({0, 0, 0}));
    p.setField("LineMarker", Value("none"));
    p.setField("LineMarkerSize", Value(1.0));
    p.setField("LineMarkerEdgeColor", Value("auto"));
    p.setField("LineMarkerFaceColor", Value("none"));
    p.setField("Marker", Value("+"));
    p.setField("MarkerSize", Value(3.0));
    p.setField("MarkerEdgeColor", Value::row({0, 0, 0}));
    p.setField("MarkerFaceColor", Value("none"));
    p.setField("POSMarker", Value::row({0.3, 0.3, 0.3, 0.3}));
  }
  hg::Handle openLine() { return uisetlineprops_export({{"name", texto("MENUPCIONESLINEA")}}); }
  hg::Handle openPoint() { return uisetpointprops_export({{"name", pointDialogTitle()}}); }
  // The preview of the newest style window.
  static hg::Handle preview(hg::Handle window) {
    // front() needs a match, so the window must be open and hold its axes.
    const hg::Handle ax = hg::findall(window, hg::Query().tag("axes1")).front();
    const hg::Handles lines = hg::findall(ax, hg::Query().type(hg::Type::Line));
    EXPECT_EQ(lines.size(), 1u);
    return lines.front();
  }
  static bool enabledIn(hg::Handle window, const char* tag) {
    return hg::get(hg::findall(window, hg::Query().tag(tag)).front(), "Enable").isText("on");
  }
  static void press(hg::Handle window, const char* tag) {
    hg::controlActivated(hg::findall(window, hg::Query().tag(tag)).front());
  }
  // Chooses a marker in the chooser (OK), or cancels it.
  hg::ScriptedUser& chooseMarker(const std::string& code) {
    const auto& codes = properties::markerCodes();
    const auto i = std::find(codes.begin(), codes.end(), code) - codes.begin();
    return user.press(properties::markerButtonTags().at(static_cast<std::size_t>(i)))
        .press("pushbutton9");
  }
  Value pref(const char* f) const { return programState().valoresPorDefecto.field(f); }
  // The preferences but the chooser's place, which the chooser keeps on OK and Cancel.
  static Value styleFields() {
    // The chooser's place has to be left out, or a comparison would fail after any use of the
    // chooser.
    Value p = programState().valoresPorDefecto;
    p.removeField("POSMarker");
    return p;
  }
  ~StyleDialogsTest() override { hg::installAxesPictureMaker(nullptr); }

 private:
  render::RenderedAxesPictures pictures_;
};

TEST_F(StyleDialogsTest, LineStyleCycleWidthAndMarkerSizeSteps) {
  const hg::Handle w = openLine();
  const hg::Handle line = preview(w);
  EXPECT_EQ(hg::get(line, "LineWidth").number(0), 1);
  for (const char* tag : {"pushbutton2", "pushbutton9", "pushbutton10"})
    EXPECT_TRUE(enabledIn(w, tag)) << tag;
  std::string seen;
  for (int i = 0; i < 7; ++i) {
    press(w, "pushbutton1");
    seen += hg::get(line, "LineStyle").str() + " ";
  }
  // The cycle has five styles and starts from "-", so the fifth press comes back to it and the
  // last two show the wrap.
  EXPECT_EQ(seen, "none -- : -. - none -- ");

  struct Step {
    const char* tag;
    double width;
    bool lessEnabled;
  };
  // One step is 0.5, and a step that would reach zero is not taken. From 1 the first press gives
  // 0.5 with the button still on; the second leaves 0.5 and turns the button off. Widening turns
  // it on again.
  for (const Step& s : {Step{"pushbutton2", 0.5, true}, Step{"pushbutton2", 0.5, false},
                        Step{"pushbutton3", 1.0, true}}) {
    press(w, s.tag);
    EXPECT_EQ(hg::get(line, "LineWidth").number(0), s.width);
    EXPECT_EQ(enabledIn(w, "pushbutton2"), s.lessEnabled);
  }
  struct SizeStep {
    double start;
    const char* tag;
    double size;
    bool lessEnabled;
  };
  // One step is 2 with a floor of 1. From 3 the size reaches 1 exactly and the button stays on;
  // from 2 the step would give 0, so the size stops at 1 and the button goes off.
  for (const SizeStep& s :
       {SizeStep{3, "pushbutton10", 1, true}, SizeStep{2, "pushbutton10", 1, false},
        SizeStep{1, "pushbutton10", 1, false}, SizeStep{1, "pushbutton11", 3, true}}) {
    // The start is written on the preview line, which is where the dialog takes the current size
    // from.
    hg::set(line, "MarkerSize", Value(s.start));
    press(w, s.tag);
    EXPECT_EQ(hg::get(line, "MarkerSize").number(0), s.size) << s.start << " " << s.tag;
    EXPECT_EQ(enabledIn(w, "pushbutton10"), s.lessEnabled) << s.start << " " << s.tag;
  }
  hg::deleteObject(w);
}

TEST_F(StyleDialogsTest, LineAceptarWritesTheSevenLineFieldsOnly) {
  // A width off the 0.5 grid: one step down gives 0.25, still above zero, so it is taken as it is.
  programState().valoresPorDefecto.setField("LineWidth", Value(0.75));
  const Value before = programState().valoresPorDefecto;
  const hg::Handle w = openLine();
  press(w, "pushbutton2");  // 0.25
  press(w, "pushbutton1");  // none
  // The answers are used in the order of the three presses below. Black comes after the cancelled
  // one to show that a colour of all zeros still counts as a choice.
  dialogs.chooseColor({0.2, 0.4, 0.6}).cancel().chooseColor({0, 0, 0});
  press(w, "pushbutton4");  // line colour
  press(w, "pushbutton8");  // edge colour cancelled
  press(w, "pushbutton9");  // face colour: black
  press(w, "pushbutton11");
  press(w, "pushbutton5");
  EXPECT_FALSE(hg::ishandle(w));
  Value expected = before;
  expected.setField("LineWidth", Value(0.25));
  expected.setField("LineStyle", Value("none"));
  expected.setField("LineColor", Value::row({0.2, 0.4, 0.6}));
  expected.setField("LineMarkerSize", Value(3.0));
  expected.setField("LineMarkerFaceColor", Value::row({0, 0, 0}));
  // Walks through all the fields, so the edge colour cancelled above and the point defaults are
  // checked to be unchanged as well.
  for (const std::string& f : expected.fieldNames())
    EXPECT_EQ(pref(f.c_str()), expected.field(f)) << f;
  EXPECT_EQ(programState().valoresPorDefecto.fieldNames(), expected.fieldNames());
}

// The point dialog's answer reaches only the line's preview: a cancelled point dialog, or a
// line dialog cancelled after an accepted marker, changes no field; the point defaults are
// never changed.
TEST_F(StyleDialogsTest, MarkerOfTheLineGoesToThePreviewOnly) {
  const Value before = styleFields();
  const hg::Handle w = openLine();
  const hg::Handle line = preview(w);

  // Queued for the point dialog that the later press on the line window opens: this button brings
  // up the chooser, two presses pick the marker and confirm it, and the last one answers the point
  // dialog.
  user.press("pushbutton7");
  chooseMarker("o").press("pushbutton6");  // point dialog cancelled
  press(w, "pushbutton7");
  EXPECT_EQ(hg::get(line, "Marker").str(), "none");
  EXPECT_EQ(styleFields(), before);

  user.press("pushbutton7");
  chooseMarker("o").press("pushbutton5");  // accepted
  press(w, "pushbutton7");
  EXPECT_EQ(hg::get(line, "Marker").str(), "o");
  EXPECT_TRUE(enabledIn(w, "pushbutton9"));
  EXPECT_EQ(styleFields(), before);

  user.press("pushbutton7");
  chooseMarker("x").press("pushbutton5");
  press(w, "pushbutton7");
  // An x has no area to fill, so the face colour button goes off; "o" and the initial "none" leave
  // it on.
  EXPECT_FALSE(enabledIn(w, "pushbutton9"));

  press(w, "pushbutton6");  // Cancelar
  EXPECT_EQ(styleFields(), before);

  // Accepting the line dialog as well is what finally writes LineMarker, while the point default
  // Marker keeps its "+".
  const hg::Handle again = openLine();
  user.press("pushbutton7");
  chooseMarker("o").press("pushbutton5");
  press(again, "pushbutton7");
  press(again, "pushbutton5");
  EXPECT_EQ(pref("LineMarker").str(), "o");
  EXPECT_EQ(pref("Marker").str(), "+");
}

TEST_F(StyleDialogsTest, PointDialogChooserCancelKeepsThePreviewAndAceptarStores) {
  const hg::Handle w = openPoint();
  const hg::Handle point = preview(w);
  EXPECT_EQ(hg::get(point, "Marker").str(), "+");
  EXPECT_FALSE(enabledIn(w, "pushbutton9"));
  EXPECT_TRUE(hg::get(w, "WindowStyle").isText("modal"));

  chooseMarker("o");
  press(w, "pushbutton7");
  EXPECT_EQ(hg::get(point, "Marker").str(), "o");
  EXPECT_TRUE(enabledIn(w, "pushbutton9"));
  EXPECT_EQ(pref("Marker").str(), "+");  // the chooser's OK is not a default yet

  user.press("pushbutton10");  // the chooser's Cancel
  press(w, "pushbutton7");
  EXPECT_EQ(hg::get(point, "Marker").str(), "o");

  // The cancelled answer goes to the edge colour and red to the face colour, following the order
  // of the presses.
  dialogs.cancel().chooseColor({1, 0, 0});
  press(w, "pushbutton8");
  press(w, "pushbutton9");
  EXPECT_EQ(hg::get(point, "MarkerEdgeColor"), Value::row({0, 0, 0}));
  press(w, "pushbutton5");
  EXPECT_EQ(pref("Marker").str(), "o");
  EXPECT_EQ(pref("MarkerFaceColor"), Value::row({1, 0, 0}));
  EXPECT_EQ(pref("MarkerSize").number(0), 3);

  // The marker is accepted in the chooser but the dialog is cancelled, so the "o" stored earlier
  // must remain.
  const hg::Handle cancelled = openPoint();
  chooseMarker("*");
  press(cancelled, "pushbutton7");
  press(cancelled, "pushbutton6");
  EXPECT_EQ(pref("Marker").str(), "o");
}

TEST_F(StyleDialogsTest, TheChooserOpensInsideTheDialogOrAgainstTheScreenEdges) {
  struct Case {
    Value dialog;
    Value chooser;
  };
  // The chooser goes 0.03 right of and above the dialog's corner: 0.375 and 0.55 give 0.405 and
  // 0.58. In the second row the top would be 0.73 + 0.3 = 1.03, in the third the right edge 0.83 +
  // 0.3 = 1.13. Passing 1 either way moves both coordinates, to 0.7 and 0.6.
  const Case cases[] = {
      {Value::row({0.375, 0.55, 0.25, 0.2}), Value::row({0.405, 0.58, 0.3, 0.3})},
      {Value::row({0.375, 0.7, 0.25, 0.2}), Value::row({0.7, 0.6, 0.3, 0.3})},
      {Value::row({0.8, 0.1, 0.25, 0.2}), Value::row({0.7, 0.6, 0.3, 0.3})},
  };
  for (const Case& c : cases) {
    const hg::Handle w = openPoint();
    hg::set(w, "Position", c.dialog);
    Value place;
    // Runs while the chooser is open, the only time its window can be measured. Capturing by
    // reference is sound because the press below uses up the script before place goes out of
    // scope.
    user.then("where", [&] {
      const hg::Handle chooser = properties::markerChooser().window();
      // Makes the position a fraction of the screen, the unit of the expected rows.
      hg::set(chooser, "Units", Value("normalized"));
      place = hg::get(chooser, "Position");
    });
    user.press("pushbutton10");
    press(w, "pushbutton7");
    // Stops the test before elements are read if the scripted step never filled place.
    ASSERT_EQ(place.numel(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(place.number(i), c.chooser.number(i), 1e-9);
    hg::deleteObject(w);
  }
}

TEST_F(StyleDialogsTest, AReopenedLineDialogHoldsOnePreviewLine) {
  const hg::Handle w = openLine();
  press(w, "pushbutton3");
  EXPECT_EQ(openLine(), w);
  // The step to a wider line was never accepted, so opening again sets the preview back to the
  // preferred width of 1. preview() itself checks that there is a single line.
  EXPECT_EQ(hg::get(preview(w), "LineWidth").number(0), 1);
  hg::deleteObject(w);
}

}  // namespace
}  // namespace calvian::settings
