#include "platform/numeric/contour_stream.h"

#include <algorithm>
#include <cmath>

#include "platform/value/error.h"

namespace calvian::num {

namespace {

// Crossing of an edge from a to b at fraction t; the end itself when t is 1, so a level equal
// to a node value passes exactly through the node.
inline double along(double a, double b, double t) {
  return t == 1 ? b : a + t * (b - a);
}

}  // namespace

ContourStream::ContourStream(std::span<const double> x, std::span<const double> levels)
    : x_(x.begin(), x.end()) {
  for (double level : levels) {
    if (std::isnan(level)) continue;
    if (std::find(levels_.begin(), levels_.end(), level) == levels_.end()) {
      levels_.push_back(level);
    }
  }
  std::stable_sort(levels_.begin(), levels_.end());
  outFirst_.resize(levels_.size());
  outSecond_.resize(levels_.size());
}

void ContourStream::addRow(double y, std::span<const double> z) {
  if (z.size() != x_.size()) {
    throw Error("contourc: a row has " + std::to_string(z.size()) + " values for " +
                std::to_string(x_.size()) + " columns");
  }
  below_.swap(above_);
  above_.assign(z.begin(), z.end());
  yBelow_ = yAbove_;
  yAbove_ = y;
  ++rows_;
  if (rows_ >= 2 && x_.size() >= 2 && !levels_.empty()) {
    processCellRow();
    retireDeadEnds();
  }
}

void ContourStream::processCellRow() {
  const std::size_t nx = x_.size();
  const std::uint64_t r = rows_ - 2;  // cell row between grid rows r and r + 1
  for (std::size_t c = 0; c + 1 < nx; ++c) {
    // Corners counter-clockwise from the lower left.
    const double z[4] = {below_[c], below_[c + 1], above_[c + 1], above_[c]};
    if (!std::isfinite(z[0]) || !std::isfinite(z[1]) || !std::isfinite(z[2]) ||
        !std::isfinite(z[3])) {
      continue;
    }
    const double zmin = std::min({z[0], z[1], z[2], z[3]});
    const double zmax = std::max({z[0], z[1], z[2], z[3]});
    auto first = std::upper_bound(levels_.begin(), levels_.end(), zmin);
    for (auto it = first; it != levels_.end() && *it <= zmax; ++it) {
      const double level = *it;
      const int li = static_cast<int>(it - levels_.begin());
      // Edge k runs from corner k to corner k + 1; each crossing is computed from the edge's
      // own canonical direction so both cells sharing it get the same bits.
      auto crossing = [&](int k) -> Point {
        switch (k) {
          case 0: {
            const double t = (level - z[0]) / (z[1] - z[0]);
            return {2 * (r * nx + c), along(x_[c], x_[c + 1], t), yBelow_};
          }
          case 1: {
            const double t = (level - z[1]) / (z[2] - z[1]);
            return {2 * (r * nx + c + 1) + 1, x_[c + 1], along(yBelow_, yAbove_, t)};
          }
          case 2: {
            const double t = (level - z[3]) / (z[2] - z[3]);
            return {2 * ((r + 1) * nx + c), along(x_[c], x_[c + 1], t), yAbove_};
          }
          default: {
            const double t = (level - z[0]) / (z[3] - z[0]);
            return {2 * (r * nx + c) + 1, x_[c], along(yBelow_, yAbove_, t)};
          }
        }
      };
      bool up[4];
      for (int k = 0; k < 4; ++k) up[k] = z[k] >= level;
      // A line leaves the cell's "above" part where the boundary goes from above to below
      // (exits) and enters where it goes from below to above.
      int exits[2], entries[2], ne = 0, nn = 0;
      for (int k = 0; k < 4; ++k) {
        const bool a = up[k], b = up[(k + 1) % 4];
        if (a && !b) exits[ne++] = k;
        if (!a && b) entries[nn++] = k;
      }
      if (ne == 1) {
        addSegment(li, crossing(exits[0]), crossing(entries[0]));
      } else if (ne == 2) {
        // Saddle: the mean of the corners says whether the above corners connect.
        const bool centreUp = (z[0] + z[1] + z[2] + z[3]) / 4 >= level;
        for (int s = 0; s < 2; ++s) {
          const int want = centreUp ? (exits[s] + 1) % 4 : (exits[s] + 3) % 4;
          addSegment(li, crossing(exits[s]), crossing(want));
        }
      }
    }
  }
}

void ContourStream::addSegment(int level, const Point& from, const Point& to) {
  const std::uint64_t ka = key(from.key, level), kb = key(to.key, level);
  auto take = [](std::unordered_map<std::uint64_t, int>& map, std::uint64_t k) {
    const auto it = map.find(k);
    if (it == map.end()) return -1;
    const int id = it->second;
    map.erase(it);
    return id;
  };
  const int tail = take(byEnd_, ka);    // a line ending where this segment starts
  const int head = take(byStart_, kb);  // a line starting where this segment ends
  if (tail >= 0 && head >= 0) {
    if (tail == head) {  // the segment closes a ring
      lines_[tail].x.push_back(to.x);
      lines_[tail].y.push_back(to.y);
      emit(tail, true);
    } else {
      joinLines(tail, head);
    }
    return;
  }
  if (tail >= 0) {
    Line& a = lines_[tail];
    a.x.push_back(to.x);
    a.y.push_back(to.y);
    a.endKey = kb;
    byEnd_[kb] = tail;
    return;
  }
  if (head >= 0) {
    Line& b = lines_[head];
    b.x.push_front(from.x);
    b.y.push_front(from.y);
    b.startKey = ka;
    byStart_[ka] = head;
    return;
  }
  startLine(level, from, to, ka, kb);
}

void ContourStream::joinLines(int tail, int head) {
  // The shorter line is copied onto the longer one.
  Line& a = lines_[tail];
  Line& b = lines_[head];
  if (a.x.size() >= b.x.size()) {
    a.x.insert(a.x.end(), b.x.begin(), b.x.end());
    a.y.insert(a.y.end(), b.y.begin(), b.y.end());
    a.endKey = b.endKey;
    a.endLive = b.endLive;
    if (a.endLive) byEnd_[a.endKey] = tail;
    b = Line{};
    freeLines_.push_back(head);
  } else {
    b.x.insert(b.x.begin(), a.x.begin(), a.x.end());
    b.y.insert(b.y.begin(), a.y.begin(), a.y.end());
    b.startKey = a.startKey;
    b.startLive = a.startLive;
    if (b.startLive) byStart_[b.startKey] = head;
    a = Line{};
    freeLines_.push_back(tail);
  }
}

void ContourStream::startLine(int level, const Point& from, const Point& to, std::uint64_t ka,
                              std::uint64_t kb) {
  int id;
  if (!freeLines_.empty()) {
    id = freeLines_.back();
    freeLines_.pop_back();
  } else {
    id = static_cast<int>(lines_.size());
    lines_.emplace_back();
    listed_.push_back(0);
  }
  Line& line = lines_[id];
  line = Line{};
  line.x = {from.x, to.x};
  line.y = {from.y, to.y};
  line.startKey = ka;
  line.endKey = kb;
  line.level = level;
  byStart_[ka] = id;
  byEnd_[kb] = id;
  if (!listed_[id]) {  // a recycled id may still be listed from its previous line
    activeLines_.push_back(id);
    listed_[id] = 1;
  }
}

void ContourStream::emit(int id, bool closed) {
  Line& line = lines_[id];
  if (!closed) {
    if (line.startLive) byStart_.erase(line.startKey);
    if (line.endLive) byEnd_.erase(line.endKey);
  }
  auto& first = outFirst_[line.level];
  auto& second = outSecond_[line.level];
  first.push_back(levels_[line.level]);
  second.push_back(static_cast<double>(line.x.size()));
  first.insert(first.end(), line.x.begin(), line.x.end());
  second.insert(second.end(), line.y.begin(), line.y.end());
  line = Line{};
  freeLines_.push_back(id);
}

// After a cell row only the crossings on its top edges can still be extended; a line whose two
// ends lie elsewhere is finished.
void ContourStream::retireDeadEnds() {
  const std::uint64_t nx = x_.size();
  const std::uint64_t topRow = rows_ - 1;
  const std::uint64_t nLevels = levels_.size();
  auto live = [&](std::uint64_t k) {
    const std::uint64_t edge = k / nLevels;
    return edge % 2 == 0 && (edge / 2) / nx == topRow;
  };
  std::size_t kept = 0;
  for (int id : activeLines_) {
    Line& line = lines_[id];
    if (line.x.empty()) {  // merged into another line or already emitted
      listed_[id] = 0;
      continue;
    }
    if (line.startLive && !live(line.startKey)) {
      byStart_.erase(line.startKey);
      line.startLive = false;
    }
    if (line.endLive && !live(line.endKey)) {
      byEnd_.erase(line.endKey);
      line.endLive = false;
    }
    if (!line.startLive && !line.endLive) {
      emit(id, false);
      listed_[id] = 0;
    } else {
      activeLines_[kept++] = id;
    }
  }
  activeLines_.resize(kept);
}

ContourMatrix ContourStream::finish() {
  for (int id : activeLines_) {
    if (!lines_[id].x.empty()) emit(id, false);
  }
  activeLines_.clear();
  byStart_.clear();
  byEnd_.clear();
  ContourMatrix out;
  std::size_t total = 0;
  for (const auto& level : outFirst_) total += level.size();
  out.first.reserve(total);
  out.second.reserve(total);
  for (std::size_t l = 0; l < levels_.size(); ++l) {
    out.first.insert(out.first.end(), outFirst_[l].begin(), outFirst_[l].end());
    out.second.insert(out.second.end(), outSecond_[l].begin(), outSecond_[l].end());
    std::vector<double>().swap(outFirst_[l]);
    std::vector<double>().swap(outSecond_[l]);
  }
  return out;
}

}  // namespace calvian::num
