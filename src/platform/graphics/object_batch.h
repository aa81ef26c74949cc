#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/object_api.h"
#include "platform/graphics/tag_text.h"

// Many objects of one kind made in one go (the points of an import): the properties they share
// are checked once and held once for all of them, each object stores only what is its own, and
// observers hear of them once.
namespace calvian::hg {

// What one object of a batch gets on its own, filled by the caller.
struct NewObject {
  TagText tag;                   // its Tag
  std::span<val::Value> values;  // one per name of the batch's own properties, in that order
};
using NewObjectFill = std::function<void(std::size_t index, NewObject& object)>;

// Makes `count` objects of `type` under `parent`, oldest first, as `count` calls of create() with
// the `shared` pairs followed by the object's own pairs (`own` names, then Tag) would: the same
// properties, defaults, checks, order among the children and CreateFcn. `fill(i, object)` gives
// object i its own values (they may be moved from): it must set every one of them, as `object`
// comes with the values of some earlier object. Objects of a type that owns children of its own
// (figures, axes) and parents chosen by kAutoParent go the way of create() one by one. A bad
// shared value throws before anything is made; a bad own value (or a fill that throws) throws
// with the objects made before it kept. The observers hear of the objects once, when the
// outermost CreationBatch ends. `progress`, when given, is called now and then on the calling
// thread, while no fill runs, with a share of `count`: the objects before it are all made.
//
// `fill` is called on several threads at once, each call for another object and with an
// `object` of its own: it may only read what it shares with the other calls (no generator of
// random numbers, no progress shown, no model calls). It is called at most once per object, not
// always in order, and may be called for objects after a bad one, which are then not made.
Handles createMany(Type type, Handle parent, const PropList& shared,
                   const std::vector<std::string>& own, std::size_t count,
                   const NewObjectFill& fill, const std::function<void(double)>& progress = {});

// Numbers given whole for one own property of a batch's objects: object i gets the single number
// numbers[i] (one per object), as a fill giving it Value(numbers[i]) would.
struct NumberColumn {
  std::string name;
  std::vector<double> numbers;
};
// createMany with some own values given as columns of numbers: the object's own pairs are the
// `own` names as `fill` gives them, then the columns' in their order. The numbers are neither
// made into values one by one nor copied where the objects only store them: the store's table
// keeps the lists it is given.
Handles createMany(Type type, Handle parent, const PropList& shared,
                   const std::vector<std::string>& own, std::vector<NumberColumn> columns,
                   std::size_t count, const NewObjectFill& fill,
                   const std::function<void(double)>& progress = {});
// The same for a caller that does not need the new objects' handles: no list of a handle per
// object is made for it.
void createManyUnlisted(Type type, Handle parent, const PropList& shared,
                        const std::vector<std::string>& own, std::vector<NumberColumn> columns,
                        std::size_t count, const NewObjectFill& fill,
                        const std::function<void(double)>& progress = {});

// Sets the same pairs on every object of `hs`, as set(h, props) on each in turn would: the same
// values read back and the same side effects. Observers are told when the outermost ChangeBatch
// ends (setMany's own when none is open), the objects written alike as one objectsChanged record.
// Each value is checked once per type before anything changes (handles, callbacks and read-only
// properties as each object is set). Objects that hold the same set of values take one new set with
// the changes applied instead of copies of their own; a change that brings a set back to the one it
// came from gives the objects that set again.
void setMany(const Handles& hs, const PropList& props);
// The same, free to take `hs` as the observers' record of the objects (it may be left empty).
void setMany(Handles&& hs, const PropList& props);

class BatchRows;
struct Object;
struct PropertyDef;
namespace detail {
// Whether setting property `d` of an object of `type` only stores the checked value (no typed
// member, handle, callback, unit conversion or data kept in step).
bool plainStored(Type type, const PropertyDef& d);
// set(h, props) for the object of `h` when it is a row of a batch and every pair is only stored
// and left out of its store's table (a point's look): the row reads a look with the changes
// applied and stays a row. False, with nothing done, otherwise.
bool restyleRow(Handle h, const PropList& props);
// Keeps the points of a saved plan as the rows of batches, as an import keeps its points: `run`
// holds lines of one parent (linked to it) that no world holds, each with XData, YData and maybe
// ZData a single real number and no children or label role, at serials given one after another
// by World::emptySerial after every batch's rows. Their coordinates lie in a table, the values
// plainStored keeps in looks kept once; what a point holds beyond them (callbacks, application
// data, a hidden handle, the handle of a menu) goes to its row's record, as a change made after
// it became a row would put it there. A run is split where the points gain or lose a height, and
// where a batch would need more looks than it keeps apart. The objects themselves are left for
// the caller to let go, their values taken by the records.
void keepAsRows(std::span<Object* const> run);
// Gives each row r of `rows`, made and not yet added to the world, the tag, visibility,
// selection and application data of objectOf(r), which may be a row dressed for the call.
void fillRows(BatchRows& rows, const std::function<const Object&(std::size_t)>& objectOf);
}  // namespace detail

}  // namespace calvian::hg
