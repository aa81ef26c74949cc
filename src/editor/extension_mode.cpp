/*
 * Runs a two-press mode whose progress is held in linea1 alone: without a live line there, an
 * accepted press stores one, and with one, the press supplies the boundary and calls extend. That
 * function reads both lines, lets extendLine work out the new vertices, then writes both back and
 * records them as one undo group.
 */
#include <array>
#include <string>

#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/flashes.h"
#include "editor/line_edit_modes.h"
#include "editor/line_edit_support.h"
#include "editor/line_extension.h"
#include "editor/undo_group.h"
#include "mainwin/informacion.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "state/main_window_state.h"
#include "state/texts.h"

// Extending lines: the first press picks the line to extend, the second the boundary; the line
// grows from its end nearer the second press to the boundary, which gets a vertex there.
namespace calvian::editor {
namespace {

using val::Value;

constexpr const char* kOp = "extenderLineas";

struct ExtendUse {
  hg::Handle linea1 = 0;
};

void deselectAll() {
  for (hg::Handle h : hg::findobj(mainWindowState().ax, hg::Query().where("Selected", "on")))
    hg::set(h, "Selected", "off");
}

void extend(hg::Handle line, hg::Handle boundary, const PointRows& press) {
  const Value xl = hg::get(mainWindowState().ax, "XLim"),
              yl = hg::get(mainWindowState().ax, "YLim");
  // These lists serve both as input and as the before state of the undo entries, so they must be
  // read before setLists changes the lines.
  const LineVertices l0 = listsOf(line), b0 = listsOf(boundary);
  const auto e = extendLine(l0, b0, {press[0][0], press[0][1]}, preferenciaNumber("tol", 0),
                            {xl.number(0), xl.number(1), yl.number(0), yl.number(1)});
  // Nothing has been written yet, so a failed extension leaves both lines and the undo record as
  // they were.
  if (!e) {
    errorBox("ERRORLasLineasNoSeCortan");
    return;
  }
  setLists(boundary, e->boundary);
  setLists(line, e->line);
  UndoGroup group;
  group.push({listsPair(boundary, kOp, b0, e->boundary), listsPair(line, kOp, l0, e->line)});
}

void pressExtend(const Press& p) {
  informacion(texto("LEYENDAEXTENDERLINEAS"));
  if (p.isRight()) {
    endMode();
    setMotion("coords");
    return;
  }
  deselectAll();
  if (p.object == 0 || p.object == mainWindowState().ax || !isDrawnLine(p.object)) return;
  editorState().ptdown = p.point;
  if (listsOf(p.object).size() < 2) {
    informacion(texto("ERRORTramoSinLargo"));
    return;
  }
  ExtendUse& u = modeState<ExtendUse>();
  flashPickedLine(p.object);
  // Testing for a live object, not just a nonzero handle, makes this press a first pick again if
  // the stored line was deleted in between.
  if (!alive(u.linea1)) {
    u.linea1 = p.object;
    informacion(texto("LEYENDASeleccioneAhoraLaSegundaLinea"));
    return;
  }
  const hg::Handle line = u.linea1;
  // The pick is cleared before the attempt, so the next press starts with a new line even when
  // extend fails.
  u.linea1 = 0;
  extend(line, p.object, p.point);
}

}  // namespace

void registerExtensionMode() {
  modeState<ExtendUse>() = {};
  registerMode({{"extenderLineas"}, pressExtend, [] { modeState<ExtendUse>() = {}; }, {}});
}

}  // namespace calvian::editor
