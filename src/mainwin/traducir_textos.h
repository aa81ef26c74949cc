#pragma once

// The language switch of the windows kept for the whole run: names, labels, lists and tooltips
// of the dimension, contour, profile, volume and terrain-model windows, then the tooltips,
// menu labels and name of the 3-D window, from the current TEXTOS; the welcome hint in the
// status line at the end. A window the program has not made (its slot 0) is skipped. Only
// labels change, apart from: the define buttons ("Definir" without a selection, else
// "Redefinir"), the contour method choice (back to CNtipo), the volume window's layer choice
// (back to its role layer) and the contour window's variogram boxes (placeholders replaced,
// typed numbers kept). A missing text shows its key; a control missing from a window's record,
// or an item missing from the 3-D window's records, is skipped.
namespace calvian {

void traducirTextos();

}  // namespace calvian
