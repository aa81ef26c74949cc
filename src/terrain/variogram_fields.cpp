/*
 * Turns the contour window's sill, range and model controls into a variogram record, or into
 * nothing when the numbers do not serve. The silent reader and the one with error dialogs take the
 * same path: parse both texts, resolve the pop-up's name to a model number, build a fresh record,
 * then take its r and b from the variogram in the terrain state after that has been fitted to the
 * chosen model. The result is only returned; putting it in force is left to the caller.
 */
#include "terrain/variogram_fields.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "dialogs/message_dialogs.h"
#include "mainwin/informacion.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "platform/value/text_number.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "terrain/method_switch.h"

namespace calvian::terrain {

using val::Value;

namespace {

std::string upper(std::string s) {
  // The lambda takes unsigned char because std::toupper is undefined for the negative values a
  // plain char can hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The number a field's text reads as; -1 when it is not one number.
double fieldNumber(const dialogs::GuiHandles& h, const char* tag) {
  // A missing control, a deleted one and an unreadable text all give -1, so the callers' single ">
  // 0" test rejects them together with typed zeros and negatives.
  if (!h.has(tag) || !hg::ishandle(h[tag])) return -1;
  const std::optional<Value> v = val::str2num(hg::get(h[tag], "String").str());
  if (!v || v->isChar() || v->numel() != 1) return -1;
  return v->number(0);
}

}  // namespace

std::vector<std::string> shownModelNames(const dialogs::GuiHandles& h) {
  if (!h.has("popupmenu2")) return {};
  const Value s = hg::get(h["popupmenu2"], "String");
  if (s.isCell()) return s.cellTexts();
  if (s.isChar() && !s.isEmpty()) return {s.str()};
  return {};
}

int modelNumber(const std::string& name) {
  const Value& list = textoValue("variograma");
  if (!list.isCell()) return 0;
  const std::vector<std::string> names = list.cellTexts();
  // The first match wins. The entry at index 2 gives 3, which keeps 0 free to mean "not found".
  for (std::size_t i = 0; i < names.size(); ++i)
    if (upper(names[i]) == upper(name)) return static_cast<int>(i) + 1;
  return 0;
}

double selectedModel(const dialogs::GuiHandles& h) {
  if (!contourControlRegistered("popupmenu2")) return 4;
  const std::vector<std::string> names = shownModelNames(h);
  const double value = hg::get(h["popupmenu2"], "Value").number(0);
  // Written as !(value >= 1) so that NaN is refused too. The pop-up's value counts from 1, hence
  // the -1 in the index below.
  if (names.empty() || !(value >= 1) || value > static_cast<double>(names.size())) return 4;
  // Looked up by name, since the position in the pop-up need not be the model number: a pop-up
  // showing just the third model has value 1 but must give 3.
  const int model = modelNumber(names[static_cast<std::size_t>(value) - 1]);
  return model > 0 ? model : 4;
}

Value typedVariogram(double sill, double range, double model) {
  Value v = Value::structure();
  v.setField("Sill", Value(sill));
  v.setField("b", Value(0.0));
  v.setField("r", Value(0.0));
  v.setField("Range", Value(range));
  v.setField("model", Value(model));
  v.setField("P", Value(0.0));
  v.setField("Polin", Value("monom   "));
  v.setField("linaje", Value("specified"));
  return v;
}

void applyShownModel(Value& record, double model, bool tell) {
  // NaN stands for a field that is absent, not numeric or not a single number. NaN equals nothing,
  // so a record without a model counts as having a different one.
  const auto number = [&](const char* field) {
    const Value* f = record.isStruct() ? record.findField(field) : nullptr;
    return f && f->isNumeric() && f->numel() == 1 ? f->number(0) : std::nan("");
  };
  const bool sameModel = number("model") == model;
  double r = sameModel ? number("r") : 0.0, b = sameModel ? number("b") : 0.0;
  if (!std::isfinite(r)) r = 0;
  if (!std::isfinite(b)) b = 0;
  // Both ends are excluded: b = 1.5 of an earlier model 7 stays, while 0 or 2 becomes the default
  // 1.
  if (model == 7 && !(b > 0 && b < 2)) {
    b = kDefaultPowerExponent;
    if (tell) informacion(texto("INFOExponentePotenciaPorDefecto"));
  }
  record.setField("model", Value(model));
  record.setField("r", Value(r));
  record.setField("b", Value(b));
}

// The typed variogram of the fields, shaped against the program's variogram.
Value shapedTypedVariogram(double sill, double range, double model, bool tell) {
  Value v = typedVariogram(sill, range, model);
  Value current = terrainState().variograma;
  if (!current.isStruct()) current = Value::structure();
  // Must run before r and b are read below: it sets both, even in a structure that started empty.
  applyShownModel(current, model, tell);
  v.setField("r", current.field("r"));
  v.setField("b", current.field("b"));
  return v;
}

bool typedVariogramChosen(const dialogs::GuiHandles& h) {
  return h.has("radiobutton8") && hg::ishandle(h["radiobutton8"]) &&
         hg::get(h["radiobutton8"], "Value").number(0) == 1;
}

std::optional<Value> typedVariogramIfValid(const dialogs::GuiHandles& h) {
  const double sill = fieldNumber(h, "edit5"), range = fieldNumber(h, "edit4");
  if (sill > 0 && range > 0) return shapedTypedVariogram(sill, range, selectedModel(h), false);
  return std::nullopt;
}

std::optional<Value> checkedTypedVariogram(const dialogs::GuiHandles& h) {
  const double sill = fieldNumber(h, "edit5"), range = fieldNumber(h, "edit4");
  if (sill > 0 && range > 0) return shapedTypedVariogram(sill, range, selectedModel(h), true);
  // The two fields are tested apart, so a wrong sill and a wrong range are both reported, the
  // second after the first dialog is closed.
  if (!(sill > 0))
    hg::uiwait(dialogs::errordlgMorvela("ERRORSillDebeSerPositiva"_msg,
                                        texto("ERRORSillDebeSerPositiva"), texto("ERROR"),
                                        "modal"));
  if (!(range > 0))
    hg::uiwait(dialogs::errordlgMorvela("ERRORRangoDebeSerPositiva"_msg,
                                        texto("ERRORRangoDebeSerPositiva"), texto("ERROR"),
                                        "modal"));
  return std::nullopt;
}

}  // namespace calvian::terrain
