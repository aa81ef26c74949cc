#include "platform/graphics/typed_access.h"

#include "platform/graphics/model.h"
#include "platform/graphics/object_api.h"

namespace calvian::hg {

using val::Value;

// What these functions return lies in the drawing, not in the object read: a row of a batch is
// read dressed as an object, and its values lie in the batch.

std::string tagOf(Handle h) {
  DressedRow row;
  return world().seeRequired(h, row).tag.str();
}
bool isVisible(Handle h) {
  DressedRow row;
  return world().seeRequired(h, row).visible;
}
bool isSelected(Handle h) {
  DressedRow row;
  return world().seeRequired(h, row).selected;
}
const Value& userDataOf(Handle h) {
  DressedRow row;
  return world().seeRequired(h, row).userData.get();
}

std::size_t childCountOf(Handle h) {
  DressedRow row;
  return world().seeRequired(h, row).children().size();
}

StoredValue valueRef(Handle h, PropId id) {
  DressedRow row;
  return detail::storedOrDefault(world().seeRequired(h, row), id);
}

std::span<const double> numbersOf(Handle h, PropId id) {
  DressedRow row;
  return detail::storedNumbers(world().seeRequired(h, row), id);
}

double numberOf(Handle h, PropId id) {
  DressedRow row;
  return detail::number(world().seeRequired(h, row), id);
}

std::string wordOf(Handle h, PropId id) {
  DressedRow row;
  return detail::word(world().seeRequired(h, row), id);
}

std::optional<Rgb> colorOf(Handle h, PropId id) {
  const StoredValue v = valueRef(h, id);
  return rgbOf(*v);
}

void setData(Handle h, std::vector<double> x, std::vector<double> y, std::vector<double> z) {
  set(h, prop::XData, Value::row(std::move(x)));
  set(h, prop::YData, Value::row(std::move(y)));
  set(h, prop::ZData, Value::row(std::move(z)));
}

}  // namespace calvian::hg
