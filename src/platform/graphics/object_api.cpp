/*
 * Creates graphics objects and reads, changes and reorders them by handle. A call turns its handle
 * into an Object through world(), finds the property's definition in the type's table, and passes
 * both to readProperty or writeProperty. Points made in a batch may still wait as rows of a store:
 * reads dress such a row in a local DressedRow, while the set functions first try to write into
 * the row and go on to a whole object only when that is declined. Creation links an object to its
 * parent before its properties are written, so a failure must undo that link.
 */
#include "platform/graphics/object_api.h"

#include <algorithm>

#include "platform/graphics/callback_runner.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/model.h"
#include "platform/graphics/newest_children.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/root_defaults.h"
#include "platform/graphics/text_compare.h"
#include "platform/value/error.h"

namespace calvian::hg {

using detail::defOf;
using detail::readProperty;
using detail::writeProperty;
using val::Value;

namespace {

// Picks the parent when the caller gave kAutoParent: the root for a figure, the current figure for
// axes, controls, menus and toolbars, the current axes for the rest. A toolbar button goes into
// the newest toolbar of the current figure, as allChildren lists newest first; with no toolbar
// there, one is created.
Handle autoParent(Type type) {
  switch (type) {
    case Type::Root:
      throw Error("The root object cannot be created");
    case Type::Figure:
      return kRoot;
    case Type::Axes:
    case Type::Uicontrol:
    case Type::Uimenu:
    case Type::Uicontextmenu:
    case Type::Uitoolbar:
      return gcf();
    case Type::Uipushtool:
    case Type::Uitoggletool: {
      for (Handle h : allChildren(gcf()))
        if (typeOf(h) == Type::Uitoolbar) return h;
      return create(Type::Uitoolbar, gcf());
    }
    default:
      return gca();
  }
}

// The title and axis label texts every axes owns; hidden from handle lists.
void createAxesLabels(Object& axes) {
  struct LabelSpec {
    LabelRole role;
    PropId slot;
    const char* halign;
    const char* valign;
    double rotation;
  };
  const LabelSpec specs[] = {{LabelRole::Title, prop::Title, "center", "bottom", 0},
                             {LabelRole::XLabel, prop::XLabel, "center", "cap", 0},
                             {LabelRole::YLabel, prop::YLabel, "center", "bottom", 90},
                             {LabelRole::ZLabel, prop::ZLabel, "center", "bottom", 0}};
  // Each text is linked to the axes before its properties are written, and its handle is then put
  // straight into the axes' slot with storeValue. A rotation of 0 is not written, so only the
  // YLabel gets a Rotation here.
  for (const LabelSpec& s : specs) {
    Object& t = world().newObject(Type::Text);
    t.role = s.role;
    t.handleVisibility = HandleVisibility::Off;
    detail::linkChild(axes, t);
    writeProperty(t, defOf(t, prop::HorizontalAlignment), Value(s.halign));
    writeProperty(t, defOf(t, prop::VerticalAlignment), Value(s.valign));
    if (s.rotation != 0) writeProperty(t, defOf(t, prop::Rotation), Value(s.rotation));
    axes.storeValue(s.slot, Value(t.handle));
  }
}

// Takes back a half-made object, children first, so the labels of a failed axes go too.
// childHandles() is a copy, which lets each child unlink itself from the list while the loop runs.
void discard(Object& o) {
  for (Handle h : o.childHandles())
    if (Object* c = world().find(h)) discard(*c);
  if (Object* p = world().find(o.parent)) detail::unlinkChild(*p, o.handle);
  world().destroy(o.handle);
}

}  // namespace

// Makes the object in a fixed order: parent, link, root defaults, axes labels, then the given
// properties, which therefore win over the defaults. It becomes current, is announced and runs its
// CreateFcn only once all of that has succeeded.
Handle create(Type type, Handle parent, const PropList& props) {
  const TypeTable& table = typeTable(type);
  // A "Parent" pair decides the parent before anything else is applied.
  for (const PropPair& p : props) {
    const PropertyDef* d = table.tryLookup(p.first);
    // The last Parent pair wins, also over the `parent` argument; an empty value leaves the parent
    // found so far. Names the table does not know are passed over here and meet lookup() in the
    // second pass.
    if (d && d->id == prop::Parent)
      parent = handlesOf(p.second).empty() ? parent : handlesOf(p.second)[0];
  }
  if (parent == kAutoParent) parent = autoParent(type);
  Object& p = world().require(parent);
  // Checked before newObject, so a refused parent leaves no object to discard.
  if (!canBeChildOf(type, p.type))
    throw Error(std::string("A ") + typeName(type) + " cannot be a child of a " + typeName(p.type));
  Object& o = world().newObject(type);
  const Handle h = o.handle;
  detail::linkChild(p, o);
  try {
    detail::applyRootDefaults(o);
    if (type == Type::Axes) createAxesLabels(o);
    // Makes room for the worst case, where each pair adds a value: 3 defaults and 4 pairs reserve
    // 7. Pairs that replace a value or store none leave spare room, given back by shrink_to_fit
    // below.
    o.values.reserve(o.values.size() + props.size());
    for (const PropPair& pair : props) {
      const PropertyDef& d = table.lookup(pair.first);
      if (d.id != prop::Parent) writeProperty(o, d, pair.second);
    }
  } catch (...) {
    discard(o);
    throw;
  }
  o.values.shrink_to_fit();  // drawings hold very many objects: no spare room in each
  // Done after the properties are written, so a creation that throws leaves CurrentFigure and
  // CurrentAxes as they were. CurrentAxes is kept on the axes' parent.
  if (type == Type::Figure) world().root().storeValue(prop::CurrentFigure, Value(h));
  if (type == Type::Axes) p.storeValue(prop::CurrentAxes, Value(h));
  detail::announceCreated(o);
  // The callback runs last because it may do anything, even delete the new object; after it only
  // the copied handle is used, not `o` or `p`.
  runCallback(h, prop::CreateFcn);
  return h;
}

bool ishandle(Handle h) {
  return world().live(h);
}

// Tests handles one by one and keeps their shape: a 2-by-3 matrix gives a 2-by-3 logical one. A
// value that is not numeric gives a 0-by-0 result instead of an error.
Value ishandle(const Value& handles) {
  std::vector<double> out;
  if (handles.isNumeric())
    for (double h : handles.numbers()) out.push_back(ishandle(h) ? 1.0 : 0.0);
  Value v = Value::logicalMatrix(handles.isNumeric() ? handles.rows() : 0,
                                 handles.isNumeric() ? handles.cols() : 0, std::move(out));
  return v;
}

// The type and parent of a row of a batch are its batch's: read without dressing the row (the
// paint reads them for every point).
Type typeOf(Handle h) {
  if (const BatchRows* rows = world().waitingRow(h)) return rows->type();
  return world().require(h).type;
}

Handle parentOf(Handle h) {
  if (const BatchRows* rows = world().waitingRow(h)) return rows->parent();
  return world().require(h).parent;
}

// The rows of a batch are never figures nor axes: their parent's figure and axes are theirs.
Handle figureOf(Handle h) {
  // findWhole gives nothing for a waiting row, and the question then passes to its parent. An
  // object outside any figure answers kRoot.
  Object* o = world().findWhole(h);
  if (!o) return figureOf(parentOf(h));
  Object* f = detail::figureObject(*o);
  return f ? f->handle : kRoot;
}

Handle axesOf(Handle h) {
  Object* o = world().findWhole(h);
  if (!o) return axesOf(parentOf(h));
  Object* a = detail::axesObject(*o);
  return a ? a->handle : kRoot;
}

Handles children(Handle h) {
  return handlesOf(get(h, prop::Children));
}

// Reads the stored list directly, without looking at handleVisibility, so an axes' label texts are
// included. The list is kept oldest first and is reversed here to give newest first.
Handles allChildren(Handle h) {
  DressedRow row;
  const Object& o = world().seeRequired(h, row);
  return Handles(o.children().rbegin(), o.children().rend());
}

// Moves the listed children to the front, front[0] foremost, and keeps the order of the others;
// handles that are not children of `h` are skipped. With children 1 2 3 4 5 (oldest first) and
// front {2, 4}, the first step gives 1 3 4 5 2 and the second 1 3 5 4 2.
void bringToFront(Handle h, const Handles& front) {
  Object& o = world().require(h);
  auto& c = o.childrenToChange();           // oldest first: the front is the end
  std::size_t placed = 0, kept = c.size();  // kept: the oldest children left in place
  bool moved = false;
  for (auto f = front.begin(); f != front.end(); ++f) {
    // The end of the list is where the front objects usually already are.
    auto it = std::find(c.rbegin(), c.rend(), *f);
    if (it == c.rend()) continue;
    // A reverse iterator's base() lies one past its element, so stepping on once first gives a
    // forward iterator to the element itself. The target is the last place not yet taken by an
    // earlier front object.
    const auto at = std::next(it).base();
    const auto target = c.end() - static_cast<std::ptrdiff_t>(placed) - 1;
    if (at != target) {
      // Children below the lowest index moved from have kept their places. In the example above
      // that index is 1, so the newest 5 - 1 = 4 children are reported as reordered.
      kept = std::min(kept, static_cast<std::size_t>(at - c.begin()));
      std::rotate(at, at + 1, c.end() - static_cast<std::ptrdiff_t>(placed));
      moved = true;
    }
    ++placed;
  }
  if (!moved) return;
  detail::noteReorderedNewest(h, c.size() - kept);
  detail::notifyReordered(o);
}

Value get(Handle h, std::string_view name) {
  DressedRow row;
  const Object& o = world().seeRequired(h, row);
  // On the root, names that getRootDefault answers are taken before the property table is asked;
  // set() treats the root the same way.
  if (o.type == Type::Root)
    if (auto v = detail::getRootDefault(name)) return *v;
  return readProperty(o, typeTable(o.type).lookup(name));
}

Value get(Handle h, PropId id) {
  DressedRow row;
  const Object& o = world().seeRequired(h, row);
  return readProperty(o, defOf(o, id));
}

Value getAll(Handle h) {
  DressedRow row;
  const Object& o = world().seeRequired(h, row);
  Value s = Value::structure();
  for (const PropertyDef& d : typeTable(o.type).defs()) s.setField(d.name, readProperty(o, d));
  return s;
}

// For a waiting row, tries the row writers in turn, each returning true when it has done the whole
// job; restyling is tried only for plainly stored properties. If all decline, the value takes the
// general path below.
void set(Handle h, std::string_view name, const Value& value) {
  if (const BatchRows* rows = world().waitingRow(h)) {
    const PropertyDef& d = typeTable(rows->type()).lookup(name);
    if (detail::writeRowValue(h, d, value)) return;
    const std::pair<const PropertyDef*, const Value*> one{&d, &value};
    if (detail::writeRowNumbers(h, {&one, 1})) return;
    if (detail::plainStored(rows->type(), d) && detail::restyleRow(h, {{d.name, value}})) return;
  }
  Object& o = world().require(h);
  if (o.type == Type::Root && detail::setRootDefault(name, value)) return;
  writeProperty(o, typeTable(o.type).lookup(name), value);
}

void set(Handle h, PropId id, const Value& value) {
  if (const BatchRows* rows = world().waitingRow(h)) {
    // find() may return null for an id the type lacks; the row attempts are then skipped and defOf
    // deals with the id below.
    const PropertyDef* d = typeTable(rows->type()).find(id);
    if (d && detail::writeRowValue(h, *d, value)) return;
    const std::pair<const PropertyDef*, const Value*> one{d, &value};
    if (d && detail::writeRowNumbers(h, {&one, 1})) return;
    if (d && detail::plainStored(rows->type(), *d) && detail::restyleRow(h, {{d->name, value}}))
      return;
  }
  Object& o = world().require(h);
  writeProperty(o, defOf(o, id), value);
}

void set(Handle h, const PropList& props) {
  // A moved point of a batch: its numbers written into its row together.
  if (const BatchRows* rows = world().waitingRow(h); rows && props.size() > 1) {
    std::vector<std::pair<const PropertyDef*, const Value*>> defs;
    const TypeTable& table = typeTable(rows->type());
    for (const PropPair& p : props)
      if (const PropertyDef* d = table.tryLookup(p.first)) defs.emplace_back(d, &p.second);
    // A name the table does not know makes `defs` shorter than `props`. Both shortcuts are then
    // skipped, so that the loop at the end meets the unknown name in its turn.
    if (defs.size() == props.size() && detail::writeRowNumbers(h, defs)) return;
    if (defs.size() == props.size() && std::all_of(defs.begin(), defs.end(), [&](const auto& d) {
          return detail::plainStored(rows->type(), *d.first);
        }))
      try {
        if (detail::restyleRow(h, props)) return;
      } catch (const Error&) {
        // A bad value: set one after another below, as an object is, up to the pair refused.
      }
  }
  // Goes through the handle for each pair, so whether `h` still waits as a row is looked up afresh
  // after each write.
  for (const PropPair& p : props) set(h, p.first, p.second);
}

void set(const Handles& hs, std::string_view name, const Value& value) {
  for (Handle h : hs) set(h, name, value);
}

// Read-only fields are skipped rather than refused, so a struct from getAll, which has a field for
// them too, can be given back. Fields are written in the struct's order, and those written before
// an error stay.
void setFromStruct(Handle h, const Value& fields) {
  if (!fields.isStruct()) throw Error("set: expected a struct of property values");
  Object& o = world().require(h);
  for (const std::string& f : fields.fieldNames()) {
    const PropertyDef& d = typeTable(o.type).lookup(f);
    if (d.readOnly()) continue;
    writeProperty(o, d, fields.field(f));
  }
}

void setCallback(Handle h, std::string_view name, Callback callback) {
  Object& o = world().require(h);
  const PropertyDef& d = typeTable(o.type).lookup(name);
  if (d.kind != PropKind::Callback)
    throw Error("The " + std::string(typeName(o.type)) + " property '" + d.name +
                "' is not a callback");
  detail::writeCallback(o, d, std::move(callback));
}

Callback getCallback(Handle h, std::string_view name) {
  DressedRow row;
  const Object& o = world().seeRequired(h, row);
  const PropertyDef& d = typeTable(o.type).lookup(name);
  if (d.kind != PropKind::Callback)
    throw Error("The " + std::string(typeName(o.type)) + " property '" + d.name +
                "' is not a callback");
  // With no callback stored, the type's default text is wrapped as one, so the caller gets a
  // Callback either way.
  if (const Callback* cb = o.findCallback(d.id)) return *cb;
  return Callback::text(d.defaultValue.str());
}

// Only the value's type is checked: the numbers are taken as handles whether or not they name live
// objects.
Handles handlesOf(const Value& v) {
  if (!v.isNumeric()) throw Error("Expected graphics handles");
  return Handles(v.numbers().begin(), v.numbers().end());
}

Value handlesValue(const Handles& hs) {
  return Value::column(hs);
}

}  // namespace calvian::hg
