#include "state/shape_in_dialog.h"

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/drawing_state.h"

namespace calvian {
namespace {

bool alive(hg::Handle h) {
  return h != hg::kRoot && hg::ishandle(h);
}

void show(hg::Handle h, bool on) {
  if (hg::isVisible(h) != on) hg::set(h, "Visible", val::Value(on ? "on" : "off"));
}

}  // namespace

ShapeInDialog& shapeInDialog() {
  return drawingState().shapeDialog;
}

bool shapeLineTakenAway(hg::Handle line) {
  if (!alive(line)) return true;
  const val::Value& u = hg::userDataOf(line);
  return u.isNumeric() && u.numel() == 1 && u.number(0) == -2;
}

void showShapeAsItsDialog() {
  const ShapeInDialog& s = shapeInDialog();
  // Only a frame that still names its line is the shape the dialog shows.
  if (!alive(s.frame) || hg::typeOf(s.frame) != hg::Type::Rectangle) return;
  const val::Value& named = hg::userDataOf(s.frame);
  if (!named.isNumeric() || named.numel() != 1 || named.number(0) != s.line) return;
  if (shapeLineTakenAway(s.line)) {
    show(s.frame, false);
  } else if (hg::isVisible(s.line)) {
    show(s.line, false);
    show(s.frame, true);
  }
}

}  // namespace calvian
