#include "app/job_relink.h"

#include <algorithm>
#include <cstdint>
#include <list>

#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"

namespace calvian {
namespace {

bool sameNumbers(const val::Value& v, std::span<const double> data) {
  if (!v.isNumeric() || v.numel() != data.size()) return false;
  for (std::size_t i = 0; i < data.size(); ++i)
    if (v.number(i) != data[i]) return false;
  return true;
}

}  // namespace

std::vector<hg::Handle> relinkSelection(hg::Handle axes,
                                        const std::vector<std::array<double, 4>>& rows) {
  // The candidates and the rows each sorted by place, in search order and in row order within a
  // place: the rows of a place take its candidates in turn, as a search of the list of
  // candidates for each row would give them, for a selection of a million points in any order.
  // Coordinates compare as numbers (0 equals -0; NaN equals nothing).
  struct Place {
    double x, y, z;
    std::uint32_t order;  // search order of a candidate, row number of a row
  };
  auto before = [](const Place& a, const Place& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    if (a.z != b.z) return a.z < b.z;
    return a.order < b.order;
  };
  auto samePlace = [](const Place& a, const Place& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  };
  auto isNumber = [](double v) { return v == v; };
  std::vector<Place> candidates;
  std::vector<hg::Handle> handles;
  for (hg::Handle h : hg::findobj(axes, hg::Query().type(hg::Type::Line))) {
    if (!hg::isVisible(h)) continue;
    const auto z = hg::zdataOf(h);
    const auto x = hg::xdataOf(h);
    const auto y = hg::ydataOf(h);
    if (z.size() != 1 || x.empty() || y.empty()) continue;
    if (!isNumber(x[0]) || !isNumber(y[0]) || !isNumber(z[0])) continue;  // matches no row
    candidates.push_back({x[0], y[0], z[0], static_cast<std::uint32_t>(handles.size())});
    handles.push_back(h);
  }
  std::vector<Place> wanted;
  wanted.reserve(rows.size());
  for (const auto& row : rows) {
    if (!isNumber(row[0]) || !isNumber(row[1]) || !isNumber(row[2])) return {};
    wanted.push_back({row[0], row[1], row[2], static_cast<std::uint32_t>(wanted.size())});
  }
  std::sort(candidates.begin(), candidates.end(), before);
  std::sort(wanted.begin(), wanted.end(), before);
  std::vector<hg::Handle> owners(rows.size());
  std::size_t c = 0;
  for (std::size_t w = 0; w < wanted.size(); ++w) {
    if (w > 0 && samePlace(wanted[w], wanted[w - 1])) {
      ++c;  // the next candidate of the same place
    } else {
      while (c < candidates.size() &&
             before(candidates[c], {wanted[w].x, wanted[w].y, wanted[w].z, 0}))
        ++c;
    }
    if (c == candidates.size() || !samePlace(candidates[c], wanted[w])) return {};
    owners[wanted[w].order] = handles[candidates[c].order];
  }
  return owners;
}

void relinkRectangles(hg::Handle figure) {
  std::list<hg::Handle> waiting;
  for (hg::Handle r : hg::findall(figure, hg::Query().type(hg::Type::Rectangle))) {
    const val::Value& ud = hg::userDataOf(r);
    if (ud.isStruct() && ud.numel() == 1 && ud.hasField("xdata") && ud.hasField("ydata"))
      waiting.push_back(r);
  }
  if (waiting.empty()) return;
  for (hg::Handle line : hg::findall(figure, hg::Query().type(hg::Type::Line))) {
    if (waiting.empty()) return;
    const auto x = hg::xdataOf(line);
    const auto y = hg::ydataOf(line);
    auto it = std::find_if(waiting.begin(), waiting.end(), [&](hg::Handle r) {
      const val::Value& ud = hg::userDataOf(r);
      return sameNumbers(ud.field("xdata"), x) && sameNumbers(ud.field("ydata"), y);
    });
    if (it == waiting.end()) continue;
    hg::set(*it, hg::prop::UserData, val::Value(line));
    waiting.erase(it);
  }
}

}  // namespace calvian
