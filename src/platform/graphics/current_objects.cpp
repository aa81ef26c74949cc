/*
 * Finds the current figure and axes through handles stored on the root and on each figure. A
 * lookup tries the stored handle first, then the newest child whose handle is shown, and stores
 * what it finds; kRoot stands for none. gcf and gca build on these lookups and create what is
 * missing, while the makeCurrent functions write the same properties through set.
 */
#include "platform/graphics/current_objects.h"

#include "platform/graphics/model.h"
#include "platform/graphics/object_api.h"
#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace {

// A stored current object, when it still exists and its handle is shown: windows and axes
// with hidden handles (dialogs, tool windows) never become gcf or gca.
Handle storedHandle(const Object& o, PropId id) {
  const StoredValue v = o.findValue(id);
  if (!v || v->numel() != 1) return kRoot;
  DressedRow row;
  const Object* target = world().see(v->number(0), row);
  return target && detail::handleShown(*target) ? target->handle : kRoot;
}

}  // namespace

Handle currentFigure() {
  Object& root = world().root();
  const Handle h = storedHandle(root, prop::CurrentFigure);
  if (h != kRoot) return h;
  // The newest remaining figure takes over.
  for (auto it = root.children().rbegin(); it != root.children().rend(); ++it) {
    Object* f = world().find(*it);
    if (f && detail::handleShown(*f)) {
      // Stored so that the next call finds this figure without the walk.
      root.storeValue(prop::CurrentFigure, Value(f->handle));
      return f->handle;
    }
  }
  return kRoot;
}

Handle currentAxes(Handle figure) {
  Object& f = world().require(figure);
  if (f.type != Type::Figure) throw Error("currentAxes: not a figure");
  const Handle h = storedHandle(f, prop::CurrentAxes);
  if (h != kRoot) return h;
  for (auto it = f.children().rbegin(); it != f.children().rend(); ++it) {
    Object* c = world().find(*it);
    // A figure's children may be of other types, so the type is checked as well as the handle.
    if (c && c->type == Type::Axes && detail::handleShown(*c)) {
      f.storeValue(prop::CurrentAxes, Value(c->handle));
      return c->handle;
    }
  }
  return kRoot;
}

Handle gcf() {
  const Handle h = currentFigure();
  return h != kRoot ? h : create(Type::Figure, kRoot);
}

// With no current figure, gcf creates one first, so a single call may create both a figure and its
// axes.
Handle gca() {
  const Handle fig = gcf();
  const Handle h = currentAxes(fig);
  return h != kRoot ? h : create(Type::Axes, fig);
}

Handle gco(Handle figure) {
  const StoredValue v = world().require(figure).findValue(prop::CurrentObject);
  // Only existence is checked here, unlike in storedHandle: an object whose handle is hidden is
  // still returned.
  return v && v->numel() == 1 && world().live(v->number(0)) ? v->number(0) : kRoot;
}

void makeCurrentFigure(Handle figure) {
  // Checked before either property is set, so a handle of another type changes nothing.
  if (typeOf(figure) != Type::Figure) throw Error("figure: not a figure handle");
  set(kRoot, prop::CurrentFigure, Value(figure));
  set(figure, prop::Visible, Value("on"));
}

void makeCurrentAxes(Handle axes) {
  if (typeOf(axes) != Type::Axes) throw Error("axes: not an axes handle");
  // The figure is made current too, but its Visible is left alone, unlike in makeCurrentFigure.
  const Handle fig = parentOf(axes);
  set(fig, prop::CurrentAxes, Value(axes));
  set(kRoot, prop::CurrentFigure, Value(fig));
}

}  // namespace calvian::hg
