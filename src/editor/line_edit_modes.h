#pragma once

// The modes that edit existing lines: segments built on a picked segment (by length, angle and
// azimuth) with their previews, adjusted lengths, fillets, division, parallels, extension,
// intersection and joining.
namespace calvian::editor {

// Registers all of them.
void registerLineEditModes();

// Each mode's own registration, run by registerLineEditModes.
void registerFilletMode();
void registerDivisionMode();
void registerParallelMode();
void registerExtensionMode();
void registerIntersectionMode();
void registerJoinMode();

// Whether a press on the bare ground has anything to do now in each of these modes: typed values
// to read or apply, a corner to take, a picked segment to commit, a selection to clear. Without
// one the press only waits for a line.
bool segmentGroundPressHasUse();
bool lengthGroundPressHasUse();
bool filletGroundPressHasUse();
bool intersectionGroundPressHasUse();

}  // namespace calvian::editor
