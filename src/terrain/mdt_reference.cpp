// The reference surface: the choice of a level or a layer, its switch, and Agregar, which puts
// the reference and the heights on the grid of the model drawn.
#include <algorithm>

#include "dialogs/inputdlg_morvela.h"
#include "dialogs/listdlg.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/object_api.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "terrain/mdt_callbacks.h"
#include "terrain/mdt_data.h"
#include "terrain/mdt_record.h"
#include "terrain/mdt_support.h"

namespace calvian::terrain {

using dialogs::GuiHandles;
using val::Value;

namespace {

// Puts the choice in the first entry and selects it. The list is read afresh from the texts, so an
// earlier choice is replaced, and the entries that open the dialogs can be picked again.
void showChoice(const GuiHandles& h, const std::string& first) {
  std::vector<std::string> list = textoValue("NivelReferencia").cellTexts();
  if (list.empty()) list.push_back(first);
  list[0] = first;
  setIf(h, "popupmenu3", {{"String", Value::cellOfTexts(list)}, {"Value", 1.0}});
}

void chooseLevel(const GuiHandles& h) {
  const std::vector<std::string> answer = dialogs::inputdlgMorvela(
      "IngreseNivel"_msg, {texto("IngreseNivel")}, texto("CotaDeReferencia"), Value(1.0), {"0.0"});
  // No answer selects the first entry again and leaves both preferences alone, so the reference in
  // force stays.
  if (answer.empty()) {
    setIf(h, "popupmenu3", "Value", Value(1.0));
    return;
  }
  const std::optional<Value> number = val::str2num(answer[0]);
  // The text must give exactly one finite number: "12.5" passes, while two numbers, NaN or
  // infinity are refused like a text that gives none.
  if (!number || !number->isNumeric() || number->numel() != 1 ||
      !std::isfinite(number->number(0))) {
    setIf(h, "popupmenu3", "Value", Value(1.0));
    errorAndWait("ERRORMDTNivelNoNumerico"_msg);
    return;
  }
  // Level and layer exclude each other: storing one empties the other, here and in chooseLayer.
  setPreference("NivelDeReferencia", Value(number->number(0)));
  setPreference("superficieDeReferencia", Value());
  showChoice(h, "Zref = " + answer[0]);
}

void chooseLayer(const GuiHandles& h) {
  const Value layers = hg::getappdata(mainWindowState().fig, "layers");
  const std::vector<std::string> names =
      layers.isCell() ? layers.cellTexts() : std::vector<std::string>{};
  const DataOwners data = drawingState().puntosDatoMDT.owners();
  // The data's own layer is read from the first data object. It stays 0 when unknown, and as
  // layers count from 1, none is then left out.
  double dataLayer = 0;
  if (!data.empty() && dataObjectAlive(data.front())) {
    const Value u = hg::get(data.front(), "UserData");
    if (u.isNumeric() && u.numel() == 1) dataLayer = u.number(0);
  }
  // Candidates by number: two layers of one name stay apart.
  std::vector<std::size_t> candidates;
  std::vector<std::string> offered;
  // With layers A, B, C and the data in layer 2, candidates is {1, 3} and offered is {A, C};
  // picking the second entry stores candidates[1], layer 3.
  for (std::size_t k = 0; k < names.size(); ++k)
    if (static_cast<double>(k + 1) != dataLayer) {
      candidates.push_back(k + 1);
      offered.push_back(names[k]);
    }
  if (candidates.empty()) {
    errorAndWait("ERRORRequiereCapaDiferente"_msg);
    return;
  }
  const dialogs::ListdlgResult r = dialogs::listdlg({.dialog = "reference_layer"_dialog,
                                                     .listString = offered,
                                                     .selectionMode = "single",
                                                     .okString = texto("MENUAPROBAR"),
                                                     .cancelString = texto("MENUCANCELAR")});
  // The selection counts from 1 and is checked against the candidates before it serves as an
  // index.
  if (!r.ok() || r.selection.empty() || r.selection.front() < 1 ||
      r.selection.front() > static_cast<double>(candidates.size())) {
    setIf(h, "popupmenu3", "Value", Value(1.0));
    return;
  }
  const std::size_t chosen = static_cast<std::size_t>(r.selection.front()) - 1;
  setPreference("superficieDeReferencia", Value(static_cast<double>(candidates[chosen])));
  setPreference("NivelDeReferencia", Value());
  showChoice(h, offered[chosen]);
}

}  // namespace

// The first entry only shows the present choice, so selecting it does nothing.
void elegirReferencia(const GuiHandles& h) {
  const int entry = static_cast<int>(valueOf(h, "popupmenu3"));
  if (entry == 2) chooseLevel(h);
  if (entry == 3) chooseLayer(h);
}

// Changes visibility only; the reference meshes stay in the axes and no heights are computed.
void verReferencia(const GuiHandles& h) {
  const bool on = valueOf(h, "radiobutton1") == 1;
  enable(h, {"popupmenu3"}, on);
  for (hg::Handle mesh : tagged(demax(), "superficieDeReferencia"))
    hg::set(mesh, "Visible", Value(on ? "on" : "off"));
}

// Recomputes heights with the present data and method, but only at the nodes of the stored grid
// that lie inside the present area. The other nodes keep their heights, so one record can combine
// several models.
void agregarReferencia(const GuiHandles& h) {
  const Value record = storedRecord();
  std::optional<MdtGrid> grid = mdtGridOf(record);
  const DataPoints data = modelDataPoints();
  MdtInputs in;
  in.X = data.X, in.Y = data.Y, in.Z = data.Z;
  in.method = metodo();
  const bool referenceOn = valueOf(h, "radiobutton1") == 1;
  if (referenceOn) in.reference = preferredReference();
  if (!grid) {
    desplegarZI(h);
    return;
  }
  // Checked before anything changes.
  const MdtProblem problem = mdtProblem(in);
  // This refusal and the next return before the record or any control has changed.
  if (problem == MdtProblem::ReferenceOnALine) return errorAndWait("ERRORMDTCapaReferencia"_msg);
  if (problem == MdtProblem::TooManyForKriging) {
    std::string text = texto("ERRORMDTDemasiadosPuntosKrigeado");
    if (const auto at = text.find("XYZ"); at != std::string::npos)
      text.replace(at, 3, std::to_string(in.X.size()));
    return errorAndWait("ERRORMDTDemasiadosPuntosKrigeado"_msg, text);
  }
  enable(h, {"pushbutton30"}, false);
  // The remaining problems skip the computation and go to the display with the stored record as it
  // is.
  if (problem != MdtProblem::None) {
    desplegarZI(h);
    return;
  }
  in.boundary = modelBoundary();
  in.holes = modelHoles();
  // One flag per grid node, counted down the columns like the data of ZI; the positions kept in q
  // therefore index ZI and ZIref directly.
  const std::vector<bool> inside = modelArea(grid->ValoresX, grid->ValoresY, in);
  std::vector<Eigen::Index> q;
  for (std::size_t k = 0; k < inside.size(); ++k)
    if (inside[k]) q.push_back(static_cast<Eigen::Index>(k));
  if (!q.empty()) {
    if (in.method == 2) {
      // Fetched only for kriging and only when some node is inside, because modelVariogram may
      // show a warning and wait for the user.
      in.variogram = modelVariogram(in.X, in.Y, in.Z);
    }
    const auto ny = static_cast<Eigen::Index>(grid->ValoresY.size());
    Eigen::VectorXd xq(static_cast<Eigen::Index>(q.size())), yq(xq.size());
    // A node number splits into column and row: with ny = 3, node 7 is column 7 / 3 = 2 and row 7
    // % 3 = 1, so it lies at ValoresX[2], ValoresY[1].
    for (std::size_t k = 0; k < q.size(); ++k) {
      xq[static_cast<Eigen::Index>(k)] = grid->ValoresX[static_cast<std::size_t>(q[k] / ny)];
      yq[static_cast<Eigen::Index>(k)] = grid->ValoresY[static_cast<std::size_t>(q[k] % ny)];
    }
    const Eigen::VectorXd z = modelHeights(in, xq, yq);
    // A record without a reference grid (from the contour calculation) starts from zeros,
    // masked like its heights.
    if (grid->ZIref.size() == 0)
      grid->ZIref = grid->ZI.unaryExpr([](double v) { return std::isnan(v) ? v : 0.0; });
    // With the reference off, the nodes inside keep the reference heights they had.
    if (referenceOn) {
      const Eigen::VectorXd zr = referenceHeights(in.reference, xq, yq);
      for (std::size_t k = 0; k < q.size(); ++k)
        grid->ZIref.data()[q[k]] = zr[static_cast<Eigen::Index>(k)];
    }
    for (std::size_t k = 0; k < q.size(); ++k)
      grid->ZI.data()[q[k]] = z[static_cast<Eigen::Index>(k)];
    // Starting from the stored record carries over the fields not set here, among them ValoresX,
    // ValoresY and origen.
    Value updated = record;
    updated.setField("ZI", matrixValue(grid->ZI));
    // Kind 0 marks heights that may come from several methods; verCurvas then handles the contour
    // lines of all three.
    updated.setField("tipo", Value(0.0));
    // A record that had no ZIref gains one only when a reference was really added; the zeros
    // filled in above are otherwise dropped.
    if (hasZIref(record) || referenceOn) updated.setField("ZIref", matrixValue(grid->ZIref));
    storeRecord(updated);
  }
  desplegarZI(h);
}

}  // namespace calvian::terrain
