// Property tables of the objects drawn inside axes: line, patch, surface, text, rectangle,
// image and light.
#include "platform/graphics/property_spec.h"

namespace calvian::hg {

namespace {

using K = PropKind;

// Describes the objects drawn inside axes, one constant table for each kind, with a function that
// returns each table as a read-only view. The word lists at the top are shared between tables, so
// one edit changes the accepted words of several kinds at once. Properties common to all objects,
// such as Tag and Visible, are left to the common table. The defaults of each kind fit together
// into a small complete shape or an empty one, so related data rows should be changed as a group.
constexpr const char* kLineStyles = "-|--|:|-.|none";
// Thirteen shapes and "none", used by line, patch and surface. Since "|" separates the words, it
// cannot itself be a marker.
constexpr const char* kMarkers = "+|o|*|.|x|square|diamond|v|^|>|<|pentagram|hexagram|none";
// Used by every table here except that of lights.
constexpr const char* kEraseModes = "normal|background|xor|none";
// Serves both EdgeLighting and FaceLighting of patches and surfaces, though the defaults differ: a
// surface's faces start "flat", a patch's "none".
constexpr const char* kLighting = "none|flat|gouraud|phong";

// The default data make one segment from (0,0) to (1,1): XData and YData both hold two numbers,
// and the empty ZData gives no heights. The marker colours accept "none" and "auto" but not
// "flat", which patches and surfaces add.
constexpr PropSpec kLine[] = {
    {"Color", K::Color, "[0 0 0]"},
    {"DisplayName", K::Text, ""},
    {"EraseMode", K::Enum, "normal", kEraseModes},
    {"LineStyle", K::Enum, "-", kLineStyles},
    {"LineWidth", K::Scalar, "[0.5]", "", 0, kPositive},
    {"Marker", K::Enum, "none", kMarkers},
    {"MarkerEdgeColor", K::Color, "auto", "none|auto"},
    {"MarkerFaceColor", K::Color, "none", "none|auto"},
    {"MarkerSize", K::Scalar, "[6]", "", 0, kPositive},
    {"XData", K::Matrix, "[0 1]"},
    {"YData", K::Matrix, "[0 1]"},
    {"ZData", K::Matrix, "[]"},
};

// The same default triangle is written twice and both forms must agree. Faces [1 2 3] joins the
// rows of Vertices, counted from 1, and XData and YData hold the columns of Vertices: the second
// corner is (1,1) in both.
constexpr PropSpec kPatch[] = {
    {"AlphaDataMapping", K::Enum, "scaled", "none|direct|scaled"},
    {"AmbientStrength", K::Scalar, "[0.3]"},
    {"BackFaceLighting", K::Enum, "reverselit", "unlit|lit|reverselit"},
    {"CData", K::Matrix, "[]"},
    {"CDataMapping", K::Enum, "scaled", "direct|scaled"},
    {"DiffuseStrength", K::Scalar, "[0.6]"},
    {"DisplayName", K::Text, ""},
    {"EdgeAlpha", K::Scalar, "[1]"},
    {"EdgeColor", K::Color, "[0 0 0]", "none|flat|interp"},
    {"EdgeLighting", K::Enum, "none", kLighting},
    {"EraseMode", K::Enum, "normal", kEraseModes},
    {"FaceAlpha", K::Scalar, "[1]"},
    {"FaceColor", K::Color, "[0 0 0]", "none|flat|interp"},
    {"FaceLighting", K::Enum, "none", kLighting},
    {"Faces", K::Matrix, "[1 2 3]"},
    {"FaceVertexAlphaData", K::Matrix, "[]"},
    {"FaceVertexCData", K::Matrix, "[]"},
    {"LineStyle", K::Enum, "-", kLineStyles},
    {"LineWidth", K::Scalar, "[0.5]", "", 0, kPositive},
    {"Marker", K::Enum, "none", kMarkers},
    {"MarkerEdgeColor", K::Color, "auto", "none|auto|flat"},
    {"MarkerFaceColor", K::Color, "none", "none|auto|flat"},
    {"MarkerSize", K::Scalar, "[6]", "", 0, kPositive},
    {"NormalMode", K::Enum, "auto", "auto|manual"},
    {"SpecularColorReflectance", K::Scalar, "[1]"},
    {"SpecularExponent", K::Scalar, "[10]"},
    {"SpecularStrength", K::Scalar, "[0.9]"},
    {"VertexNormals", K::Matrix, "[]"},
    {"Vertices", K::Matrix, "[0 1; 1 1; 0 0]"},
    {"XData", K::Matrix, "[0; 1; 0]"},
    {"YData", K::Matrix, "[1; 1; 0]"},
    {"ZData", K::Matrix, "[]"},
};

// XData is a row of three and YData a column of three, matching the columns and rows of the 3 by 3
// ZData: its single 1 lies at x = 2, y = 2. CData has the same size, one colour value for each
// point. FaceColor alone among the colour rows here also takes "texturemap".
constexpr PropSpec kSurface[] = {
    {"AlphaData", K::Matrix, "[1]"},
    {"AlphaDataMapping", K::Enum, "scaled", "none|direct|scaled"},
    {"AmbientStrength", K::Scalar, "[0.3]"},
    {"BackFaceLighting", K::Enum, "reverselit", "unlit|lit|reverselit"},
    {"CData", K::Matrix, "[0 0 0; 0 1 0; 0 0 0]"},
    {"CDataMapping", K::Enum, "scaled", "direct|scaled"},
    {"DiffuseStrength", K::Scalar, "[0.6]"},
    {"DisplayName", K::Text, ""},
    {"EdgeAlpha", K::Scalar, "[1]"},
    {"EdgeColor", K::Color, "[0 0 0]", "none|flat|interp"},
    {"EdgeLighting", K::Enum, "none", kLighting},
    {"EraseMode", K::Enum, "normal", kEraseModes},
    {"FaceAlpha", K::Scalar, "[1]"},
    {"FaceColor", K::Color, "flat", "none|flat|interp|texturemap"},
    {"FaceLighting", K::Enum, "flat", kLighting},
    {"LineStyle", K::Enum, "-", kLineStyles},
    {"LineWidth", K::Scalar, "[0.5]", "", 0, kPositive},
    {"Marker", K::Enum, "none", kMarkers},
    {"MarkerEdgeColor", K::Color, "auto", "none|auto|flat"},
    {"MarkerFaceColor", K::Color, "none", "none|auto|flat"},
    {"MarkerSize", K::Scalar, "[6]", "", 0, kPositive},
    {"MeshStyle", K::Enum, "both", "both|row|column"},
    {"NormalMode", K::Enum, "auto", "auto|manual"},
    {"SpecularColorReflectance", K::Scalar, "[1]"},
    {"SpecularExponent", K::Scalar, "[10]"},
    {"SpecularStrength", K::Scalar, "[0.9]"},
    {"VertexNormals", K::Matrix, "[]"},
    {"XData", K::Matrix, "[1 2 3]"},
    {"YData", K::Matrix, "[1; 2; 3]"},
    {"ZData", K::Matrix, "[0 0 0; 0 1 0; 0 0 0]"},
};

// Units starts as "data", a choice the unit lists of axes, figures and controls do not have, and
// Position has three numbers where theirs have four. Clipping is repeated from the common table
// because its default here is "off". Extent is read-only: it cannot be set like Position.
constexpr PropSpec kText[] = {
    {"BackgroundColor", K::Color, "none", "none"},
    {"Clipping", K::OnOff, "off"},
    {"Color", K::Color, "[0 0 0]"},
    {"DisplayName", K::Text, ""},
    {"EdgeColor", K::Color, "none", "none"},
    {"Editing", K::OnOff, "off"},
    {"EraseMode", K::Enum, "normal", kEraseModes},
    {"Extent", K::Vector, "[0 0 0 0]", "", 4, kReadOnly | kTransient},
    {"FontAngle", K::Enum, "normal", "normal|italic|oblique"},
    {"FontName", K::Text, "Helvetica"},
    {"FontSize", K::Scalar, "[10]", "", 0, kPositive},
    {"FontUnits", K::Enum, "points", "points|normalized|inches|centimeters|pixels"},
    {"FontWeight", K::Enum, "normal", "light|normal|demi|bold"},
    {"HorizontalAlignment", K::Enum, "left", "left|center|right"},
    {"Interpreter", K::Enum, "tex", "tex|latex|none"},
    {"LineStyle", K::Enum, "-", kLineStyles},
    {"LineWidth", K::Scalar, "[0.5]", "", 0, kPositive},
    {"Margin", K::Scalar, "[2]"},
    {"Position", K::Vector, "[0 0 0]", "", 3},
    {"Rotation", K::Scalar, "[0]"},
    {"String", K::Strings, ""},
    {"Units", K::Enum, "data", "pixels|normalized|inches|centimeters|points|characters|data"},
    {"VerticalAlignment", K::Enum, "middle", "top|cap|middle|baseline|bottom"},
};

// Position has four numbers here, against three for text and lights, so code handling Position
// must go by the kind of object.
constexpr PropSpec kRectangle[] = {
    {"Curvature", K::Vector, "[0 0]", "", 2},
    {"DisplayName", K::Text, ""},
    {"EdgeColor", K::Color, "[0 0 0]", "none"},
    {"EraseMode", K::Enum, "normal", kEraseModes},
    {"FaceColor", K::Color, "none", "none"},
    {"LineStyle", K::Enum, "-", kLineStyles},
    {"LineWidth", K::Scalar, "[0.5]", "", 0, kPositive},
    {"Position", K::Vector, "[0 0 1 1]", "", 4},
};

// The mappings start differently from those of patches and surfaces: CDataMapping is "direct"
// instead of "scaled", and AlphaDataMapping "none" instead of "scaled". CData is empty, so a new
// image has no picture until it is given one.
constexpr PropSpec kImage[] = {
    {"AlphaData", K::Matrix, "[1]"}, {"AlphaDataMapping", K::Enum, "none", "none|direct|scaled"},
    {"CData", K::Matrix, "[]"},      {"CDataMapping", K::Enum, "direct", "direct|scaled"},
    {"DisplayName", K::Text, ""},    {"EraseMode", K::Enum, "normal", kEraseModes},
    {"XData", K::Matrix, "[1 1]"},   {"YData", K::Matrix, "[1 1]"},
};

// Lights have no EraseMode, DisplayName or line rows, so code that walks all drawn objects cannot
// count on finding those names.
constexpr PropSpec kLight[] = {
    {"Color", K::Color, "[1 1 1]"},
    {"Position", K::Vector, "[1 0 1]", "", 3},
    {"Style", K::Enum, "infinite", "infinite|local"},
};

}  // namespace

// Like the functions below, this returns a view of a constant array: nothing is copied or
// allocated, and the view never expires.
std::span<const PropSpec> linePropSpecs() {
  return kLine;
}
std::span<const PropSpec> patchPropSpecs() {
  return kPatch;
}
std::span<const PropSpec> surfacePropSpecs() {
  return kSurface;
}
std::span<const PropSpec> textPropSpecs() {
  return kText;
}
std::span<const PropSpec> rectanglePropSpecs() {
  return kRectangle;
}
std::span<const PropSpec> imagePropSpecs() {
  // The table is laid out two rows to a line, but the span counts rows, eight in all.
  return kImage;
}
std::span<const PropSpec> lightPropSpecs() {
  return kLight;
}

}  // namespace calvian::hg
