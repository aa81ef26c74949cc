/*
 * Turns optional, loosely typed request fields into a variogram record that kriging can use.
 * readTrailingShape picks up r and b from the end of a request, and usableVariogram then checks
 * the fields in turn, throwing at the first unusable one.
 */
#include "calc/variogram_fields.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/value/error.h"
#include "platform/value/text_number.h"

namespace calvian::calc {

namespace {

std::string shown(const std::optional<double>& v) {
  return v ? val::num2str(*v) : std::string("not given");
}

// The finite test comes first because infinity equals its own floor and would otherwise count as
// whole.
bool whole(double v) {
  return std::isfinite(v) && v == std::floor(v);
}

}  // namespace

// Names are padded to eight characters, and the spaces are part of the value. Code 3 yields "tcheb
// ".
std::optional<std::string> polinName(double code) {
  static const std::array<const char*, 5> names = {"monom   ", "hermite ", "tcheb   ", "legendre",
                                                   "laguerre"};
  if (!whole(code) || code < 1 || code > 5) return std::nullopt;
  return std::string(names[static_cast<std::size_t>(code) - 1]);
}

terrain::VariogramRecord usableVariogram(const VariogramFields& f) {
  terrain::VariogramRecord v;
  if (!f.model || !whole(*f.model) || *f.model < 1 || *f.model > 15)
    throw Error("the variogram model " + shown(f.model) + " is not one of the models 1 to 15");
  v.model = *f.model;
  if (!f.Sill || !std::isfinite(*f.Sill) || !(*f.Sill > 0))
    throw Error("the variogram sill " + shown(f.Sill) + " is not a positive number");
  v.Sill = *f.Sill;
  // The nugget effect has no range; any other model needs one.
  if (v.model == 1 && (!f.Range || !std::isfinite(*f.Range) || !(*f.Range > 0))) {
    // A missing or unusable range is replaced by 1 here; a usable one given with model 1 is kept
    // by the other branch.
    v.Range = 1;
  } else {
    if (!f.Range || !std::isfinite(*f.Range) || !(*f.Range > 0))
      throw Error("the variogram range " + shown(f.Range) + " is not a positive number");
    v.Range = *f.Range;
  }
  if (!f.P || !whole(*f.P) || *f.P < 0 || *f.P > 4)
    throw Error("the drift degree " + shown(f.P) + " is not one of 0 to 4");
  v.P = *f.P;
  // Without a drift the family code is not looked at, so a bad code passes when P is 0.
  if (v.P > 0) {
    const std::optional<std::string> name = f.polinCode ? polinName(*f.polinCode) : std::nullopt;
    if (!name) throw Error("the drift family code " + shown(f.polinCode) + " is not one of 1 to 5");
    v.Polin = *name;
  }
  // Infinity is an error, whereas NaN counts as not given and leaves the record's default in
  // place.
  if (f.b && std::isinf(*f.b)) throw Error("the variogram parameter b is infinite");
  if (f.r && std::isinf(*f.r)) throw Error("the variogram parameter r is infinite");
  if (f.b && !std::isnan(*f.b)) v.b = *f.b;
  if (f.r && !std::isnan(*f.r)) v.r = *f.r;
  return v;
}

void readTrailingShape(RequestReader& request, VariogramFields& fields, std::size_t atLeast) {
  // The minimum of 2 holds even for a smaller atLeast, so the unsigned subtraction below cannot
  // wrap. With five lines left, three are skipped.
  if (request.remaining() < std::max<std::size_t>(atLeast, 2)) return;
  request.skip(request.remaining() - 2);
  const auto lenient = [&](std::string_view field) -> std::optional<double> {
    try {
      return request.optionalNumber(field);
    } catch (const RequestError&) {
      return std::nullopt;
    }
  };
  // r must be read before b, following their order in the request.
  fields.r = lenient("r");
  fields.b = lenient("b");
}

}  // namespace calvian::calc
