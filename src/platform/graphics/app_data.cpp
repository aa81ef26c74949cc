#include "platform/graphics/app_data.h"

#include <algorithm>

#include "platform/graphics/model.h"
#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace {

// The application data name under which a window keeps its guidata.
constexpr std::string_view kGuidataName = "UsedByGUIData_m";

// The entry's place in the object's application data, or their count when it has none so named.
std::size_t findEntry(const Object& o, std::string_view name) {
  const auto& data = o.appData();
  return static_cast<std::size_t>(
      std::find_if(data.begin(), data.end(), [&](const auto& e) { return e.first == name; }) -
      data.begin());
}

Object& guidataOwner(Handle h) {
  Object& o = world().require(h);
  Object* f = detail::figureObject(o);
  if (!f) throw Error("guidata: the object is not in a figure");
  return *f;
}

}  // namespace

void setappdata(Handle h, std::string_view name, Value value) {
  Object& o = world().require(h);
  const std::size_t at = findEntry(o, name);
  if (at != o.appData().size()) {
    o.appDataToChange()[at].second = std::move(value);
  } else {
    o.appDataToChange().emplace_back(std::string(name), std::move(value));
  }
}

// Reading leaves a row of a batch a row: it holds no application data.
Value getappdata(Handle h, std::string_view name) {
  DressedRow row;
  const Object& o = world().seeRequired(h, row);
  const std::size_t at = findEntry(o, name);
  return at != o.appData().size() ? o.appData()[at].second : Value();
}

Value getappdata(Handle h) {
  DressedRow row;
  const Object& o = world().seeRequired(h, row);
  Value s = Value::structure();
  for (const auto& [name, value] : o.appData()) s.setField(name, value);
  return s;
}

bool isappdata(Handle h, std::string_view name) {
  DressedRow row;
  const Object& o = world().seeRequired(h, row);
  return findEntry(o, name) != o.appData().size();
}

void rmappdata(Handle h, std::string_view name) {
  Object& o = world().require(h);
  const std::size_t at = findEntry(o, name);
  if (at != o.appData().size())
    o.appDataToChange().erase(o.appDataToChange().begin() + static_cast<std::ptrdiff_t>(at));
}

void guidata(Handle h, Value data) {
  setappdata(guidataOwner(h).handle, kGuidataName, std::move(data));
}

Value guidata(Handle h) {
  return getappdata(guidataOwner(h).handle, kGuidataName);
}

}  // namespace calvian::hg
