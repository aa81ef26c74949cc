#include "platform/graphics/copy_object.h"

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/graphics/batch_rows.h"
#include "platform/graphics/model.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/world.h"
#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace {

using HandleMap = std::unordered_map<Handle, Handle>;

// Whether none of the values of `set` is left out of copies or names another object.
bool plainForCopies(const SharedValues& set, const TypeTable& table) {
  auto plain = [&](PropId id) {
    const PropertyDef* d = table.find(id);
    return d && !d->transient() && d->kind != PropKind::Handle && d->kind != PropKind::Handles;
  };
  for (const auto& [id, value] : set.common)
    if (!plain(id)) return false;
  if (const PointTable* table = set.table())
    for (PropId id : table->ids)
      if (!plain(id)) return false;
  return true;
}

// The look of `h` when it is a row that waits and its copy may be a row too (no value of it is
// left out of copies or names another object), with its batch and row; or nullptr.
const SharedValues* copiedAsRow(Handle h, const BatchRows*& batch, std::size_t& r) {
  batch = world().waitingRow(h, r);
  if (!batch) return nullptr;
  const SharedValues* look = batch->look(r);
  return look && look->table() && plainForCopies(*look, typeTable(batch->type())) ? look : nullptr;
}

// The end of the run of sources from `begin` whose copies make one batch of rows: rows that
// wait, of one type and with the same columns in their tables, in no more looks than a batch
// keeps apart. `begin` itself when hs[begin] is no such row.
std::size_t runOfRows(std::span<const Handle> hs, std::size_t begin) {
  const BatchRows* batch = nullptr;
  std::size_t r = 0;
  const SharedValues* first = begin < hs.size() ? copiedAsRow(hs[begin], batch, r) : nullptr;
  if (!first) return begin;
  const Type type = batch->type();
  const std::vector<PropId>& ids = first->table()->ids;
  std::unordered_set<const SharedValues*> looks{first};
  std::size_t end = begin + 1;
  for (; end < hs.size(); ++end) {
    const SharedValues* look = copiedAsRow(hs[end], batch, r);
    if (!look || batch->type() != type || look->table()->ids != ids) break;
    if (looks.insert(look).second && looks.size() > BatchRows::kMostLooks) break;
  }
  return end;
}

// Copies of the rows `sources` (a run of runOfRows) as the rows of one new store, the newest
// children of `parent`, in order: their numbers in the new store's table, holding only theirs,
// each look of theirs made again over it, their tags, visibility, selection and application data
// as they were. Each copy is entered in `map` when one is given. The copies are not yet told.
Handles copyRows(std::span<const Handle> sources, Object& parent, HandleMap* map) {
  World& w = world();
  const std::size_t n = sources.size();
  // The sources are rows that wait, as runOfRows found them.
  std::size_t r = 0;
  const BatchRows* batch = w.waitingRow(sources[0], r);
  const SharedValues* look = batch->look(r);
  const Type type = batch->type();
  const std::size_t width = look->table()->ids.size();
  const std::size_t first = w.emptySerial();
  for (std::size_t i = 1; i < n; ++i) w.emptySerial();
  auto rows = std::make_unique<BatchRows>(type, parent.handle, first, n);
  TableSlot& slot = rows->addTable(look->table()->ids);
  PointTable& table = slot.toFill();
  table.reserve(n);

  std::vector<SharedRef> looks;
  std::vector<std::uint16_t> lookOf(n, 0);
  std::unordered_map<const SharedValues*, std::uint16_t> lookAt;
  for (std::size_t i = 0; i < n; ++i) {
    batch = w.waitingRow(sources[i], r);
    look = batch->look(r);
    const auto [at, added] = lookAt.try_emplace(look, static_cast<std::uint16_t>(looks.size()));
    if (added) {
      auto* set = new SharedValues;
      set->common = look->common;
      set->tableSlot = &slot;
      looks.emplace_back(set);
    }
    lookOf[i] = at->second;
    const PointTable& from = *look->table();
    const auto row = static_cast<std::uint32_t>(r);
    for (std::size_t k = 0; k < width; ++k) {
      PointTable::Column& to = table.columns[k];
      if (to.numeric && from.columns[k].numeric) {
        to.numbers.push_back(from.columns[k].numbers[row]);
      } else {
        table.append(k, *from.at(row, k));
      }
    }
  }
  table.shrinkToFit();

  DressedRow dressed;
  detail::fillRows(
      *rows, [&](std::size_t i) -> const Object& { return w.seeRequired(sources[i], dressed); });
  if (looks.size() == 1) {
    rows->setLook(looks[0].get());
  } else {
    rows->setLooks(std::move(looks), std::move(lookOf));
  }
  w.addRows(std::move(rows));

  Handles made(n);
  for (std::size_t i = 0; i < n; ++i) made[i] = World::handleOf(first + i);
  RareList<HandleSerial>& children = parent.childrenToChange();
  reserveMore(children, n);
  for (Handle h : made) children.push_back(HandleSerial(h));
  w.changedInTurn(n, [&](std::size_t i) { return made[i]; });
  if (map)
    for (std::size_t i = 0; i < n; ++i) (*map)[sources[i]] = made[i];
  return made;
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
  const SharedValues* set = src.shared();
  if (set && !set->tableSlot && plainForCopies(*set, table)) {
    // Values shared with the original's batch, none of them by row: the copy shares them too.
    c.setShared(SharedRef(set));
    for (const auto& [id, value] : src.values)
      if (copied(id)) c.values.emplace_back(id, value);
  } else {
    // A copy holds what the original reads in a table as values of its own.
    src.forEachValue([&](PropId id, const Value& value) {
      if (copied(id)) c.values.emplace_back(id, value);
    });
  }
  detail::linkChild(parent, c);
  // Children that are rows stay rows in the original; runs of them are copied as rows.
  const Handles kids = src.childHandles();
  for (std::size_t i = 0; i < kids.size();) {
    const std::size_t end = runOfRows(kids, i);
    if (end - i >= 2) {
      copyRows(std::span(kids).subspan(i, end - i), c, &map);
      i = end;
      continue;
    }
    DressedRow row;
    if (const Object* child = world().see(kids[i], row)) cloneTree(*child, c, map);
    ++i;
  }
  return c;
}

void requireChildOf(const Object& src, const Object& parent) {
  if (!canBeChildOf(src.type, parent.type))
    throw Error(std::string("copyobj: a ") + typeName(src.type) + " cannot be a child of a " +
                typeName(parent.type));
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
  // Rows name no other object.
  for (Handle h : c.children())
    if (Object* child = world().findWhole(h)) remapHandles(*child, map, destFigure);
}

}  // namespace

Handle copyobj(Handle h, Handle newParent) {
  DressedRow row;  // a row of a batch is copied as it reads
  const Object& src = world().seeRequired(h, row);
  Object& parent = world().require(newParent);
  requireChildOf(src, parent);
  HandleMap map;
  Object& copy = cloneTree(src, parent, map);
  Object* destFigure = detail::figureObject(copy);
  remapHandles(copy, map, destFigure);
  detail::announceTree(copy);
  return copy.handle;
}

Handles copyobj(const Handles& hs, Handle newParent) {
  // Every source is checked before anything is copied: a refused list leaves no copy behind.
  Object& parent = world().require(newParent);
  for (Handle h : hs) {
    DressedRow row;
    requireChildOf(world().seeRequired(h, row), parent);
  }
  Handles out;
  out.reserve(hs.size());
  for (std::size_t i = 0; i < hs.size();) {
    const std::size_t end = runOfRows(hs, i);
    if (end - i < 2) {
      out.push_back(copyobj(hs[i++], newParent));
      continue;
    }
    // Many rows copied together become the rows of a batch of their own.
    Handles made = copyRows(std::span(hs).subspan(i, end - i), parent, nullptr);
    world().waitingRow(made.front())->announce();
    detail::notifyCreated(parent.handle, made);
    out.insert(out.end(), made.begin(), made.end());
    i = end;
  }
  return out;
}

}  // namespace calvian::hg
