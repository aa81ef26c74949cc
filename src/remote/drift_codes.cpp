/*
 * Converts drift families between name and number through one table, whose order fixes the codes
 * in both directions.
 */
#include "remote/drift_codes.h"

#include <array>
#include <limits>

namespace calvian::remote {

namespace {

// A code is the position plus one, so reordering would change what requests mean. The padding
// counts: "hermite" without its blank matches nothing.
constexpr std::array<const char*, 5> kFamilyNames = {"monom   ", "hermite ", "tcheb   ", "legendre",
                                                     "laguerre"};

}  // namespace

DriftField driftFieldOf(const val::Value& value) {
  if (value.isChar()) return value.str();
  if (value.isNumeric() && !value.isEmpty()) return value.number(0);
  return std::numeric_limits<double>::quiet_NaN();
}

DriftField polinCode(const DriftField& polin) {
  if (const std::string* name = std::get_if<std::string>(&polin))
    for (std::size_t k = 0; k < kFamilyNames.size(); ++k)
      if (*name == kFamilyNames[k]) return double(k + 1);
  return polin;
}

val::Value polinFromCode(double code) {
  // The comparison is exact, so 2 gives "hermite " while 2.5, 0 or NaN match no name and come back
  // as numbers.
  for (std::size_t k = 0; k < kFamilyNames.size(); ++k)
    if (code == double(k + 1)) return val::Value(kFamilyNames[k]);
  return val::Value(code);
}

double linajeCode(const std::string& linaje) {
  return (linaje == "calculated" || linaje == "supplied" || linaje == "specified") ? 0 : 1;
}

val::Value driftValue(const DriftField& field) {
  if (const std::string* text = std::get_if<std::string>(&field)) return val::Value(*text);
  return val::Value(std::get<double>(field));
}

}  // namespace calvian::remote
