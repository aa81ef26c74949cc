#pragma once

// Registers the editor's modes, previews and release cases built so far with the press, motion
// and release handlers.
namespace calvian::editor {

void registerEditorHandlers();

}  // namespace calvian::editor
