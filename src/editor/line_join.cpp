/*
 * Joins two lines at ends that lie close together in plan. joinLines compares the ends of one line
 * with those of the other and counts the ends left free: none sends both lines to ring, two send
 * them to walk, and no meeting pair or a single free end gives a result without vertices. Both
 * builders copy vertices through append, forwards or backwards, so the caller's lines stay
 * untouched.
 */
#include "editor/line_join.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace calvian::editor {
namespace {

constexpr int kLines = 2;

struct Pair {
  int I, J;
};

void append(LineVertices& out, const LineVertices& v, std::size_t from, std::size_t to,
            bool backwards) {
  for (std::size_t k = from; k < to; ++k) {
    // Backwards, k counts from the end of v: with 4 vertices, from 0 to 3 copies vertices 3, 2 and
    // 1 and leaves out vertex 0.
    const std::size_t i = backwards ? v.size() - 1 - k : k;
    out.x.push_back(v.x[i]);
    out.y.push_back(v.y[i]);
    out.z.push_back(v.z[i]);
  }
}

// Line (0 or 1) and whether the end is the line's last vertex, for end number e (1..4).
std::pair<int, bool> lineAndEnd(int e) {
  return {(e - 1) % kLines, e > kLines};
}

// The ring rule: the junctions are found by exact equality of x, tried in a fixed order.
Joined ring(const LineVertices& a, const LineVertices& b) {
  Joined j{Joined::Kind::Joined, {}};
  const std::size_t na = a.size(), nb = b.size();
  if (a.x.back() == b.x.front()) {
    append(j.line, a, 0, na, false);
    append(j.line, b, 1, nb, false);
  } else if (a.x.back() == b.x.back()) {
    append(j.line, a, 0, na, false);
    append(j.line, b, 1, nb, true);
  } else if (a.x.front() == b.x.front()) {
    // The first vertex of a is left out of the reversed copy because b supplies the junction next.
    append(j.line, a, 0, na - 1, true);
    append(j.line, b, 0, nb, false);
  } else if (a.x.front() == b.x.back()) {
    append(j.line, b, 0, nb, false);
    append(j.line, a, 1, na, false);
  } else {
    j.kind = Joined::Kind::EndsDisagree;
  }
  return j;
}

// Of every run of consecutive vertices equal in x, y and z only the last remains.
LineVertices withoutRepeats(const LineVertices& v) {
  LineVertices out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const bool next =
        i + 1 < v.size() && v.x[i] == v.x[i + 1] && v.y[i] == v.y[i + 1] && v.z[i] == v.z[i + 1];
    if (next) continue;
    out.x.push_back(v.x[i]);
    out.y.push_back(v.y[i]);
    out.z.push_back(v.z[i]);
  }
  return out;
}

// The open chain from the lower free end through the meeting pair.
LineVertices walk(const std::array<const LineVertices*, 2>& lines, const std::vector<Pair>& pairs,
                  int start) {
  LineVertices out;
  int current = start;
  for (int visited = 0; visited < kLines && current != 0; ++visited) {
    const auto [line, last] = lineAndEnd(current);
    const LineVertices& v = *lines[line];
    append(out, v, 0, v.size(), last);
    // The far end of the same line is kLines away in the numbering, so a line entered at end 1 is
    // left at end 3. If a's last vertex meets b's first, the pair is {2, 3}: 3 is found as J and
    // the walk goes on at end 2.
    const int other = last ? current - kLines : current + kLines;
    int next = 0;
    for (const Pair& p : pairs)
      if (p.I == other) {
        next = p.J;
        break;
      }
    if (next == 0)
      for (const Pair& p : pairs)
        if (p.J == other) {
          next = p.I;
          break;
        }
    current = next;
  }
  return withoutRepeats(out);
}

}  // namespace

Joined joinLines(const LineVertices& aIn, const LineVertices& bIn, double tol) {
  const LineVertices a = withHeights(aIn), b = withHeights(bIn);
  const std::array<const LineVertices*, 2> lines{&a, &b};
  std::array<std::array<double, 2>, 2 * kLines> ends;
  for (int e = 1; e <= 2 * kLines; ++e) {
    const auto [line, last] = lineAndEnd(e);
    const LineVertices& v = *lines[line];
    const std::size_t i = last ? v.size() - 1 : 0;
    ends[e - 1] = {v.x[i], v.y[i]};
  }
  std::vector<Pair> pairs;
  std::array<bool, 2 * kLines> met{};
  for (int I = 1; I <= 2 * kLines; ++I)
    for (int J = I + 1; J <= 2 * kLines; ++J) {
      if (lineAndEnd(I).first == lineAndEnd(J).first) continue;
      const double d = std::hypot(ends[J - 1][0] - ends[I - 1][0], ends[J - 1][1] - ends[I - 1][1]);
      // The negated test also passes over a NaN distance. Being strict, it finds no meeting at all
      // for a tol of 0, even between coinciding ends.
      if (!(d < tol)) continue;
      pairs.push_back({I, J});
      met[I - 1] = met[J - 1] = true;
    }
  if (pairs.empty()) return {Joined::Kind::NoCommonEnds, {}};
  std::vector<int> free;
  for (int e = 1; e <= 2 * kLines; ++e)
    if (!met[e - 1]) free.push_back(e);
  if (free.empty()) return ring(a, b);
  if (free.size() == 1) return {Joined::Kind::OneFreeEnd, {}};
  // A pair marks one end on each line, so exactly two ends are free here, again one on each line.
  return {Joined::Kind::Joined, walk(lines, pairs, free.front())};
}

}  // namespace calvian::editor
