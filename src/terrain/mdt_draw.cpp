// The draw button: the display controls and overlay switches, the grid when the stored record is
// out of date, and the drawing in the 3-D window.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "mainwin/informacion.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "state/contour_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "terrain/mdt_callbacks.h"
#include "terrain/mdt_data.h"
#include "terrain/mdt_recompute.h"
#include "terrain/mdt_record.h"
#include "terrain/mdt_support.h"

namespace calvian::terrain {

using dialogs::GuiHandles;
using val::Value;

// Decides whether the stored terrain model still answers to the present inputs, recalculates it
// when it does not, and has it drawn. dibujar compares the record's origin with one read from the
// drawing now; computeModel gathers and checks the inputs, runs the calculation and stores the
// grid with its origin. Then the controls are reset, desplegarZI draws from the stored record, and
// the dam switch is settled. The order matters: a refused calculation returns before any control
// changes, and the drawing may disable controls that the reset enabled.
bool needsRecompute(const Value& record, int method, bool referenceOn, const Value& origin) {
  if (!record.isStruct() || record.isEmpty()) return true;
  const Value tipo = fieldOf(record, "tipo");
  if (!tipo.isNumeric() || tipo.isEmpty() || tipo.number(0) != method) return true;
  // The origin says nothing of the reference, so a change in it could not be noticed; with the
  // reference on, every Draw recalculates.
  if (referenceOn) return true;
  // A record without an origin counts as out of date.
  const Value* kept = record.findField("origen");
  return !kept || !(*kept == origin);
}

namespace {

bool anyAlive(const hg::Handles& hs) {
  return std::any_of(hs.begin(), hs.end(), [](hg::Handle h) { return hg::ishandle(h); });
}

// Steps before the model: the display controls, and the overlay switches whose objects exist.
void prepareControls(const GuiHandles& h) {
  enable(h, {"text7",        "radiobutton4", "radiobutton5", "radiobutton6", "pushbutton9",
             "pushbutton10", "pushbutton11", "text6",        "pushbutton6",  "pushbutton7",
             "pushbutton8",  "text5",        "slider1",      "text4",        "pushbutton3",
             "pushbutton4",  "pushbutton5",  "pushbutton12", "pushbutton32", "radiobutton7",
             "pushbutton30", "pushbutton31"},
         true);
  // Comes before the drawing, where style 1 may clear the three grid switches and a saved view may
  // change the axes switch.
  setAll(h, {"radiobutton4", "radiobutton5", "radiobutton6", "radiobutton7"}, "Value", Value(1.0));
  const hg::Handle fig = mainWindowState().fig;
  // The overlay switches start off, and each is enabled only if the drawing has something for it
  // to show.
  setIf(h, "radiobutton3", "Value", Value(0.0));
  enable(h, {"radiobutton3"}, !tagged(fig, "desmonte").empty());
  setIf(h, "radiobutton16", {{"Value", 0.0}, {"Enable", "off"}});
  const int shown = static_cast<int>(valueOf(h, "popupmenu1"));
  // Needs choice 2 in the menu and at least one live handle in Gotas; dead handles beside it do
  // not matter.
  if (shown == 2 && anyAlive(contourState().Gotas)) enable(h, {"radiobutton16"}, true);
  const char* tag = contourTagOf(shown);
  setIf(h, "radiobutton2", "Value", Value(0.0));
  // A choice without a contour tag leaves the switch disabled; the tag is tested first so that a
  // null one is not searched for.
  enable(h, {"radiobutton2"}, tag && !tagged(mainWindowState().ax, tag).empty());
  if (const hg::Handle viewer = demfig()) {
    hg::set(viewer, "Visible", Value("on"));
    hg::set(hg::kRoot, "CurrentFigure", Value(viewer));
  }
}

// Kriging progress in the status line once it has taken a second.
num::Progress krigingProgress() {
  // The clock starts when the callback is made, and the lambda keeps its own copy of that time.
  // Calculations shorter than a second write nothing.
  const auto start = std::chrono::steady_clock::now();
  return [start](double fraction) {
    if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) return;
    char percent[16];
    // The fraction runs from 0 to 1 and is shown as a whole percentage: 0.374 gives "37 %".
    std::snprintf(percent, sizeof percent, "%.0f %%", 100 * fraction);
    informacion(texto("LEYENDAPORFAVORESPERE") + " " + percent);
  };
}

// The problem of the inputs as its message; empty when there is none.
std::string problemText(MdtProblem problem, std::size_t points) {
  switch (problem) {
    case MdtProblem::NoData:
      return texto("ERRORCNIVELNOPUNTOS");
    case MdtProblem::DataOnALine:
      return texto("ERRORMDTPuntosAlineados");
    case MdtProblem::TooManyForKriging: {
      std::string text = texto("ERRORMDTDemasiadosPuntosKrigeado");
      // The message carries XYZ where the number of points belongs: for 5000 points the first XYZ
      // becomes 5000. A text without it is shown unchanged.
      const auto at = text.find("XYZ");
      if (at != std::string::npos) text.replace(at, 3, std::to_string(points));
      return text;
    }
    case MdtProblem::ReferenceOnALine:
      return texto("ERRORMDTCapaReferencia");
    case MdtProblem::None:
      break;
  }
  return {};
}

// Steps 7 to 15: the grid of the chosen inputs, stored. False when nothing was stored.
bool computeModel(const GuiHandles& h) {
  const DataPoints data = modelDataPoints();
  MdtInputs in;
  in.X = data.X, in.Y = data.Y, in.Z = data.Z;
  in.method = metodo();
  // With the switch off, the inputs keep their default reference.
  if (valueOf(h, "radiobutton1") == 1) in.reference = preferredReference();
  // Checked before the variogram and the grid are worked out, so inputs that cannot give a model
  // cost no calculation.
  if (const std::string text = problemText(mdtProblem(in), in.X.size()); !text.empty()) {
    errorAndWait("MdtProblem"_msg, text);
    return false;
  }
  const hg::Handle ax = mainWindowState().ax;
  // The limits come from the main window's axes, not from the 3-D ones: the model covers what the
  // plan shows.
  const Value xl = hg::get(ax, "XLim"), yl = hg::get(ax, "YLim");
  in.view = {xl.number(0), xl.number(1), yl.number(0), yl.number(1)};
  in.detail = preference("CNdetalle", 20);
  in.boundary = modelBoundary();
  in.holes = modelHoles();
  if (in.method == 2) {
    in.variogram = modelVariogram(in.X, in.Y, in.Z);
    in.progress = krigingProgress();
  }
  MdtGrid grid;
  // A failure inside the calculation becomes a message. As on the other early returns, the record
  // stored before stays as it was.
  try {
    grid = mdtGrid(in);
  } catch (const std::exception& e) {
    errorAndWait("MdtCalculationFailure"_msg, e.what());
    return false;
  }
  if (!grid.hasModelArea()) {
    warnAndWait("WARNMDTVistaSinDatos"_msg);
    return false;
  }
  // The origin is read after modelVariogram has run, so for kriging it holds the terrain state's
  // variogram as it stands now. The next Draw compares against it.
  storeRecord(mdtRecord(grid, mdtOrigin(in.method)));
  return true;
}

void settleDams(const GuiHandles& h) {
  const Value& represas = contourState().Represas;
  const hg::Handles dams = represas.isNumeric() ? hg::handlesOf(represas) : hg::Handles{};
  // The switch is enabled, and off, only when all the dams are live. An empty list removes drawn
  // dams from the 3-D axes; a list with some dead handles changes nothing.
  if (!dams.empty() &&
      std::all_of(dams.begin(), dams.end(), [](hg::Handle d) { return hg::ishandle(d); })) {
    setIf(h, "radiobutton17", {{"Value", 0.0}, {"Enable", "on"}});
  } else if (dams.empty()) {
    hg::deleteObjects(tagged(demax(), "represa"));
  }
}

}  // namespace

void dibujar(const GuiHandles& h) {
  const int method = metodo();
  const bool referenceOn = valueOf(h, "radiobutton1") == 1;
  // A model that cannot be calculated is refused before the 3-D view and its controls come up:
  // a refusal leaves no empty view behind.
  if (needsRecompute(storedRecord(), method, referenceOn, mdtOrigin(method))) {
    if (modelDataPoints().X.empty()) {
      errorAndWait("ERRORCNIVELNOPUNTOS"_msg);
      return;
    }
    if (!computeModel(h)) return;
  }
  prepareControls(h);
  desplegarZI(h);
  // Last, so that it works on the axes as the new drawing left them.
  settleDams(h);
  informacion(texto("INFOListo"));
}

}  // namespace calvian::terrain
