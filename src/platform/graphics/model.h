#pragma once

#include <span>
#include <string>

#include "platform/graphics/object.h"
#include "platform/graphics/property_table.h"
#include "platform/graphics/world.h"

// Internal to the graphics model: helpers shared by its implementation files.
namespace calvian::hg::detail {

const PropertyDef& defOf(const Object& o, PropId id);  // throws when the type lacks it
const PropertyDef* findDef(const Object& o, PropId id);

// Reads and writes a property of an object (with the model's side effects).
val::Value readProperty(const Object& o, const PropertyDef& def);
void writeProperty(Object& o, const PropertyDef& def, const val::Value& value);
// writeProperty for the object of `h` when it is a row of a batch that keeps what is written
// itself (shown or hidden, selected or not, its tag and application data): written there, the row
// staying a row. False, with
// nothing done, for any other object or property.
bool writeRowValue(Handle h, const PropertyDef& def, const val::Value& value);
// writeProperty of each pair in turn for the object of `h` when it is a row of a batch whose table
// holds every value given (single real numbers in columns of numbers, a moved point's x, y and
// z): written into the row, which stays a row. False, with nothing done, otherwise.
bool writeRowNumbers(Handle h,
                     std::span<const std::pair<const PropertyDef*, const val::Value*>> props);
void writeCallback(Object& o, const PropertyDef& def, Callback callback);

// Stored value or default, without computed properties; never copies a value that lies in the
// drawing.
StoredValue storedOrDefault(const Object& o, PropId id);
// Its numbers where they lie; empty when the value is not numeric.
std::span<const double> storedNumbers(const Object& o, PropId id);
// The text of an enumerated property as stored.
std::string word(const Object& o, PropId id);
double number(const Object& o, PropId id);

// Whether an object's handle is visible to findobj, gcf, get(h,'Children') now.
bool handleShown(const Object& o);

// Tree links.
void linkChild(Object& parent, Object& child);  // as the newest child
void unlinkChild(Object& parent, Handle child);
Object* figureObject(Object& o);
Object* axesObject(Object& o);

// Observer notifications.
void notifyCreated(const Object& o);
// The new objects `made`, all children of `parent`, told at once.
void notifyCreated(Handle parent, const Handles& made);
void notifyChanged(const Object& o, PropId id);
// Before a point's numbers are written in place (BatchRows::writeNumbers).
void notifyMoving(Handle h);
void notifyReordered(const Object& parent);
void notifyDeleting(const Object& o);
// Marks a newly built object and everything below it complete and tells the observers of each
// one's creation, parents before their children.
void announceTree(Object& o);
// Announces a newly built object, or keeps it for the end of the open CreationBatch.
void announceCreated(Object& o);

// Presses, releases and keys being delivered: while one runs, held input waits.
struct InputScope {
  InputScope();
  ~InputScope();
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;
};
// Runs the input held during pauses, once no pause and no input is running.
void releaseHeldInput();

val::Value onOff(bool on);
const char* handleVisibilityWord(HandleVisibility hv);

}  // namespace calvian::hg::detail
