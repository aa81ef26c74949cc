#pragma once

#include <array>
#include <string_view>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/handle.h"

namespace calvian::hg {

// The units of positions and sizes. Normalized positions are fractions of the reference box
// (the screen for figures, the figure for axes and controls, the axes plot box for texts);
// characters use the size of a character of the default font (TextMetrics); points are 1/72
// inch at the root's ScreenPixelsPerInch.
enum class Unit { Pixels, Points, Inches, Centimeters, Normalized, Characters, Data };

Unit unitFromWord(std::string_view word);  // throws Error for an unknown word

using Rect4 = std::array<double, 4>;  // [left bottom width height]

// Conversions of a rectangle between units and pixels within a reference box of the given
// pixel size (Data is not a rectangle unit).
Rect4 rectToPixels(const Rect4& r, Unit unit, double refWidth, double refHeight);
Rect4 rectFromPixels(const Rect4& px, Unit unit, double refWidth, double refHeight);

// The size in pixels of the box an object's Position is measured in: the screen for a figure,
// its figure's client area for axes and controls.
std::array<double, 2> referenceSize(Handle h);

// The Position of a figure (screen pixels), or of axes or a control (figure pixels).
PixelRect pixelPosition(Handle h);
// Sets the Position from pixels, converting to the object's units.
void setPixelPosition(Handle h, const PixelRect& px);

// A point in figure pixels expressed in the figure's units (as the figure's CurrentPoint).
std::array<double, 2> figurePointInUnits(Handle figure, double px, double py);

// A text's Position point in figure pixels, and the reverse for a given unit.
std::array<double, 2> textAnchorPixels(Handle text);
Point3 textPointFromPixels(Handle text, double px, double py, double z, Unit unit);

// Pixels per point, inch or centimetre at the root's ScreenPixelsPerInch.
double pixelsPer(Unit unit);

}  // namespace calvian::hg
