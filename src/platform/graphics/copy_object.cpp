#include "platform/graphics/copy_object.h"

#include <unordered_map>

#include "platform/graphics/model.h"
#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace {

using HandleMap = std::unordered_map<Handle, Handle>;

// Whether a copy may hold the original's shared values as they are: none is left out of copies
// or names another object.
bool sharesWithCopies(const Object& src, const TypeTable& table) {
  const SharedValues* set = src.shared();
  if (!set) return false;
  auto plain = [&](PropId id) {
    const PropertyDef* d = table.find(id);
    return d && !d->transient() && d->kind != PropKind::Handle && d->kind != PropKind::Handles;
  };
  for (const auto& [id, value] : set->common)
    if (!plain(id)) return false;
  if (const SharedValues::Rows* rows = set->rows.get())
    for (PropId id : rows->ids)
      if (!plain(id)) return false;
  return true;
}

Object& cloneTree(const Object& src, Object& parent, HandleMap& map) {
  Object& c = world().newObject(src.type);
  map[src.handle] = c.handle;
  c.tag = src.tag;
  c.visible = src.visible;
  c.selected = src.selected;
  c.handleVisibility = src.handleVisibility;
  c.role = src.role;
  c.userData = src.userData;
  // The callbacks with the application data.
  if (!src.rare().empty() || !src.appData().empty()) c.rareMade().copyFrom(src.rare());
  const TypeTable& table = typeTable(src.type);
  auto copied = [&](PropId id) {
    const PropertyDef* d = table.find(id);
    return !(d && d->transient() && d->kind != PropKind::Handle);
  };
  if (sharesWithCopies(src, table)) {
    // The copy holds the values the original shares with its batch, and its row of them; the
    // copy of a row that waits holds the table as it is, which its batch then no longer writes.
    std::size_t r = 0;
    BatchRows* rows = world().waitingRow(src.handle, r);
    c.setShared(rows ? rows->lookOfCopies(src.shared()) : SharedRef(src.shared()));
    c.row = src.row;
    for (const auto& [id, value] : src.values)
      if (copied(id)) c.values.emplace_back(id, value);
  } else {
    src.forEachValue([&](PropId id, const Value& value) {
      if (copied(id)) c.values.emplace_back(id, value);
    });
  }
  detail::linkChild(parent, c);
  for (Handle h : src.children())
    if (const Object* child = world().find(h)) cloneTree(*child, c, map);
  return c;
}

// Handle properties of the copies point into the copy where the original pointed into the
// original; a context menu of another window is dropped.
void remapHandles(Object& c, const HandleMap& map, Object* destFigure) {
  for (auto it = c.values.begin(); it != c.values.end();) {
    const PropertyDef* d = typeTable(c.type).find(it->first);
    if (d && d->kind == PropKind::Handle && it->second.numel() == 1) {
      auto m = map.find(it->second.number(0));
      if (m != map.end()) {
        it->second = Value(m->second);
      } else if (Object* target = world().find(it->second.number(0));
                 !target || d->transient() ||
                 (d->id == prop::UIContextMenu && detail::figureObject(*target) != destFigure)) {
        it = c.values.erase(it);
        continue;
      }
    }
    ++it;
  }
  for (Handle h : c.children())
    if (Object* child = world().find(h)) remapHandles(*child, map, destFigure);
}

}  // namespace

Handle copyobj(Handle h, Handle newParent) {
  DressedRow row;  // a row of a batch is copied as it reads
  const Object& src = world().seeRequired(h, row);
  Object& parent = world().require(newParent);
  if (!canBeChildOf(src.type, parent.type))
    throw Error(std::string("copyobj: a ") + typeName(src.type) + " cannot be a child of a " +
                typeName(parent.type));
  HandleMap map;
  Object& copy = cloneTree(src, parent, map);
  Object* destFigure = detail::figureObject(copy);
  remapHandles(copy, map, destFigure);
  detail::announceTree(copy);
  return copy.handle;
}

Handles copyobj(const Handles& hs, Handle newParent) {
  Handles out;
  out.reserve(hs.size());
  for (Handle h : hs) out.push_back(copyobj(h, newParent));
  return out;
}

}  // namespace calvian::hg
