#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/graphics/number_blocks.h"
#include "platform/graphics/object_type.h"
#include "platform/graphics/point_in_table.h"
#include "platform/graphics/prop_id.h"
#include "platform/graphics/stored_value.h"
#include "platform/value/value.h"

namespace calvian::hg {

struct Object;
class PointTable;

// What findobj looks for: every condition must hold.
//   hg::findobj(ax, hg::Query().type(hg::Type::Line).tag("spline"))
//   hg::findobj(fig, hg::Query().where("UserData", 3.0).where("Selected", "on"))
class Query {
 public:
  Query& type(Type t);
  // The object is of any of these types.
  Query& anyType(std::initializer_list<Type> types);
  Query& tag(std::string tag);
  // The property equals the value (isequal; colours and enumerated words are compared in
  // stored form, so 'r' finds [1 0 0] and 'ON' finds 'on'). Objects without the property do
  // not match.
  Query& where(std::string property, val::Value value);
  // Any test of the handle.
  Query& where(std::function<bool(Handle)> test);
  // How deep below the starting objects to look: 0 = only them, 1 = their children, ...
  Query& depth(int levels);

  bool matches(Handle h) const;
  bool matches(const Object& o) const;
  int maxDepth() const { return depth_; }
  // False when nothing below an object of this type can match (a query for a type that such an
  // object can never hold): the search need not look there.
  bool mayMatchBelow(Type t) const;
  // Resolves every condition for every type now, so that matching writes nothing; then says
  // whether objects may be matched on several threads at once: no test of the caller's, and no
  // condition on a property that is worked out as it is read.
  bool readyForThreads() const;

 private:
  std::uint32_t types_ = 0;  // one bit per wanted type; none: any type
  bool hasTag_ = false;
  std::string tag_;
  // A property condition, resolved once per object type.
  struct Condition {
    std::string name;
    val::Value value;
    struct Resolved {
      bool done = false;
      const void* def = nullptr;  // the PropertyDef, or nullptr when the type cannot match
      val::Value normalised;
    };
    mutable std::vector<Resolved> byType;
  };
  std::vector<Condition> props_;
  std::vector<std::function<bool(Handle)>> tests_;
  int depth_ = -1;
};

// findobj: the starting objects and their descendants that match, each parent before its
// children and children newest first. Objects whose handles are hidden (HandleVisibility 'off',
// or 'callback' outside callbacks, with the root's ShowHiddenHandles 'off') are skipped with
// everything below them; the starting objects themselves are always searched.
Handles findobj(const Handles& from, const Query& query = Query());
Handles findobj(Handle from, const Query& query = Query());
// findall: the same, hidden handles included.
Handles findall(const Handles& from, const Query& query = Query());
Handles findall(Handle from, const Query& query = Query());

// One object met by forEachShown, read in place: valid only during the visit, and the visit
// must not change the drawing.
class ShownObject {
 public:
  explicit ShownObject(const Object& o) : o_(&o) {}
  Handle handle() const;
  Type type() const;
  bool visible() const;
  bool selected() const;
  std::string_view tag() const;
  const val::Value& userData() const;
  // The stored value of a property, or its default (as valueRef reads it).
  StoredValue value(PropId id) const;
  // Its numbers; empty when the value is not numeric (as numbersOf reads them).
  std::span<const double> numbers(PropId id) const;
  // Keeps the table of the object's store as it is now (its address is PointInTable::table):
  // rows its batch writes while it is held go to a copy. Empty when the object's values lie in
  // no table.
  HeldTable holdTable() const;
  // Whether the object keeps no values of its own and reads the rest in row `row` of the table
  // whose columns `at` gives as a whole: what it shows there is that row's.
  bool readsTableRow(const TableColumns& at, std::size_t row) const;

 private:
  friend class ShownValues;
  const Object* o_;
};

// Reads the same few properties of many objects met by a walk, as ShownObject::value reads each:
// objects made together hold their values in one shared set, so where each property lies in the
// set (the object's row, the shared values, the default) is found once per set and type rather
// than once per object. One reader per thread and walk.
class ShownValues {
 public:
  explicit ShownValues(std::vector<PropId> ids);
  // Moved, not copied: it keeps where its own numbers lie.
  ShownValues(ShownValues&&) noexcept = default;
  ShownValues& operator=(ShownValues&&) noexcept = default;
  ShownValues(const ShownValues&) = delete;
  ShownValues& operator=(const ShownValues&) = delete;
  // The values of the reader's properties for `o`, in the order of the ids; valid while the
  // object is. A number the object keeps in a column of its store's table is read into the
  // reader, where it stays until the read after next: a value read may be compared with the
  // one read before it, and the same address in two reads in a row is the same value.
  std::span<const val::Value* const> read(const ShownObject& o);
  // Where the point read last keeps its coordinates, when they lie in its store's table of points
  // (see PointInTable): read from the reader's XData, YData and ZData, among its properties. No
  // table when the reader has no XData or YData, or either lies elsewhere.
  PointInTable pointInTable() const;
  // Keeps the arrays pointInTable() gives where they lie, for `watch` to read after the walk
  // without holding the table as it is (a drawing): its batch may write rows of them in place,
  // or copy a block to write it, telling the watch of each point written, which reads that point
  // again. Empty when pointInTable() gives no table. Throws std::logic_error when the current
  // world does not tell `watch` of the points it writes.
  KeptArrays keepPoint(const PointWatch& watch) const;
  // The same table's columns as a whole, for a reader of many of its points whose columns may lie
  // in blocks (see TableColumns): found once per run of points, not per point.
  TableColumns tableColumns() const;
  // Its numbers; empty when the value is not numeric (as ShownObject::numbers reads them).
  static std::span<const double> numbers(const val::Value& v);

 private:
  std::vector<PropId> ids_;
  std::vector<const val::Value*> found_;
  const Object* last_ = nullptr;  // the object read last
  // For the set last met (with the type of its objects): per property, the column of the table
  // the set refers to (its store's) that holds it (numbers, or values of any kind), or the value
  // every object of the set has (shared or default).
  const void* set_ = nullptr;
  const PointTable* table_ = nullptr;  // the table of the set last met, or nullptr
  Type type_ = Type::Root;
  bool known_ = false;
  std::vector<const val::Value*> fixed_;
  // A column of numbers: as one run when it lies in one, else by its blocks.
  std::vector<const double*> columnRun_;
  std::vector<const NumberBlocks*> columnNumbers_;
  std::vector<const val::Value*> columnValues_;
  // Two numbers per property, taken in turn by the reads, and where each keeps its number.
  std::vector<val::Value> numbers_;
  std::vector<double*> numberAt_;
  std::size_t turn_ = 0;
  // The places of XData, YData and ZData among the properties (ids_.size() when not there).
  std::size_t xAt_, yAt_, zAt_;
  const val::Value* held(std::size_t j, double number);  // the number, held for property j
  // Where the number read last for property j lies when the object keeps it in a column of bare
  // numbers of its store's table.
  struct NumberInTable {
    const void* table = nullptr;  // nullptr when the number lies elsewhere
    const NumberBlocks* column = nullptr;
    std::uint32_t row = 0;
  };
  NumberInTable inTable(std::size_t j) const;
  // Where the x, y and z read last lie in one table, all in the same row (z none when the height
  // lies elsewhere); x none when x or y does not.
  struct PointNumbers {
    NumberInTable x, y, z;
  };
  PointNumbers pointNumbers() const;
};

// Visits the live objects of a list of handles in its order, each read in place as forEachShown
// reads what it meets; handles of no live object are passed over.
void forEachObject(std::span<const Handle> hs,
                   const std::function<void(const ShownObject&)>& visit);

// Visits what findobj(from) finds, in the same order, without collecting handles or looking
// each one up again: for walks over drawings of very many objects.
void forEachShown(Handle from, const std::function<void(const ShownObject&)>& visit);

// Visits what forEachShown(from) visits, split into parts visited on several cores: part 0
// holds `from` alone, part 1 + k the k-th run of `chunk` children (newest first) with all they
// hold, so the parts in order give forEachShown's order. One thread visits a part, in order; the
// visit must only read the drawing and write what belongs to its part. The first exception of a
// visit is rethrown once every part has stopped.
std::size_t shownPartCount(Handle from, std::size_t chunk);
void forEachShownInParts(Handle from, std::size_t chunk,
                         const std::function<void(std::size_t, const ShownObject&)>& visit);

// Runs body(k) for every k in [0, count) on the cores the process may use; the first exception
// of a body is rethrown once all have stopped.
void onEveryCore(std::size_t count, const std::function<void(std::size_t)>& body);

// The runtime's argument form: findobj(h, 'Prop', value, ..., '-depth', n).
Handles findobj(Handle from, const std::vector<val::Value>& args);

}  // namespace calvian::hg
