/*
 * Lets renderers of one surface share a single copy of its grid and the scene built on it.
 * surfaceData finds the entry for the handle, compares its copy with the object's present data
 * and, if they differ, makes a new copy and its box. The list holds weak pointers, so renderers
 * own the data; one strong pointer keeps the latest alive between renderers. A mutex guards the
 * list and that pointer.
 */
#include "platform/render/surface_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <span>
#include <vector>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/color_mapping.h"

namespace calvian::render {

namespace prop = hg::prop;

namespace {

// Comparing bits lets a NaN match itself, which == would not. 0 and -0 differ, which costs only a
// new copy.
bool sameBits(const std::vector<double>& kept, std::span<const double> now) {
  return kept.size() == now.size() &&
         (now.empty() || std::memcmp(kept.data(), now.data(), now.size() * sizeof(double)) == 0);
}

// The colour data the grid takes: all of it when it covers the nodes, none otherwise.
std::span<const double> colourData(const val::Value& cd, std::size_t nodes, bool truecolor) {
  // A 3 by 4 grid needs 12 numbers, or 36 in true colour.
  if (!cd.isNumeric() || cd.numel() < nodes * (truecolor ? 3 : 1)) return {};
  return cd.numbers();
}

// Columns need no test of their own: equal rows and equally many z values imply them.
bool sameGrid(const SurfaceGrid& g, hg::Handle h, bool scaled) {
  const hg::StoredValue z = hg::valueRef(h, prop::ZData);
  const hg::StoredValue cd = hg::valueRef(h, prop::CData);
  const std::size_t rows = z->rows();
  if (g.rows != static_cast<int>(rows) || g.scaled != scaled || g.truecolor != isTruecolor(cd))
    return false;
  return sameBits(g.z, z->numbers()) && sameBits(g.x, hg::xdataOf(h)) &&
         sameBits(g.y, hg::ydataOf(h)) && sameBits(g.c, colourData(cd, g.nodes(), g.truecolor));
}

void copyGrid(SurfaceGrid& g, hg::Handle h, bool scaled) {
  const hg::StoredValue z = hg::valueRef(h, prop::ZData);
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
  g.rows = static_cast<int>(z->rows());
  // Needs a non-empty ZData, since the row count is a divisor.
  g.cols = static_cast<int>(z->numel()) / g.rows;
  g.x.assign(x.begin(), x.end());
  g.y.assign(y.begin(), y.end());
  // In a grid of one row, nodes and columns are equally many; x is then read as one value per
  // column.
  g.xPerNode = x.size() == g.nodes() && x.size() != static_cast<std::size_t>(g.cols);
  g.yPerNode = y.size() == g.nodes() && y.size() != static_cast<std::size_t>(g.rows);
  const auto zs = z->numbers();
  g.z.assign(zs.begin(), zs.end());
  const hg::StoredValue cd = hg::valueRef(h, prop::CData);
  g.truecolor = isTruecolor(cd);
  g.scaled = scaled;
  const auto cs = colourData(cd, g.nodes(), g.truecolor);
  g.c.assign(cs.begin(), cs.end());
}

void findBox(SurfaceData& d) {
  const SurfaceGrid& g = d.grid;
  double b[6] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  for (int c = 0; c < g.cols; ++c) {
    for (int r = 0; r < g.rows; ++r) {
      const double xv = g.xAt(r, c), yv = g.yAt(r, c), zv = g.z[r + c * std::size_t(g.rows)];
      // One test covers three values, as a NaN or infinity in any of them makes the sum
      // non-finite.
      if (!std::isfinite(xv + yv + zv)) continue;
      b[0] = std::min(b[0], xv), b[1] = std::max(b[1], xv);
      b[2] = std::min(b[2], yv), b[3] = std::max(b[3], yv);
      b[4] = std::min(b[4], zv), b[5] = std::max(b[5], zv);
    }
  }
  // With no finite node the limits stay inverted, HUGE_VAL above -HUGE_VAL, and this is false.
  d.hasData = b[0] <= b[1];
  std::copy(b, b + 6, d.box);
}

struct Cache {
  std::mutex lock;
  std::vector<std::pair<hg::Handle, std::weak_ptr<SurfaceData>>> shared;
  hg::Handle lastHandle = hg::kRoot;
  std::shared_ptr<SurfaceData> last;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

std::shared_ptr<SurfaceData> surfaceData(hg::Handle h, bool scaled) {
  Cache& c = cache();
  const std::lock_guard<std::mutex> hold(c.lock);
  // Comes before the purge, so that an entry kept alive only by this pointer goes in the same
  // call.
  if (c.last && !hg::ishandle(c.lastHandle)) c.last.reset();
  std::erase_if(c.shared, [](const auto& e) { return e.second.expired(); });
  auto entry =
      std::find_if(c.shared.begin(), c.shared.end(), [&](const auto& e) { return e.first == h; });
  std::shared_ptr<SurfaceData> data;
  // Gives null if the last renderer let go after the purge, and new data are then made.
  if (entry != c.shared.end()) data = entry->second.lock();
  if (!data || !sameGrid(data->grid, h, scaled)) {
    // A fresh object, never an update in place: renderers still holding the old data keep a grid
    // that matches its scene.
    data = std::make_shared<SurfaceData>();
    copyGrid(data->grid, h, scaled);
    findBox(*data);
    if (entry != c.shared.end())
      entry->second = data;
    else
      c.shared.emplace_back(h, data);
  }
  c.last = data;
  c.lastHandle = h;
  return data;
}

}  // namespace calvian::render
