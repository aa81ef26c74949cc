#pragma once

#include <optional>
#include <string_view>

#include "platform/graphics/object.h"
#include "platform/value/value.h"

// Internal to the graphics model: the root's default and factory values, read and set as
// pseudo-properties of the root: 'Default<Type><Property>' (applied to objects created
// afterwards) and 'Factory<Type><Property>' (the built-in default, read-only), for example
// get(0, 'DefaultUicontrolBackgroundColor') or get(0, 'FactoryUIControlFontSize').
namespace calvian::hg::detail {

// The value, or nullopt when the name is not such a pseudo-property.
std::optional<val::Value> getRootDefault(std::string_view name);
// Sets a default; returns false when the name is not a Default pseudo-property.
bool setRootDefault(std::string_view name, const val::Value& value);
// Applies the root defaults of the object's type to a new object.
void applyRootDefaults(Object& o);

}  // namespace calvian::hg::detail
