#pragma once

#include <cstdint>
#include <span>

namespace calvian::hg {

// The kinds of property values, which decide how a value is checked and stored.
enum class PropKind : std::uint8_t {
  OnOff,     // "on" | "off"
  Enum,      // one of the allowed words (case-insensitive, unambiguous prefix)
  Color,     // RGB triple in 0..1 or a colour letter/name; extra allowed words such as "none"
  Scalar,    // one real number
  Vector,    // a real row of `size` elements (any length when size is 0)
  Matrix,    // any real array (data, images, colour maps)
  Text,      // a character row
  Strings,   // a character row or matrix, a cell of texts, or numbers (labels, list entries)
  Callback,  // a callback text or a bound function
  Handle,    // one handle or empty
  Handles,   // a list of handles
  Any,       // any value (user data)
};

// Property flags.
enum PropFlag : std::uint8_t {
  kReadOnly = 1,   // set() refuses it
  kTransient = 2,  // state of the session: not saved, not copied
  kLimits = 4,     // a Vector whose elements must increase ([min max])
  kPositive = 8,   // a Scalar or Vector whose elements must be > 0
};

// One row of a property table, written as data in the table files. The default is a literal:
// the word itself for OnOff/Enum/Text kinds, "[...]" numbers for numeric kinds ("[]" empty,
// rows separated by ";"), or "@name" for a generated default (see property_table.cpp).
struct PropSpec {
  const char* name;
  PropKind kind;
  const char* defaultLiteral;
  const char* allowed = "";  // Enum words, or extra Color words, separated by '|'
  std::uint8_t size = 0;     // Vector length
  std::uint8_t flags = 0;
};

// The table groups, each in its own file.
std::span<const PropSpec> commonPropSpecs();
std::span<const PropSpec> rootPropSpecs();
std::span<const PropSpec> figurePropSpecs();
std::span<const PropSpec> axesPropSpecs();
std::span<const PropSpec> linePropSpecs();
std::span<const PropSpec> patchPropSpecs();
std::span<const PropSpec> surfacePropSpecs();
std::span<const PropSpec> textPropSpecs();
std::span<const PropSpec> rectanglePropSpecs();
std::span<const PropSpec> imagePropSpecs();
std::span<const PropSpec> lightPropSpecs();
std::span<const PropSpec> uicontrolPropSpecs();
std::span<const PropSpec> uimenuPropSpecs();
std::span<const PropSpec> uicontextmenuPropSpecs();
std::span<const PropSpec> uitoolbarPropSpecs();
std::span<const PropSpec> uipushtoolPropSpecs();
std::span<const PropSpec> uitoggletoolPropSpecs();

}  // namespace calvian::hg
