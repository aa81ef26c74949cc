/*
 * Searches and walks the tree of graphics objects depth first, a parent before its children and
 * the newest child first. A search runs through collect, which asks the Query about each object,
 * skips branches whose types cannot match and may split a long list of children over threads; the
 * plain visits share visitShownWith. ShownValues is a reader with a memory for such walks: read()
 * comes first, since pointInTable, tableColumns and keepPoint speak of the object read last.
 * Objects are reached through world().see with a DressedRow of the caller's, never shared between
 * threads.
 */
#include "platform/graphics/find_objects.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "platform/graphics/model.h"
#include "platform/graphics/text_compare.h"
#include "platform/graphics/value_check.h"
#include "platform/graphics/world.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace {

// Resolves a property condition for one object type: the property and the wanted value in
// stored form; nullptr when no object of the type can match.
const PropertyDef* resolve(Type type, const std::string& name, const Value& wanted,
                           Value& normalised) {
  // A name the type's table does not find is no error: d stays null, normalised stays untouched,
  // and the type merely cannot match.
  const PropertyDef* d = nullptr;
  try {
    d = typeTable(type).tryLookup(name);
    if (d) normalised = checkValue(type, *d, wanted);
  } catch (const Error&) {
    return nullptr;  // ambiguous for this type, or a value the property cannot hold
  }
  return d;
}

// Whether an object of type `holder` can have a descendant of type `t`, by the model's rules of
// which type may be the child of which.
bool canHoldBelow(Type holder, Type t) {
  // Built on the first call and only read afterwards; the language runs this initialisation once
  // even when several searching threads arrive together.
  static const auto table = [] {
    constexpr std::size_t n = kTypeCount;
    std::array<std::array<bool, n>, n> below{};
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t p = 0; p < n; ++p)
        below[p][c] = canBeChildOf(static_cast<Type>(c), static_cast<Type>(p));
    // Descendants of descendants, until nothing more is added.
    for (bool grew = true; grew;) {
      grew = false;
      // If p may hold m, and m may hold c, then c may lie below p. Entries only turn from false to
      // true, so the passes must come to an end.
      for (std::size_t p = 0; p < n; ++p)
        for (std::size_t m = 0; m < n; ++m)
          if (below[p][m])
            for (std::size_t c = 0; c < n; ++c)
              if (below[m][c] && !below[p][c]) below[p][c] = grew = true;
    }
    return below;
  }();
  return table[static_cast<std::size_t>(holder)][static_cast<std::size_t>(t)];
}

// Whether a property of objects of this type is held in the object itself, so that matching
// it only reads the object: not worked out as it is read (see propertyMatches).
bool heldAsIs(const PropertyDef& d, Type type) {
  // These cases must stay the ones propertyMatches compares with Object's own members. They come
  // before the test of the type, so they count as held for an Axes too, whose other properties do
  // not.
  switch (d.id) {
    case prop::Tag:
    case prop::Type:
    case prop::Visible:
    case prop::Selected:
    case prop::UserData:
      return true;
    default:
      break;
  }
  return !(d.kind == PropKind::Callback || type == Type::Axes || d.id == prop::Extent ||
           d.id == prop::HandleVisibility || d.id == prop::Parent || d.id == prop::Children);
}

// `wanted` must be in the stored form that resolve gave for this object's type. The tag is
// compared exactly, the type name without regard to case.
bool propertyMatches(const Object& o, const PropertyDef& d, const Value& wanted) {
  switch (d.id) {
    case prop::Tag:
      return wanted.isChar() && wanted.str() == o.tag;
    case prop::Type:
      return wanted.isChar() && equalsNoCase(wanted.str(), typeName(o.type));
    case prop::Visible:
      return wanted.isText(o.visible ? "on" : "off");
    case prop::Selected:
      return wanted.isText(o.selected ? "on" : "off");
    case prop::UserData:
      return o.userData == wanted;
    default:
      break;
  }
  // Values worked out on reading are met on the calling thread only, because readyForThreads
  // refuses threads for a query that has such a condition.
  if (!heldAsIs(d, o.type)) return detail::readProperty(o, d) == wanted;
  const StoredValue v = detail::storedOrDefault(o, d.id);
  return *v == wanted;
}

// A list of children this long is searched on all cores, in parts of kChildrenPart, when the
// query allows.
constexpr std::size_t kChildrenInParts = 65536, kChildrenPart = 16384;

// Whether a search may match objects on several threads: not known until a list of children
// long enough for it is met.
enum class Threads { Unknown, Allowed, Refused };

void collect(const Object& o, const Query& q, int level, bool all, Threads& threads, Handles& out) {
  if (q.matches(o)) out.push_back(o.handle);
  // A negative depth sets no limit. With depth 1, a starting object (level 0) goes on to its
  // children, and each child (level 1) is matched above and then returns here.
  if (q.maxDepth() >= 0 && level >= q.maxDepth()) return;
  if (o.children().empty() || !q.mayMatchBelow(o.type)) return;
  const auto& children = o.children();
  // With 5 children, k = 0 reads index 4 and k = 4 reads index 0. A handle that see() finds no
  // object for is passed over.
  const auto visit = [&](std::size_t k, Handles& found, DressedRow& row) {  // newest first
    const Object* c = world().see(children.data()[children.size() - 1 - k], row);
    if (c && (all || detail::handleShown(*c))) collect(*c, q, level + 1, all, threads, found);
  };
  const bool inParts = children.size() >= kChildrenInParts && num::threadCount() > 1;
  // Asked at most once per search, as it resolves each condition for all types. Parts start only
  // when the answer is Allowed, so the nested calls inside them just read `threads` and never
  // write it.
  if (inParts && threads == Threads::Unknown)
    threads = q.readyForThreads() ? Threads::Allowed : Threads::Refused;
  if (!inParts || threads != Threads::Allowed) {
    DressedRow row;
    for (std::size_t k = 0; k < children.size(); ++k) visit(k, out, row);
    return;
  }
  // The parts' finds, in the order of the parts. A part collects into a list of its own and
  // moves it in when done: the lists' headers side by side would share cache lines.
  std::vector<Handles> found((children.size() + kChildrenPart - 1) / kChildrenPart);
  // 70000 children make (70000 + 16383) / 16384 = 5 parts, the last with 4464 children. The slot
  // is found from `begin`, so chunks have to begin at multiples of kChildrenPart: 32768 belongs to
  // slot 2.
  num::parallelChunks(children.size(), kChildrenPart, 0, [&](std::size_t begin, std::size_t end) {
    DressedRow row;
    Handles part;
    for (std::size_t k = begin; k < end; ++k) visit(k, part, row);
    found[begin / kChildrenPart] = std::move(part);
  });
  // Joining in the order of the parts gives the same result as the loop on one thread, whichever
  // part finished first.
  for (const Handles& part : found) out.insert(out.end(), part.begin(), part.end());
}

// The visitor goes down the recursion by reference, so one callable and its state serve the whole
// subtree. Hidden handles are tested on children only: the caller decides about `o` itself.
template <class F>
void visitShownWith(const Object& o, F& visit) {
  visit(ShownObject(o));
  if (o.children().empty()) return;
  DressedRow row;
  for (auto it = o.children().rbegin(); it != o.children().rend(); ++it) {
    const Object* c = world().see(*it, row);
    if (c && detail::handleShown(*c)) visitShownWith(*c, visit);
  }
}

// One `threads` answer serves all starting handles. Finds follow the order of `from`, and a handle
// listed twice is searched twice.
Handles search(const Handles& from, const Query& q, bool all) {
  Handles out;
  Threads threads = Threads::Unknown;
  DressedRow row;
  for (Handle h : from)
    if (const Object* o = world().see(h, row)) collect(*o, q, 0, all, threads, out);
  return out;
}

}  // namespace

Query& Query::type(Type t) {
  // Replaces an earlier type() or anyType(), as the mask is assigned and not added to. A type
  // numbered 5 gives the mask 32.
  types_ = std::uint32_t{1} << static_cast<int>(t);
  return *this;
}

static_assert(kTypeCount <= 32, "a query keeps its types in one 32-bit mask");

Query& Query::anyType(std::initializer_list<Type> types) {
  // An empty list leaves the mask at 0, which matches() and mayMatchBelow() read as any type.
  types_ = 0;
  for (Type t : types) types_ |= std::uint32_t{1} << static_cast<int>(t);
  return *this;
}

Query& Query::tag(std::string tag) {
  hasTag_ = true;
  tag_ = std::move(tag);
  return *this;
}

Query& Query::where(std::string property, Value value) {
  Condition c;
  c.name = std::move(property);
  c.value = std::move(value);
  // One slot per object type, indexed by the type's number and filled when an object of that type
  // is first matched, or for all types by readyForThreads.
  c.byType.resize(kTypeCount);
  props_.push_back(std::move(c));
  return *this;
}

// The test must not be an empty function: matches() calls it unchecked, and an empty std::function
// throws std::bad_function_call.
Query& Query::where(std::function<bool(Handle)> test) {
  tests_.push_back(std::move(test));
  return *this;
}

Query& Query::depth(int levels) {
  depth_ = levels;
  return *this;
}

bool Query::matches(Handle h) const {
  DressedRow row;
  const Object* o = world().see(h, row);
  return o && matches(*o);
}

bool Query::matches(const Object& o) const {
  if (types_ != 0 && (types_ >> static_cast<int>(o.type) & 1) == 0) return false;
  if (hasTag_ && o.tag != tag_) return false;
  for (const Condition& c : props_) {
    auto& r = c.byType[static_cast<int>(o.type)];
    // This fills mutable slots from a const method, so threads may share a query only after
    // readyForThreads has filled them all.
    if (!r.done) {
      r.def = resolve(o.type, c.name, c.value, r.normalised);
      r.done = true;
    }
    if (!r.def || !propertyMatches(o, *static_cast<const PropertyDef*>(r.def), r.normalised))
      return false;
  }
  // The caller's tests run last, on objects that passed every other condition, and stop at the
  // first that says no.
  for (const auto& test : tests_)
    if (!test(o.handle)) return false;
  return true;
}

bool Query::readyForThreads() const {
  // A test of the caller's settles the answer at once, yet the loops still run to the end, so that
  // every slot is resolved on return.
  bool ready = tests_.empty();
  for (const Condition& c : props_)
    for (int t = 0; t < kTypeCount; ++t) {
      auto& r = c.byType[static_cast<std::size_t>(t)];
      if (!r.done) {
        r.def = resolve(static_cast<Type>(t), c.name, c.value, r.normalised);
        r.done = true;
      }
      // A type without a definition does no harm, since matches() rejects it before reading the
      // property. The type mask is not consulted here, so a type the query does not ask for can
      // also turn the answer to no.
      if (r.def && !heldAsIs(*static_cast<const PropertyDef*>(r.def), static_cast<Type>(t)))
        ready = false;
    }
  return ready;
}

// Looks at types only, not at tags or other conditions, and speaks of what lies below the object,
// not of the object itself. True therefore means only that a search there is needed.
bool Query::mayMatchBelow(Type t) const {
  if (types_ == 0) return true;
  for (int k = 0; k < kTypeCount; ++k)
    if ((types_ >> k & 1) != 0 && canHoldBelow(t, static_cast<Type>(k))) return true;
  return false;
}

Handle ShownObject::handle() const {
  return o_->handle;
}
Type ShownObject::type() const {
  return o_->type;
}
bool ShownObject::visible() const {
  return o_->visible;
}
bool ShownObject::selected() const {
  return o_->selected;
}
std::string_view ShownObject::tag() const {
  return o_->tag;
}
const Value& ShownObject::userData() const {
  return o_->userData;
}
StoredValue ShownObject::value(PropId id) const {
  return detail::storedOrDefault(*o_, id);
}
std::span<const double> ShownObject::numbers(PropId id) const {
  return detail::storedNumbers(*o_, id);
}
bool ShownObject::readsTableRow(const TableColumns& at, std::size_t row) const {
  const SharedValues* set = o_->shared();
  // A value of the object's own would take the place of the row's, so an object with even one does
  // not count as showing the row.
  return o_->values.empty() && set && set->table() == at.table && o_->row == row;
}

HeldTable ShownObject::holdTable() const {
  const SharedValues* set = o_->shared();
  // Counted among the table's readers while held, so that a row written meanwhile goes to a copy.
  return HeldTable(set && set->tableSlot ? set->tableSlot->hold() : nullptr);
}

// ids_ is declared before the other members, so it is already filled when they take their sizes
// from it. Property j owns the numbers 2 * j and 2 * j + 1.
ShownValues::ShownValues(std::vector<PropId> ids)
    : ids_(std::move(ids)),
      found_(ids_.size(), nullptr),
      fixed_(ids_.size(), nullptr),
      columnRun_(ids_.size(), nullptr),
      columnNumbers_(ids_.size(), nullptr),
      columnValues_(ids_.size(), nullptr),
      numbers_(2 * ids_.size(), Value(0.0)) {
  const auto placeOf = [&](PropId id) {
    return static_cast<std::size_t>(std::find(ids_.begin(), ids_.end(), id) - ids_.begin());
  };
  xAt_ = placeOf(prop::XData), yAt_ = placeOf(prop::YData), zAt_ = placeOf(prop::ZData);
  // numbers_ is never resized after this, which keeps the addresses good; moving the reader hands
  // over the vector's buffer with the values still in place.
  for (Value& v : numbers_) numberAt_.push_back(v.numbers().data());
}

// For j = 3 the number goes into slot 6 or 7, depending on the turn. The other slot still holds
// the number of the read before.
const Value* ShownValues::held(std::size_t j, double number) {
  *numberAt_[2 * j + turn_] = number;
  return &numbers_[2 * j + turn_];
}

std::span<const Value* const> ShownValues::read(const ShownObject& shown) {
  const Object& o = *shown.o_;
  last_ = &o;
  // Flipped once per read and before any number is held; otherwise this read would overwrite the
  // values the previous one handed out.
  turn_ ^= 1;
  if (!o.values.empty()) {
    // Values of its own come first: read one by one.
    for (std::size_t j = 0; j < ids_.size(); ++j) {
      const StoredValue v = detail::storedOrDefault(o, ids_[j]);
      found_[j] = v.address() ? v.address() : held(j, v->number(0));
    }
    // The columns remembered for the last set are left as they were and say nothing about this
    // object, which is why inTable and pointInTable test for values of its own first.
    return found_;
  }
  const SharedValues* set = o.shared();
  // The type is part of the key because defaults differ by type, and known_ is needed because no
  // set at all is a valid key too. The addresses kept here point into the set and its table, so
  // neither may change during the walk.
  if (!known_ || set != set_ || o.type != type_) {
    table_ = set ? set->table() : nullptr;
    for (std::size_t j = 0; j < ids_.size(); ++j) {
      const PropId id = ids_[j];
      fixed_[j] = nullptr;
      columnRun_[j] = nullptr;
      columnNumbers_[j] = nullptr;
      columnValues_[j] = nullptr;
      if (table_) {
        // An index past the last id means the table has no column for the property, and the fixed
        // value below is used.
        if (const std::size_t k = table_->columnOf(id); k < table_->ids.size()) {
          const PointTable::Column& c = table_->columns[k];
          if (c.numeric) {
            // Null when the column lies in blocks; the loop over the properties then reads the
            // number through columnNumbers_ instead.
            columnRun_[j] = c.numbers.run();
            columnNumbers_[j] = &c.numbers;
          } else {
            columnValues_[j] = c.values.data();
          }
          continue;
        }
      }
      // Not in the table: shared by the set or the type's default, so it lies in the drawing.
      fixed_[j] = detail::storedOrDefault(o, id).address();
    }
    set_ = set;
    type_ = o.type;
    known_ = true;
  }
  for (std::size_t j = 0; j < ids_.size(); ++j) {
    if (columnRun_[j]) {
      found_[j] = held(j, columnRun_[j][o.row]);
    } else if (columnNumbers_[j]) {
      found_[j] = held(j, (*columnNumbers_[j])[o.row]);
    } else if (columnValues_[j]) {
      found_[j] = columnValues_[j] + o.row;
    } else {
      found_[j] = fixed_[j];
    }
  }
  return found_;
}

ShownValues::NumberInTable ShownValues::inTable(std::size_t j) const {
  // j must be below ids_.size(), which is not checked here: the callers compare xAt_, yAt_ and
  // zAt_ with it first.
  if (!last_ || !last_->shared()) return {};
  const Object& o = *last_;
  // Without values of its own, the last read found the columns of the object's set.
  if (o.values.empty())
    return columnNumbers_[j] ? NumberInTable{table_, columnNumbers_[j], o.row} : NumberInTable{};
  // An object with values of its own may keep this property outside the table, so its place is
  // looked up at each call.
  const Object::Place p = o.placeOf(ids_[j]);
  if (!p.table || !p.table->columns[p.column].numeric) return {};
  return {p.table, &p.table->columns[p.column].numbers, o.row};
}

PointInTable ShownValues::pointInTable() const {
  if (xAt_ == ids_.size() || yAt_ == ids_.size() || !last_ || !last_->shared()) return {};
  const Object& o = *last_;
  if (o.values.empty()) {
    // The last read found the columns of the object's set (the commonest case, met by the
    // million): read them there at once.
    const double *x = columnRun_[xAt_], *y = columnRun_[yAt_];
    // A null z is accepted here when the reader has no ZData or the height is in no column of
    // numbers; the point then has x and y alone. A height lying in blocks has to take the longer
    // way below, where all coordinates are addressed by the same row.
    const double* z = zAt_ < ids_.size() ? columnRun_[zAt_] : nullptr;
    if (x && y && (z || zAt_ == ids_.size() || !columnNumbers_[zAt_]))
      return {table_, x, y, z, o.row, RowNumbering(o.handle, o.row), 0};
  }
  const auto [x, y, z] = pointNumbers();
  if (!x.table) return {};
  const bool runs = x.column->run() && y.column->run() && (!z.column || z.column->run());
  if (runs)
    return {x.table,
            x.column->run(),
            y.column->run(),
            z.column ? z.column->run() : nullptr,
            x.row,
            RowNumbering(o.handle, x.row),
            0};
  // Some column lies in blocks: the point is read in the blocks of its row, all alike.
  const std::size_t k = x.row >> NumberBlocks::kShift;
  // If kShift were 12, row 5000 would lie in block 1, with first = 4096 and row = 904 inside the
  // block. RowNumbering gets the row inside the block as well, to agree with the pointers.
  const auto first = static_cast<std::uint32_t>(k << NumberBlocks::kShift);
  const std::uint32_t row = x.row - first;
  return {x.table,
          x.column->block(k),
          y.column->block(k),
          z.column ? z.column->block(k) : nullptr,
          row,
          RowNumbering(o.handle, row),
          first};
}

ShownValues::PointNumbers ShownValues::pointNumbers() const {
  const NumberInTable x = inTable(xAt_), y = inTable(yAt_);
  // x and y must share both table and row, as one row number has to serve both. A height that lies
  // elsewhere is dropped without giving up the point.
  if (!x.table || x.table != y.table || x.row != y.row) return {};
  NumberInTable z = zAt_ < ids_.size() ? inTable(zAt_) : NumberInTable{};
  if (z.table != x.table || z.row != x.row) z = {};
  return {x, y, z};
}

KeptArrays ShownValues::keepPoint(const PointWatch& watch) const {
  if (!watch.registered())
    throw std::logic_error("A reader keeps a point's arrays without being told of its writes");
  const PointInTable at = pointInTable();
  if (!at) return {};
  // The block of the point's row in each column (the whole run when the point reads runs).
  const std::size_t k = at.first >> NumberBlocks::kShift;
  // A non-null at.z also shows that zAt_ is a valid place, so inTable may be asked for it. For
  // runs at.first is 0, which makes k 0.
  return {inTable(xAt_).column->keep(k), inTable(yAt_).column->keep(k),
          at.z ? inTable(zAt_).column->keep(k) : nullptr};
}

namespace {

// Gives either the run or the list of blocks with its shift, never both; a missing column, such as
// an absent height, gives an empty one.
TableColumn wholeColumn(const NumberBlocks* c) {
  if (!c) return {};
  if (c->run()) return {c->run(), nullptr, 0};
  return {nullptr, c->blockList(), NumberBlocks::kShift};
}

}  // namespace

TableColumns ShownValues::tableColumns() const {
  if (xAt_ == ids_.size() || yAt_ == ids_.size() || !last_ || !last_->shared()) return {};
  const auto [x, y, z] = pointNumbers();
  if (!x.table) return {};
  // The row is counted from the start of the table, unlike in pointInTable, because whole columns
  // are handed out here and not single blocks.
  return {x.table, wholeColumn(x.column), wholeColumn(y.column), wholeColumn(z.column),
          RowNumbering(last_->handle, x.row)};
}

std::span<const double> ShownValues::numbers(const Value& v) {
  if (!v.isNumeric()) return {};
  return v.numbers();
}

void forEachObject(std::span<const Handle> hs,
                   const std::function<void(const ShownObject&)>& visit) {
  World& w = world();
  DressedRow row;
  for (Handle h : hs)
    if (const Object* o = w.see(h, row)) visit(ShownObject(*o));
}

void forEachShown(Handle from, const std::function<void(const ShownObject&)>& visit) {
  DressedRow row;
  if (const Object* o = world().see(from, row)) visitShownWith(*o, visit);
}

void onEveryCore(std::size_t count, const std::function<void(std::size_t)>& body) {
  num::parallelFor(count, body);
}

std::size_t shownPartCount(Handle from, std::size_t chunk) {
  DressedRow row;
  const Object* o = world().see(from, row);
  // 10 children in chunks of 4 give 1 + 13 / 4 = 4 parts; an object without children gives 1, and
  // a handle of no object 0. The chunk must not be 0, as it divides.
  return o ? 1 + (o->children().size() + chunk - 1) / chunk : 0;
}

void forEachShownInParts(Handle from, std::size_t chunk,
                         const std::function<void(std::size_t, const ShownObject&)>& visit) {
  DressedRow row;
  const Object* o = world().see(from, row);
  if (!o) return;
  // Part 0 is done on the calling thread before any other part starts.
  visit(0, ShownObject(*o));
  const std::size_t n = o->children().size();
  if (n == 0) return;
  // The threads index the list of children from this address, so the list must stay as it is until
  // all parts are done.
  const HandleSerial* oldest = &*o->children().begin();
  onEveryCore((n + chunk - 1) / chunk, [&](std::size_t k) {
    auto inPart = [&](const ShownObject& s) { visit(k + 1, s); };
    DressedRow seen;
    // With n = 10 and chunk = 4, k = 2 covers i = 8 and 9, which are oldest[1] and oldest[0]: the
    // last part is short and ends at the oldest child.
    for (std::size_t i = k * chunk; i < std::min(n, (k + 1) * chunk); ++i) {
      const Object* c = world().see(oldest[n - 1 - i], seen);
      if (c && detail::handleShown(*c)) visitShownWith(*c, inPart);
    }
  });
}

Handles findobj(const Handles& from, const Query& query) {
  return search(from, query, false);
}
Handles findobj(Handle from, const Query& query) {
  return search({from}, query, false);
}
Handles findall(const Handles& from, const Query& query) {
  return search(from, query, true);
}
Handles findall(Handle from, const Query& query) {
  return search({from}, query, true);
}

Handles findobj(Handle from, const std::vector<Value>& args) {
  Query q;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string name = args[i].str();
    if (equalsNoCase(name, "-depth")) {
      if (i + 1 >= args.size()) throw Error("findobj: '-depth' needs a number");
      // The ++i here takes the number, and the loop's own step then moves to the next name.
      q.depth(static_cast<int>(args[++i].scalarValue()));
      continue;
    }
    if (i + 1 >= args.size()) throw Error("findobj: property '" + name + "' has no value");
    if (equalsNoCase(name, "type")) {
      auto t = typeFromName(args[i + 1].str());
      // An unknown type name ends the search with nothing found and no error, and the arguments
      // after it are not looked at.
      if (!t) return {};
      q.type(*t);
    } else if (equalsNoCase(name, "tag")) {
      q.tag(args[i + 1].str());
    } else {
      // Repeated properties add up as conditions that must all hold, whereas a repeated type or
      // tag replaces the earlier one. A name no type knows raises no error, and then nothing
      // matches.
      q.where(name, args[i + 1]);
    }
    ++i;
  }
  return findobj(from, q);
}

}  // namespace calvian::hg
