/*
 * Exercises object properties through get and set: finding a name from an abbreviation, checking a
 * value and turning it into its stored form, defaults, limits with their modes, copying through a
 * structure, units and callbacks. The name and value tests run tables of cases, in which an empty
 * string decides whether acceptance or an error is expected. The other tests are short scenarios
 * whose steps build on the state left by earlier ones. They work on a hidden figure holding one
 * axes and one line, which GoogleTest builds anew for each test.
 */
#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace calvian::hg {
namespace {

using val::Value;

class Properties : public GraphicsTest {
 protected:
  // Members are initialized in the order of declaration, so the figure must stay before the axes
  // and the axes before the line, because each is the parent of the next.
  Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
  Handle ax = create(Type::Axes, fig);
  Handle line = create(Type::Line, ax);

  // Root, figure, axes and line cases share one object, so a value set by one case is still there
  // for the next. Other types get a new object on each call: controls, menus and toolbars under
  // the figure, the rest, such as text and patches, under the axes.
  Handle objectOf(Type t) {
    switch (t) {
      case Type::Root:
        return kRoot;
      case Type::Figure:
        return fig;
      case Type::Axes:
        return ax;
      case Type::Line:
        return line;
      case Type::Uicontrol:
      case Type::Uimenu:
      case Type::Uicontextmenu:
      case Type::Uitoolbar:
        return create(t, fig);
      default:
        return create(t, ax);
    }
  }
};

struct NameCase {
  Type type;
  const char* typed;
  const char* canonical;  // "" when the name must be refused
  const char* message;    // part of the error text
};

// An exact name beats longer names that begin with it, while a prefix shared by several names is
// refused. "Marker" is therefore found although MarkerSize also starts that way, but "Mark" is
// ambiguous. The empty name is reported as unknown, not as ambiguous.
TEST_F(Properties, NamesMatchCaseInsensitivelyByUnambiguousPrefix) {
  const NameCase cases[] = {
      {Type::Line, "xdata", "XData", ""},
      {Type::Line, "XDa", "XData", ""},
      {Type::Line, "col", "Color", ""},
      {Type::Line, "Marker", "Marker", ""},  // exact name wins over MarkerSize...
      {Type::Axes, "color", "Color", ""},    // ... and over ColorOrder
      {Type::Figure, "pos", "Position", ""},
      {Type::Figure, "windowbuttonm", "WindowButtonMotionFcn", ""},
      {Type::Figure, "CURRENTPOINT", "CurrentPoint", ""},
      {Type::Text, "horiz", "HorizontalAlignment", ""},
      {Type::Root, "screens", "ScreenSize", ""},
      {Type::Line, "Mark", "", "Ambiguous line property 'Mark'"},
      {Type::Figure, "Window", "", "Ambiguous figure property 'Window'"},
      {Type::Axes, "X", "", "Ambiguous axes property 'X'"},
      {Type::Line, "FooBar", "", "There is no 'FooBar' property of line objects"},
      {Type::Uicontrol, "XData", "", "There is no 'XData' property of uicontrol objects"},
      {Type::Line, "", "", "There is no '' property of line objects"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const TypeTable& table = typeTable(c.type);
    if (*c.canonical) {
      // The entry carries the table's own spelling, so "xdata" and "XDa" both give "XData".
      EXPECT_EQ(table.lookup(c.typed).name, c.canonical);
    } else {
      try {
        table.lookup(c.typed);
        // Reached only when lookup did not throw. It records a failure and lets the remaining
        // cases run.
        ADD_FAILURE() << "accepted";
      } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      }
    }
  }
}

struct ValueCase {
  Type type;
  const char* name;
  Value given;
  Value stored;         // expected stored form; ignored when message is set
  const char* message;  // part of the error text, or "" when accepted
};

// Short input is stored in full: "r" becomes [1 0 0], "s" becomes "square", a single Curvature of
// 0.5 becomes [0.5 0.5], and a text position [1 2] gains a third coordinate of 0. What a property
// accepts depends on the property: "none" is a valid FaceColor of a patch but not a Color of a
// line.
TEST_F(Properties, ValuesAreCheckedAndStoredInCanonicalForm) {
  const ValueCase cases[] = {
      {Type::Line, "Color", "r", row({1, 0, 0}), ""},
      {Type::Line, "Color", "Blue", row({0, 0, 1}), ""},
      {Type::Line, "Color", row({0.2, 0.4, 0.6}), row({0.2, 0.4, 0.6}), ""},
      {Type::Line, "Color", row({2, 0, 0}), {}, "Bad value for line property 'Color'"},
      {Type::Line, "Color", "purple", {}, "Bad value for line property 'Color'"},
      {Type::Line, "Color", "none", {}, "Bad value for line property 'Color'"},
      {Type::Patch, "FaceColor", "none", "none", ""},
      {Type::Patch, "FaceColor", "interp", "interp", ""},
      {Type::Line, "MarkerFaceColor", "auto", "auto", ""},
      {Type::Line, "Visible", "ON", "on", ""},
      {Type::Line,
       "Visible",
       "yes",
       {},
       "Bad value for line property 'Visible': must be 'on' or 'off'"},
      {Type::Line, "LineStyle", "--", "--", ""},
      {Type::Line, "LineStyle", "-", "-", ""},
      {Type::Line, "LineStyle", "==", {}, "Bad value for line property 'LineStyle'"},
      {Type::Line, "Marker", "s", "square", ""},
      {Type::Line, "Marker", "o", "o", ""},
      {Type::Line, "LineWidth", -1.0, {}, "Bad value for line property 'LineWidth'"},
      {Type::Line, "Type", "text", {}, "The line property 'Type' is read-only"},
      {Type::Figure, "Units", "norm", "normalized", ""},
      {Type::Figure, "Units", "furlongs", {}, "Bad value for figure property 'Units'"},
      {Type::Figure, "Name", 5.0, {}, "Bad value for figure property 'Name': must be a text"},
      {Type::Figure, "Position", row({1, 2, 3}), {}, "must be a vector of 4 numbers"},
      {Type::Figure, "Pointer", "fullcross", "fullcrosshair", ""},
      {Type::Axes,
       "XLim",
       row({1, 0}),
       {},
       "Bad value for axes property 'XLim': limits must be increasing"},
      {Type::Axes, "XDir", "rev", "reverse", ""},
      {Type::Text, "FontSize", -2.0, {}, "Bad value for text property 'FontSize'"},
      {Type::Text, "Position", row({1, 2}), row({1, 2, 0}), ""},
      {Type::Rectangle, "Curvature", 0.5, row({0.5, 0.5}), ""},
      {Type::Rectangle, "Curvature", "round", {}, "Bad value for rectangle property 'Curvature'"},
      {Type::Uicontrol, "Style", "popup", "popupmenu", ""},
      {Type::Uicontrol, "Style", "button", {}, "Bad value for uicontrol property 'Style'"},
      {Type::Uicontrol, "String", Value::cellOfTexts({"a", "b"}), Value::cellOfTexts({"a", "b"}),
       ""},
      {Type::Uicontrol, "Callback", row({1, 2}), {}, "a callback must be a text"},
      {Type::Root,
       "ScreenSize",
       row({0, 0, 1, 1}),
       {},
       "The root property 'ScreenSize' is read-only"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(std::string(typeName(c.type)) + "." + c.name);
    const Handle h = objectOf(c.type);
    if (*c.message) {
      try {
        set(h, c.name, c.given);
        ADD_FAILURE() << "accepted";
      } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      }
    } else {
      set(h, c.name, c.given);
      // Reads the value back through get, so the check covers the stored form and not what was
      // passed in.
      EXPECT_TRUE(get(h, c.name).identical(c.stored));
    }
  }
}

TEST_F(Properties, DefaultsComeFromTheTablesAndTheRoot) {
  EXPECT_TRUE(get(line, "Color").identical(row({0, 0, 0})));
  EXPECT_TRUE(get(fig, "CloseRequestFcn").isText("closereq"));
  EXPECT_TRUE(get(ax, "XLim").identical(row({0, 1})));
  EXPECT_EQ(get(fig, "Colormap").rows(), 64u);
  // A root property named Factory, then a type, then a property reads the built-in default.
  EXPECT_TRUE(get(kRoot, "FactoryUIControlFontSize").identical(Value(8.0)));

  set(kRoot, "DefaultLineColor", "r");
  set(kRoot, "defaultUicontrolBackgroundColor", row({1, 1, 1}));
  // The default is checked and converted like the property it stands for, so "r" is already [1 0
  // 0] when read from the root.
  EXPECT_TRUE(get(kRoot, "DefaultLineColor").identical(row({1, 0, 0})));
  EXPECT_TRUE(get(create(Type::Line, ax), "Color").identical(row({1, 0, 0})));
  EXPECT_TRUE(get(create(Type::Uicontrol, fig), "BackgroundColor").identical(row({1, 1, 1})));
  EXPECT_TRUE(get(line, "Color").identical(row({0, 0, 0})));  // made before the default
  // Factory values can be read but not set; only the Default names can be changed.
  EXPECT_THROW(set(kRoot, "FactoryLineColor", "r"), Error);
}

TEST_F(Properties, SettingALimitOrTickMakesItsModeManual) {
  // The x data run from 2 to 13. The automatic limits keep 2 and round 13 out to 14, while the y
  // data from -4 to 4 already end on limits that need no rounding.
  create(Type::Line, ax, {{"XData", row({2, 13})}, {"YData", row({-4, 4})}});
  set(line, "Visible", "off");  // the default [0 1] line does not count
  EXPECT_TRUE(get(ax, "XLimMode").isText("auto"));
  EXPECT_TRUE(get(ax, "XLim").identical(row({2, 14})));
  EXPECT_TRUE(get(ax, "YLim").identical(row({-4, 4})));

  set(ax, "XLim", row({-10, 10}));
  // Nothing set the mode here; giving the limits was enough to switch it.
  EXPECT_TRUE(get(ax, "XLimMode").isText("manual"));
  EXPECT_TRUE(get(ax, "XLim").identical(row({-10, 10})));

  set(ax, "YLimMode", "manual");  // freezes the automatic value
  set(ax, "XLimMode", "auto");
  // This line would stretch both axes. Y is manual by now and stays at [-4 4] despite data up to
  // 200. X is automatic again and covers 0 to 13 over both visible lines, which gives [0 14].
  create(Type::Line, ax, {{"XData", row({0, 1})}, {"YData", row({100, 200})}});
  EXPECT_TRUE(get(ax, "YLim").identical(row({-4, 4})));
  EXPECT_TRUE(get(ax, "XLim").identical(row({0, 14})));

  set(ax, "XTickLabel", "");
  // An empty label text still counts as a setting: the mode turns manual and the labels stay empty
  // instead of being generated again.
  EXPECT_TRUE(get(ax, "XTickLabelMode").isText("manual"));
  EXPECT_TRUE(get(ax, "XTickLabel").isEmpty());
}

TEST_F(Properties, GetAllAndSetFromStructRoundTrip) {
  set(line, {{"XData", row({1, 2, 3})},
             {"YData", row({4, 5, 6})},
             {"Color", "g"},
             {"Tag", "contorno"},
             {"UserData", 7.0}});
  const Value all = getAll(line);
  EXPECT_TRUE(all.field("Type").isText("line"));
  EXPECT_TRUE(all.field("XData").identical(row({1, 2, 3})));
  const Handle other = create(Type::Line, ax);
  // The structure also holds Type, which set refuses as read-only, so setFromStruct has to get
  // past such fields without an error.
  setFromStruct(other, all);
  EXPECT_TRUE(get(other, "YData").identical(row({4, 5, 6})));
  EXPECT_EQ(tagOf(other), "contorno");
  EXPECT_TRUE(get(other, "UserData").identical(Value(7.0)));

  // Fields are applied in their order: the units first, then the position in those units.
  const Handle f2 = create(Type::Figure, kRoot, {{"Visible", "off"}});
  // With Position first, the four fractions would be taken in the figure's starting units and then
  // converted when Units changed, so they would not read back as given.
  Value s = Value::structure();
  s.setField("Units", Value("normalized"));
  s.setField("Position", row({0.1, 0.1, 0.5, 0.5}));
  setFromStruct(f2, s);
  EXPECT_TRUE(get(f2, "Position").identical(row({0.1, 0.1, 0.5, 0.5})));
}

TEST_F(Properties, ChangingUnitsKeepsThePlace) {
  set(kRoot, "ScreenPixelsPerInch", 72.0);
  set(fig, "Position", row({100, 100, 400, 300}));
  // Placed in pixels inside a figure of 400 x 300, the size that the normalized values below are
  // fractions of.
  const Handle b = create(Type::Uicontrol, fig, {{"Position", row({40, 30, 80, 20})}});
  set(b, "Units", "normalized");
  // 40/400 and 30/300 give 0.1 each, 80/400 gives 0.2, and the height is 20/300.
  expectNear(get(b, "Position"), {0.1, 0.1, 0.2, 20.0 / 300});
  set(b, "Units", "points");  // 72 per inch at 72 pixels per inch
  expectNear(get(b, "Position"), {40, 30, 80, 20});
  set(b, "Units", "characters");  // 5 x 13 pixels with the fixed metric
  // Widths divide by 5 and heights by 13: 40/5 = 8, 30/13, 80/5 = 16 and 20/13.
  expectNear(get(b, "Position"), {8, 30.0 / 13, 16, 20.0 / 13});
  // After three conversions the control is still 40 pixels from the left, up to rounding error.
  EXPECT_NEAR(pixelPosition(b).x, 40, 1e-9);
}

TEST_F(Properties, CallbacksKeepTheirTextOrBoundFunction) {
  set(fig, "WindowButtonDownFcn", "k72down");
  EXPECT_TRUE(get(fig, "WindowButtonDownFcn").isText("k72down"));
  int calls = 0;
  // A bound function carries a text of its own. get returns that text, while getCallback returns
  // the callback itself.
  setCallback(fig, "ResizeFcn", Callback::bound([&](const CallContext&) { ++calls; }, "resize"));
  EXPECT_TRUE(get(fig, "ResizeFcn").isText("resize"));
  EXPECT_TRUE(getCallback(fig, "ResizeFcn").isBound());
  runCallback(fig, "ResizeFcn");
  EXPECT_EQ(calls, 1);
  set(fig, "CloseRequestFcn", "");
  // Setting an empty text removes the callback, including the default "closereq".
  EXPECT_TRUE(getCallback(fig, "CloseRequestFcn").isEmpty());
}

}  // namespace
}  // namespace calvian::hg
