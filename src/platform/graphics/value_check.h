#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/object_type.h"
#include "platform/graphics/property_table.h"
#include "platform/value/value.h"

namespace calvian::hg {

// Checks a value given for a property and returns it in stored form: enumerated words in their
// canonical spelling, colour names as RGB rows, vectors as rows, logicals as doubles. A wrong
// value throws Error naming the object type and the property. Callback, Handle and Handles
// properties are checked by the object model itself and pass through unchanged.
val::Value checkValue(Type type, const PropertyDef& def, const val::Value& value);

// The canonical word of an enumerated value (exact match first, then an unambiguous prefix,
// case-insensitive), or "" when it matches none.
std::string matchWord(const std::vector<std::string>& words, std::string_view given);

// "Bad value for <type> property '<Name>': <why>".
std::string badValueMessage(Type type, const PropertyDef& def, std::string_view why);

}  // namespace calvian::hg
