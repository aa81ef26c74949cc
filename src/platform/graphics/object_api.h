#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics/callback.h"
#include "platform/graphics/handle.h"
#include "platform/graphics/object_type.h"
#include "platform/graphics/prop_id.h"
#include "platform/value/value.h"

// The graphics object model: windows (figures), axes, drawn objects, controls and menus,
// addressed by handles, with properties read and set by name.
//
//   Handle fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Name", "Plan"}, {"Visible", "off"}});
//   Handle ax = hg::create(hg::Type::Axes, fig, {{"XLim", Value::row({-10, 10})}});
//   Handle l = hg::create(hg::Type::Line, ax, {{"XData", xs}, {"YData", ys}, {"Tag", "spline"}});
//   hg::set(l, "color", "r");                 // names: case-insensitive, unambiguous prefixes
//   Value x = hg::get(l, "XData");
//
// Property names follow the runtime's rules; a wrong name or value throws calvian::Error with a
// message naming the object type and the property.
namespace calvian::hg {

// A property name and value, as given to create() and set().
using PropPair = std::pair<std::string, val::Value>;
using PropList = std::vector<PropPair>;

// Creates an object. With kAutoParent the parent follows the runtime's rules: figures go to the
// root, axes, controls, menus and toolbars to the current figure (gcf), drawn objects to the
// current axes (gca). A "Parent" pair among the properties wins. Properties are applied in the
// given order; then the object's CreateFcn runs. A new figure becomes the current figure, a new
// axes the current axes of its figure. The new object is the newest child of its parent.
Handle create(Type type, Handle parent = kAutoParent, const PropList& props = {});

// True for the handle of a live object (the root included).
bool ishandle(Handle h);
// Element-wise ishandle of a numeric value, as a logical array of the same shape.
val::Value ishandle(const val::Value& handles);

Type typeOf(Handle h);
Handle parentOf(Handle h);  // kRoot for the root itself
// The figure an object is in (itself for a figure), or kRoot for the root.
Handle figureOf(Handle h);
// The axes an object is in (itself for an axes), or kRoot when it is in none.
Handle axesOf(Handle h);

// Children newest first, as get(h, 'Children') gives them: objects whose HandleVisibility
// hides them are left out unless the root's ShowHiddenHandles is on.
Handles children(Handle h);
// All children newest first, hidden ones included.
Handles allChildren(Handle h);
// Puts the given children of h in front of all the others, the first one frontmost, keeping the
// order of the rest (what setting Children to that order does, without rebuilding the whole list:
// cheap enough for every pointer motion). Handles that are not children of h are ignored.
void bringToFront(Handle h, const Handles& front);

// Reads a property. Throws for a dead handle or an unknown or ambiguous name.
val::Value get(Handle h, std::string_view name);
val::Value get(Handle h, PropId id);
// get(h) : every property as a struct, fields in name order.
val::Value getAll(Handle h);

// Sets a property; throws for a read-only property or a wrong value.
void set(Handle h, std::string_view name, const val::Value& value);
void set(Handle h, PropId id, const val::Value& value);
// Sets the pairs in order.
void set(Handle h, const PropList& props);
// Sets one property on several objects.
void set(const Handles& hs, std::string_view name, const val::Value& value);
// Sets the fields of a struct in field order (read-only fields are skipped, so that
// set(h, getAll(h)) is accepted).
void setFromStruct(Handle h, const val::Value& fields);

// Callback properties can also hold bound C++ functions.
void setCallback(Handle h, std::string_view name, Callback callback);
Callback getCallback(Handle h, std::string_view name);

// Handles <-> numeric values (a column, as the runtime returns handle lists).
Handles handlesOf(const val::Value& v);
val::Value handlesValue(const Handles& hs);

}  // namespace calvian::hg
