#pragma once

#include "platform/graphics/callback.h"
#include "platform/graphics/handle.h"

// Internal to the layer list: the rows' state and the buttons that act on every row. The
// pictures and the lamps are the root's application data `lamparitaON`, `lamparitaOFF` and
// `lampara`, shared with the callbacks reached by name.
namespace calvian::dialogs::layer_list {

// Puts a row in the on or off state: lamp picture and value, text button value and background.
void setRowState(hg::Handle lamp, hg::Handle text, bool on);

void doOK(const hg::CallContext& ctx, const hg::Handles& texts);
void doCancel(const hg::CallContext& ctx);
void doSelectAll(const hg::Handles& texts);
void doSelectNone(const hg::Handles& texts);

}  // namespace calvian::dialogs::layer_list
