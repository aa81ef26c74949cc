#pragma once

#include <functional>
#include <string>

#include "dialogs/gui_handles.h"
#include "platform/value/value.h"
#include "state/contour_state.h"  // builtInLineType()

// The contour window's line-type band: the type being edited (colour, style, width) shown on
// its button, and the list of types the levels take in turn, shown as a sample of strokes.
namespace calvian::contours {

// The picture of the edited type on pushbutton13: its line across the middle. Nothing while
// the window is hidden; a picture that cannot be made leaves the old one.
void redibujarBoton(const dialogs::GuiHandles& handles);
// The sample of the list on pushbutton15: 45-degree strokes 0.5/L apart, the L types in list
// order from left to right; enables the remove button. Nothing while the window is hidden.
void redibujarMuestra(const dialogs::GuiHandles& handles);

// The band's pictures: the colour icon, the append triangle and the same triangle mirrored on
// the remove button, each with its corner colour taken as the window's colour.
void putBandIcons(const dialogs::GuiHandles& handles);

using BandCallback = std::function<void(hg::Handle, dialogs::GuiHandles&)>;

// Hands each callback of the band to `add` under its local name ("pushbutton12_Callback").
void addLineTypeCallbacks(const std::function<void(std::string, BandCallback)>& add);

}  // namespace calvian::contours
