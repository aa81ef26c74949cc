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

}  // namespace calvian::editor
