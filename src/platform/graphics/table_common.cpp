// Property tables: the properties every object has, and the root object.
#include "platform/graphics/property_spec.h"

namespace calvian::hg {

namespace {

using K = PropKind;

// Holds two property tables: the rows shared by every kind of object, and the rows of the root
// alone. Both use the same row layout as the tables of the single object kinds, and each is
// reached through its own function. A kind's own table may repeat a name found here with another
// default: Clipping is "on" here but "off" for text, and Visible is "on" here but "off" for
// context menus. Code that joins the tables must therefore let the kind's own row win for those
// defaults to take effect.
constexpr PropSpec kCommon[] = {
    {"BeingDeleted", K::OnOff, "off", "", 0, kReadOnly | kTransient},
    {"BusyAction", K::Enum, "queue", "cancel|queue"},
    {"ButtonDownFcn", K::Callback, ""},
    {"Children", K::Handles, "", "", 0, kTransient},
    {"Clipping", K::OnOff, "on"},
    {"CreateFcn", K::Callback, ""},
    {"DeleteFcn", K::Callback, ""},
    {"HandleVisibility", K::Enum, "on", "on|callback|off"},
    {"HitTest", K::OnOff, "on"},
    {"Interruptible", K::OnOff, "on"},
    {"Parent", K::Handle, "", "", 0, kTransient},
    {"Selected", K::OnOff, "off"},
    {"SelectionHighlight", K::OnOff, "on"},
    // "off" keeps the object (and its children) out of a saved window.
    {"Serializable", K::OnOff, "on"},
    {"Tag", K::Text, ""},
    {"Type", K::Text, "", "", 0, kReadOnly | kTransient},
    {"UIContextMenu", K::Handle, ""},
    {"UserData", K::Any, ""},
    {"Visible", K::OnOff, "on"},
};

// The root stands for the screen and the session.
constexpr PropSpec kRootProps[] = {
    {"CallbackObject", K::Handle, "", "", 0, kReadOnly | kTransient},
    {"CurrentFigure", K::Handle, "", "", 0, kTransient},
    {"Diary", K::OnOff, "off"},
    {"DiaryFile", K::Text, "diary"},
    {"Echo", K::OnOff, "off"},
    {"FixedWidthFontName", K::Text, "Courier"},
    {"Format", K::Enum, "short", "short|long|shortE|longE|shortG|longG|hex|bank|rational"},
    {"FormatSpacing", K::Enum, "loose", "loose|compact"},
    {"Language", K::Text, "english"},
    {"MonitorPositions", K::Matrix, "[1 1 1024 768]", "", 0, kReadOnly | kTransient},
    {"PointerLocation", K::Vector, "[0 0]", "", 2, kTransient},
    {"PointerWindow", K::Handle, "", "", 0, kReadOnly | kTransient},
    {"RecursionLimit", K::Scalar, "[500]"},
    {"ScreenDepth", K::Scalar, "[32]", "", 0, kReadOnly | kTransient},
    {"ScreenPixelsPerInch", K::Scalar, "[96]", "", 0, kPositive},
    {"ScreenSize", K::Vector, "[1 1 1024 768]", "", 4, kReadOnly | kTransient},
    {"ShowHiddenHandles", K::OnOff, "off"},
    {"Units", K::Enum, "pixels", "inches|centimeters|normalized|points|pixels|characters"},
};

}  // namespace

std::span<const PropSpec> commonPropSpecs() {
  // The span takes its length from the array type, so a row added to the table needs no count
  // changed here.
  return kCommon;
}
std::span<const PropSpec> rootPropSpecs() {
  // Only the root's own rows are given; names such as Tag or Children come from commonPropSpecs.
  return kRootProps;
}

}  // namespace calvian::hg
