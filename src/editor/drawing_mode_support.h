#pragma once

#include <string>
#include <vector>

#include "platform/graphics/handle.h"
#include "state/editor_state.h"

// What the drawing modes share: the motion handler, the default line style, the undo pair of a
// new object and the snapped press point.
namespace calvian::editor {

// The main window's WindowButtonMotionFcn.
void setMotion(const char* handler);
// LineStyle, LineWidth, Color, Marker and its sizes and colours, and the current layer, from the
// preferences, in that order.
void giveLineStyle(hg::Handle line);
// The undo pair of a new object (undo hides it, redo shows it on the current layer), pushed as a
// one-entry group; none for an object a tool keeps hidden on no layer as its own record.
void pushNewObject(hg::Handle h, const char* op);
// The nearest vertex when it lies closer than the snap tolerance (with a flash when `flash`),
// otherwise the raw press point at the terrain model's height there (0 where there is no model).
PointRows snappedPoint(const PointRows& raw, bool flash);
// A new line in the drawing axes through one point, on the current layer.
hg::Handle startLine(const PointRows& at, bool withZ, const char* colorField);
// Appends a vertex to a line (its z only when the line has a z list).
void appendVertex(hg::Handle line, const std::array<double, 3>& p);
// The preferences' current layer as a number.
double currentLayer();

void registerSegmentMode();
void registerPolylineModes();
void registerShapeModes();
void registerPointAndTextModes();

}  // namespace calvian::editor
