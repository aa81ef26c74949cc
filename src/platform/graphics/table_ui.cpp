// Property tables of controls, menus, context menus and toolbars.
#include "platform/graphics/property_spec.h"

namespace calvian::hg {

namespace {

using K = PropKind;

// Describes controls, menus, context menus and toolbars with their buttons, one constant table and
// one function for each kind. The same name can have another shape in each: Position is four
// numbers for a control, one for a menu and two for a context menu, and Enable has a third state,
// "inactive", only for controls. A row must therefore be looked up in the table of the object's
// own kind. A control's Value is a Matrix without a fixed length, so it can hold several numbers,
// and its default 0 lies within Min 0 and Max 1.
constexpr PropSpec kUicontrol[] = {
    {"BackgroundColor", K::Color, "[0.8 0.8 0.8]"},
    {"Callback", K::Callback, ""},
    {"CData", K::Matrix, "[]"},
    {"Enable", K::Enum, "on", "on|inactive|off"},
    {"Extent", K::Vector, "[0 0 0 0]", "", 4, kReadOnly | kTransient},
    {"FontAngle", K::Enum, "normal", "normal|italic|oblique"},
    {"FontName", K::Text, "Helvetica"},
    {"FontSize", K::Scalar, "[8]", "", 0, kPositive},
    {"FontUnits", K::Enum, "points", "points|normalized|inches|centimeters|pixels"},
    {"FontWeight", K::Enum, "normal", "light|normal|demi|bold"},
    {"ForegroundColor", K::Color, "[0 0 0]"},
    {"HorizontalAlignment", K::Enum, "center", "left|center|right"},
    {"KeyPressFcn", K::Callback, ""},
    {"ListboxTop", K::Scalar, "[1]"},
    {"Max", K::Scalar, "[1]"},
    {"Min", K::Scalar, "[0]"},
    {"Position", K::Vector, "[20 20 60 20]", "", 4},
    {"SliderStep", K::Vector, "[0.01 0.1]", "", 2},
    {"String", K::Strings, ""},
    {"Style", K::Enum, "pushbutton",
     "pushbutton|togglebutton|radiobutton|checkbox|edit|text|slider|frame|listbox|popupmenu"},
    {"TooltipString", K::Text, ""},
    {"Units", K::Enum, "pixels", "inches|centimeters|normalized|points|pixels|characters"},
    {"Value", K::Matrix, "[0]"},
};

constexpr PropSpec kUimenu[] = {
    {"Accelerator", K::Text, ""},
    {"Callback", K::Callback, ""},
    {"Checked", K::OnOff, "off"},
    {"Enable", K::OnOff, "on"},
    {"ForegroundColor", K::Color, "[0 0 0]"},
    {"Label", K::Text, ""},
    {"Position", K::Scalar, "[1]", "", 0, kTransient},
    {"Separator", K::OnOff, "off"},
};

// Visible repeats a common property to change its default to "off": a context menu starts hidden.
constexpr PropSpec kUicontextmenu[] = {
    {"Callback", K::Callback, ""},
    {"Position", K::Vector, "[0 0]", "", 2},
    {"Visible", K::OnOff, "off"},
};

constexpr PropSpec kUitoolbar[] = {
    {"BackgroundColor", K::Color, "[0.8 0.8 0.8]"},
};

constexpr PropSpec kUipushtool[] = {
    {"CData", K::Matrix, "[]"},     {"ClickedCallback", K::Callback, ""},
    {"Enable", K::OnOff, "on"},     {"Separator", K::OnOff, "off"},
    {"TooltipString", K::Text, ""},
};

// Contains each row of kUipushtool with the same defaults and adds State with its OnCallback and
// OffCallback; a change to a shared row belongs in both tables.
constexpr PropSpec kUitoggletool[] = {
    {"CData", K::Matrix, "[]"},      {"ClickedCallback", K::Callback, ""},
    {"Enable", K::OnOff, "on"},      {"OffCallback", K::Callback, ""},
    {"OnCallback", K::Callback, ""}, {"Separator", K::OnOff, "off"},
    {"State", K::OnOff, "off"},      {"TooltipString", K::Text, ""},
};

}  // namespace

std::span<const PropSpec> uicontrolPropSpecs() {
  return kUicontrol;
}
std::span<const PropSpec> uimenuPropSpecs() {
  return kUimenu;
}
std::span<const PropSpec> uicontextmenuPropSpecs() {
  return kUicontextmenu;
}
// One row still goes out as a span, so callers treat toolbars like the other kinds.
std::span<const PropSpec> uitoolbarPropSpecs() {
  return kUitoolbar;
}
std::span<const PropSpec> uipushtoolPropSpecs() {
  return kUipushtool;
}
std::span<const PropSpec> uitoggletoolPropSpecs() {
  return kUitoggletool;
}

}  // namespace calvian::hg
