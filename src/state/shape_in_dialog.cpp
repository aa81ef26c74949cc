#include "state/shape_in_dialog.h"

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"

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
  static ShapeInDialog shape;
  return shape;
}

bool shapeLineTakenAway(hg::Handle line) {
  if (!alive(line)) return true;
  const val::Value& u = hg::userDataOf(line);
  return u.isNumeric() && u.numel() == 1 && u.number(0) == -2;
}

void showShapeAsItsDialog() {
  const ShapeInDialog& s = shapeInDialog();
  if (!alive(s.frame)) return;
  if (shapeLineTakenAway(s.line)) {
    show(s.frame, false);
  } else if (hg::isVisible(s.line)) {
    show(s.line, false);
    show(s.frame, true);
  }
}

}  // namespace calvian
