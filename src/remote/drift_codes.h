#pragma once

#include <string>
#include <variant>

#include "platform/value/value.h"

// The codes under which the variogram's drift family (`Polin`) and origin (`linaje`) travel to
// and from the helper programs.
namespace calvian::remote {

// A `Polin` value as the callers hold it: one of the five 8-character family names, a code
// given directly, or any other text, which goes on unchanged.
using DriftField = std::variant<double, std::string>;

// The value of a record field: a text stays a text, anything numeric its first number, an
// empty value NaN.
DriftField driftFieldOf(const val::Value& value);

// The family name turned into its code ("monom   " 1, "hermite " 2, "tcheb   " 3,
// "legendre" 4, "laguerre" 5; exact and case-sensitive, blanks included); any other value is
// returned as it is.
DriftField polinCode(const DriftField& polin);

// The family name of an answered code 1 to 5, or the number itself for any other value.
val::Value polinFromCode(double code);

// The origin code of `linaje`: 0 for "calculated", "supplied" and "specified" (exact), 1 for
// anything else.
double linajeCode(const std::string& linaje);

// The field as a dump value: a number or a text.
val::Value driftValue(const DriftField& field);

}  // namespace calvian::remote
