#pragma once

#include "platform/graphics/object_api.h"

// The proxy dialog: whether the helper programs go through a proxy, and its address and port.
// It edits PROXY, PROXYAddress and PROXYPort of the preferences and keeps its place in POSProxy.
// Aceptar stores the three as typed (PROXY 0 when the address is empty) and rewrites TXT.TXT,
// lines ended by a line feed; a file that cannot be written is reported and the window stays
// open with nothing stored. Cancelar stores only the place. The program itself never contacts a
// proxy: the helpers compute locally.
//   hg::uiwait(settings::proxy_export({{"position", pos}, {"units", "normalized"}}));
namespace calvian::settings {

// Opens the dialog (or brings the open one back) and returns its window.
hg::Handle proxy_export(const hg::PropList& pairs);

// Makes the dialog's program function known to callback texts.
void registerProxyDialog();

}  // namespace calvian::settings
