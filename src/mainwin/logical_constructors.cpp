/*
 * Builds logical arrays filled with one value, both constructors sharing one reading of the size
 * arguments.
 */
#include "mainwin/logical_constructors.h"

#include <cmath>

#include "platform/value/error.h"

namespace calvian {
namespace {

using val::Value;

// Negative sizes become 0 and fractions are cut off, so 2.7 gives 2. NaN is refused because it has
// no whole-number value to convert to.
std::size_t sizeOf(double v) {
  if (std::isnan(v)) throw Error("a size must be a number");
  return v <= 0 ? 0 : static_cast<std::size_t>(v);
}

Value filled(bool value, const std::vector<Value>& args, const char* name) {
  if (args.size() > 3)
    throw Error(std::string("Demasiados argumentos en mi implementacion de ") + name);
  val::Dims dims;
  if (args.empty()) {
    dims = {1, 1};
  } else if (args.size() == 1) {
    const Value& a = args[0];
    if (!a.isNumeric() || a.isEmpty()) throw Error("a size must be a number");
    if (a.numel() == 1) {
      dims = {sizeOf(a.number(0)), sizeOf(a.number(0))};
    } else {
      for (std::size_t i = 0; i < a.numel(); ++i) dims.push_back(sizeOf(a.number(i)));
    }
  } else {
    for (const Value& a : args) {
      if (!a.isNumeric() || a.numel() != 1) throw Error("a size must be a number");
      dims.push_back(sizeOf(a.number(0)));
    }
  }
  const std::size_t n = val::numelOf(dims);
  // The values are laid out as a matrix first and reshaped after: 2x3x4 starts as 2x12. With no
  // elements the division is skipped, as dims[0] may be 0.
  Value out = Value::logicalMatrix(dims[0], n == 0 ? 0 : n / dims[0],
                                   std::vector<double>(n, value ? 1.0 : 0.0));
  out.reshape(dims);
  return out;
}

}  // namespace

Value logicalFalse(const std::vector<Value>& sizes) {
  return filled(false, sizes, "false");
}
Value logicalTrue(const std::vector<Value>& sizes) {
  return filled(true, sizes, "true");
}

}  // namespace calvian
