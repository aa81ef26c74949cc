/*
 * Loads the whole file into memory, has readDxfLineWork parse it, and touches the drawing only
 * afterwards, so a failed read or parse leaves no lines behind. Messages about skipped entities
 * come first. One pass over the polylines then filters and draws them, keeping their order.
 */
#include "exchange/leer_dxf.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "exchange/dxf_line_work.h"
#include "platform/graphics/console.h"
#include "platform/graphics/object_api.h"
#include "state/main_window_state.h"

namespace calvian::exchange {

std::optional<hg::Handles> leerDXF(const std::string& filenameIN,
                                   std::map<std::string, std::size_t>* notDrawn) {
  std::ifstream in(filenameIN, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  DxfLineWork work = readDxfLineWork(text);
  if (!work.readable) return std::nullopt;
  // Assignment replaces whatever counts the caller passed in, so it has to precede the loop, which
  // adds the entities rejected there.
  if (notDrawn) *notDrawn = std::move(work.notRead);
  for (const std::string& line : work.skipped) hg::consoleLine(line);

  const hg::Handle ax = mainWindowState().ax;
  hg::Handles drawn;
  drawn.reserve(work.polylines.size());
  for (const DxfPolyline& p : work.polylines) {
    // The dereferences below need at least one vertex. The bounds are strict: a line from (0, 0)
    // to (39, 39) is left out, while one reaching x = 40 is drawn.
    const auto [xlo, xhi] = std::minmax_element(p.x.begin(), p.x.end());
    const auto [ylo, yhi] = std::minmax_element(p.y.begin(), p.y.end());
    // Marks and blocks of a drawing's own units around its origin are not survey line work.
    if (*xhi < 40 && *xlo > -40 && *yhi < 40 && *ylo > -40) {
      hg::consoleLine("DXF line " + std::to_string(p.line) + ": the " + p.type +
                      " entity lies wholly inside -40 < x, y < 40 and is not drawn");
      if (notDrawn) ++(*notDrawn)[p.type];
      continue;
    }
    if (p.bulges)
      hg::consoleLine("DXF line " + std::to_string(p.line) + ": the " + p.type +
                      " entity's arcs (bulges) are drawn as straight segments");
    drawn.push_back(hg::create(hg::Type::Line, ax,
                               {{"XData", val::Value::row(p.x)},
                                {"YData", val::Value::row(p.y)},
                                {"ZData", val::Value::row(p.z)}}));
  }
  return drawn;
}

}  // namespace calvian::exchange
