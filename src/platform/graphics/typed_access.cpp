#include "platform/graphics/typed_access.h"

#include "platform/graphics/model.h"
#include "platform/graphics/object_api.h"

namespace calvian::hg {

using val::Value;

std::string tagOf(Handle h) {
  return world().require(h).tag.str();
}
bool isVisible(Handle h) {
  return world().require(h).visible;
}
bool isSelected(Handle h) {
  return world().require(h).selected;
}
const Value& userDataOf(Handle h) {
  return world().require(h).userData;
}

std::size_t childCountOf(Handle h) {
  return world().require(h).children().size();
}

StoredValue valueRef(Handle h, PropId id) {
  return detail::storedOrDefault(world().require(h), id);
}

std::span<const double> numbersOf(Handle h, PropId id) {
  return detail::storedNumbers(world().require(h), id);
}

double numberOf(Handle h, PropId id) {
  return detail::number(world().require(h), id);
}

std::string wordOf(Handle h, PropId id) {
  return detail::word(world().require(h), id);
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
