#include "platform/graphics/delete_objects.h"

#include "platform/graphics/callback_runner.h"
#include "platform/graphics/model.h"
#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace {

void forgetCurrent(Object& parent, PropId slot, Handle gone) {
  const StoredValue v = parent.findValue(slot);
  if (v && v->numel() == 1 && v->number(0) == gone) parent.eraseValue(slot);
}

void removeTree(Object& o) {
  // Children were deleted first; anything left (created meanwhile by a DeleteFcn) goes too.
  for (Handle c : o.childHandles())
    if (Object* child = world().find(c)) removeTree(*child);
  detail::notifyDeleting(o);
  if (Object* p = world().find(o.parent)) {
    detail::unlinkChild(*p, o.handle);
    if (o.type == Type::Figure) forgetCurrent(*p, prop::CurrentFigure, o.handle);
    if (o.type == Type::Axes) forgetCurrent(*p, prop::CurrentAxes, o.handle);
  }
  world().destroy(o.handle);
}

// A row of a batch without a record has no callbacks nor children: it goes as its object
// would, without being given a record.
void deleteRow(Handle h) {
  World& w = world();
  DressedRow row;
  const Object& o = w.seeRequired(h, row);
  const Handle parent = o.parent;
  detail::notifyDeleting(o);
  if (Object* p = w.find(parent)) detail::unlinkChild(*p, h);
  w.destroy(h);
}

}  // namespace

void deleteObject(Handle h) {
  if (world().waitingRow(h)) return deleteRow(h);
  Object* o = world().find(h);
  if (!o || o->beingDeleted) return;
  if (o->type == Type::Root) throw Error("The root object cannot be deleted");
  o->beingDeleted = true;
  ++world().deleting;
  runCallback(h, prop::DeleteFcn);
  o = world().find(h);
  if (!o) return;
  for (auto it = o->children().rbegin(); it != o->children().rend();) {
    const Handle c = *it;
    deleteObject(c);
    o = world().find(h);
    if (!o) return;
    // The list may have changed; continue from the newest child not yet being deleted.
    it = o->children().rbegin();
    DressedRow row;
    while (it != o->children().rend()) {
      const Object* child = world().see(*it, row);
      if (child && !child->beingDeleted) break;
      ++it;
    }
  }
  removeTree(*o);
}

void deleteObjects(const Handles& handles) {
  for (Handle h : handles) deleteObject(h);
}

void deleteObjects(const Value& handles) {
  if (handles.isEmpty()) return;
  if (!handles.isNumeric()) throw Error("delete: expected graphics handles");
  const std::vector<double> hs = handles.toVector();
  deleteObjects(Handles(hs.begin(), hs.end()));
}

}  // namespace calvian::hg
