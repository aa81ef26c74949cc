#pragma once
// Requests to the window manager from another client of the X server, as a desktop's own controls
// make them: the title bar's maximise button, a panel or a pager all end in the window manager
// changing the window's state, which the program hears of only afterwards.

namespace calvian::test {

// Asks the window manager to maximise a window (both ways) or to restore it, with the request of
// the desktop's conventions (_NET_WM_STATE, as from the user's own action). False when no X server
// could be reached or the request could not be sent; the answer comes later, from the desktop.
bool askDesktopToMaximise(unsigned long window, bool maximised);

}  // namespace calvian::test
