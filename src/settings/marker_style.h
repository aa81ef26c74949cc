#pragma once

#include <optional>
#include <string>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// What the default line-style and point-style dialogs share: the marker properties of their
// preview, which markers have a face, the colour chooser.
namespace calvian::settings {

// The four marker properties, in the order the dialogs read and write them.
inline constexpr const char* kMarkerProperties[] = {"Marker", "MarkerSize", "MarkerEdgeColor",
                                                    "MarkerFaceColor"};

// "+", ".", "x" and "none" are drawn without a face; every other marker has one.
bool markerHasFace(const std::string& marker);

// The colour chooser with an optional title: the RGB row, or nothing when it was cancelled.
std::optional<val::Value> chooseColorRow(const std::string& title = std::string());

// The one line object of a preview axes.
hg::Handle previewLine(hg::Handle axes);

// One step of the preview's marker size: 2 points smaller, never below 1 (a step that would go
// below turns the smaller button off), or 2 points bigger (which turns it on again).
void stepMarkerSize(hg::Handle preview, hg::Handle smallerButton, bool bigger);

}  // namespace calvian::settings
