#pragma once

// The modes that edit existing lines: a segment built on a picked segment (by length, angle
// and azimuth) and adjusting the length of a line's end segment, with their previews.
namespace calvian::editor {

void registerLineEditModes();

}  // namespace calvian::editor
