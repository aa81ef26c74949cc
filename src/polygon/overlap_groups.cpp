#include "polygon/overlap_groups.h"

#include <algorithm>

namespace calvian::polygon {
namespace {

// The pairs by the item they name in one list: for every item, the positions of its pairs.
std::vector<std::vector<std::size_t>> positionsByItem(const std::vector<OverlapPair>& rows,
                                                      int column) {
  std::size_t count = 0;
  for (const OverlapPair& r : rows) count = std::max(count, r[column] + 1);
  std::vector<std::vector<std::size_t>> by(count);
  for (std::size_t p = 0; p < rows.size(); ++p) by[rows[p][column]].push_back(p);
  return by;
}

}  // namespace

std::vector<std::vector<OverlapPair>> overlapGroups(std::vector<OverlapPair> rows) {
  std::vector<std::vector<OverlapPair>> groups;
  if (rows.empty()) return groups;
  std::vector<std::vector<std::size_t>> byItem[2] = {positionsByItem(rows, 0),
                                                     positionsByItem(rows, 1)};
  std::vector<bool> taken(rows.size(), false);
  std::size_t left = rows.size(), firstLeft = 0;
  std::vector<OverlapPair> group;

  // Moves the pairs not yet taken whose `column` entry is among `items` into the group, in the
  // order of the list, and returns the entries of the other column of the pairs moved. Every
  // pair of an item goes at once, so an item's positions are not needed again.
  auto take = [&](const std::vector<std::size_t>& items, int column) {
    std::vector<std::size_t> positions;
    for (std::size_t item : items) {
      for (std::size_t p : byItem[column][item]) {
        if (!taken[p]) positions.push_back(p);
      }
      byItem[column][item].clear();
    }
    std::sort(positions.begin(), positions.end());
    std::vector<std::size_t> reached;
    for (std::size_t p : positions) {
      taken[p] = true;
      group.push_back(rows[p]);
      reached.push_back(rows[p][1 - column]);
    }
    left -= positions.size();
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    return reached;
  };
  // A group closes when a search finds nothing; the next one starts from the first pair left.
  auto seedFromFirstLeft = [&] {
    while (taken[firstLeft]) ++firstLeft;
    return std::vector<std::size_t>{rows[firstLeft][0]};
  };

  std::vector<std::size_t> seeds{rows.front()[0]};
  while (left > 0) {
    const std::vector<std::size_t> seconds = take(seeds, 0);
    const std::vector<std::size_t> firsts =
        seconds.empty() ? std::vector<std::size_t>{} : take(seconds, 1);
    if (firsts.empty()) {
      if (left > 0) {
        seeds = seedFromFirstLeft();
        groups.push_back(std::move(group));
        group.clear();
      }
    } else {
      seeds = firsts;
    }
  }
  groups.push_back(std::move(group));
  return groups;
}

}  // namespace calvian::polygon
