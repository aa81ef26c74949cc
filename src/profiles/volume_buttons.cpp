/*
 * Turns a press of a volume button into a request, a helper call and a shown result.
 * calcularVolumen checks the border and the data points, then fills one VolumeInputs from the
 * preferences, the reference and the variogram. The call runs in a scope whose guards hold the
 * buttons and the pointer, and both let go before analizo_errores reads the status. Only a status
 * of 0 leads on to the cut areas and the results window. Settings come from the shared
 * valoresPorDefecto record, and the cut area handles are kept in volumesState.
 */
#include "profiles/volume_buttons.h"

#include <algorithm>
#include <string>

#include "contours/dibujarcnivel.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "profiles/calculo_perfiles.h"
#include "profiles/volume_calculation.h"
#include "profiles/volume_cut_areas.h"
#include "profiles/volume_results_window.h"
#include "profiles/volume_window.h"
#include "remote/drift_codes.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"

namespace calvian::profiles {

using dialogs::GuiHandles;
using val::Value;

namespace {

// Changed by HeldButtons alone; calcularVolumen tests it on entry, so a press that arrives during
// a call is dropped.
bool waiting = false;

Value& prefs() {
  return shellState().valoresPorDefecto;
}

// Points into the shared record instead of copying, so use the result before that field is
// changed. A missing field and an empty one both give null.
const Value* preference(const char* field) {
  const Value* v = prefs().findField(field);
  return v && !v->isEmpty() ? v : nullptr;
}

// Gives the first element of a numeric field, or the fallback when the record is no struct or the
// field is missing, empty or not numeric: without a Sill, variogramInputs gets 1.
double number(const Value& record, const char* field, double fallback) {
  const Value* v = record.isStruct() ? record.findField(field) : nullptr;
  return v && v->isNumeric() && v->numel() >= 1 ? v->number(0) : fallback;
}

std::string text(const Value& record, const char* field) {
  const Value* v = record.isStruct() ? record.findField(field) : nullptr;
  return v && v->isChar() ? v->str() : std::string();
}

void warnBox(dialogs::MessageId id) {
  dialogs::warnAndWait(id);
}

// The pointer of the volume window is "watch" while the helper works; the standing pointer comes
// back on every way out, errors included, before any message is shown.
class WatchPointer {
 public:
  WatchPointer() { set("watch"); }
  ~WatchPointer() {
    const Value* p = preference("pointer");
    set(p && p->isChar() ? p->str() : "arrow");
  }
  WatchPointer(const WatchPointer&) = delete;
  WatchPointer& operator=(const WatchPointer&) = delete;

 private:
  static void set(const std::string& pointer) {
    const hg::Handle w = toolWindows().vol_fig;
    // The window may have been closed while the helper worked, and the destructor still comes
    // through here.
    if (hg::ishandle(w)) hg::set(w, "Pointer", Value(pointer));
  }
};

// Both calculation buttons held while the helper works; given back by the enabling rule.
class HeldButtons {
 public:
  explicit HeldButtons(const GuiHandles& h) : h_(h) {
    waiting = true;
    setAll(h_, {"pushbutton5", "pushbutton6"}, "Enable", Value("off"));
  }
  ~HeldButtons() {
    waiting = false;
    setAll(h_, {"pushbutton5", "pushbutton6"}, "Enable", Value("on"));
  }
  HeldButtons(const HeldButtons&) = delete;
  HeldButtons& operator=(const HeldButtons&) = delete;

 private:
  // Held by reference, so the handles must outlive the guard.
  const GuiHandles& h_;
};

// The border line while it exists and is not deleted; 0 otherwise.
hg::Handle liveBorder() {
  const Value& b = volumesState().regionIntegrationBorder;
  if (!b.isNumeric() || b.numel() != 1) return 0;
  const hg::Handle h = b.number(0);
  return contours::dataObjectAlive(h) ? h : 0;
}

bool dataPoints(remote::VolumeInputs& in) {
  const auto& rows = drawingState().puntosDatoMDT;
  if (rows.empty()) return false;
  for (const auto& r : rows) {
    // One deleted point makes the whole set unusable. The rows copied so far stay in the request,
    // which the caller then abandons.
    if (!contours::dataObjectAlive(r[3])) return false;
    in.xcn.push_back(r[0]), in.ycn.push_back(r[1]), in.zcn.push_back(r[2]);
  }
  return true;
}

void referencePoints(double layer, VolumeReference& ref) {
  for (hg::Handle h : hg::findobj(mainWindowState().ax, hg::Query().type(hg::Type::Line))) {
    const Value u = hg::get(h, "UserData");
    if (!u.isNumeric() || u.numel() != 1 || u.number(0) != layer) continue;
    const auto z = hg::zdataOf(h);
    // Exactly one height is wanted: a line without heights or with several is not a reference
    // point.
    if (z.size() != 1) continue;
    ref.X.push_back(hg::xdataOf(h)[0]), ref.Y.push_back(hg::ydataOf(h)[0]), ref.Z.push_back(z[0]);
  }
}

void variogramInputs(remote::VolumeInputs& in) {
  const Value& v = terrainState().variograma;
  in.Sill = number(v, "Sill", 1);
  in.Rango = number(v, "Range", 1);
  in.modelo = number(v, "model", 4);
  in.P = number(v, "P", 0);
  const Value* polin = v.isStruct() ? v.findField("Polin") : nullptr;
  in.Polin = polin ? remote::driftFieldOf(*polin) : remote::DriftField(std::string("monom   "));
  in.linaje = text(v, "linaje");
  in.r = number(v, "r", 0);
  in.b = number(v, "b", 0);
}

bool allZero(const Value& m) {
  const auto n = m.numbers();
  // An empty matrix also counts as all zero, because all_of holds for no elements.
  return std::all_of(n.begin(), n.end(), [](double x) { return x == 0; });
}

void drawCutAreas(const GuiHandles& h, const remote::VolumeAnswer& a) {
  const hg::Handles patches = dibujoDesmontes(a.CSdesmontes);
  // Leaving here keeps HDesmontes as the caller cleared it and does not touch the export button.
  if (patches.empty()) return;
  const Value* layer = prefs().findField("layerDesmonte");
  for (hg::Handle p : patches)
    hg::set(p, {{"Tag", Value("desmonte")}, {"UserData", layer ? *layer : Value()}});
  volumesState().HDesmontes = patches;
  drawingChanged();
  setIf(h, "pushbutton9", "Enable", Value("on"));
}

void showResults(VolumeKind kind, const remote::VolumeAnswer& a, double quiereDesmontes) {
  // When no deviation differs from zero, the user is warned and gets the single estimate instead
  // of the advanced one. kind is a local copy, so the caller still sees Advanced.
  if (kind == VolumeKind::Advanced && allZero(a.stdVolEstimate)) {
    warnBox("WARNNoHuboSuficientesPuntos");
    kind = VolumeKind::Standard;
  }
  if (kind == VolumeKind::Standard)
    outputmenuvol().openAtStoredPlace({{"tipo", Value("estandar")},
                                       {"SingleVolEstimate", a.SingleVolEstimate},
                                       {"quiereDesmontes", Value(quiereDesmontes)}});
  else
    outputmenuvol().openAtStoredPlace({{"tipo", Value("avanzado")},
                                       {"VolEstimate", a.VolEstimate},
                                       {"stdVolEstimate", a.stdVolEstimate},
                                       {"quiereDesmontes", Value(quiereDesmontes)}});
}

}  // namespace

VolumeReference volumeReference(VolumeKind kind) {
  VolumeReference ref;
  const Value* level = preference("NivelDeReferencia");
  const Value* surface = preference("superficieDeReferencia");
  // A numeric level wins over a reference surface. A level of 250 gives code 0, NivelDeReferencia
  // 250 and a single zero in each of X, Y and Z. For Advanced the stored surface is emptied too,
  // so this call can change the preferences.
  if (level && level->isNumeric()) {
    ref.codigoReferencia = 0;
    ref.NivelDeReferencia = level->number(0);
    ref.X = ref.Y = ref.Z = {0};
    if (kind == VolumeKind::Advanced) prefs().setField("superficieDeReferencia", Value::empty());
  } else if (surface && surface->isNumeric()) {
    if (kind == VolumeKind::Standard) ref.NivelDeReferencia = 0;
    referencePoints(surface->number(0), ref);
  }
  return ref;
}

bool volumeCalculationWaiting() {
  return waiting;
}

void calcularVolumen(const GuiHandles& h, VolumeKind kind) {
  if (waiting) return;
  remote::VolumeInputs in;
  const hg::Handle border = liveBorder();
  if (!border || hg::xdataOf(border).empty() || hg::ydataOf(border).empty()) {
    // The buttons stay off after this return, while missing data points leave them as they were.
    setAll(h, {"pushbutton5", "pushbutton6"}, "Enable", Value("off"));
    warnBox("ERRORLaRegionDeIntegracionEstaMalDefinida@WARNING");
    return;
  }
  if (!dataPoints(in)) {
    warnBox("WARNSeleccionePuntosPrimero");
    return;
  }
  const auto bx = hg::xdataOf(border), by = hg::ydataOf(border);
  in.XI.assign(bx.begin(), bx.end());
  in.YI.assign(by.begin(), by.end());
  const Value* tipo = preference("CNtipo");
  in.tipo = tipo ? tipo->number(0) : 3;
  VolumesState& vs = volumesState();
  vs.order = in.order = number(prefs(), "OrdenIntegracion", 1);
  vs.quadMethod = in.quadMethod = number(prefs(), "ReglaIntegracion", 1);
  in.quiereDesmontes =
      h.has("radiobutton1") && hg::get(h["radiobutton1"], "Value").number(0) != 0 ? 1 : 0;
  in.detalle = number(prefs(), "CNdetalle", 20);
  VolumeReference ref = volumeReference(kind);
  in.codigoReferencia = ref.codigoReferencia;
  in.NivelDeReferencia = ref.NivelDeReferencia;
  in.X = std::move(ref.X), in.Y = std::move(ref.Y), in.Z = std::move(ref.Z);
  // Must stay before variogramInputs, which copies whatever the shared variogram record holds at
  // that moment.
  ensureVariogram(in.xcn, in.ycn, in.zcn);
  variogramInputs(in);
  if (in.linaje == "estimated" && in.tipo == 2) warnBox("WARNlinajeEstimadoenVariograma");

  remote::VolumeAnswer answer;
  {
    // The guards unwind in reverse order, buttons first and then the pointer, also when the call
    // throws. The answer is declared outside because it is needed after them.
    const WatchPointer watch;
    const HeldButtons held(h);
    answer = kind == VolumeKind::Standard ? VolumenEstandar(in) : VolumenAvanzado(in);
  }
  // A failed calculation ends here, so the cut areas drawn before and HDesmontes stay as they
  // were.
  if (analizo_errores(answer, shellState().TEXTOS) != 0) return;
  // A calculation that asks for cut areas replaces the list the export writes (with nothing when
  // it draws none); one that asks for none keeps the cut areas drawn before.
  if (in.quiereDesmontes) {
    volumesState().HDesmontes.clear();
    drawCutAreas(h, answer);
  }
  showResults(kind, answer, in.quiereDesmontes);
  if (kind == VolumeKind::Advanced) {
    const Value* layer = prefs().findField("layerDesmonte");
    // The border is tested again because it may have been deleted since it was fetched.
    if (hg::ishandle(border)) hg::set(border, "UserData", layer ? *layer : Value());
  }
}

}  // namespace calvian::profiles
