/*
 * Fits the variogram of the drawing's data points through the calculation service and makes it the
 * program's variogram. The window's controls supply the candidate models, the user confirms the
 * wait, and the service answers with either a text, meaning failure, or a record. Only a record
 * reaches the window's fields and the terrain state, so a refusal or a failure leaves both as they
 * were.
 */
#include "terrain/calcular_variograma.h"

#include <algorithm>

#include "dialogs/message_dialogs.h"
#include "dialogs/questdlg_morvela.h"
#include "mainwin/informacion.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "platform/value/text_number.h"
#include "remote/calculation_failure.h"
#include "remote/mlcv_call_ws.h"
#include "state/drawing_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "terrain/variogram_fields.h"

namespace calvian::terrain {

using val::Value;

namespace {

// The model numbers the pop-up's names stand for, ascending.
std::vector<double> candidateModels(const dialogs::GuiHandles& h) {
  // Names without a positive model number are dropped. Sorting puts equal numbers side by side,
  // which unique needs: 4, 2, 4 becomes 2, 4.
  std::vector<double> models;
  for (const std::string& name : shownModelNames(h))
    if (const int m = modelNumber(name); m > 0) models.push_back(m);
  std::sort(models.begin(), models.end());
  models.erase(std::unique(models.begin(), models.end()), models.end());
  return models;
}

void setPointer(const dialogs::GuiHandles& h, const std::string& pointer) {
  // A window that no longer exists is skipped.
  if (hg::ishandle(h.output())) hg::set(h.output(), "Pointer", Value(pointer));
}

std::string preferredPointer() {
  const Value& prefs = shellState().valoresPorDefecto;
  const Value* p = prefs.isStruct() ? prefs.findField("pointer") : nullptr;
  return p && p->isChar() ? p->str() : std::string("arrow");
}

void showFit(const dialogs::GuiHandles& h, const Value& v) {
  const Value& names = textoValue("variograma");
  const double model = v.findField("model")->number(0);
  // Model numbers count from 1 and the name list from 0, so model 4 shows the name at index 3. The
  // pop-up then holds one name, hence Value 1. A number outside the list leaves the pop-up alone,
  // while the range and sill are still written.
  if (names.isCell() && model >= 1 && model <= static_cast<double>(names.numel()))
    setIf(h, "popupmenu2",
          {{"String", names.cellAt(static_cast<std::size_t>(model) - 1)}, {"Value", 1.0}});
  setIf(h, "edit4", "String", Value(val::num2str(v.findField("Range")->number(0))));
  setIf(h, "edit5", "String", Value(val::num2str(v.findField("Sill")->number(0))));
}

}  // namespace

bool calcularVariograma(const dialogs::GuiHandles& h) {
  // The two radio buttons are kept opposite here: estimate off turns specify on, and estimate on
  // turns it off before anything is checked. Cancelling or failing later leaves estimate ticked.
  if (hg::get(h["radiobutton7"], "Value").number(0) != 1) {
    setIf(h, "radiobutton8", "Value", Value(1.0));
    return false;
  }
  setIf(h, "radiobutton8", "Value", Value(0.0));
  const DataRows& d = drawingState().puntosDatoMDT;
  if (d.empty()) {
    // The window's data were taken away while it stayed open (their points deleted, the job
    // closed): nothing to fit, and its user is told what to do rather than left with a ticked
    // choice that did nothing.
    hg::uiwait(dialogs::errordlgMorvela("ERRORDebeDefinirMDT"_msg, texto("ERRORDebeDefinirMDT"),
                                        texto("ERROR"), "modal"));
    return false;
  }
  std::vector<double> x, y, z;
  for (const auto& row : d) x.push_back(row[0]), y.push_back(row[1]), z.push_back(row[2]);
  const std::vector<double> models = candidateModels(h);
  const std::string answer = dialogs::questdlgMorvela(
      "EsteCalculoPuedeDemorar"_msg, texto("EsteCalculoPuedeDemorar"), texto("MorvelaKrigeado"),
      {texto("Ejecutar"), texto("Cancelar")}, texto("Ejecutar"));
  // Set whatever the answer was; the call after the branch puts the preferred pointer back on both
  // paths.
  setPointer(h, "watch");
  bool fitted = false;
  if (answer == texto("Ejecutar")) {
    Value fit = remote::MLCV_remoto(x, y, z, models);
    if (fit.isChar()) {
      remote::showCalculationFailure(fit.str());
    } else {
      fit.setField("linaje", Value("calculated"));
      // The fields are filled first, because the next line moves the record away.
      showFit(h, fit);
      terrainState().variograma = std::move(fit);
      // A matrix cached under the earlier variogram must not be used with the new one.
      terrainState().matrixA = Value();
      informacion(texto("INFOListo"));
      fitted = true;
    }
  }
  setPointer(h, preferredPointer());
  return fitted;
}

}  // namespace calvian::terrain
