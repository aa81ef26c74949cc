/*
 * Turns names such as 'DefaultAxesXLim' into an object type and a property, and reads or sets the
 * root's list of defaults by that pair. Reading and setting both begin with parse; a name it
 * cannot split gives nullopt or false, so the caller can treat it as something else. New objects
 * receive the list through writeProperty, with the same checks and side effects as a user's own
 * setting.
 */
#include "platform/graphics/root_defaults.h"

#include <string>

#include "platform/graphics/model.h"
#include "platform/graphics/text_compare.h"
#include "platform/graphics/value_check.h"
#include "platform/value/error.h"

namespace calvian::hg::detail {

using val::Value;

namespace {

struct Target {
  bool factory = false;
  Type type = Type::Root;
  const PropertyDef* def = nullptr;
};

// Splits 'Default<Type><Property>' / 'Factory<Type><Property>'.
std::optional<Target> parse(std::string_view name) {
  Target t;
  if (startsWithNoCase(name, "default")) {
    name.remove_prefix(7);
  } else if (startsWithNoCase(name, "factory")) {
    t.factory = true;
    name.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  // The longest type name that starts the rest ("uicontextmenu" before "uicontrol").
  std::size_t best = 0;
  // For 'DefaultAxesXLim' the rest is 'AxesXLim'; "axes" matches with 4 characters and leaves
  // 'XLim' for the lookup.
  for (int i = 1; i < kTypeCount; ++i) {
    const std::string_view tn = typeName(static_cast<Type>(i));
    if (tn.size() > best && startsWithNoCase(name, tn)) {
      best = tn.size();
      t.type = static_cast<Type>(i);
    }
  }
  if (best == 0) return std::nullopt;
  // The property part may be an unambiguous prefix; an ambiguous one throws from here instead of
  // giving nullopt.
  t.def = typeTable(t.type).tryLookup(name.substr(best));
  if (!t.def) return std::nullopt;
  return t;
}

}  // namespace

std::optional<Value> getRootDefault(std::string_view name) {
  auto t = parse(name);
  if (!t) return std::nullopt;
  if (!t->factory)
    for (const auto& [type, id, value] : world().defaults)
      if (type == t->type && id == t->def->id) return value;
  return t->def->defaultValue;
}

bool setRootDefault(std::string_view name, const Value& value) {
  auto t = parse(name);
  if (!t) return false;
  if (t->factory) throw Error("Factory values of the root are read-only");
  if (t->def->readOnly() || t->def->id == prop::Parent || t->def->id == prop::Children)
    throw Error("There is no default for the " + std::string(typeName(t->type)) + " property '" +
                t->def->name + "'");
  // Checked when it is set, so a bad default fails here and not later at the creation of some
  // object.
  const Value v = checkValue(t->type, *t->def, value);
  auto& defaults = world().defaults;
  for (auto& [type, id, stored] : defaults) {
    if (type == t->type && id == t->def->id) {
      stored = v;
      return true;
    }
  }
  // Reached only when no entry matched: a repeated setting replaces the value in its old place,
  // which keeps the order in which applyRootDefaults writes them.
  defaults.emplace_back(t->type, t->def->id, v);
  return true;
}

void applyRootDefaults(Object& o) {
  for (const auto& [type, id, value] : world().defaults)
    if (type == o.type) writeProperty(o, defOf(o, id), value);
}

}  // namespace calvian::hg::detail
