#pragma once

#include <span>
#include <vector>

namespace calvian::calc {

// The stations of a profile: distance along the trace from its start and plan position.
struct ProfileStations {
  std::vector<double> s, x, y;
};

// Stations every `step` along the trace (0, step, 2·step, …), every trace vertex and the end,
// ascending and distinct. A station at a vertex has the vertex's coordinates exactly; the
// others lie on their segment. Throws calvian::Error for a trace without vertices or with a
// non-finite vertex, a step that is not a positive number, and more than `most` stations.
ProfileStations profileStations(std::span<const double> x, std::span<const double> y, double step,
                                double most = 1e6);

}  // namespace calvian::calc
