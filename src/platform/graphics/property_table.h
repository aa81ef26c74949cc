#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/object_type.h"
#include "platform/graphics/prop_id.h"
#include "platform/graphics/property_spec.h"
#include "platform/value/value.h"

namespace calvian::hg {

// One property of one object type, built from its table row.
struct PropertyDef {
  std::string name;  // canonical spelling
  PropId id = 0;
  PropKind kind = PropKind::Any;
  val::Value defaultValue;
  std::vector<std::string> allowed;  // Enum words / extra Color words
  int size = 0;
  unsigned flags = 0;

  bool readOnly() const { return (flags & kReadOnly) != 0; }
  bool transient() const { return (flags & kTransient) != 0; }
};

// The properties of one object type, sorted by name.
class TypeTable {
 public:
  TypeTable(Type type, std::vector<PropertyDef> defs);

  Type type() const { return type_; }
  const std::vector<PropertyDef>& defs() const { return defs_; }

  // The property a user-typed name means: case-insensitive, an exact name or an unambiguous
  // prefix. Throws Error naming the type when the name is unknown or ambiguous.
  const PropertyDef& lookup(std::string_view name) const;
  // Same, returning nullptr instead of throwing when nothing matches (ambiguity still throws).
  const PropertyDef* tryLookup(std::string_view name) const;
  // The property with this id, or nullptr when the type has no such property.
  const PropertyDef* find(PropId id) const {
    return id < byId_.size() && byId_[id] >= 0 ? &defs_[byId_[id]] : nullptr;
  }
  bool has(PropId id) const { return find(id) != nullptr; }

 private:
  Type type_;
  std::vector<PropertyDef> defs_;
  std::vector<std::string> lowerNames_;  // parallel to defs_, sorted
  std::vector<int> byId_;
};

// The table of a type (built once from the table files).
const TypeTable& typeTable(Type type);

// Parses a default literal of the tables for a property kind (exposed for tests).
val::Value parseDefaultLiteral(PropKind kind, std::string_view literal);

}  // namespace calvian::hg
