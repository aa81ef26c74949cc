#include "app/job_relink.h"

#include <algorithm>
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
  struct Candidate {
    double x, y, z;
    hg::Handle h;
  };
  std::list<Candidate> candidates;
  for (hg::Handle h : hg::findobj(axes, hg::Query().type(hg::Type::Line))) {
    if (!hg::isVisible(h)) continue;
    const auto z = hg::zdataOf(h);
    const auto x = hg::xdataOf(h);
    const auto y = hg::ydataOf(h);
    if (z.size() != 1 || x.empty() || y.empty()) continue;
    candidates.push_back({x[0], y[0], z[0], h});
  }
  std::vector<hg::Handle> owners;
  for (const auto& row : rows) {
    auto it = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) {
      return c.x == row[0] && c.y == row[1] && c.z == row[2];
    });
    if (it == candidates.end()) return {};
    owners.push_back(it->h);
    candidates.erase(it);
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
