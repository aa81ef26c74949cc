#include "polygon/cleandata.h"

#include <cmath>
#include <cstddef>

#include "polygon/tolerances.h"
#include "polygon/uniqueerr.h"

namespace calvian::polygon {
namespace {

constexpr double kErr = kCoarseTol;

// Slopes of two edges count as equal when they differ by at most the tolerance or their
// difference is not a number (two vertical edges running the same way, or a zero-length edge).
bool sameSlope(double a, double b) {
  const double d = std::fabs(b - a);
  return d <= kErr || std::isnan(d);
}

// Working copies kept from call to call on each thread, so that cleaning the many small rings
// of the boolean operations does not go to the heap for them every time.
struct Scratch {
  Contour c, v;
  std::vector<double> m;

  // Lets go of buffers a large ring has left behind.
  void trim() {
    constexpr std::size_t kKeepAtMost = 1 << 12;
    if (c.x.capacity() > kKeepAtMost || v.x.capacity() > kKeepAtMost) *this = {};
  }
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

Contour cleaned(const Contour& in, Scratch& work) {
  Contour& c = work.c;
  c.x.assign(in.x.begin(), in.x.end());
  c.y.assign(in.y.begin(), in.y.end());
  mergeWithinTolerance(c.x, kErr);
  mergeWithinTolerance(c.y, kErr);

  // An open ring is closed before its edges are looked at, so that the closing edge takes part
  // in the straight-run tests like every other edge.
  if (!isClosed(c)) appendVertex(c, c.x.front(), c.y.front());

  // Of every run of repeated vertices the last one stays.
  Contour& v = work.v;
  v.x.clear();
  v.y.clear();
  for (std::size_t k = 0; k < c.size(); ++k) {
    const bool repeated = k + 1 < c.size() && std::fabs(c.x[k + 1] - c.x[k]) <= kErr &&
                          std::fabs(c.y[k + 1] - c.y[k]) <= kErr;
    if (!repeated) appendVertex(v, c.x[k], c.y[k]);
  }
  const std::size_t n = v.size();
  if (n < 2) return {};  // every vertex on one point: no edge, no area

  std::vector<double>& m = work.m;
  m.resize(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) m[k] = (v.y[k + 1] - v.y[k]) / (v.x[k + 1] - v.x[k]);

  // When the last and the first edge run on in a straight line, the ring is started at the first
  // corner instead, so that the former start vertex can go like any other straight-run vertex.
  if (sameSlope(m.front(), m.back())) {
    std::size_t s = 0;
    while (s < m.size() && !(std::fabs(m[s] - m[0]) > kErr)) ++s;
    if (s == m.size()) return {};
    Contour r;
    appendRange(r, v, s, n);
    appendRange(r, v, 1, s + 1);
    std::vector<double> mr(m.begin() + static_cast<std::ptrdiff_t>(s), m.end());
    mr.insert(mr.end(), m.begin(), m.begin() + static_cast<std::ptrdiff_t>(s));
    v = std::move(r);
    m = std::move(mr);
  }

  Contour out;
  out.x.reserve(v.size() + 1);
  out.y.reserve(v.size() + 1);
  for (std::size_t k = 0; k < v.size(); ++k) {
    const bool straight = k >= 1 && k < m.size() && sameSlope(m[k - 1], m[k]);
    if (!straight) appendVertex(out, v.x[k], v.y[k]);
  }
  if (!out.empty() && !isClosed(out)) appendVertex(out, out.x.front(), out.y.front());
  // Two vertices left (merged values can leave a ring that goes out and back): on one line.
  if (out.size() < 4) return {};
  return out;
}

}  // namespace

Contour cleandata(const Contour& in) {
  if (in.x.empty() && in.y.empty()) return in;
  Scratch& work = scratch();
  Contour out = cleaned(in, work);
  work.trim();
  return out;
}

}  // namespace calvian::polygon
