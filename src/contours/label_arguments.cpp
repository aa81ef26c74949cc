/*
 * Reads the label arguments by position: takeLabelChoice shortens the list in place, and
 * labelTextProps expects the remainder as pairs.
 */
#include "contours/label_arguments.h"

#include <algorithm>
#include <cmath>

#include "platform/value/error.h"

namespace calvian::contours {

using val::Value;

void takeLabelChoice(std::vector<Value>& args, bool& manual, std::vector<double>& levels) {
  if (args.empty()) return;
  if (args.front().isText("manual")) {
    manual = true;
    args.erase(args.begin());
  } else if (!args.front().isChar()) {
    const auto n = args.front().numbers();
    levels.assign(n.begin(), n.end());
    args.erase(args.begin());
  }
}

hg::PropList labelTextProps(const std::vector<Value>& args) {
  if (args.size() % 2 != 0) throw Error("Text properties must come in name/value pairs.");
  hg::PropList props;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (!args[i].isChar()) throw Error("Text property names must be texts.");
    props.emplace_back(args[i].str(), args[i + 1]);
  }
  return props;
}

// The tolerance is relative to the largest listed magnitude, not to each level: with 0 and 1000
// listed it is 0.01, so 0.005 counts as 0. The added epsilon avoids dividing by zero when only 0
// is listed.
bool levelWanted(double level, const std::vector<double>& levels) {
  constexpr double kEps = 2.220446049250313e-16;
  if (levels.empty()) return true;
  double scale = 0;
  for (double v : levels) scale = std::max(scale, kEps + std::fabs(v));
  return std::any_of(levels.begin(), levels.end(),
                     [&](double v) { return std::fabs(level - v) / scale < 1e-05; });
}

}  // namespace calvian::contours
