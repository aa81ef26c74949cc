// Property table of figures (windows).
#include "platform/graphics/property_spec.h"

namespace calvian::hg {

namespace {

using K = PropKind;

// Describes the properties of a figure window as one constant table, returned as a read-only view.
// The long word lists of PaperType and Pointer are split into adjacent literals that the compiler
// joins, so the "|" ending each piece is needed: without it "arch-d" and "arch-e" would become one
// word. The paper defaults belong together: in inches, a width of 8 placed at 0.25 leaves 0.25 on
// the right of 8.5, and a height of 6 placed at 2.5 leaves 2.5 above it on 11. Colormap and
// PointerShapeCData give a name after "@" instead of numbers, so the reader of the defaults must
// know that name.
constexpr PropSpec kFigure[] = {
    {"BackingStore", K::OnOff, "on"},
    {"CloseRequestFcn", K::Callback, "closereq"},
    {"Color", K::Color, "[0.8 0.8 0.8]", "none"},
    {"Colormap", K::Matrix, "@jet64"},
    {"CurrentAxes", K::Handle, "", "", 0, kTransient},
    {"CurrentCharacter", K::Text, "", "", 0, kTransient},
    {"CurrentKey", K::Text, "", "", 0, kReadOnly | kTransient},
    {"CurrentModifier", K::Strings, "", "", 0, kReadOnly | kTransient},
    {"CurrentObject", K::Handle, "", "", 0, kTransient},
    {"CurrentPoint", K::Vector, "[0 0]", "", 2, kTransient},
    {"DockControls", K::OnOff, "on"},
    {"DoubleBuffer", K::OnOff, "on"},
    {"FileName", K::Text, ""},
    {"FixedColors", K::Matrix, "[0 0 0; 1 1 1]", "", 0, kReadOnly | kTransient},
    {"IntegerHandle", K::OnOff, "on"},
    {"InvertHardcopy", K::OnOff, "on"},
    {"KeyPressFcn", K::Callback, ""},
    {"KeyReleaseFcn", K::Callback, ""},
    {"MenuBar", K::Enum, "figure", "none|figure"},
    {"MinColormap", K::Scalar, "[64]"},
    {"Name", K::Text, ""},
    {"NextPlot", K::Enum, "add", "new|add|replace|replacechildren"},
    {"NumberTitle", K::OnOff, "on"},
    {"PaperOrientation", K::Enum, "portrait", "portrait|landscape|rotated"},
    {"PaperPosition", K::Vector, "[0.25 2.5 8 6]", "", 4},
    {"PaperPositionMode", K::Enum, "manual", "auto|manual"},
    {"PaperSize", K::Vector, "[8.5 11]", "", 2, kPositive},
    {"PaperType", K::Enum, "usletter",
     "usletter|uslegal|tabloid|a0|a1|a2|a3|a4|a5|b0|b1|b2|b3|b4|b5|arch-a|arch-b|arch-c|arch-d|"
     "arch-e|a|b|c|d|e|<custom>"},
    {"PaperUnits", K::Enum, "inches", "inches|centimeters|normalized|points"},
    {"Pointer", K::Enum, "arrow",
     "crosshair|fullcrosshair|arrow|ibeam|watch|topl|topr|botl|botr|left|top|right|bottom|"
     "circle|cross|fleur|custom|hand"},
    {"PointerShapeCData", K::Matrix, "@nan16"},
    {"PointerShapeHotSpot", K::Vector, "[1 1]", "", 2},
    {"Position", K::Vector, "[232 246 560 420]", "", 4},
    {"Renderer", K::Enum, "painters", "painters|zbuffer|OpenGL|None"},
    {"RendererMode", K::Enum, "auto", "auto|manual"},
    {"Resize", K::OnOff, "on"},
    {"ResizeFcn", K::Callback, ""},
    {"SelectionType", K::Enum, "normal", "normal|open|alt|extend", 0, kTransient},
    {"ShareColors", K::OnOff, "on"},
    {"ToolBar", K::Enum, "auto", "none|auto|figure"},
    {"Units", K::Enum, "pixels", "inches|centimeters|normalized|points|pixels|characters"},
    {"WindowButtonDownFcn", K::Callback, ""},
    {"WindowButtonMotionFcn", K::Callback, ""},
    {"WindowButtonUpFcn", K::Callback, ""},
    {"WindowStyle", K::Enum, "normal", "normal|modal|docked"},
};

}  // namespace

// What the user does in the window, such as CurrentKey or SelectionType, is described beside
// lasting settings; the kTransient flag in the row tells them apart.
std::span<const PropSpec> figurePropSpecs() {
  return kFigure;
}

}  // namespace calvian::hg
