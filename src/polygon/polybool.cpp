#include "polygon/polybool.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/value/error.h"
#include "polygon/inputcheck.h"
#include "polygon/near_vertices.h"
#include "polygon/polycut.h"
#include "polygon/polysplit.h"
#include "polygon/rounded_rings.h"
#include "polygon/set_operations.h"
#include "polygon/set_sweep.h"

namespace calvian::polygon {
namespace {

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool lookUp(const std::string& word, BooleanOp& op) {
  static const std::pair<const char*, BooleanOp> kWords[] = {
      {"intersection", BooleanOp::Intersection},
      {"and", BooleanOp::Intersection},
      {"&", BooleanOp::Intersection},
      {"union", BooleanOp::Union},
      {"or", BooleanOp::Union},
      {"|", BooleanOp::Union},
      {"+", BooleanOp::Union},
      {"plus", BooleanOp::Union},
      {"exclusiveor", BooleanOp::ExclusiveOr},
      {"xor", BooleanOp::ExclusiveOr},
      {"subtraction", BooleanOp::Subtraction},
      {"minus", BooleanOp::Subtraction},
      {"-", BooleanOp::Subtraction}};
  for (const auto& [w, o] : kWords) {
    if (word == w) {
      op = o;
      return true;
    }
  }
  return false;
}

void raiseIfSet(const std::string& msg) {
  if (!msg.empty()) throw Error(msg);
}

PolygonSet setFromCells(const Operand& x, const Operand& y) {
  PolygonSet set;
  for (std::size_t k = 0; k < x.cells.size(); ++k) {
    const Operand &cx = x.cells[k], &cy = y.cells[k];
    if (!cx.isNumeric() || !cy.isNumeric()) throw Error("Polygon cells must hold numeric vectors");
    set.push_back(Contour{cx.values, cy.values});
  }
  return set;
}

// The middle of the box of all coordinates, rounded to whole units, and the spacing of doubles
// at the largest coordinate, in one pass over the two sets.
struct Frame {
  double ox, oy, lastPlace;
};

// The spacing of doubles at v >= 0 (0 for 0), from its exponent bits where v is normal: the call
// into the maths library would be the only code of the operation outside this library's pages.
double lastPlaceAt(double v) {
  if (!(v > 0)) return 0.0;
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto exponent = static_cast<int>((bits >> 52) & 0x7ff);
  if (exponent <= 53 || exponent == 0x7ff) return std::ldexp(1.0, std::ilogb(v) - 52);
  return std::bit_cast<double>(static_cast<std::uint64_t>(exponent - 52) << 52);
}

Frame frameOf(const PolygonSet& p1, const PolygonSet& p2) {
  double xlo = INFINITY, xhi = -INFINITY, ylo = INFINITY, yhi = -INFINITY;
  for (const PolygonSet* set : {&p1, &p2}) {
    for (const Contour& c : *set) {
      for (std::size_t i = 0; i < c.size(); ++i) {
        if (std::isfinite(c.x[i])) xlo = std::min(xlo, c.x[i]), xhi = std::max(xhi, c.x[i]);
        if (std::isfinite(c.y[i])) ylo = std::min(ylo, c.y[i]), yhi = std::max(yhi, c.y[i]);
      }
    }
  }
  const double ox = xlo <= xhi ? std::round(xlo / 2 + xhi / 2) : 0.0;
  const double oy = ylo <= yhi ? std::round(ylo / 2 + yhi / 2) : 0.0;
  const double largest = std::max({xlo <= xhi ? std::max(std::fabs(xlo), std::fabs(xhi)) : 0.0,
                                   ylo <= yhi ? std::max(std::fabs(ylo), std::fabs(yhi)) : 0.0});
  return {ox, oy, lastPlaceAt(largest)};
}

PolygonSet shifted(PolygonSet set, double dx, double dy) {
  for (Contour& c : set) {
    for (double& v : c.x) v += dx;
    for (double& v : c.y) v += dy;
  }
  return set;
}

// Polygons in both sets from which one pass over all their edges replaces the operations pair
// by pair. Below it the pairs are few, and the pairwise operations keep their order of pieces.
constexpr std::size_t kSweepFrom = 16;

PolygonSet pairwise(BooleanOp op, const PolygonSet& a, const PolygonSet& b) {
  switch (op) {
    case BooleanOp::Intersection:
      return cpint(a, b);
    case BooleanOp::Union:
      return cpuni(a, b);
    case BooleanOp::ExclusiveOr:
      return cpxor(a, b);
    case BooleanOp::Subtraction:
      return cpsub(a, b);
  }
  return {};
}

// Runs an operation on the two sets moved to a local origin near their middle, so that the
// absolute tolerances of the machinery keep their meaning at survey coordinates, and moves its
// result back. The operation is given the origin and reads the sets less it: the one pass as it
// reads them, the pairwise operations from moved copies.
template <class Operate>
std::optional<PolygonSet> atLocalOrigin(const PolygonSet& p1, const PolygonSet& p2,
                                        Operate operate) {
  const auto [ox, oy, lastPlace] = frameOf(p1, p2);
  // Rings that come nearer each other than a few units of the last place of the given
  // coordinates are joined there: the results are moved back to those coordinates, where such a
  // gap would close up and leave rings that cross themselves.
  const NearEdgeScope near(4 * lastPlace);
  std::optional<PolygonSet> result = operate(ox, oy);
  if (!result) return std::nullopt;
  // Moved back, crossings a hair apart may round onto one point or past each other.
  return settleRoundedRings(shifted(std::move(*result), ox, oy), 2 * lastPlace);
}

PolygonSet pairwiseAt(BooleanOp op, const PolygonSet& p1, const PolygonSet& p2, double ox,
                      double oy) {
  return pairwise(op, shifted(p1, -ox, -oy), shifted(p2, -ox, -oy));
}

}  // namespace

PolygonSet booleanOperation(BooleanOp op, const PolygonSet& p1, const PolygonSet& p2) {
  const bool sweep = p1.size() + p2.size() >= kSweepFrom && !p1.empty() && !p2.empty();
  return *atLocalOrigin(p1, p2, [&](double ox, double oy) {
    if (sweep) {
      SweepOutcome swept = sweepOperation(op, p1, p2, nearEdgeTolerance(), ox, oy);
      if (swept.result) return std::move(swept.result);
    }
    // Few polygons, or sets of a kind the pass declines (SweepDecline).
    return std::optional<PolygonSet>(pairwiseAt(op, p1, p2, ox, oy));
  });
}

PolygonSet pairwiseOperation(BooleanOp op, const PolygonSet& p1, const PolygonSet& p2) {
  return *atLocalOrigin(p1, p2, [&](double ox, double oy) {
    return std::optional<PolygonSet>(pairwiseAt(op, p1, p2, ox, oy));
  });
}

std::optional<PolygonSet> sweptOperation(BooleanOp op, const PolygonSet& p1, const PolygonSet& p2,
                                         SweepDecline* declined) {
  return atLocalOrigin(p1, p2, [&](double ox, double oy) {
    SweepOutcome swept = sweepOperation(op, p1, p2, nearEdgeTolerance(), ox, oy);
    if (declined != nullptr) *declined = swept.declined;
    return std::move(swept.result);
  });
}

PolyboolResult polybool(std::span<const Operand> args) {
  if (args.size() != 5 && args.size() != 6) throw Error("Incorrect number of input arguments");
  const Operand vectorWord = Operand::textOf("vector");
  const Operand& flag = args[0];
  const Operand& format = args.size() == 6 ? args[5] : vectorWord;
  if (!format.isText()) throw Error("Output format flag must be a string");
  if (!flag.isText()) throw Error("Boolean operation flag must be a string");
  const std::string word = lowered(flag.text), formatWord = lowered(format.text);
  PolyboolResult result;
  if (formatWord == "vector") {
    result.format = OutputFormat::Vector;
  } else if (formatWord == "cutvector") {
    result.format = OutputFormat::CutVector;
  } else if (formatWord == "cell") {
    result.format = OutputFormat::Cell;
  } else {
    throw Error("Unrecognized ouput format flag");
  }

  // A numeric pair becomes a set of polygons without holes, one per ring; only the type of the
  // x argument decides.
  Operand sets[4] = {args[1], args[2], args[3], args[4]};
  for (int k = 0; k < 4; k += 2) {
    if (!sets[k].isCells()) {
      const Operand pair[2] = {sets[k], sets[k + 1]};
      raiseIfSet(inputcheck("xyvector", pair));
      std::vector<Operand> xs, ys;
      for (const Contour& ring : polysplit(Contour{sets[k].values, sets[k + 1].values})) {
        xs.push_back(Operand::column(ring.x));
        ys.push_back(Operand::column(ring.y));
      }
      sets[k] = Operand::cellRow(std::move(xs));
      sets[k + 1] = Operand::cellRow(std::move(ys));
    }
  }
  for (int k = 0; k < 4; k += 2) {
    const Operand pair[2] = {sets[k], sets[k + 1]};
    raiseIfSet(inputcheck("cellxyvector", pair));
  }
  BooleanOp op;
  if (!lookUp(word, op)) throw Error("Unrecognized boolean operation");

  PolygonSet out =
      booleanOperation(op, setFromCells(sets[0], sets[1]), setFromCells(sets[2], sets[3]));
  switch (result.format) {
    case OutputFormat::Vector:
      result.vector = polyjoin(out);
      break;
    case OutputFormat::CutVector:
      result.vector = polycut(out);
      break;
    case OutputFormat::Cell:
      result.cells = std::move(out);
      break;
  }
  return result;
}

Contour polybool(std::string_view flag, const Contour& a, const Contour& b) {
  const Operand args[5] = {Operand::textOf(std::string(flag)), Operand::column(a.x),
                           Operand::column(a.y), Operand::column(b.x), Operand::column(b.y)};
  return polybool(args).vector;
}

}  // namespace calvian::polygon
