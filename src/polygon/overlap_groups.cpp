#include "polygon/overlap_groups.h"

#include <algorithm>
#include <set>

namespace calvian::polygon {

std::vector<std::vector<OverlapPair>> overlapGroups(std::vector<OverlapPair> rows) {
  std::vector<std::vector<OverlapPair>> groups;
  if (rows.empty()) return groups;
  std::set<std::size_t> seeds{rows.front()[0]};
  std::vector<OverlapPair> group;
  // Moves the rows whose `column` entry is in `keys` from `rows` into `group`.
  auto take = [&](const std::set<std::size_t>& keys, int column) {
    std::vector<OverlapPair> taken, rest;
    for (const OverlapPair& r : rows) (keys.count(r[column]) ? taken : rest).push_back(r);
    rows = std::move(rest);
    group.insert(group.end(), taken.begin(), taken.end());
    return taken;
  };
  auto close = [&] {
    if (rows.empty()) return;
    seeds = {rows.front()[0]};
    groups.push_back(std::move(group));
    group.clear();
  };
  while (!rows.empty()) {
    const std::vector<OverlapPair> byFirst = take(seeds, 0);
    if (byFirst.empty()) {
      close();
    } else {
      std::set<std::size_t> seconds;
      for (const OverlapPair& r : byFirst) seconds.insert(r[1]);
      const std::vector<OverlapPair> bySecond = take(seconds, 1);
      if (bySecond.empty()) {
        close();
      } else {
        seeds.clear();
        for (const OverlapPair& r : bySecond) seeds.insert(r[0]);
      }
    }
    if (rows.empty()) groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace calvian::polygon
