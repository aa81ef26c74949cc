#pragma once

#include <string>

#include "platform/graphics/handle.h"

// A press, a drag and a release in a tool that places points draws what two presses at the
// press point and at the release point draw: the release away from the press is that second
// press, run through the same dispatch as a press. A release where the press was (within a few
// pixels) is a click, and the tool waits for its next press as before.
//   registerDragPresses();        // once the modes are registered
//   dragMayStart(mode, hit);      // k72down, after a plain press in `mode`
//   releaseAsPress();             // k72up, at every release
namespace calvian::editor {

// The modes whose drag is two presses.
void registerDragPresses();
bool takesDrag(const std::string& mode);

// Remembers a plain press in a mode that takes a drag, and makes sure the release reaches k72up.
// A press on anything but the plan (a typed-value box) starts no drag.
void dragMayStart(const std::string& mode, hg::Handle hit);
// Forgets the press: a right press or the end of the mode.
void forgetDrag();
// At a release: when it ends a drag of the mode still armed, the release point is pressed.
void releaseAsPress();

}  // namespace calvian::editor
