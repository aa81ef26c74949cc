/*
 * Lets the user place labels by hand on the contour set chosen in the contour window.
 * labelShownContours makes the main figure current, resolves the set through shownSet, finds its
 * lines again by tag if all stored handles are dead, and hands matrix and lines to placeLabels.
 * The new labels join the set's stored list through pointers into the shared contour state, then
 * get the preference font. The contour window becomes current again at the end and its buttons are
 * changed whether or not a label was placed.
 */
#include "contours/label_button.h"

#include <algorithm>

#include "contours/clabel_morvela.h"
#include "mainwin/informacion.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/object_batch.h"
#include "platform/value/text_number.h"
#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian::contours {

using hg::Handle;
using val::Value;

namespace {

// The contour set the window shows: its matrix, its lines and its label list; the tags under
// which kept lines and labels are found when every stored line is gone.
struct ShownSet {
  // The matrix is held by value, but lines and labels point at lists owned elsewhere, so writing
  // through them updates the stored set. Sets without tags cannot be found again.
  Value cs;
  hg::Handles* lines = nullptr;
  hg::Handles* labels = nullptr;
  const char* lineTag = nullptr;
  const char* labelTag = nullptr;
};

double controlValue(const dialogs::GuiHandles& h, const char* tag, double fallback) {
  return h.has(tag) ? hg::get(h[tag], "Value").number(0) : fallback;
}

// A missing control falls back to the first method, the first result set or an unticked box. The
// spline lines are stored in another form, so they are unpacked into the caller's splineLines,
// which must outlive the returned set.
std::optional<ShownSet> shownSet(const dialogs::GuiHandles& h, hg::Handles& splineLines) {
  ContourResults& r = contourState().results;
  const int method = static_cast<int>(controlValue(h, "popupmenu1", 1));
  if (method == 1)
    return ShownSet{r.cubico.CS, &r.cubico.H, &r.cubico.clabel, "Hcubico", "clabelCubico"};
  if (method == 2) {
    const int shown = static_cast<int>(controlValue(h, "radiobutton4", 1));
    if (shown == 1)
      return ShownSet{r.krigeado.CS, &r.krigeado.H, &r.krigeado.clabel, "Hkrigeado",
                      "clabelKrigeado"};
    if (shown == 2) return ShownSet{r.Csigma, &r.Hsigma, &r.clabelError};
    return std::nullopt;
  }
  if (method == 3) {
    if (controlValue(h, "checkbox4", 0) == 1) {
      ContourState& c = contourState();
      splineLines = hg::handlesOf(c.H_TINspline);
      return ShownSet{c.CS_TINspline, &splineLines, &c.clabelTINspline};
    }
    return ShownSet{r.TIN.CS, &r.TIN.H, &r.TIN.clabel, "H_TIN", "clabelTIN"};
  }
  return std::nullopt;
}

bool allAlive(const hg::Handles& hs) {
  return std::all_of(hs.begin(), hs.end(), [](Handle x) { return hg::ishandle(x); });
}

const Value* preference(const char* field) {
  const Value& prefs = shellState().valoresPorDefecto;
  return prefs.isStruct() ? prefs.findField(field) : nullptr;
}

double fontSize() {
  const Value* v = preference("FontSize");
  return v && v->isNumeric() && !v->isEmpty() ? v->number(0) : 10;
}

// The label font of the preferences, the size scaled by the zoom.
hg::PropList labelFont() {
  hg::PropList font;
  font.emplace_back("FontSize", Value(fontSize() * mainWindowState().escala));
  for (const char* f : {"FontName", "FontUnits", "FontWeight", "FontAngle"})
    if (const Value* v = preference(f); v && !v->isEmpty()) font.emplace_back(f, *v);
  return font;
}

// The font goes in with the labelling call so that gaps are measured for the text size actually
// drawn. The main axes must be current before the call.
hg::Handles placeLabels(const ShownSet& set) {
  std::vector<Value> args = {set.cs, hg::handlesValue(*set.lines), Value("manual")};
  for (auto& [name, value] : labelFont()) {
    args.emplace_back(name);
    args.push_back(value);
  }
  const Value* layer = preference("layerCNivel");
  args.emplace_back("userdata");
  args.push_back(layer ? *layer : Value(1.0));
  hg::makeCurrentAxes(mainWindowState().ax);
  return clabelMorvela(args);
}

}  // namespace

void labelShownContours(const dialogs::GuiHandles& h) {
  const Handle fig = mainWindowState().fig;
  if (hg::ishandle(fig)) hg::makeCurrentFigure(fig);
  informacion(texto("LEYENDASOBRECOMOACOTARCNIVEL"));
  hg::Handles live;
  for (Handle p : drawingState().puntosDatoMDT.owners())
    if (hg::ishandle(p)) live.push_back(p);
  hg::setMany(live, {{"Selected", Value("off")}});  // the window hears of them all at once
  hg::Handles splineLines;
  hg::Handles made;
  if (std::optional<ShownSet> set = shownSet(h, splineLines)) {
    const Handle ax = mainWindowState().ax;
    // Recovery runs only when every stored line is dead. If just some are, the check below fails
    // and no labels are placed, because lines must match the matrix's pieces one to one.
    if (set->lineTag && !set->lines->empty() &&
        std::none_of(set->lines->begin(), set->lines->end(),
                     [](Handle x) { return hg::ishandle(x); })) {
      // Oldest first, the order in which the lines were drawn from the matrix.
      *set->labels = hg::findobj(ax, hg::Query().tag(set->labelTag));
      *set->lines = hg::findobj(ax, hg::Query().tag(set->lineTag));
      std::reverse(set->labels->begin(), set->labels->end());
      std::reverse(set->lines->begin(), set->lines->end());
    }
    if (!set->lines->empty() && allAlive(*set->lines)) {
      try {
        made = placeLabels(*set);
      } catch (const std::exception& e) {
        hg::consoleLine(std::string("contour labels: ") + e.what());
      }
      informacion(texto("LEYENDAtareaCulminada"));
      set->labels->insert(set->labels->end(), made.begin(), made.end());
    }
  }
  if (!made.empty() && allAlive(made)) {
    // The units before the size, so the size is read in the preference's units.
    hg::PropList font;
    for (const char* f : {"FontName", "FontUnits"})
      if (const Value* v = preference(f); v && !v->isEmpty()) font.emplace_back(f, *v);
    font.emplace_back("FontSize", Value(fontSize() * mainWindowState().escala));
    for (const char* f : {"FontWeight", "FontAngle"})
      if (const Value* v = preference(f); v && !v->isEmpty()) font.emplace_back(f, *v);
    // The tag keeps the size without the zoom: at a preference of 10 and a scale of 2 the text is
    // drawn at 20 and tagged 10.
    font.emplace_back("Tag", Value(val::mat2str(Value(fontSize()))));
    for (Handle t : made) hg::set(t, font);
  }
  const Handle window = toolWindows().cniv_fig;
  if (hg::ishandle(window)) hg::makeCurrentFigure(window);
  setIf(h, "pushbutton4", {{"Enable", "off"}, {"Visible", "on"}});
  setIf(h, "pushbutton3", {{"Enable", "off"}, {"Visible", "off"}});
  setIf(h, "pushbutton6", "Enable", Value("off"));
}

}  // namespace calvian::contours
