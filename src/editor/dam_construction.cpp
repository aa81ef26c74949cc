#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "dialogs/message_dialogs.h"
#include "editor/dam_build.h"
#include "editor/dam_mode.h"
#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/typed_value_box.h"
#include "mainwin/informacion.h"
#include "mainwin/tool_window_controls.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "platform/value/text_number.h"
#include "state/armed_mode.h"
#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

// The dam's second step: the press on the reservoir side reads the panel, builds the dam on the
// terrain model, reports the wall's volume and records the dam for undo. A dam that cannot be
// built leaves nothing behind.
namespace calvian::editor {
namespace {

using val::Value;

// The four typed values, the face towards the reservoir taking the reservoir-side slope.
std::optional<DamValues> readValues(const hg::Handles& panel, bool reservoirRight) {
  if (panel.size() < 8) return std::nullopt;
  const auto read = [&](int element) { return readTypedNumber(panel[element - 1], false); };
  const auto width = read(2), cota = read(4), inner = read(6), outer = read(8);
  if (!width || !cota || !inner || !outer || *width < 0) return std::nullopt;
  DamValues v;
  v.distancia = *width;
  v.cota = *cota;
  v.angulo1 = reservoirRight ? *inner : *outer;
  v.angulo2 = reservoirRight ? *outer : *inner;
  return v;
}

DamInputs damInputs(const DamBody& body, const DamValues& values, TerrainData data) {
  DamInputs in;
  in.body = body;
  in.values = values;
  in.data = std::move(data);
  in.method = static_cast<int>(preferenciaNumber("CNtipo", 3));
  in.order = preferenciaNumber("OrdenIntegracion", 1);
  in.quadMethod = preferenciaNumber("ReglaIntegracion", 1);
  in.detalle = preferenciaNumber("CNdetalle", 20);
  in.layer = currentLayer();
  in.colorFondoSuave = preferencia("colorFondoSuave");
  if (in.colorFondoSuave.isEmpty()) in.colorFondoSuave = Value::row({0.66, 0.85, 0.8});
  return in;
}

// The variogram the calculation is sent: the program's, or the default of the data, stored for
// later; an estimated one is announced before kriging.
Value damVariogram(const TerrainData& data, int method) {
  Value& v = terrainState().variograma;
  if (!hasUsableRange(v)) v = defaultDamVariogram(data);
  const Value* linaje = v.findField("linaje");
  if (method == 2 && linaje && linaje->isChar() && linaje->str() == "estimated")
    warnBox("WARNlinajeEstimadoenVariograma");
  return v;
}

void showText(dialogs::MessageId id, const std::string& text) {
  const hg::Handle box = dialogs::errordlgMorvela(id, text, texto("ERROR"), "modal");
  if (alive(box)) hg::uiwait(box);
}

void reportVolume(double volume) {
  const std::string message = texto("VolumenMuroRepresa") + val::num2str(volume) + " m\u00b3";
  const hg::Handle box = dialogs::infodlgMorvela("VolumenMuroRepresa"_msg, message, "", "modal");
  if (alive(box)) hg::uiwait(box);
}

void enableDamOption() {
  const dialogs::GuiHandles h = toolWindowHandles(toolWindows().mdt_fig);
  if (h.empty() || !h.has("radiobutton17")) return;
  const hg::Handle option = h["radiobutton17"];
  if (alive(option)) hg::set(option, "Enable", Value("on"));
}

// Undo hides the dam's patches and gives `Represas` back; redo shows them on their layer and
// restores the longer list.
void recordDam(const hg::Handles& dam, double layer) {
  Value& represas = contourState().Represas;
  const Value before = represas;
  std::vector<double> after = before.isEmpty() ? std::vector<double>{} : before.toVector();
  after.insert(after.end(), dam.begin(), dam.end());
  const Value handles = Value::column(std::vector<double>(dam.begin(), dam.end()));
  Value u1 = Value::structure(), r1 = Value::structure();
  u1.setField("handles", handles);
  u1.setField("action", Value("delete"));
  u1.setField("tip", Value("UNDOagregarRepresa"));
  r1.setField("handles", handles);
  r1.setField("visible", Value("on"));
  r1.setField("tip", Value("REDOagregarRepresa"));
  r1.setField("userdata", Value(layer));
  Value u2 = Value::structure(), r2 = Value::structure();
  u2.setField("tip", Value("UNDOagregarRepresa"));
  u2.setField("action", Value("assign"));
  u2.setField("variable", Value("Represas"));
  u2.setField("value", before);
  r2.setField("action", Value("assign"));
  r2.setField("variable", Value("Represas"));
  r2.setField("value", Value::column(after));
  r2.setField("tip", Value("REDOagregarRepresa"));
  recordUndo({{u1, r1}, {u2, r2}}, 1);
  represas = Value::column(after);
}

// The build; any failure takes away every patch it drew and tells the user why.
std::optional<DamBuild> build(const DamInputs& in) {
  DamBuild out;
  DamFailure failure;
  bool ok = false;
  try {
    ok = buildDam(in, out, failure);
  } catch (const std::exception& e) {
    failure.message = e.what();
  }
  if (ok) return out;
  hg::deleteObjects(out.all());
  if (!failure.shown) showText("DamFailure"_msg, failure.message);
  return std::nullopt;
}

void finish() {
  setMotion("coords");
  informacion(texto("LEYENDAtareaCulminada"));
}

}  // namespace

std::optional<TerrainData> damTerrainData() {
  const DataRows& model = drawingState().puntosDatoMDT;
  if (model.empty()) return std::nullopt;
  for (hg::Handle owner : model.owners()) {
    // A point undone or deleted by its user keeps the layer -2 while it waits for a redo.
    if (!alive(owner)) return std::nullopt;
    const Value& layer = hg::userDataOf(owner);
    if (layer.isDouble() && layer.numel() == 1 && layer.number(0) == -2) return std::nullopt;
  }
  TerrainData d;
  d.x.reserve(model.size());
  d.y.reserve(model.size());
  d.z.reserve(model.size());
  for (const DataRow& row : model) {
    d.x.push_back(row[0]);
    d.y.push_back(row[1]);
    d.z.push_back(row[2]);
  }
  return d;
}

void pressDamSide(const Press& p) {
  EditorState& e = editorState();
  endArmedMode(ModeEnd::Finished);
  const hg::Handle ax = mainWindowState().ax;
  for (const char* tag : {"Lder", "Lizq"}) hg::deleteObjects(hg::findobj(ax, hg::Query().tag(tag)));
  if (!e.objPersistente2.empty()) hg::set(e.objPersistente2, "Visible", Value("off"));
  setMotion("coords");
  if (e.objPersistente.empty() || !alive(e.objPersistente[0])) {
    removeDamLeftovers();
    return;
  }
  const std::vector<double> ax0(hg::xdataOf(e.objPersistente[0]).begin(),
                                hg::xdataOf(e.objPersistente[0]).end());
  const std::vector<double> ay0(hg::ydataOf(e.objPersistente[0]).begin(),
                                hg::ydataOf(e.objPersistente[0]).end());
  const SegmentFrame f = centroAngulo(ax0, ay0);
  const auto at = p.point.at(0);
  const double u =
      rototrasladar(f.centro, f.fi, std::vector<double>{at[0]}, std::vector<double>{at[1]}).x[0];
  const std::optional<DamValues> values = readValues(e.objPersistente2, u > 0);
  removeDamLeftovers();
  if (!values) {
    informacion(texto("ERRORDatosNoValidos"));
    return;
  }
  // The model's data may have gone since the axis was drawn (its points deleted meanwhile).
  std::optional<TerrainData> data = damTerrainData();
  if (!data) {
    informacion(texto("ERRORDebeDefinirMDT"));
    showText("ERRORDebeDefinirMDT"_msg, texto("ERRORDebeDefinirMDT"));
    return;
  }
  DamInputs in = damInputs(damBody(ax0, ay0, *values), *values, std::move(*data));
  in.variograma = damVariogram(in.data, in.method);
  const std::optional<DamBuild> dam = build(in);
  if (!dam) return;
  reportVolume(dam->volume);
  enableDamOption();
  recordDam(dam->all(), in.layer);
  finish();
}

}  // namespace calvian::editor
