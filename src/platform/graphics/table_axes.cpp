// Property table of axes.
#include "platform/graphics/property_spec.h"

namespace calvian::hg {

namespace {

using K = PropKind;

// Describes the properties of an axes object as constant rows: name, kind of value, default
// written as text, allowed words separated by "|", number of elements, and flags. The rows hold no
// state of any one axes; they are built at compile time and handed out as a read-only view by
// axesPropSpecs. Fields are filled by position, so a row that needs a flag but has no word list or
// fixed length still writes "" and 0 before it. The word lists above the table keep long choices
// out of the rows.
constexpr const char* kUnits = "inches|centimeters|normalized|points|pixels|characters";
// Shared by GridLineStyle and MinorGridLineStyle, so a change reaches both. "-" is also the
// beginning of "--" and "-.", so matching by prefix alone cannot tell the styles apart.
constexpr const char* kLineStyles = "-|--|:|-.|none";
// Unlike kUnits this has no "characters". The rows for text objects and uicontrols spell out the
// same list themselves, so a new font unit has to be added in all three places.
constexpr const char* kFontUnits = "points|normalized|inches|centimeters|pixels";

// Defaults that depend on each other must change together. The X and Y limits [0 1] go with eleven
// ticks 0.1 apart, the Z limits [-1 1] with ticks -1, 0 and 1. The camera stands straight above
// its target, as View [0 90] says: 9.16025 - 0.5 = 8.66025 along z, and 2*atan(0.5/8.66025) is the
// 6.60861 degrees of CameraViewAngle. For a Vector the fifth field equals the count of numbers in
// its default; a Matrix such as XTick leaves it 0 because its length may vary.
constexpr PropSpec kAxes[] = {
    {"ActivePositionProperty", K::Enum, "outerposition", "position|outerposition"},
    {"ALim", K::Vector, "[0 1]", "", 2, kLimits},
    {"ALimMode", K::Enum, "auto", "auto|manual"},
    {"AmbientLightColor", K::Color, "[1 1 1]"},
    {"Box", K::OnOff, "off"},
    {"CameraPosition", K::Vector, "[0.5 0.5 9.16025403784439]", "", 3},
    {"CameraPositionMode", K::Enum, "auto", "auto|manual"},
    {"CameraTarget", K::Vector, "[0.5 0.5 0.5]", "", 3},
    {"CameraTargetMode", K::Enum, "auto", "auto|manual"},
    {"CameraUpVector", K::Vector, "[0 1 0]", "", 3},
    {"CameraUpVectorMode", K::Enum, "auto", "auto|manual"},
    {"CameraViewAngle", K::Scalar, "[6.60861036031192]", "", 0, kPositive},
    {"CameraViewAngleMode", K::Enum, "auto", "auto|manual"},
    {"CLim", K::Vector, "[0 1]", "", 2, kLimits},
    {"CLimMode", K::Enum, "auto", "auto|manual"},
    {"Clipping", K::OnOff, "on"},
    {"Color", K::Color, "[1 1 1]", "none"},
    {"ColorOrder", K::Matrix, "@colororder"},
    {"CurrentPoint", K::Matrix, "[0 0 0; 0 0 0]", "", 0, kTransient},
    {"DataAspectRatio", K::Vector, "[1 1 1]", "", 3, kPositive},
    {"DataAspectRatioMode", K::Enum, "auto", "auto|manual"},
    {"DrawMode", K::Enum, "normal", "normal|fast"},
    {"FontAngle", K::Enum, "normal", "normal|italic|oblique"},
    {"FontName", K::Text, "Helvetica"},
    {"FontSize", K::Scalar, "[10]", "", 0, kPositive},
    {"FontUnits", K::Enum, "points", kFontUnits},
    {"FontWeight", K::Enum, "normal", "light|normal|demi|bold"},
    {"GridLineStyle", K::Enum, ":", kLineStyles},
    {"Layer", K::Enum, "bottom", "bottom|top"},
    {"LineStyleOrder", K::Strings, "-"},
    {"LineWidth", K::Scalar, "[0.5]", "", 0, kPositive},
    {"MinorGridLineStyle", K::Enum, ":", kLineStyles},
    {"NextPlot", K::Enum, "replace", "new|add|replace|replacechildren"},
    {"OuterPosition", K::Vector, "[0 0 1 1]", "", 4},
    {"PlotBoxAspectRatio", K::Vector, "[1 1 1]", "", 3, kPositive},
    {"PlotBoxAspectRatioMode", K::Enum, "auto", "auto|manual"},
    {"Position", K::Vector, "[0.13 0.11 0.775 0.815]", "", 4},
    {"Projection", K::Enum, "orthographic", "orthographic|perspective"},
    {"TickDir", K::Enum, "in", "in|out"},
    {"TickDirMode", K::Enum, "auto", "auto|manual"},
    {"TickLength", K::Vector, "[0.01 0.025]", "", 2},
    {"Title", K::Handle, "", "", 0, kReadOnly | kTransient},
    {"Units", K::Enum, "normalized", kUnits},
    {"View", K::Vector, "[0 90]", "", 2},
    {"WarpToFill", K::OnOff, "on", "", 0, kReadOnly | kTransient},
    {"XAxisLocation", K::Enum, "bottom", "top|bottom"},
    {"XColor", K::Color, "[0 0 0]"},
    {"XDir", K::Enum, "normal", "normal|reverse"},
    {"XGrid", K::OnOff, "off"},
    {"XLabel", K::Handle, "", "", 0, kReadOnly | kTransient},
    {"XLim", K::Vector, "[0 1]", "", 2, kLimits},
    {"XLimMode", K::Enum, "auto", "auto|manual"},
    {"XMinorGrid", K::OnOff, "off"},
    {"XMinorTick", K::OnOff, "off"},
    {"XScale", K::Enum, "linear", "linear|log"},
    {"XTick", K::Matrix, "[0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1]"},
    {"XTickLabel", K::Strings, ""},
    {"XTickLabelMode", K::Enum, "auto", "auto|manual"},
    {"XTickMode", K::Enum, "auto", "auto|manual"},
    {"YAxisLocation", K::Enum, "left", "left|right"},
    {"YColor", K::Color, "[0 0 0]"},
    {"YDir", K::Enum, "normal", "normal|reverse"},
    {"YGrid", K::OnOff, "off"},
    {"YLabel", K::Handle, "", "", 0, kReadOnly | kTransient},
    {"YLim", K::Vector, "[0 1]", "", 2, kLimits},
    {"YLimMode", K::Enum, "auto", "auto|manual"},
    {"YMinorGrid", K::OnOff, "off"},
    {"YMinorTick", K::OnOff, "off"},
    {"YScale", K::Enum, "linear", "linear|log"},
    {"YTick", K::Matrix, "[0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1]"},
    {"YTickLabel", K::Strings, ""},
    {"YTickLabelMode", K::Enum, "auto", "auto|manual"},
    {"YTickMode", K::Enum, "auto", "auto|manual"},
    {"ZColor", K::Color, "[0 0 0]"},
    {"ZDir", K::Enum, "normal", "normal|reverse"},
    {"ZGrid", K::OnOff, "off"},
    {"ZLabel", K::Handle, "", "", 0, kReadOnly | kTransient},
    {"ZLim", K::Vector, "[-1 1]", "", 2, kLimits},
    {"ZLimMode", K::Enum, "auto", "auto|manual"},
    {"ZMinorGrid", K::OnOff, "off"},
    {"ZMinorTick", K::OnOff, "off"},
    {"ZScale", K::Enum, "linear", "linear|log"},
    {"ZTick", K::Matrix, "[-1 0 1]"},
    {"ZTickLabel", K::Strings, ""},
    {"ZTickLabelMode", K::Enum, "auto", "auto|manual"},
    {"ZTickMode", K::Enum, "auto", "auto|manual"},
};

}  // namespace

// The array has static storage, so the view stays valid for the whole run and callers may keep it.
std::span<const PropSpec> axesPropSpecs() {
  return kAxes;
}

}  // namespace calvian::hg
