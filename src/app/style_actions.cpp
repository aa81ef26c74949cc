/*
 * Writes the default style of new objects into the preferences record valoresPorDefecto, which is
 * reached here through shellState. The colour and font actions wait for a standard chooser and
 * store its answer themselves, while the marker and line actions just open a settings dialog.
 * registerStyleActions registers those dialogs as well as the actions.
 */
#include "app/style_actions.h"

#include "platform/graphics/color.h"
#include "platform/graphics/standard_dialogs.h"
#include "settings/uisetlineprops_export.h"
#include "settings/uisetpointprops_export.h"
#include "state/k72.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

// Returns the fallback when the field is missing or does not hold text.
std::string textField(const char* field, const std::string& fallback) {
  const Value* v = shellState().valoresPorDefecto.findField(field);
  return v && v->isChar() ? v->str() : fallback;
}

}  // namespace

void setearColorDefecto(const char* field) {
  const std::optional<hg::Rgb> rgb = hg::standardDialogs().chooseColor(std::nullopt, "");
  if (rgb) shellState().valoresPorDefecto.setField(field, hg::rgbValue(*rgb));
}

void setearFontDefecto() {
  // A new FontChoice brings its own defaults, and each one stays unless the preferences hold a
  // usable value for it. A record with only FontName thus changes the name and keeps the default
  // units, weight, angle and size.
  hg::FontChoice present;
  present.name = textField("FontName", present.name);
  present.units = textField("FontUnits", present.units);
  present.weight = textField("FontWeight", present.weight);
  present.angle = textField("FontAngle", present.angle);
  const Value* size = shellState().valoresPorDefecto.findField("FontSize");
  // An empty numeric value has no element 0 to read, so it keeps the default size.
  if (size && size->isNumeric() && !size->isEmpty()) present.size = size->number(0);
  const std::optional<hg::FontChoice> font = hg::standardDialogs().chooseFont(present, "");
  // Leaving before the first write keeps the five font fields together: either all are replaced or
  // none is.
  if (!font) return;
  Value& prefs = shellState().valoresPorDefecto;
  prefs.setField("FontName", Value(font->name));
  prefs.setField("FontUnits", Value(font->units));
  prefs.setField("FontSize", Value(font->size));
  prefs.setField("FontWeight", Value(font->weight));
  prefs.setField("FontAngle", Value(font->angle));
}

void setearMarkerDefecto() {
  settings::uisetpointprops_export({{"name", Value(settings::pointDialogTitle())}});
}

void setearLineaDefecto() {
  settings::uisetlineprops_export({{"name", Value(texto("MENUPCIONESLINEA"))}});
}

void registerStyleActions() {
  settings::registerPointStyleDialog();
  settings::registerLineStyleDialog();
  // Each lambda fixes the field name, since an action is run by name without arguments. The names
  // do not map mechanically: setearColorDefecto writes "color" in lower case, the others fields
  // such as "MarkerColor".
  registerAction("setearColorDefecto", [] { setearColorDefecto("color"); });
  registerAction("setearMarkerColorDefecto", [] { setearColorDefecto("MarkerColor"); });
  registerAction("setearMarkerEdgeColorDefecto", [] { setearColorDefecto("MarkerEdgeColor"); });
  registerAction("setearMarkerFaceColorDefecto", [] { setearColorDefecto("MarkerFaceColor"); });
  registerAction("setearFontColorDefecto", [] { setearColorDefecto("FontColor"); });
  registerAction("setearFontDefecto", setearFontDefecto);
  registerAction("setearMarkerDefecto", setearMarkerDefecto);
  registerAction("setearLineaDefecto", setearLineaDefecto);
}

}  // namespace calvian
