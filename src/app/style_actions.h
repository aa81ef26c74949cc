#pragma once

// The actions that set the style new objects get: five colours, the font of texts, and the
// default point and line styles in their dialogs. A cancelled chooser or dialog changes nothing.
namespace calvian {

// Each colour action opens the colour chooser, returns only once it has closed, and stores the
// chosen RGB row in its field (color, MarkerColor, MarkerEdgeColor, MarkerFaceColor,
// FontColor); the property dialogs use three of them as their colour picker.
void setearColorDefecto(const char* field);
// The font chooser on the present font; a chosen font sets FontName, FontUnits, FontSize,
// FontWeight and FontAngle.
void setearFontDefecto();
void setearMarkerDefecto();
void setearLineaDefecto();

void registerStyleActions();

}  // namespace calvian
