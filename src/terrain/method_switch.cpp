/*
 * Keeps the calculation windows in step over the method, the data-point lamp and what may be
 * calculated. The current method is read from the stored preferences, not from a pop-up:
 * actualizarMetodo only displays a number, so CNtipo must be stored before habilitoMDT or the
 * enabling rule can follow a change. That rule is worked out in allowedBy from the window's texts,
 * the data points and the variogram; verSiHabilito applies it to the controls, while
 * calculationAllowed only reports it.
 */
#include "terrain/method_switch.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "mainwin/tool_window_controls.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/object_batch.h"
#include "platform/value/text_number.h"
#include "state/dialogs_on_plan.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian::terrain {

using dialogs::GuiHandles;
using val::Value;

namespace {

const std::initializer_list<const char*> kCubic = {"frame9", "pushbutton6"};
// pushbutton19 and pushbutton26 are shown and hidden with this group, but whether they can be
// clicked is decided separately in verSiHabilito.
const std::initializer_list<const char*> kKriging = {
    "frame2",       "radiobutton7", "radiobutton8", "frame4",       "text7",       "text9",
    "popupmenu2",   "text10",       "edit4",        "text11",       "edit5",       "text6",
    "radiobutton4", "pushbutton3",  "pushbutton19", "pushbutton26", "pushbutton25"};
const std::initializer_list<const char*> kTIN = {"frame5", "checkbox4"};
const std::initializer_list<const char*> kSpline = {
    "frame7", "frame8",     "text14",      "text15",       "text16",
    "text17", "popupmenu6", "pushbutton7", "pushbutton11", "pushbutton9"};

// Falls back to 1 when the preference is absent, not numeric or empty. Only the first element
// counts, and a fraction is cut off: 2.7 gives 2.
int method() {
  const Value& prefs = shellState().valoresPorDefecto;
  const Value* v = prefs.isStruct() ? prefs.findField("CNtipo") : nullptr;
  return v && v->isNumeric() && !v->isEmpty() ? static_cast<int>(v->number(0)) : 1;
}

hg::Handles calculationWindows() {
  const ToolWindowsState& t = toolWindows();
  return {t.cniv_fig, t.vol_fig, t.perf_fig, t.mdt_fig};
}

// A missing control reads as an empty text, so the rules below treat it as not filled in.
std::string textOf(const GuiHandles& h, const char* tag) {
  return h.has(tag) ? hg::get(h[tag], "String").str() : std::string();
}

// A sill or range text: typed (not the placeholder) and a positive number.
bool positiveEntry(const GuiHandles& h, const char* tag, const char* placeholder) {
  const std::string text = textOf(h, tag);
  // The comparison is with the wording texto returns for the key, not with the key itself.
  if (text.empty() || text == texto(placeholder)) return false;
  const std::optional<Value> v = val::str2num(text);
  // "12.5" passes; "0" and "-3" fail. The isChar test is needed because a single character also
  // has a positive numeric code.
  return v && v->numel() == 1 && !v->isChar() && v->number(0) > 0;
}

}  // namespace

void actualizarMetodo(int metodo) {
  for (hg::Handle w : calculationWindows())
    setIf(toolWindowHandles(w), "popupmenu1", "Value", Value(static_cast<double>(metodo)));
}

void habilitoMDT() {
  const GuiHandles h = toolWindowHandles(toolWindows().cniv_fig);
  // Without an open contour window there is nothing to switch.
  if (h.empty()) return;
  const Value on("on"), off("off");
  switch (method()) {
    case 1:
      setAll(h, kCubic, "Visible", on);
      setAll(h, kTIN, "Visible", off);
      setAll(h, kSpline, "Visible", off);
      setAll(h, kKriging, "Visible", off);
      break;
    case 2:
      setAll(h, kKriging, "Visible", on);
      setAll(h, kTIN, "Visible", off);
      setAll(h, kSpline, "Visible", off);
      setAll(h, kCubic, "Visible", off);
      break;
    case 3:
      setIf(h, "frame5", "Visible", on);
      // Set apart from setAll because this box must be visible yet disabled in method 3.
      setIf(h, "checkbox4", {{"Visible", "on"}, {"Enable", "off"}});
      setAll(h, kSpline, "Visible", off);
      setAll(h, kKriging, "Visible", off);
      setAll(h, kCubic, "Visible", off);
      break;
    // Any other number, such as 4, leaves the groups as they were.
    default:
      break;
  }
}

void prendoApago(const GuiHandles& handles) {
  if (!handles.has("togglebutton1")) return;
  // The value is read after the click has changed it: 0 highlights the points and gives every lamp
  // the "apagada" picture, 1 removes the highlight and gives "encendida".
  const bool highlight = hg::get(handles["togglebutton1"], "Value").number(0) == 0;
  hg::Handles live;
  // A chosen point taken away from the plan since (cut, deleted) is no point to highlight.
  for (hg::Handle p : drawingState().puntosDatoMDT.owners())
    if (hg::ishandle(p) && !takenAwayFromPlan(p)) live.push_back(p);
  // The window hears of them all at once.
  hg::setMany(live, {{"Selected", Value(highlight ? "on" : "off")}});
  const Value& images = mainWindowState().IMAGENES;
  // Without a picture the lamps still get their common value below.
  const Value* picture =
      images.isStruct() ? images.findField(highlight ? "apagada" : "encendida") : nullptr;
  for (hg::Handle w : calculationWindows()) {
    const GuiHandles h = toolWindowHandles(w);
    setIf(h, "togglebutton1", "Value", Value(highlight ? 0.0 : 1.0));
    if (picture) setIf(h, "togglebutton1", "CData", *picture);
  }
}

namespace {

struct Allowed {
  bool calculation = true, drops = true;
};

// The two answers differ: with cubic, data points and an empty edit2, calculation is false but
// drops stays true. No data points, or an incomplete kriging variogram, turns both off.
Allowed allowedBy(const GuiHandles& h) {
  Allowed a;
  a.calculation = !textOf(h, "edit1").empty() && !textOf(h, "edit2").empty() &&
                  !textOf(h, "edit3").empty() && !drawingState().puntosDatoMDT.empty();
  if (method() == 2) {
    const Value& v = terrainState().variograma;
    bool ok = v.isStruct() && v.findField("Range") && v.findField("Sill");
    ok = ok && positiveEntry(h, "edit5", "ValorDeMeseta");
    ok = ok && positiveEntry(h, "edit4", "ValorDeAlcance");
    if (!ok) a.calculation = a.drops = false;
  }
  if (drawingState().puntosDatoMDT.empty()) a.calculation = a.drops = false;
  return a;
}

}  // namespace

namespace {

// A static inside a function is constructed on first use, so a tag can be registered even while
// other files' globals are being initialised.
std::vector<std::string>& registeredControls() {
  static std::vector<std::string> tags;
  return tags;
}

}  // namespace

// Registering a tag twice keeps one entry. The test must come before the move, which empties the
// string.
void registerContourControl(std::string tag) {
  if (!contourControlRegistered(tag)) registeredControls().push_back(std::move(tag));
}

// Only the list changes; the control keeps its Enable state, since verSiHabilito skips
// unregistered tags.
void unregisterContourControl(std::string_view tag) {
  auto& tags = registeredControls();
  tags.erase(std::remove(tags.begin(), tags.end(), tag), tags.end());
}

bool contourControlRegistered(std::string_view tag) {
  const auto& tags = registeredControls();
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool calculationAllowed(const GuiHandles& h) {
  return allowedBy(h).calculation;
}

void verSiHabilito(const GuiHandles& handles) {
  const Allowed a = allowedBy(handles);
  setIf(handles, "pushbutton4", {{"Enable", a.calculation ? "on" : "off"}, {"Visible", "on"}});
  for (const char* tag : {"pushbutton19", "pushbutton26"})
    if (contourControlRegistered(tag)) setIf(handles, tag, "Enable", Value(a.drops ? "on" : "off"));
  if (a.drops) {
    // A reference, so setField changes the shared variogram itself. This can happen under any
    // method, as drops needs only data points outside kriging.
    Value& v = terrainState().variograma;
    if (const Value* l = v.isStruct() ? v.findField("linaje") : nullptr;
        l && l->str() == "estimated")
      v.setField("linaje", Value("specified"));
  }
  // The dimension window's elevation labels need a model that can be calculated.
  setIf(toolWindowHandles(toolWindows().acot_fig), "checkbox4",
        {{"Enable", a.calculation ? "on" : "off"}, {"Value", a.calculation ? 1.0 : 0.0}});
}

}  // namespace calvian::terrain
