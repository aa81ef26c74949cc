/*
 * Draws the cut areas of a volume answer as patches and exports their outlines. cutAreaBlocks
 * splits the matrix into column ranges, and dibujoDesmontes draws nothing unless the whole matrix
 * splits into them. The export takes its handles from volumesState().HDesmontes, so it writes the
 * patches as they stand in the drawing, not the matrix of the answer.
 */
#include "profiles/volume_cut_areas.h"

#include <algorithm>
#include <cmath>

#include "dialogs/message_dialogs.h"
#include "exchange/csv_write.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "profiles/volume_files.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/volumes_state.h"

namespace calvian::profiles {

using val::Value;

namespace {

constexpr double kMissingCoordinate = 99999;

Value preference(const char* field) {
  const Value* v = shellState().valoresPorDefecto.findField(field);
  return v ? *v : Value();
}

std::vector<double> rowSpan(const Value& m, std::size_t row, std::size_t first, std::size_t last) {
  std::vector<double> out;
  out.reserve(last - first);
  for (std::size_t c = first; c < last; ++c) out.push_back(m.number(row, c));
  return out;
}

}  // namespace

std::optional<std::vector<std::pair<std::size_t, std::size_t>>> cutAreaBlocks(const Value& cs) {
  std::vector<std::pair<std::size_t, std::size_t>> blocks;
  if (cs.isEmpty()) return blocks;
  if (!cs.isNumeric() || cs.rows() != 3) return std::nullopt;
  const std::size_t columns = cs.cols();
  std::size_t ini = 0;
  while (ini < columns) {
    // ini stands on a header column here. With 10 columns and two counts of 4, the headers are
    // columns 0 and 5 and the blocks are [1, 5) and [6, 10).
    const double n = cs.number(1, ini);
    // The form !(n >= 1) refuses NaN as well. Since ini is below columns, the unsigned subtraction
    // cannot wrap.
    if (!(n >= 1) || n != std::floor(n) || n > static_cast<double>(columns - ini - 1))
      return std::nullopt;
    const std::size_t fin = ini + static_cast<std::size_t>(n);
    blocks.emplace_back(ini + 1, fin + 1);
    ini = fin + 1;
  }
  return blocks;
}

hg::Handles dibujoDesmontes(const Value& CSdesmontes) {
  const auto blocks = cutAreaBlocks(CSdesmontes);
  if (!blocks) {
    hg::uiwait(dialogs::errordlgMorvela("ERRORDesmontesMalDefinidos"_msg,
                                        texto("ERRORDesmontesMalDefinidos"), texto("ERROR"),
                                        "modal"));
    return {};
  }
  const hg::Handle ax = mainWindowState().ax;
  // Taken before any patch exists, so that the order set below holds the older objects apart from
  // the new ones.
  const hg::Handles before = hg::children(ax);
  hg::makeCurrentFigure(mainWindowState().fig);
  const Value color = preference("colorFondoSuave");
  const Value layer = preference("layerDesmonte");
  hg::Handles patches;
  patches.reserve(blocks->size());
  for (const auto& [first, last] : *blocks) {
    std::vector<double> z = rowSpan(CSdesmontes, 2, first, last);
    const auto [lo, hi] = std::minmax_element(z.begin(), z.end());
    // Heights from 100 to 110 give 0.1 and become 100.1 to 110.1; a level block is not lifted.
    // Each block has at least one vertex, so lo and hi can be dereferenced.
    const double Zeps = 0.01 * (*hi - *lo);
    for (double& v : z) v += Zeps;
    hg::PropList props = {{"XData", Value::column(rowSpan(CSdesmontes, 0, first, last))},
                          {"YData", Value::column(rowSpan(CSdesmontes, 1, first, last))},
                          {"ZData", Value::column(std::move(z))}};
    if (!color.isEmpty()) props.push_back({"FaceColor", color});
    patches.push_back(hg::create(hg::Type::Patch, ax, props));
  }
  if (patches.empty()) return patches;
  hg::Handles order = before;
  order.insert(order.end(), patches.begin(), patches.end());
  // The front object comes first in Children, so patches appended at the end lie behind the rest.
  hg::set(ax, "Children", hg::handlesValue(order));
  for (hg::Handle p : patches) hg::set(p, {{"UserData", layer}, {"Tag", Value("desmonte")}});
  return patches;
}

std::optional<Value> cutAreaOutline(const hg::Handles& patches) {
  if (patches.empty() ||
      !std::all_of(patches.begin(), patches.end(), [](hg::Handle p) { return hg::ishandle(p); }))
    return std::nullopt;
  std::vector<double> x, y;
  for (hg::Handle p : patches) {
    const auto px = hg::xdataOf(p), py = hg::ydataOf(p);
    x.insert(x.end(), px.begin(), px.end());
    y.insert(y.end(), py.begin(), py.end());
  }
  const std::size_t rows = std::min(x.size(), y.size());
  // The matrix is filled column by column, so all x values go in before the y values.
  std::vector<double> m(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(rows));
  m.insert(m.end(), y.begin(), y.begin() + static_cast<std::ptrdiff_t>(rows));
  for (double& v : m)
    if (std::isnan(v)) v = kMissingCoordinate;
  return Value::matrix(rows, 2, std::move(m));
}

void exportarDesmontes() {
  const hg::Handles& patches = volumesState().HDesmontes;
  // The last calculation drew no cut areas: nothing to write, and the user is told.
  if (patches.empty()) {
    dialogs::warnAndWait("WARNNoHayDesmontesQueExportar"_msg);
    return;
  }
  // Built before the dialog, so a deleted patch ends the export without asking for a file name.
  const auto outline = cutAreaOutline(patches);
  if (!outline) return;
  const auto path = askTablePath("csv", texto("Volumen"));
  if (!path) return;
  writeReported(*path, [&](const std::string& p) { exchange::csvwrite(p, *outline); });
}

}  // namespace calvian::profiles
