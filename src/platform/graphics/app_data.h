#pragma once

#include <string_view>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian::hg {

// Application data: named values any object carries (saved and copied with it).
void setappdata(Handle h, std::string_view name, val::Value value);
// The value, or [] when the object has none of that name.
val::Value getappdata(Handle h, std::string_view name);
// All application data of an object as a struct, fields in the order they were first set.
val::Value getappdata(Handle h);
bool isappdata(Handle h, std::string_view name);
void rmappdata(Handle h, std::string_view name);

// guidata: the data record of a window, kept with the figure that contains h.
void guidata(Handle h, val::Value data);
val::Value guidata(Handle h);

}  // namespace calvian::hg
