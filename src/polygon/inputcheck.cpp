/*
 * Validates argument lists by a type word, with two ways of reporting trouble: a failed test comes
 * back as text, while a wrong argument count or an unknown type word throws. The dispatcher at the
 * end picks a checker and supplies the wording, so latitude/longitude and x/y pairs share the same
 * tests. Each checker settles the count before it indexes the arguments. No state is kept between
 * calls.
 */
#include "polygon/inputcheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/value/error.h"

namespace calvian::polygon {
namespace {

// Reads two dimensions, so the operand must have at least that many. A 1x1 operand passes as a
// vector; a 1x0 one does not, since its smaller dimension is 0.
bool isVector(const Operand& v) {
  return v.dims.size() <= 2 && std::min(v.dims[0], v.dims[1]) == 1;
}

// Orientation counts: 1x3 and 3x1 differ although both hold three values.
bool sameSize(const Operand& a, const Operand& b) {
  return a.dims == b.dims;
}

// Positions are indices into the flat value list in ascending order, so two results can be
// compared directly: values 5, NaN, 7, NaN give {1, 3}.
std::vector<std::size_t> nanPositions(const Operand& v) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < v.values.size(); ++i) {
    if (std::isnan(v.values[i])) out.push_back(i);
  }
  return out;
}

void requireCount(std::span<const Operand> args, std::size_t n) {
  if (args.size() != n) throw Error("Incorrect number of input arguments");
}

// The tests shared by "vector" and "xyvector", with the texts of each.
struct VectorTexts {
  const char* numeric;
  const char* vector;
  const char* size;
  const char* nan;
};

std::string checkVectorPair(std::span<const Operand> args, const VectorTexts& t) {
  requireCount(args, 2);
  const Operand &a = args[0], &b = args[1];
  if (!a.isNumeric() || !b.isNumeric()) return t.numeric;
  if (!isVector(a) || !isVector(b)) return t.vector;
  if (!sameSize(a, b)) return t.size;
  // Sizes are already equal here, so equal flat indices mean the same element in both operands.
  if (nanPositions(a) != nanPositions(b)) return t.nan;
  return {};
}

// The tests shared by "cellvector" and "cellxyvector": a later failure overwrites an earlier
// one, so a mismatch inside a cell wins over a mismatch of the list sizes.
std::string checkCellPair(std::span<const Operand> args, const char* notCells, const char* size,
                          const char* cellSize) {
  requireCount(args, 2);
  const Operand &a = args[0], &b = args[1];
  if (!a.isCells() || !b.isCells()) return notCells;
  std::string msg;
  if (!sameSize(a, b)) msg = size;
  // Lists of unequal length are compared only over their common part, which keeps the index within
  // both; the size message set above then stands unless a common cell mismatches.
  const std::size_t n = std::min(a.cells.size(), b.cells.size());
  for (std::size_t k = 0; k < n; ++k) {
    if (!sameSize(a.cells[k], b.cells[k])) msg = cellSize;
  }
  return msg;
}

std::string checkScalar(std::span<const Operand> args) {
  requireCount(args, 2);
  for (const Operand& v : args) {
    // Only a dimension above 1 fails, so an empty 0x0 operand passes this size test.
    const std::size_t largest = *std::max_element(v.dims.begin(), v.dims.end());
    if (!v.isNumeric() || largest > 1) return "Latitude and longitude must be scalars";
  }
  return {};
}

std::string checkRmm(std::span<const Operand> args) {
  if (args.size() < 2) throw Error("Incorrect number of input arguments");
  std::string msg;
  if (args[0].dims.size() > 2) msg = "Input map can not have pages";
  // Sorting a copy of the dimensions lets one comparison accept both 1x3 and 3x1. A 1x1x3 legend
  // sorts to {1, 1, 3} and fails.
  std::vector<std::size_t> legend = args[1].dims;
  std::sort(legend.begin(), legend.end());
  // Overwrites the message about pages, so the legend's failure is reported when both tests fail.
  if (legend != std::vector<std::size_t>{1, 3}) msg = "Input maplegend must be a 3 element vector";
  return msg;
}

std::string checkGmm(std::span<const Operand> args) {
  requireCount(args, 3);
  const Operand &lat = args[0], &lon = args[1], &map = args[2];
  if (!lat.isNumeric() || !lon.isNumeric() || !map.isNumeric()) {
    return "Latitude and longitude  and map matrices must be numeric vectors";
  }
  for (const Operand* v : {&lat, &lon}) {
    // Both dimensions must be at least 2, so a 1x5 vector is rejected here. The map is tested only
    // for being numeric.
    if (v->dims.size() > 2 || std::min(v->dims[0], v->dims[1]) < 2) {
      return "Latitude and longitude inputs must be two-dimensional matrices";
    }
  }
  if (!sameSize(lat, lon)) return "Inconsistent dimensions on latitude and longitude input";
  if (nanPositions(lat) != nanPositions(lon)) {
    return "Inconsistent NaN locations in latitude and longitude input";
  }
  return {};
}

}  // namespace

std::string inputcheck(std::string_view type, std::span<const Operand> args) {
  // Comes before the type word is looked at, so an empty list throws the count error even with an
  // unknown word.
  if (args.empty()) throw Error("Incorrect number of input arguments");
  if (type == "scalar") return checkScalar(args);
  if (type == "vector") {
    return checkVectorPair(args, {"Latitude and longitude must be numeric vectors",
                                  "Latitude and longitude inputs must be vectors",
                                  "Inconsistent dimensions on latitude and longitude input",
                                  "Inconsistent NaN locations in latitude and longitude input"});
  }
  if (type == "xyvector") {
    return checkVectorPair(args,
                           {"x and y must be numeric vectors", "x and y inputs must be vectors",
                            "Inconsistent dimensions on x and y input",
                            "Inconsistent NaN locations in x and y input"});
  }
  if (type == "cellvector") {
    return checkCellPair(args, "Latitude and longitude must be cell arrays",
                         "Inconsistent dimensions on latitude and longitude input",
                         "Inconsistent latitude and longitude dimensions within a cell");
  }
  if (type == "cellxyvector") {
    return checkCellPair(args, "X and y must be cell arrays",
                         "Inconsistent dimensions on x and y input",
                         "Inconsistent x and y dimensions within a cell");
  }
  if (type == "rmm") return checkRmm(args);
  if (type == "gmm") return checkGmm(args);
  // These two words have no tests of their own: one argument or more of whatever kind passes.
  if (type == "geostruct" || type == "mstruct") return {};
  throw Error("Unrecognized argument type");
}

}  // namespace calvian::polygon
