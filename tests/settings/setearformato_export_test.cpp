/*
 * Drives the number format dialog through the tags of its controls and checks both what it
 * displays and what it stores in programState().digitos. The fixture opens the window in its
 * constructor, so a test body starts with the dialog already showing the X quantity. Radio buttons
 * choose a quantity, the edits and the popup shape its format, and pushbutton1 writes the result
 * to the state. pushbutton2 closes the window and takes applied values back, pushbutton4 closes it
 * and keeps them. Tests that must show nothing was stored compare a record() taken before with one
 * taken after.
 */
#include "settings/setearformato_export.h"

#include <cmath>

#include "platform/graphics/events.h"
#include "platform/value/safe_format.h"
#include "settings_test_support.h"

namespace calvian::settings {
namespace {

using val::Value;

class NumberFormatDialogTest : public test::SettingsTest {
 protected:
  NumberFormatDialogTest() {
    window = setearformato_export({{"position", Value::row({0.1, 0.2, 0.4, 0.58})}});
  }

  // The scope returns to the root at the end of the script, so later actions are not confined to
  // this window.
  void press(const std::string& tag) { user.in(window).press(tag).in(hg::kRoot).run(); }
  void type(const std::string& tag, const std::string& text) {
    user.in(window).type(tag, text).in(hg::kRoot).run();
  }
  static std::vector<std::string> examples() {
    return hg::get(tagged("text4"), "String").cellTexts();
  }
  // text4 holds a cell of example lines or, after a refused input, a message, so both shapes are
  // read here.
  static std::string examplesText() {
    const Value v = hg::get(tagged("text4"), "String");
    return v.isCell() ? v.cellTexts().front() : v.str();
  }
  // The fields of every quantity, to compare whole records.
  static std::vector<std::string> record(const Digitos& d) {
    std::vector<std::string> out;
    // std::to_string writes six decimals, enough to compare factors such as 100 or 10000 as text.
    for (double m : {d.X, d.Y, d.Z, d.D, d.A, d.P, d.E}) out.push_back(std::to_string(m));
    for (const std::string* f :
         {&d.formatX, &d.formatY, &d.formatZ, &d.formatD, &d.formatA, &d.formatP, &d.formatE})
      out.push_back(*f);
    return out;
  }

  hg::Handle window = hg::kRoot;
};

TEST_F(NumberFormatDialogTest, OpensOnXWithTheDefaultFormat) {
  EXPECT_TRUE(hg::ishandle(window));
  EXPECT_EQ(hg::get(window, "Name").str(), "Number formats...");
  EXPECT_EQ(valueOf("radiobutton1"), 1);
  for (const char* other : {"radiobutton2", "radiobutton3", "radiobutton7", "radiobutton8",
                            "radiobutton9", "radiobutton10"})
    EXPECT_EQ(valueOf(other), 0) << other;
  EXPECT_EQ(valueOf("popupmenu1"), 1);
  EXPECT_EQ(hg::get(tagged("popupmenu1"), "String").cellTexts().size(), 2u);
  // The default "%5.2f" is split between the two edits: width 5 and 2 decimals.
  EXPECT_EQ(stringOf("edit3"), "5");
  EXPECT_EQ(stringOf("edit2"), "2");
  EXPECT_EQ(valueOf("radiobutton6"), 0);
  EXPECT_EQ(stringOf("edit1"), "");
  EXPECT_EQ(hg::get(tagged("edit1"), "Enable").str(), "off");
  const auto lines = examples();
  ASSERT_EQ(lines.size(), 10u);
  // Four characters padded on the left to the width of 5.
  EXPECT_EQ(lines[0], " 3.14");
  // The width is only a minimum: -314159.27 takes ten characters and is not cut to 5.
  EXPECT_EQ(lines[1], val::safeFormat("%5.2f", -100000 * M_PI));
  EXPECT_EQ(hg::get(tagged("radiobutton2"), "TooltipString").str(), "Format of the Y coordinate");
}

TEST_F(NumberFormatDialogTest, AnglesAndSlopesLoadTheirUnits) {
  press("radiobutton8");
  EXPECT_EQ(valueOf("radiobutton1"), 0);
  EXPECT_EQ(valueOf("radiobutton6"), 1);
  EXPECT_EQ(stringOf("edit1"), "º");
  EXPECT_EQ(hg::get(tagged("edit1"), "Enable").str(), "off");
  EXPECT_EQ(examples()[0], " 3.14º");

  press("radiobutton9");
  // The edit shows the unit as the format spells it, with the percent sign doubled; the example
  // has been through the formatter and shows a single one.
  EXPECT_EQ(stringOf("edit1"), "%%");
  EXPECT_EQ(examples()[0], " 3.14%");
  press("pushbutton1");
  EXPECT_EQ(programState().digitos.formatP, "%5.2f%%");
  // The factor stored with a format is ten to the power of its decimals, so 2 decimals give 100.
  EXPECT_EQ(programState().digitos.P, 100);
}

TEST_F(NumberFormatDialogTest, AScientificFormatLoadsAsTypeTwo) {
  // Set before the press, because choosing the quantity is what loads its format into the
  // controls.
  programState().digitos.formatE = "%#10.3E";
  programState().digitos.E = 1000;
  press("radiobutton10");
  EXPECT_EQ(valueOf("popupmenu1"), 2);
  EXPECT_EQ(stringOf("edit3"), "10");
  EXPECT_EQ(stringOf("edit2"), "3");
  EXPECT_EQ(valueOf("radiobutton6"), 0);
  EXPECT_EQ(examples()[0], val::safeFormat("%#10.3E", M_PI));
}

TEST_F(NumberFormatDialogTest, ArrowsKeepDecimalsBetweenZeroAndTheWidthAndTheWidthUpTo31) {
  struct Case {
    const char* width;
    const char* decimals;
    const char* arrow;
    const char* expectWidth;
    const char* expectDecimals;
  };
  // A row gives the edits before, the arrow, and the edits after. Buttons 5 and 6 lower and raise
  // the decimals, 7 and 8 the width. A width of 6 with 3 decimals shrinks to 5, but 3 with 3
  // stays, since the width may not fall below the decimals. Starts beyond a limit are brought back
  // to it: width 40 becomes 31, and 12 decimals at width 9 become 9.
  const Case cases[] = {
      {"5", "0", "pushbutton5", "5", "0"},   {"5", "2", "pushbutton5", "5", "1"},
      {"5", "5", "pushbutton6", "5", "5"},   {"5", "2", "pushbutton6", "5", "3"},
      {"3", "3", "pushbutton7", "3", "3"},   {"6", "3", "pushbutton7", "5", "3"},
      {"31", "2", "pushbutton8", "31", "2"}, {"40", "2", "pushbutton8", "31", "2"},
      {"9", "12", "pushbutton6", "9", "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arrow) + " " + c.width + "/" + c.decimals);
    // Written as properties instead of typed, so that even out-of-range starts such as 9/12 stand
    // in the edits when the arrow is pressed.
    hg::set(tagged("edit3"), "String", Value(c.width));
    hg::set(tagged("edit2"), "String", Value(c.decimals));
    press(c.arrow);
    EXPECT_EQ(stringOf("edit3"), c.expectWidth);
    EXPECT_EQ(stringOf("edit2"), c.expectDecimals);
  }
}

TEST_F(NumberFormatDialogTest, AplicarStoresTheSelectedQuantityOnly) {
  press("radiobutton3");
  type("edit2", "3");
  // With 3 decimals the number fills the width of 5 exactly, so no blank comes first.
  EXPECT_EQ(examples()[0], "3.142");
  press("pushbutton1");
  const Digitos& d = programState().digitos;
  EXPECT_EQ(d.Z, 1000);
  EXPECT_EQ(d.formatZ, "%5.3f");
  EXPECT_EQ(d.X, 100);
  EXPECT_EQ(d.formatX, "%5.2f");
  EXPECT_TRUE(hg::ishandle(window));
  // Switching the selected quantity off leaves nothing to apply.
  press("radiobutton3");
  EXPECT_EQ(hg::get(tagged("pushbutton1"), "Enable").str(), "off");
}

TEST_F(NumberFormatDialogTest, CancelarPutsEveryQuantityBack) {
  const auto before = record(programState().digitos);
  // Two quantities are applied before the cancel, which therefore has to undo stored changes and
  // not merely drop what stands in the edits.
  type("edit3", "9");
  press("pushbutton1");
  press("radiobutton7");
  type("edit2", "0");
  press("pushbutton1");
  EXPECT_EQ(programState().digitos.formatX, "%9.2f");
  EXPECT_EQ(programState().digitos.formatD, "%5.0f");
  press("pushbutton2");
  EXPECT_EQ(record(programState().digitos), before);
  EXPECT_FALSE(hg::ishandle(window));
  EXPECT_EQ(status(), "Ready.");
  // Cancelling still stores the window's place: these are the numbers the fixture opened it with,
  // not the 0.45, 0.38 that SettingsTest put in the preferences.
  EXPECT_EQ(programState().valoresPorDefecto.field("POSsetearformato").toVector(),
            (std::vector<double>{0.1, 0.2, 0.4, 0.58}));
}

TEST_F(NumberFormatDialogTest, AceptarKeepsWhatWasAppliedOnly) {
  type("edit2", "4");
  press("pushbutton1");
  type("edit2", "1");  // not applied
  press("pushbutton4");
  EXPECT_EQ(programState().digitos.formatX, "%5.4f");
  // The 4 applied decimals give 10000; had the later edit been taken, the factor would be 10.
  EXPECT_EQ(programState().digitos.X, 10000);
  EXPECT_FALSE(hg::ishandle(window));
}

TEST_F(NumberFormatDialogTest, RefusedInputsLeaveTheFormatsUnchanged) {
  const auto before = record(programState().digitos);
  struct Case {
    const char* width;
    const char* decimals;
    const char* unit;
    const char* message;
  };
  // The refused numbers are a text, a fraction, 7 decimals in a width of 5, and a width above 31.
  // Both refused units hold an unpaired percent sign, which would start a conversion inside the
  // format.
  const Case cases[] = {{"abc", "2", "", "ERRORFormatoAnchoDecimales"},
                        {"5", "2.5", "", "ERRORFormatoAnchoDecimales"},
                        {"5", "7", "", "ERRORFormatoAnchoDecimales"},
                        {"32", "2", "", "ERRORFormatoAnchoDecimales"},
                        {"5", "2", "%s", "ERRORFormatoUnidad"},
                        {"5", "2", " 5%", "ERRORFormatoUnidad"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + "/" + c.decimals + "/" + c.unit);
    // An empty unit text begins with its terminator, so the unit box is ticked only for rows that
    // have a unit.
    hg::set(tagged("radiobutton6"), "Value", Value(*c.unit ? 1.0 : 0.0));
    hg::set(tagged("edit1"), "String", Value(c.unit));
    hg::set(tagged("edit2"), "String", Value(c.decimals));
    // Typed last, once the other controls are in place, so that the dialog examines the whole row.
    type("edit3", c.width);
    EXPECT_EQ(examplesText(), texto(c.message));
    press("pushbutton1");
    EXPECT_EQ(record(programState().digitos), before);
  }
}

TEST_F(NumberFormatDialogTest, AFormatTypeTheDialogDoesNotBuildStoresNothing) {
  const auto before = record(programState().digitos);
  const auto shown = examples();
  // The popup lists two entries, so a third value can only be reached by setting the property.
  hg::set(tagged("popupmenu1"), "Value", Value(3.0));
  press("pushbutton1");
  EXPECT_TRUE(consoleHas("unimplemented yet"));
  EXPECT_EQ(record(programState().digitos), before);
  EXPECT_EQ(examples(), shown);
}

TEST_F(NumberFormatDialogTest, AnotherOpeningReusesTheWindowAndTakesTheFormatsAnew) {
  type("edit2", "1");
  press("pushbutton1");
  EXPECT_EQ(setearformato_export({{"position", Value::row({0.2, 0.2, 0.4, 0.58})}}), window);
  press("pushbutton2");
  // Cancelar goes back to the formats found at the second opening, so the single decimal applied
  // before it survives.
  EXPECT_EQ(programState().digitos.formatX, "%5.1f");
}

}  // namespace
}  // namespace calvian::settings
