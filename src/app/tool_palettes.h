#pragma once

#include <string>

#include "platform/value/value.h"

// The floating tool palettes beside toolbar 2 (line tools, point tools, selection tools) and the
// promotion of a line tool's button into the first slot of toolbar 2.
namespace calvian {

// Registers 'BotoneraFlotanteDibujarLineas', 'BotoneraFlotanteDibujarPuntos',
// 'BotoneraFlotanteSeleccionar', 'ApagarBotoneraFlotanteDibujarLineas' and
// 'ApagarBotoneraFlotanteSeleccionar'.
void registerToolPalettes();

// A line tool chosen by its callback text "k72('<action>')": its palette button changes places
// with the host button of toolbar 2's first slot, the small palette button gets the bottom-right
// corner of the new host's picture (unless `withPicture` is false), and the line palette closes.
// Nothing is swapped when the tool is in the first slot already.
void promoteLineTool(const std::string& callback, bool withPicture = true,
                     bool consoleLine = false);

// The small palette button's picture for a host picture of h x w pixels: its bottom-right a x a
// corner, a = round(h / 4), with the lower-right half (anti-diagonal included) black.
struct CornerSize {
  int h = 0, w = 0;
};
val::Value promotedCorner(const val::Value& hostPicture, CornerSize size);

}  // namespace calvian
