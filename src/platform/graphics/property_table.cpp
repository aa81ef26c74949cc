/*
 * Turns the property rows written as data into one searchable table per object type. The first
 * call of typeTable builds them all: the common rows and the type's own are merged, each default
 * literal is parsed into a value, each name gets its id, and the result is sorted by lower-case
 * name. After that the tables are only read, by name or unambiguous prefix, so references to
 * definitions stay valid.
 */
#include "platform/graphics/property_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/graphics/text_compare.h"
#include "platform/value/error.h"

namespace calvian::hg {

using val::Value;

namespace {

// The runtime's default colour map: jet with n entries (blue - cyan - yellow - red).
Value jetColormap(int m) {
  // For m = 64, n is 16 and u is a trapezoid of 47 entries: 1/16 up to 1, fifteen more ones, then
  // 1 down to 1/16. Each colour channel is this same shape, shifted by n rows and cut off at the
  // ends of the map.
  const int n = (m + 3) / 4;
  std::vector<double> u;
  for (int i = 1; i <= n; ++i) u.push_back(static_cast<double>(i) / n);
  for (int i = 1; i < n; ++i) u.push_back(1.0);
  for (int i = n; i >= 1; --i) u.push_back(static_cast<double>(i) / n);
  const int len = static_cast<int>(u.size());
  // Rows before green starts: for m = 64 this is 8, so green fills rows 9 to 55 and red rows 25 to
  // 64.
  const int g0 = (n + 1) / 2 - (m % 4 == 1 ? 1 : 0);
  std::vector<double> j(static_cast<std::size_t>(m) * 3, 0.0);
  // Green rises first, red follows n entries later, blue ends n entries earlier.
  int gCount = 0, rCount = 0;
  for (int k = 1; k <= len; ++k) {
    if (g0 + k <= m) ++gCount;
    if (g0 + k + n <= m) ++rCount;
  }
  for (int k = 1; k <= rCount; ++k) j[g0 + k + n - 1] = u[k - 1];
  for (int k = 1; k <= gCount; ++k) j[m + g0 + k - 1] = u[k - 1];
  std::vector<int> bRows;
  for (int k = 1; k <= len; ++k)
    if (g0 + k - n >= 1) bRows.push_back(g0 + k - n);
  const int bCount = static_cast<int>(bRows.size());
  // The start of the blue shape falls before row 1, so its tail is used: for m = 64, rows 1 to 39
  // take u[8] to u[46], and the first row has blue 9/16.
  for (int k = 0; k < bCount; ++k) j[2 * m + bRows[k] - 1] = u[len - bCount + k];
  return Value::matrix(m, 3, std::move(j));
}

Value generated(std::string_view name) {
  if (name == "jet64") return jetColormap(64);
  if (name == "nan16")
    return Value::matrix(16, 16,
                         std::vector<double>(256, std::numeric_limits<double>::quiet_NaN()));
  // Listed column by column, seven reds, seven greens, then seven blues, so the first colour is 0
  // 0 1.
  if (name == "colororder")
    return Value::matrix(7, 3, {0, 0,    1,    0, 0.75, 0.75, 0.25, 0,    0.5, 0,   0.75,
                                0, 0.75, 0.25, 1, 0,    0,    0.75, 0.75, 0,   0.25});
  throw Error("unknown generated default @" + std::string(name));
}

// Spaces and commas both just separate, so repeated ones add no element. A semicolon always opens
// a row, and a trailing one therefore ends in the ragged error, as in "[1 2;]".
Value parseNumbers(std::string_view s) {
  // "[a b; c d]" -> matrix, row-major in the literal.
  if (s.size() < 2 || s.front() != '[' || s.back() != ']')
    throw Error("bad numeric default literal: " + std::string(s));
  s = s.substr(1, s.size() - 2);
  std::vector<std::vector<double>> rows(1);
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == ',') {
      ++i;
    } else if (c == ';') {
      rows.emplace_back();
      ++i;
    } else {
      double x = 0;
      std::string_view rest = s.substr(i);
      if (rest.starts_with("NaN")) {
        x = std::numeric_limits<double>::quiet_NaN();
        i += 3;
      } else if (rest.starts_with("Inf") || rest.starts_with("-Inf")) {
        x = rest[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        i += rest[0] == '-' ? 4 : 3;
      } else {
        auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), x);
        if (ec != std::errc()) throw Error("bad number in default literal: " + std::string(s));
        i = static_cast<std::size_t>(p - s.data());
      }
      rows.back().push_back(x);
    }
  }
  if (rows.size() == 1 && rows[0].empty()) return Value();
  const std::size_t r = rows.size(), c = rows[0].size();
  std::vector<double> data(r * c);
  for (std::size_t a = 0; a < r; ++a) {
    if (rows[a].size() != c) throw Error("ragged default literal: " + std::string(s));
    // Turns rows into column-major order: "[1 2; 3 4]" is stored as 1, 3, 2, 4.
    for (std::size_t b = 0; b < c; ++b) data[b * r + a] = rows[a][b];
  }
  return Value::matrix(r, c, std::move(data));
}

std::vector<std::string> splitBar(std::string_view s) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = s.find('|', start);
    // For the last word bar is npos, and substr cuts the oversized length to what is left.
    out.emplace_back(s.substr(start, bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return out;
}

PropertyDef makeDef(const PropSpec& entry) {
  PropertyDef d;
  d.name = entry.name;
  // Registers the name if it is new, so an id exists for each property in the tables.
  d.id = propIdOf(entry.name);
  d.kind = entry.kind;
  d.allowed = splitBar(entry.allowed);
  d.size = entry.size;
  d.flags = entry.flags;
  d.defaultValue = parseDefaultLiteral(entry.kind, entry.defaultLiteral);
  if (d.kind == PropKind::OnOff) d.allowed = {"on", "off"};
  return d;
}

std::span<const PropSpec> ownSpecs(Type type) {
  switch (type) {
    case Type::Root:
      return rootPropSpecs();
    case Type::Figure:
      return figurePropSpecs();
    case Type::Axes:
      return axesPropSpecs();
    case Type::Line:
      return linePropSpecs();
    case Type::Patch:
      return patchPropSpecs();
    case Type::Surface:
      return surfacePropSpecs();
    case Type::Text:
      return textPropSpecs();
    case Type::Rectangle:
      return rectanglePropSpecs();
    case Type::Image:
      return imagePropSpecs();
    case Type::Light:
      return lightPropSpecs();
    case Type::Uicontrol:
      return uicontrolPropSpecs();
    case Type::Uimenu:
      return uimenuPropSpecs();
    case Type::Uicontextmenu:
      return uicontextmenuPropSpecs();
    case Type::Uitoolbar:
      return uitoolbarPropSpecs();
    case Type::Uipushtool:
      return uipushtoolPropSpecs();
    case Type::Uitoggletool:
      return uitoggletoolPropSpecs();
  }
  return {};
}

// The common rows apply to every type; a type's own row of the same name replaces them.
std::unique_ptr<TypeTable> buildTable(Type type) {
  std::vector<PropertyDef> defs;
  const auto own = ownSpecs(type);
  // Compares names exactly, case included. The type's row replaces the common one whole, with its
  // kind, default and flags, and keeps the name from appearing twice in the table.
  auto ownHas = [&](std::string_view name) {
    return std::any_of(own.begin(), own.end(), [&](const PropSpec& s) { return name == s.name; });
  };
  for (const PropSpec& s : commonPropSpecs())
    if (!ownHas(s.name)) defs.push_back(makeDef(s));
  for (const PropSpec& s : own) defs.push_back(makeDef(s));
  return std::make_unique<TypeTable>(type, std::move(defs));
}

}  // namespace

// The "@" test comes before the kind, so a text default cannot itself begin with that sign. For
// colours the opening bracket decides between numbers and a word such as "none".
Value parseDefaultLiteral(PropKind kind, std::string_view literal) {
  if (literal.starts_with("@")) return generated(literal.substr(1));
  switch (kind) {
    case PropKind::OnOff:
    case PropKind::Enum:
    case PropKind::Text:
    case PropKind::Strings:
    case PropKind::Callback:
      return Value(literal);
    case PropKind::Color:
      if (!literal.starts_with("[")) return Value(literal);
      return parseNumbers(literal);
    case PropKind::Any:
    case PropKind::Handle:
    case PropKind::Handles:
      if (literal.empty()) return Value();
      return parseNumbers(literal);
    default:
      return parseNumbers(literal.empty() ? "[]" : literal);
  }
}

// Sorting by lower-case name puts names with a common prefix side by side, which tryLookup relies
// on. defs_ and lowerNames_ share their indexes, and byId_ maps an id to that index, with -1 for
// ids this type lacks.
TypeTable::TypeTable(Type type, std::vector<PropertyDef> defs) : type_(type) {
  std::sort(defs.begin(), defs.end(), [](const PropertyDef& a, const PropertyDef& b) {
    return lowerAscii(a.name) < lowerAscii(b.name);
  });
  defs_ = std::move(defs);
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    lowerNames_.push_back(lowerAscii(defs_[i].name));
    const PropId id = defs_[i].id;
    if (byId_.size() <= id) byId_.resize(id + 1, -1);
    byId_[id] = static_cast<int>(i);
  }
}

const PropertyDef* TypeTable::tryLookup(std::string_view name) const {
  const std::string key = lowerAscii(name);
  // An empty key is a prefix of every name, so it is turned away here rather than reported as
  // ambiguous.
  if (key.empty()) return nullptr;
  auto it = std::lower_bound(lowerNames_.begin(), lowerNames_.end(), key);
  if (it == lowerNames_.end() || !it->starts_with(key)) return nullptr;
  // Must come before the ambiguity test: "xlim" names XLim outright although XLimMode starts with
  // it too, while "xli" fits both and throws.
  if (*it == key) return &defs_[it - lowerNames_.begin()];
  auto next = it + 1;
  if (next != lowerNames_.end() && next->starts_with(key)) {
    std::string list;
    for (auto j = it; j != lowerNames_.end() && j->starts_with(key); ++j)
      list += (list.empty() ? "" : ", ") + defs_[j - lowerNames_.begin()].name;
    throw Error("Ambiguous " + std::string(typeName(type_)) + " property '" + std::string(name) +
                "': it may mean " + list);
  }
  return &defs_[it - lowerNames_.begin()];
}

// Turns an unknown name into an error; an ambiguous one has already thrown in tryLookup.
const PropertyDef& TypeTable::lookup(std::string_view name) const {
  if (const PropertyDef* d = tryLookup(name)) return *d;
  throw Error("There is no '" + std::string(name) + "' property of " + typeName(type_) +
              " objects");
}

// The array is indexed by the numeric value of Type, so the types must run from 0 to kTypeCount -
// 1. A bad literal in any type's rows throws from the first call, whichever type was asked for.
const TypeTable& typeTable(Type type) {
  static const auto tables = [] {
    std::array<std::unique_ptr<TypeTable>, kTypeCount> t;
    for (int i = 0; i < kTypeCount; ++i) t[i] = buildTable(static_cast<Type>(i));
    return t;
  }();
  return *tables[static_cast<int>(type)];
}

}  // namespace calvian::hg
