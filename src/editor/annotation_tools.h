#pragma once

// The spline and hand-drawn contour, the measuring modes, the annotations (north arrows, arrows,
// hatches, radials) and the dimensions and elevation labels. Each registers its modes (and the
// previews the motion handler does not draw yet) with the mode registry.
namespace calvian::editor {

void registerSplineMode();
void registerMeasuringModes();
void registerAnnotationModes();
void registerDimensionModes();
// All of the above.
void registerAnnotationTools();

// The contour window's button: the spline mode armed for a hand-drawn contour of the chosen
// level (the menu's arming draws plain splines).
void armHandDrawnContour();

}  // namespace calvian::editor
