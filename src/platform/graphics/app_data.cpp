#include "platform/graphics/app_data.h"

#include <algorithm>

#include "platform/graphics/model.h"
#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace {

// The application data name under which a window keeps its guidata.
constexpr std::string_view kGuidataName = "UsedByGUIData_m";

auto findEntry(Object& o, std::string_view name) {
  return std::find_if(o.appData.begin(), o.appData.end(),
                      [&](const auto& e) { return e.first == name; });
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
  auto it = findEntry(o, name);
  if (it != o.appData.end()) {
    it->second = std::move(value);
  } else {
    o.appData.emplace_back(std::string(name), std::move(value));
  }
}

Value getappdata(Handle h, std::string_view name) {
  Object& o = world().require(h);
  auto it = findEntry(o, name);
  return it != o.appData.end() ? it->second : Value();
}

Value getappdata(Handle h) {
  Object& o = world().require(h);
  Value s = Value::structure();
  for (const auto& [name, value] : o.appData) s.setField(name, value);
  return s;
}

bool isappdata(Handle h, std::string_view name) {
  Object& o = world().require(h);
  return findEntry(o, name) != o.appData.end();
}

void rmappdata(Handle h, std::string_view name) {
  Object& o = world().require(h);
  auto it = findEntry(o, name);
  if (it != o.appData.end()) o.appData.erase(it);
}

void guidata(Handle h, Value data) {
  setappdata(guidataOwner(h).handle, kGuidataName, std::move(data));
}

Value guidata(Handle h) {
  return getappdata(guidataOwner(h).handle, kGuidataName);
}

}  // namespace calvian::hg
