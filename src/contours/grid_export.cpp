/*
 * Writes the stored terrain grid to a worksheet file the user names. exportGrid takes the model
 * from the main figure's application data, lets chooseGrid pick the grid, lays out the sheet with
 * gridTable and only then opens the file dialog. Without a model, its axis values or a grid of
 * matching size it returns silently, before any dialog appears.
 */
#include "contours/grid_export.h"

#include <cmath>

#include "dialogs/message_dialogs.h"
#include "exchange/wk1_write.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::contours {

using val::Value;

namespace {

struct Choice {
  // Points into the model record, so that record must outlive the choice. It is null when the
  // record has no ZI field.
  const Value* grid = nullptr;
  std::size_t set = 1;  // the entry of the result-set names
};

// The grid by the record itself: a kriging record gives the error or slope grid the list
// chooses when it holds it; every other record its heights.
Choice chooseGrid(const Value& mdt, const dialogs::GuiHandles& h) {
  Choice c{mdt.findField("ZI"), 1};
  const Value* tipo = mdt.findField("tipo");
  if (!tipo || !tipo->isNumeric() || tipo->isEmpty() || tipo->number(0) != 2 ||
      !h.has("radiobutton4"))
    return c;
  const double set = hg::get(h["radiobutton4"], "Value").number(0);
  const char* field = set == 2 ? "errZI" : set == 3 ? "slopeZI" : nullptr;
  // The set number changes only together with the grid. If the chosen field is missing, both stay
  // at the heights and 1, so the dialog title names the grid that is really written.
  if (const Value* g = field ? mdt.findField(field) : nullptr; g && g->isNumeric())
    c = {g, static_cast<std::size_t>(set)};
  return c;
}

std::string dataFolder() {
  const Value& prefs = shellState().valoresPorDefecto;
  const Value* d = prefs.isStruct() ? prefs.findField("DirectorioDatos") : nullptr;
  std::string folder = d && d->isChar() ? d->str() : std::string();
  // An empty folder stays empty, since a lone slash would mean the root directory.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

void showError(dialogs::MessageId id, const std::string& text) {
  dialogs::errorAndWait(id, text);
}

}  // namespace

Value gridTable(const Value& x, const Value& y, const Value& grid) {
  const std::size_t nx = x.numel(), ny = y.numel();
  std::vector<double> cells((ny + 1) * (nx + 1));
  // Cells are stored column after column, ny + 1 per column: with ny = 2, at(1, 2) is cells[7].
  const auto at = [&](std::size_t r, std::size_t c) -> double& { return cells[r + c * (ny + 1)]; };
  at(0, 0) = 0;
  for (std::size_t j = 0; j < nx; ++j) at(0, j + 1) = x.number(j);
  for (std::size_t i = 0; i < ny; ++i) {
    // With ny = 3, grid row 0 lands in table row 3 and grid row 2 in table row 1, below the x
    // values in row 0. The highest y comes first only if y ascends.
    const std::size_t row = ny - i;  // the last grid row comes first
    at(row, 0) = y.number(i);
    for (std::size_t j = 0; j < nx; ++j) {
      const double v = grid.number(i, j);
      at(row, j + 1) = std::isnan(v) ? 999999 : v;
    }
  }
  return Value::matrix(ny + 1, nx + 1, std::move(cells));
}

void exportGrid(const dialogs::GuiHandles& h) {
  const Value mdt = hg::getappdata(mainWindowState().fig, "MDT");
  if (!mdt.isStruct()) return;
  const Value* x = mdt.findField("ValoresX");
  const Value* y = mdt.findField("ValoresY");
  const Choice choice = chooseGrid(mdt, h);
  if (!x || !y || !choice.grid || choice.grid->rows() != y->numel() ||
      choice.grid->cols() != x->numel())
    return;
  const Value table = gridTable(*x, *y, *choice.grid);
  const Value& names = textoValue("SalidasKrigeado");
  // Sets count from 1 and cells from 0. A list too short for the set gives an empty suffix.
  const std::string suffix =
      names.isCell() && names.numel() >= choice.set ? names.cellAt(choice.set - 1).str() : "";
  hg::FileRequest request;
  request.title = texto("MDTfiguraMDT") + "-" + suffix;
  request.folder = dataFolder();
  request.filters = {{"*.wk1", ""}};
  const auto file = hg::standardDialogs().saveFile(request);
  if (!file || file->folder.empty() || file->names.empty()) return;
  std::string name = file->names.front();
  // Any dot counts as an extension: "plan" becomes "plan.wk1", while "plan.txt" stays as typed.
  if (!name.empty() && name.find('.') == std::string::npos) name += ".wk1";
  // Worked out before writing, to choose the message: the writer's own text for a table beyond the
  // sheet limits, the general one otherwise.
  const bool fits = table.rows() <= exchange::kWk1Rows && table.cols() <= exchange::kWk1Columns;
  try {
    exchange::wk1writeMORVELA(file->folder + name, table);
  } catch (const Error& e) {
    showError("ERRORNoPuedeEscribirseEnElArchivo"_msg,
              fits ? texto("ERRORNoPuedeEscribirseEnElArchivo") : e.what());
  }
}

}  // namespace calvian::contours
