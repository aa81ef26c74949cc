/*
 * Reads the sill, range and model that the contour window shows, and builds the variogram record
 * from such numbers. Reading tolerates missing controls by falling back to fixed values, while
 * text that is no single number comes back as an empty optional.
 */
#include "contours/specified_variogram.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/graphics/object_api.h"
#include "platform/value/text_number.h"
#include "state/texts.h"

namespace calvian::contours {

using val::Value;

namespace {

std::optional<double> numberIn(const dialogs::GuiHandles& h, const char* tag) {
  // A missing field gives −1, which keeps it apart from unreadable text, reported as nothing.
  if (!h.has(tag) || !hg::ishandle(h[tag])) return -1.0;
  const std::optional<Value> v = val::str2num(hg::get(h[tag], "String").str());
  if (!v || v->isChar() || v->numel() != 1) return std::nullopt;
  return v->number(0);
}

std::string upper(std::string s) {
  // toupper is undefined for negative values, so each char goes in as unsigned.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

// The model the pop-up shows: the chosen row of the full list, or the number of the one name an
// estimation left there; 4 when neither tells.
double shownModel(const dialogs::GuiHandles& h) {
  if (!h.has("popupmenu2") || !hg::ishandle(h["popupmenu2"])) return 4;
  const Value list = hg::get(h["popupmenu2"], "String");
  const std::vector<std::string> names = textoValue("ModelosVariograma").cellTexts();
  const std::vector<std::string> shown = list.isCell() ? list.cellTexts() : list.textLines();
  // With a single entry the row number says nothing about the model, so the name is looked up
  // without regard to case; the third name gives 3.
  if (shown.size() == 1) {
    for (std::size_t k = 0; k < names.size(); ++k)
      if (upper(names[k]) == upper(shown[0])) return double(k + 1);
    return 4;
  }
  const double row = hg::get(h["popupmenu2"], "Value").number(0);
  // The range test comes first, so the conversion to int is defined. Row 2 gives 2, while 0, 16,
  // 2.5 and NaN give 4.
  return row >= 1 && row <= 15 && row == double(int(row)) ? row : 4;
}

}  // namespace

TypedVariogram typedVariogram(const dialogs::GuiHandles& h) {
  TypedVariogram t;
  t.chosen = h.has("radiobutton8") && hg::ishandle(h["radiobutton8"]) &&
             hg::get(h["radiobutton8"], "Value").number(0) == 1;
  t.sill = numberIn(h, "edit5");
  t.range = numberIn(h, "edit4");
  t.model = shownModel(h);
  return t;
}

// Takes plain numbers, so a caller holding a TypedVariogram has to settle its empty optionals
// first.
Value specifiedVariogram(double sill, double range, double model) {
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

}  // namespace calvian::contours
