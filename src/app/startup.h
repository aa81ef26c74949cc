#pragma once

// The action "start": brings the program from nothing to an empty job in a visible main window.
// It reads the English texts, the preferences (asking for the language when there are none),
// the texts of the user's language and the icons, shows the logo window, builds the main window
// and the hidden tool windows, writes TXT.TXT, shows the main window at its remembered place and
// starts a new job. When the start cannot be completed (no data files, an unwritable user
// folder) an error dialog says why and every window is closed, so the program ends.
namespace calvian {

void start();

}  // namespace calvian
