/*
 * Holds what the property dialogs share: opening, labels, the check that the edited object is
 * still on the plan, and small style and number helpers. Opening sets the title and then runs the
 * dialog's own openProperties. acceptsCall checks one dialog as a control calls it, while
 * closeThoseOfTakenObjects goes through all of them; both rely on editsTakenObject and delete the
 * window when it is true.
 */
#include "properties/property_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "dialogs/message_dialogs.h"
#include "platform/graphics/color.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/text_compare.h"
#include "platform/graphics/waits.h"
#include "platform/value/text_number.h"
#include "state/dialogs_on_plan.h"
#include "state/texts.h"

namespace calvian::properties {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

PropertyDialog::PropertyDialog(std::string name, std::string_view titleKey)
    : GuiDialog(std::move(name)), titleKey_(titleKey) {}

void PropertyDialog::openingFcn(Handle hObject, GuiHandles& handles, const hg::PropList& args) {
  if (!titleKey_.empty()) hg::set(hObject, "Name", Value(texto(titleKey_)));
  openProperties(hObject, handles, args);
}

void PropertyDialog::label(const GuiHandles& handles, std::string_view tag, std::string_view key,
                           std::string_view tipKey) {
  if (!handles.has(tag)) return;
  const Handle h = handles[tag];
  for (const auto& [k, prop] : {std::pair{key, "String"}, std::pair{tipKey, "TooltipString"}}) {
    if (k.empty() || textoValue(k).isEmpty()) continue;
    // The try sits inside the loop, so a label that cannot be set does not stop the tooltip.
    try {
      hg::set(h, prop, Value(texto(k)));
    } catch (const std::exception&) {
    }
  }
}

void PropertyDialog::okCancelLabels(const GuiHandles& handles, std::string_view ok,
                                    std::string_view cancel) {
  label(handles, ok, "MENUAPROBAR", "TTAprobar");
  label(handles, cancel, "Cancelar", "TTCancelar");
}

// The first usable match wins. A pair with the right name but an empty or non-numeric value is
// passed over and the search goes on.
Handle PropertyDialog::optionHandle(const hg::PropList& args, std::string_view option) {
  for (const hg::PropPair& p : args)
    if (hg::equalsNoCase(p.first, option) && p.second.isNumeric() && !p.second.isEmpty())
      return static_cast<Handle>(p.second.number(0));
  return 0;
}

bool PropertyDialog::editsTakenObject() const {
  // A closed dialog has nothing to check, and one taken object among several is enough for true.
  if (window() == hg::kRoot) return false;
  const hg::Handles edited = editedObjects();
  return std::any_of(edited.begin(), edited.end(), takenAwayFromPlan);
}

void PropertyDialog::closeThoseOfTakenObjects() {
  // Only windows are deleted; the dialog objects stay, so they can be opened again.
  for (const dialogs::GuiDialog* d : everyDialog())
    if (const auto* p = dynamic_cast<const PropertyDialog*>(d); p && p->editsTakenObject())
      hg::deleteObject(p->window());
}

bool PropertyDialog::acceptsCall(std::string_view localFunction) {
  // The window's own making and closing run as ever.
  if (localFunction.ends_with("_CreateFcn") || localFunction.ends_with("_DeleteFcn")) return true;
  if (!editsTakenObject()) return true;
  hg::deleteObject(window());
  return false;
}

std::string nextLineStyle(const std::string& style) {
  static const std::array<const char*, 5> validos{"-", "none", "--", ":", "-."};
  // The remainder closes the ring: "-." at position 4 leads to (4 + 1) % 5 = 0, which is "-".
  for (std::size_t i = 0; i < validos.size(); ++i)
    if (style == validos[i]) return validos[(i + 1) % validos.size()];
  return validos[0];
}

bool facelessMarker(const std::string& marker) {
  return marker == "+" || marker == "." || marker == "x" || marker == "none";
}

Value chooseColour(const Value& current, const std::string& title) {
  std::optional<hg::Rgb> start;
  // A current value that is not three numbers, such as a colour word, leaves the chooser without a
  // starting colour.
  if (current.isNumeric() && current.numel() == 3)
    start = hg::Rgb{current.number(0), current.number(1), current.number(2)};
  const auto chosen = hg::standardDialogs().chooseColor(start, title);
  if (!chosen) return Value::empty();
  return Value::row({(*chosen)[0], (*chosen)[1], (*chosen)[2]});
}

double typedNumber(const std::string& text) {
  const double v = val::str2double(text);
  // Infinity becomes NaN as well, so one isnan test in the caller covers every refusal.
  return std::isfinite(v) ? v : std::nan("");
}

void refuseNumber() {
  hg::uiwait(dialogs::errordlgMorvela("ERRORDatosNoValidos"_msg, {texto("ERRORDatosNoValidos")},
                                      texto("ERROR"), dialogs::CreateMode("modal")));
}

namespace {
PointStyleEntry& entrySlot() {
  static PointStyleEntry entry;
  return entry;
}
}  // namespace

void setPointStyleEntry(PointStyleEntry entry) {
  entrySlot() = std::move(entry);
}

// The function is empty until one is set, and calling an empty std::function throws, so test it
// before the call.
const PointStyleEntry& pointStyleEntry() {
  return entrySlot();
}

}  // namespace calvian::properties
