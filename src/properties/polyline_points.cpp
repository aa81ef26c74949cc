/*
 * Turns a polyline into point objects. The station functions only compute coordinates; makePoints
 * draws the stations it is given and records them as one undo step. Distances are measured in
 * plan, so heights have no effect on the spacing.
 */
#include "properties/polyline_points.h"

#include <algorithm>
#include <cmath>

#include "mainwin/undo_redo.h"
#include "state/program_state.h"
#include "state/shell_state.h"

namespace calvian::properties {

using val::Value;

namespace {

double heightAt(std::span<const double> z, std::size_t i) {
  return i < z.size() ? z[i] : 0.0;
}

}  // namespace

std::vector<Station> vertexStations(std::span<const double> x, std::span<const double> y,
                                    std::span<const double> z) {
  std::vector<Station> out;
  // Surplus values in the longer of x and y are ignored.
  const std::size_t n = std::min(x.size(), y.size());
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back({x[i], y[i], heightAt(z, i)});
  return out;
}

// Walks the segments once, carrying the next multiple across vertices. Vertices at 0, 10 and 15
// with a step of 4 give stations at 0, 4, 8, 10, 12 and 15.
std::vector<Station> subdivisionStations(std::span<const double> x, std::span<const double> y,
                                         std::span<const double> z, double step) {
  const std::size_t n = std::min(x.size(), y.size());
  std::vector<Station> out;
  if (n == 0) return out;
  out.push_back({x[0], y[0], heightAt(z, 0)});
  double start = 0;  // chainage of vertex i - 1
  long next = 1;     // the next multiple of the step to place
  for (std::size_t i = 1; i < n; ++i) {
    const double len = std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
    // Without this a repeated vertex would be added twice.
    if (len == 0) continue;
    const double end = start + len;
    if (step > 0) {
      // The multiple is computed afresh from next, so rounding errors do not add up along the
      // line.
      for (double s = next * step; s < end; s = ++next * step) {
        if (s <= start) continue;
        const double t = (s - start) / len;
        const double z0 = heightAt(z, i - 1), z1 = heightAt(z, i);
        out.push_back({x[i - 1] + t * (x[i] - x[i - 1]), y[i - 1] + t * (y[i] - y[i - 1]),
                       z0 + t * (z1 - z0)});
      }
      // A multiple that falls on the vertex is used up here, because the vertex itself is added
      // below: length 10 with step 5 gives 0, 5, 10.
      if (next * step == end) ++next;
    }
    out.push_back({x[i], y[i], heightAt(z, i)});
    start = end;
  }
  return out;
}

hg::Handles makePoints(const std::vector<Station>& stations, const Value& layer) {
  const Value& prefs = shellState().valoresPorDefecto;
  hg::PropList style;
  for (const char* f : {"Marker", "MarkerSize", "MarkerEdgeColor", "MarkerFaceColor"})
    if (prefs.hasField(f)) style.emplace_back(f, prefs.field(f));
  if (prefs.hasField("MarkerColor")) style.emplace_back("Color", prefs.field("MarkerColor"));
  // The layer travels in UserData, and the redo entry repeats it.
  style.emplace_back("UserData", layer);
  hg::Handles made;
  made.reserve(stations.size());
  for (const Station& s : stations) {
    hg::PropList props{{"XData", Value(s[0])}, {"YData", Value(s[1])}, {"ZData", Value(s[2])}};
    props.insert(props.end(), style.begin(), style.end());
    made.push_back(hg::create(hg::Type::Line, programState().ax, props));
  }
  // Both entries hold the same handles, so one undo or redo acts on the whole batch.
  Value undoEntry = Value::structure();
  undoEntry.setField("handles", hg::handlesValue(made));
  undoEntry.setField("tip", Value("UNDOsubdivision"));
  undoEntry.setField("action", Value("delete"));
  Value redoEntry = Value::structure();
  redoEntry.setField("handles", hg::handlesValue(made));
  redoEntry.setField("tip", Value("REDOsubdivision"));
  redoEntry.setField("action", Value("copy"));
  redoEntry.setField("userdata", layer);
  redoEntry.setField("visible", Value("on"));
  std::vector<std::pair<Value, Value>> pairs;
  pairs.emplace_back(std::move(undoEntry), std::move(redoEntry));
  recordUndo(std::move(pairs));
  return made;
}

}  // namespace calvian::properties
