#pragma once

#include <optional>
#include <string>

#include "calc/request_reader.h"
#include "kriging/variogram_record.h"

namespace calvian::calc {

// The drift-family name of a Polin code 1 to 5 ("monom   ", "hermite ", "tcheb   ",
// "legendre", "laguerre"); nullopt for any other value.
std::optional<std::string> polinName(double code);

// The variogram fields of a kriging request, as the clients send them. Missing values are
// nullopt.
struct VariogramFields {
  std::optional<double> Sill, Range, model, P, polinCode, r, b;
};

// The variogram record of the fields, checked so that kriging can use it: a positive finite sill
// and range, a model number 1 to 15, a drift degree 0 to 4 and, for a drift, a Polin code 1 to
// 5. A missing or NaN r or b is left out (the kriging defaults apply). Throws calvian::Error
// saying which field is unusable.
terrain::VariogramRecord usableVariogram(const VariogramFields& fields);

// Reads the variogram's r and b, which close the profile, volume and drop-path requests: the
// last two lines when at least `atLeast` lines are left (the lines before them, such as the
// codes of a drift family written as text, are passed over). A request that ends earlier
// leaves them not given, and so do lines that are not numbers.
void readTrailingShape(RequestReader& request, VariogramFields& fields, std::size_t atLeast = 2);

}  // namespace calvian::calc
