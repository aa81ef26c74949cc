#include "calc/profile_stations.h"

#include <cmath>
#include <string>

#include "platform/value/error.h"
#include "platform/value/text_number.h"

namespace calvian::calc {

ProfileStations profileStations(std::span<const double> x, std::span<const double> y, double step,
                                double most) {
  if (x.size() != y.size()) throw Error("the trace's x and y differ in length");
  if (x.empty()) throw Error("the trace has no vertices");
  for (std::size_t k = 0; k < x.size(); ++k)
    if (!std::isfinite(x[k]) || !std::isfinite(y[k]))
      throw Error("vertex " + std::to_string(k + 1) + " of the trace is not a finite point");
  if (!(step > 0) || !std::isfinite(step))
    throw Error("the profile step " + val::num2str(step) + " is not a positive number");

  std::vector<double> along(x.size(), 0.0);
  for (std::size_t k = 1; k < x.size(); ++k)
    along[k] = along[k - 1] + std::hypot(x[k] - x[k - 1], y[k] - y[k - 1]);
  const double length = along.back();
  const double regular = std::floor(length / step) + 1;
  if (!(regular + double(x.size()) <= most))
    throw Error("the profile step " + val::num2str(step) + " gives more than " +
                val::num2str(most) + " stations along a trace of length " + val::num2str(length));

  ProfileStations st;
  const auto add = [&st](double s, double px, double py) {
    if (!st.s.empty() && s <= st.s.back()) return;  // a vertex that a station already took
    st.s.push_back(s);
    st.x.push_back(px);
    st.y.push_back(py);
  };
  std::size_t segment = 0;  // the segment from vertex `segment` to the next
  for (double k = 0;; ++k) {
    const double s = k * step;
    // The vertices up to this distance come first; a vertex at it takes the station's place.
    while (segment < x.size() && along[segment] <= s) {
      add(along[segment], x[segment], y[segment]);
      ++segment;
    }
    if (s > length) break;
    if (segment == 0 || segment >= x.size()) continue;
    const std::size_t a = segment - 1, b = segment;
    const double t = (s - along[a]) / (along[b] - along[a]);
    add(s, x[a] + t * (x[b] - x[a]), y[a] + t * (y[b] - y[a]));
  }
  return st;
}

}  // namespace calvian::calc
