/*
 * Judges from a handle and its UserData whether an object has left the plan, and runs the
 * installed closer before refreshing the shape display.
 */
#include "state/dialogs_on_plan.h"

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/shape_in_dialog.h"

namespace calvian {
namespace {

DialogsOfTakenObjects& closer() {
  static DialogsOfTakenObjects slot;
  return slot;
}

}  // namespace

bool takenAwayFromPlan(hg::Handle h) {
  if (h == hg::kRoot || !hg::ishandle(h)) return true;
  const val::Value& u = hg::userDataOf(h);
  return u.isNumeric() && u.numel() == 1 && u.number(0) == -2;
}

void setDialogsOfTakenObjects(DialogsOfTakenObjects close) {
  closer() = std::move(close);
}

void keepDialogsWithPlan() {
  // Skipped until a closer is installed, since calling an empty std::function throws.
  if (closer()) closer()();
  showShapeAsItsDialog();
}

}  // namespace calvian
