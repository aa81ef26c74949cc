#include "editor/press_roles.h"

#include <functional>

#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/line_edit_modes.h"
#include "editor/line_edit_support.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"

// What a press may land on in the modes that work on existing lines: a press on anything else
// is refused with a word in the status line instead of being dropped without one. The drawing
// modes give what lies under the pointer no role and take the press where it lands; the dam and
// the closed polygon declare their own.
namespace calvian::editor {
namespace {

bool ground(hg::Handle h) {
  return h == mainWindowState().ax;
}

// A line, or the ground while a press there has something to do (`hasUse`).
std::function<bool(hg::Handle)> lineOrUsefulGround(bool (*hasUse)()) {
  return [hasUse](hg::Handle h) { return isDrawnLine(h) || (ground(h) && hasUse()); };
}

// What Areas measures: a line, an area or a rectangle.
bool outline(hg::Handle h) {
  if (!alive(h) || ground(h)) return false;
  const hg::Type t = hg::typeOf(h);
  return t == hg::Type::Line || t == hg::Type::Patch || t == hg::Type::Rectangle;
}

// Parallels: the first press picks the line; once the parallel follows the pointer, a press
// anywhere places it.
bool parallelPress(hg::Handle h) {
  return shellState().OpEnDibujo != "dibujarParalelas" || isDrawnLine(h);
}

// Selecting a segment: a line of two vertices or more gives its segment, the ground clears the
// selection, and a press with shift selects whatever it lands on.
bool segmentPress(hg::Handle h) {
  if (hg::get(mainWindowState().fig, "SelectionType").str() == "extend") return true;
  return ground(h) || (isDrawnLine(h) && hg::xdataOf(h).size() >= 2);
}

}  // namespace

void registerPressRoles() {
  constexpr const char* kLine = "AVISOPulseUnaLinea";
  // Only a line has a use: the ground is refused too.
  for (const char* mode : {"extenderLineas", "dividirPoligonales", "medirAngulos"})
    setPressRole(mode, isDrawnLine, kLine);
  setPressRole("dibujarParalelas", parallelPress, kLine);
  setPressRole("areas", outline, "AVISOPulseUnContorno");
  setPressRole("seleccionarPorTramo", segmentPress, "AVISOPulseUnaLinea");
  // A line is picked; the ground applies the typed values, takes the fillet's corner or clears
  // the picks, and while there is none of these to do it is refused: the mode waits for a line.
  for (const char* mode : {"segmentoAPartirDe", "segmentoAPartirDeFormandoAngulo",
                           "segmentoAPartirDeFormandoAnguloAzimuth"})
    setPressRole(mode, lineOrUsefulGround(segmentGroundPressHasUse), kLine);
  setPressRole("ajustarLargo", lineOrUsefulGround(lengthGroundPressHasUse), kLine);
  setPressRole("acordamientoConCirculo", lineOrUsefulGround(filletGroundPressHasUse), kLine);
  setPressRole("intersectarLineas", lineOrUsefulGround(intersectionGroundPressHasUse), kLine);
}

}  // namespace calvian::editor
