/*
 * Draws attention to something for a moment by changing the screen, waiting in hg::pause and
 * undoing the change. snapFlash and flashArea delete an object they created, while flashLook,
 * which flashPickedLine uses, writes saved values back to an existing one.
 */
#include "editor/flashes.h"

#include <vector>

#include "editor/editor_idioms.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/waits.h"
#include "state/job_changes.h"
#include "state/main_window_state.h"

namespace calvian::editor {

using val::Value;

// Position takes a corner and a size, hence the half tolerance: x = 10 with tol = 2 spans 9 to 11.
// Full curvature rounds the square into a circle.
void snapFlash(double x, double y) {
  const double tol = preferenciaNumber("tol", 0);
  const hg::Handle circle =
      hg::create(hg::Type::Rectangle, mainWindowState().ax,
                 {{"Position", Value::row({x - tol / 2, y - tol / 2, tol, tol})},
                  {"Curvature", Value::row({1, 1})},
                  {"FaceColor", preferencia("colorRealzado")}});
  hg::pause(0.25);
  hg::deleteObject(circle);
}

void flashLook(hg::Handle h, const hg::PropList& look, double seconds) {
  // The old values must be read before the first write, or the highlight itself would be restored.
  hg::PropList before;
  for (const auto& [name, value] : look) before.emplace_back(name, hg::get(h, name));
  // The look comes back as it was: the flash is no change of the job. Only the writes are
  // quiet, not what the user does during the pause.
  {
    const NotAJobChange flash;
    hg::set(h, look);
  }
  hg::pause(seconds);
  if (alive(h)) {
    const NotAJobChange flash;
    hg::set(h, before);
  }
}

void flashPickedLine(hg::Handle line) {
  flashLook(line, {{"LineWidth", Value(3.0)}, {"Color", preferencia("colorRealzado")}}, 0.5);
}

void flashArea(std::span<const double> x, std::span<const double> y) {
  const hg::Handle patch =
      hg::create(hg::Type::Patch, mainWindowState().ax,
                 {{"XData", Value::column(std::vector<double>(x.begin(), x.end()))},
                  {"YData", Value::column(std::vector<double>(y.begin(), y.end()))},
                  {"FaceColor", preferencia("colorRealzado")}});
  hg::pause(0.5);
  hg::deleteObject(patch);
}

}  // namespace calvian::editor
