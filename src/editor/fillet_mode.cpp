/*
 * Drives the fillet through a series of presses that share one FilletUse. Presses on lines fill
 * tramo1 and then tramo2; a press on the ground then stores the corner and opens the radius box,
 * and a further ground press reads the box and calls makeFillet. The geometry comes from filletOf,
 * while the code here moves the line ends, creates the arc and records the undo entries.
 */
#include <optional>
#include <string>

#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/fillet_geometry.h"
#include "editor/flashes.h"
#include "editor/line_edit_modes.h"
#include "editor/line_edit_support.h"
#include "editor/typed_value_box.h"
#include "mainwin/informacion.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/text_number.h"
#include "state/main_window_state.h"
#include "state/texts.h"

// The fillet: two picked lines are joined by a circular arc of a typed radius on the side of the
// corner the user presses. Each pick makes the picked segment the line's first segment; the
// second pick and the fillet form one undo group.
namespace calvian::editor {
namespace {

using val::Value;

constexpr const char* kOp = "acordarCirculo";

struct FilletUse {
  hg::Handle tramo1 = 0, tramo2 = 0;
  hg::Handles box;   // the radius box and its label
  PointRows corner;  // the press that opened the box: the corner's side
  UndoGroup group;
};

FilletUse& use() {
  return modeState<FilletUse>();
}

void dropFillet() {
  FilletUse& u = use();
  deletePreview(u.box);
  u.tramo1 = u.tramo2 = 0;
}

void pickLine(const Press& p) {
  if (!isDrawnLine(p.object) || hg::xdataOf(p.object).size() < 2) return;
  if (pickedSegmentHasNoLength(p.object, p.point)) {
    informacion(texto("ERRORTramoSinLargo"));
    return;
  }
  FilletUse& u = use();
  // The group is restarted at each pick but not in makeFillet, so the fillet's entries follow
  // those of the latest pick.
  u.group.restart();
  pickFirstSegment(p.object, p.point, kOp, u.group);
  flashPickedLine(p.object);
  if (!alive(u.tramo1)) {
    u.tramo1 = p.object;
  } else if (!alive(u.tramo2)) {
    u.tramo2 = p.object;
  }
}

std::array<double, 2> plan(const LineVertices& v, std::size_t i) {
  return {v.x[i], v.y[i]};
}

void makeFillet(double radius) {
  FilletUse& u = use();
  LineVertices a = listsOf(u.tramo1), b = listsOf(u.tramo2);
  // A line picked twice cannot be joined to itself and takes the same way out as parallel
  // segments; the picks are kept on that path.
  const std::optional<Fillet> f = u.tramo1 == u.tramo2
                                      ? std::nullopt
                                      : filletOf(plan(a, 0), plan(a, 1), plan(b, 0), plan(b, 1),
                                                 {u.corner[0][0], u.corner[0][1]}, radius);
  if (!f) {
    errorBox("ERRORLineasParalelas");
    return;
  }
  // The undo entries need the vertices from before the ends move.
  const LineVertices a0 = a, b0 = b;
  // For segments (0,0)-(0,10) and (0,0)-(10,0), radius 2 and a press at (5,5), the centre is
  // (2,2): vertex 0 of the first moves to (0,2) and vertex 0 of the second to (2,0).
  a.x[f->firstIndex] = f->t1[0];
  a.y[f->firstIndex] = f->t1[1];
  b.x[f->secondIndex] = f->t2[0];
  b.y[f->secondIndex] = f->t2[1];
  setLists(u.tramo1, a);
  setLists(u.tramo2, b);
  // Copying the second line gives the arc its look; the coordinates, selection and tag are then
  // replaced.
  const hg::Handle arc = hg::copyobj(u.tramo2, mainWindowState().ax);
  hg::set(arc, {{"XData", Value::row(f->x)},
                {"YData", Value::row(f->y)},
                {"ZData", Value::row(arcHeights(*f, a.z[0], b.z[0]))},
                {"Selected", "off"},
                {"Tag", Value("R=" + val::num2str(radius))}});
  u.group.push({listsPair(u.tramo1, kOp, a0, a), listsPair(u.tramo2, kOp, b0, b),
                newObjectPair(arc, kOp, preferenciaNumber("layer", 1))});
  u.tramo1 = u.tramo2 = 0;
}

void pressFillet(const Press& p) {
  FilletUse& u = use();
  if (p.isRight()) {
    deletePreview(u.box);
    endMode();
    return;
  }
  if (p.object != 0 && p.object != mainWindowState().ax) {
    pickLine(p);
    return;
  }
  if (!u.box.empty()) {
    // The edit box is the last handle in u.box, behind its optional label. An unreadable number
    // returns before the box is deleted, so the user can correct it.
    const std::optional<double> radius = readTypedNumber(u.box.back());
    if (!radius) {
      informacion(texto("ERRORDatosNoValidos"));
      return;
    }
    deletePreview(u.box);
    makeFillet(*radius);
    return;
  }
  if (alive(u.tramo1) && alive(u.tramo2)) {
    u.corner = p.point;
    const TypedBox b = openTypedValueBox(
        {"especificarDistancia", {}, "1234567890", "LEYENDAINGRESELARGO", "", ""}, p.point);
    if (b.label) u.box.push_back(b.label);
    u.box.push_back(b.box);
  }
}

}  // namespace

// Repeats the two conditions under which pressFillet acts on a ground press, so a change to either
// must be made in both places.
bool filletGroundPressHasUse() {
  const FilletUse& u = use();
  return !u.box.empty() || (alive(u.tramo1) && alive(u.tramo2));
}

void registerFilletMode() {
  modeState<FilletUse>() = {};
  registerMode({{"acordamientoConCirculo"}, pressFillet, dropFillet, dropFillet});
}

}  // namespace calvian::editor
