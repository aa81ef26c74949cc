/*
 * Turns the result of the last volume calculation, held in volumesState(), into display lines, an
 * export table and labels in the drawing. A tipo of "estandar" reads SingleVolEstimate, whose
 * elements are the volume and the cut; otherwise the figures come from rows of lower bound,
 * estimate and upper bound, volume first and cut second. Bounds leave here as offsets from the
 * estimate. The text and table functions just read that state, while dibujarResultado also changes
 * the selection, the window callbacks and the armed mode.
 */
#include "profiles/volume_results_output.h"

#include <vector>

#include "exchange/csv_write.h"
#include "exchange/wk1_write.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/value/text_number.h"
#include "profiles/volume_files.h"
#include "state/armed_mode.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"

namespace calvian::profiles {

using val::Value;

const char* const kCubicMetres = " m\u00b3";

namespace {

// A cell outside the matrix, or a value that is not numeric, reads as 0, so an absent result gives
// a zero figure instead of an out-of-range read.
double at(const Value& m, std::size_t r, std::size_t c) {
  return m.isNumeric() && r < m.rows() && c < m.cols() ? m.number(r, c) : 0.0;
}

// A result with fewer than three columns lacks a bound and counts as having no rows, which keeps
// it out of the table.
std::size_t resultRows(const Value& m) {
  return m.isNumeric() && m.cols() >= 3 ? m.rows() : 0;
}

// The label of an advanced row: the unrounded offsets, as the plan keeps them.
std::string labelLine(const char* key, const Value& m, std::size_t r) {
  // Column 1 is the estimate: a row of 90, 100, 115 gives the value 100 and the offsets -10 and
  // 15.
  const double est = at(m, r, 1);
  return valueLine(key, est) + " +" + texto("AlgoComprendidoEntre") + "[" +
         volumeNumber(at(m, r, 0) - est) + "," + volumeNumber(at(m, r, 2) - est) + ".]";
}

std::vector<std::string> labelTexts() {
  const VolumesState& v = volumesState();
  const bool cut = v.quiereDesmontes != 0;
  if (v.tipo == "estandar") {
    std::vector<std::string> out = {valueLine("Volumen", at(v.SingleVolEstimate, 0, 0))};
    if (cut)
      out.push_back(valueLine(
          "Desmonte", v.SingleVolEstimate.numel() > 1 ? v.SingleVolEstimate.number(1) : 0.0));
    return out;
  }
  std::vector<std::string> out = {labelLine("Volumen", v.VolEstimate, 0),
                                  labelLine("StdVolumen", v.stdVolEstimate, 0)};
  if (cut) {
    out.push_back(labelLine("Desmonte", v.VolEstimate, 1));
    out.push_back(labelLine("StdDesmonte", v.stdVolEstimate, 1));
  }
  return out;
}

}  // namespace

std::string volumeNumber(double x) {
  return val::num2str(x);
}

std::string valueLine(const char* key, double value) {
  return texto(key) + " = " + volumeNumber(value) + kCubicMetres;
}

std::string intervalLine(const Value& m, std::size_t r) {
  const double est = at(m, r, 1);
  return "+ " + texto("AlgoComprendidoEntre") + "[" +
         volumeNumber(val::roundHalfAway(at(m, r, 0) - est)) + ", " +
         volumeNumber(val::roundHalfAway(at(m, r, 2) - est)) + "]";
}

Value resultTable() {
  const VolumesState& v = volumesState();
  if (v.tipo == "estandar") {
    std::vector<double> column = {at(v.SingleVolEstimate, 0, 0)};
    if (v.quiereDesmontes != 0)
      column.push_back(v.SingleVolEstimate.numel() > 1 ? v.SingleVolEstimate.number(1) : 0.0);
    return Value::column(column);
  }
  // Rows volume (, cut), then their deviations; columns estimate, lower and upper offsets.
  std::vector<std::vector<double>> rows;
  for (const Value* m : {&v.VolEstimate, &v.stdVolEstimate})
    for (std::size_t r = 0; r < resultRows(*m); ++r) {
      const double est = at(*m, r, 1);
      rows.push_back({est, at(*m, r, 0) - est, at(*m, r, 2) - est});
    }
  // With the cut present the rows arrive as volume, cut, volume deviation, cut deviation;
  // exchanging the middle two puts each deviation right after its figure.
  if (rows.size() == 4) std::swap(rows[1], rows[2]);
  std::vector<double> data(rows.size() * 3);
  // The data are laid out column by column: with 4 rows, row 1 of column 2 goes to index 2 * 4 + 1
  // = 9.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 3; ++c) data[c * rows.size() + r] = rows[r][c];
  return Value::matrix(rows.size(), 3, std::move(data));
}

void exportarResultado(bool wk1) {
  const Value table = resultTable();
  const auto path = askTablePath(wk1 ? "wk1" : "csv", texto("Volumen"));
  if (!path) return;
  writeReported(*path, [&](const std::string& p) {
    if (wk1)
      exchange::wk1writeMORVELA(p, table);
    else
      exchange::csvwrite(p, table);
  });
}

hg::Handles dibujarResultado() {
  const hg::Handle fig = mainWindowState().fig, ax = mainWindowState().ax;
  hg::makeCurrentFigure(fig);
  const Value xl = hg::get(ax, "XLim"), yl = hg::get(ax, "YLim");
  const double x0 = (xl.number(0) + xl.number(1)) / 2, y0 = (yl.number(0) + yl.number(1)) / 2;
  const std::vector<std::string> texts = labelTexts();
  // Distances below the centre in label heights; the jump from 1 to 3 leaves the blank line. With
  // y0 = 100 and a height of 4, four labels sit at 100, 96, 88 and 84.
  const double steps[] = {0, 1, 3, 4};
  hg::Handles labels;
  double height = 0;
  for (std::size_t i = 0; i < texts.size() && i < 4; ++i) {
    const hg::Handle t = hg::create(
        hg::Type::Text, ax,
        {{"Position", Value::row({x0, y0 - steps[i] * height, 0})}, {"String", Value(texts[i])}});
    // The height can be measured only once a label exists. The first one has step 0, so the height
    // of 0 used for it does no harm.
    if (i == 0) height = hg::get(t, "Extent").number(3);
    labels.push_back(t);
  }
  // The data points give up their selection so that it passes to the new labels.
  for (const auto& row : drawingState().puntosDatoMDT)
    if (hg::ishandle(row[3])) hg::set(row[3], "Selected", Value("off"));
  const Value* found = shellState().valoresPorDefecto.findField("layerDesmonte");
  const Value layer = found ? *found : Value();
  for (hg::Handle t : labels)
    hg::set(t, {{"Selected", Value("on")}, {"Clipping", Value("on")}, {"UserData", layer}});
  const Value& border = volumesState().regionIntegrationBorder;
  // The border object may be gone by now, so its handle is checked before the layer is written to
  // it.
  if (border.isNumeric() && border.numel() == 1 && hg::ishandle(border.number(0)))
    hg::set(border.number(0), "UserData", layer);
  const Value* pointer = shellState().valoresPorDefecto.findField("pointer");
  if (hg::ishandle(toolWindows().vol_fig))
    hg::set(toolWindows().vol_fig, "Pointer",
            pointer && pointer->isChar() ? *pointer : Value("arrow"));
  armMode("moverSeleccion");
  // The labels are the selection now: a move record left by an earlier selection would drag
  // that instead of them.
  editorState().objetos.reset();
  drawingChanged();
  hg::set(fig, {{"WindowButtonMotionFcn", Value("k72motion")},
                {"WindowButtonUpFcn", Value("k72up")},
                {"WindowButtonDownFcn", Value("k72down")}});
  return labels;
}

}  // namespace calvian::profiles
