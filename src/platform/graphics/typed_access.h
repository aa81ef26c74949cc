#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/handle.h"
#include "platform/graphics/prop_id.h"
#include "platform/graphics/stored_value.h"
#include "platform/value/value.h"

// Fast typed access to the properties that hot code reads and writes (drawing, snapping,
// selection, saving): no name matching and no copies. Ids are the prop:: constants or
// propIdOf("Name"). Reading a property the object's type lacks throws Error.
namespace calvian::hg {

std::string tagOf(Handle h);  // a copy
bool isVisible(Handle h);
bool isSelected(Handle h);
const val::Value& userDataOf(Handle h);
// How many children an object has, hidden ones included.
std::size_t childCountOf(Handle h);

// The stored value of a property, or its default; computed properties (automatic limits,
// Extent, Children, an image's default XData/YData) are read with get().
StoredValue valueRef(Handle h, PropId id);
// Its numbers where they lie; empty when the value is not numeric.
std::span<const double> numbersOf(Handle h, PropId id);
inline std::span<const double> xdataOf(Handle h) {
  return numbersOf(h, prop::XData);
}
inline std::span<const double> ydataOf(Handle h) {
  return numbersOf(h, prop::YData);
}
inline std::span<const double> zdataOf(Handle h) {
  return numbersOf(h, prop::ZData);
}
double numberOf(Handle h, PropId id);
// The word of an enumerated property ("on", "normalized", "--").
std::string wordOf(Handle h, PropId id);
// A colour property: the RGB triple, or nullopt when it holds a word ("none", "flat").
std::optional<Rgb> colorOf(Handle h, PropId id = prop::Color);

// Sets the data of a line (or the columns of a patch) in one step; z may be empty.
void setData(Handle h, std::vector<double> x, std::vector<double> y, std::vector<double> z = {});

}  // namespace calvian::hg
