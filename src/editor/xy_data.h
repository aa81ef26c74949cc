#pragma once

#include <vector>

namespace calvian::editor {

// A list of points held as two parallel vectors, the form of a drawn line's XData and YData.
// NaN entries break a line into pieces where a function says so.
struct XYData {
  std::vector<double> x;
  std::vector<double> y;

  std::size_t size() const { return x.size(); }
  bool empty() const { return x.empty(); }
  friend bool operator==(const XYData&, const XYData&) = default;
};

}  // namespace calvian::editor
