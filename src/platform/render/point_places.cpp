/*
 * Builds the segments that say where each member's coordinates are read, and keeps their number
 * small. A Run takes members one at a time and lengthens its last segment while rows and members
 * advance in step. append then renumbers the run, marks its blanks, joins its segments to the
 * group's and takes over the arrays they read. Once segments are too many for the members they
 * cover, copyAll moves all coordinates into the own lists, and appendSegment copies whatever comes
 * later.
 */
#include "platform/render/point_places.h"

#include <array>
#include <cmath>
#include <cstring>

namespace calvian::render {

namespace {

// A height the own lists need not keep: 0 with no sign (what a member without one reads).
bool plainZero(double z) {
  // Negative zero equals 0 in a comparison, so its sign is asked for separately; it is stored like
  // any other height.
  return z == 0 && !std::signbit(z);
}

}  // namespace

void PointPlaces::Run::add(const hg::ShownValues& reader, const hg::PointWatch* watch, double x,
                           double y, double z, bool height) {
  const std::uint32_t m = next_++;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) blank_.push_back(m);
  if (z != 0) heights_ = true;
  const hg::PointInTable at = watch ? reader.pointInTable() : hg::PointInTable();
  // A member with its own height needs a height column to be read in place; where the table offers
  // none, all three coordinates are copied.
  if (!at || (height && !at.z)) {
    addOwn(m, x, y, z);
    return;
  }
  const double* zs = height ? at.z : nullptr;
  if (!segments_.empty()) {
    const Segment& last = segments_.back();
    // The segment goes on when row and member have advanced equally: after a segment starting at
    // member 10, row 200, member 13 must lie at row 203. The sum is made in size_t, wider than the
    // stored 32 bits on 64-bit platforms.
    if (last.x == at.x && last.y == at.y && last.z == zs &&
        std::size_t{last.row} + (m - last.member) == at.row)
      return;
  }
  // Arrays are kept again only when the columns differ from those kept last, so many broken
  // segments over one table hold them once.
  if (kept_.empty() || at.x != keptX_ || at.y != keptY_ || zs != keptZ_) {
    kept_.push_back(reader.keepPoint(*watch));
    keptX_ = at.x, keptY_ = at.y, keptZ_ = zs;
  }
  segments_.push_back({m, at.row, at.x, at.y, zs});
}

// A gone member need not split a table segment: with member 0 at row 5 and member 1 gone, member 2
// at row 7 still continues it.
void PointPlaces::Run::addGone() {
  const std::uint32_t m = next_++;
  blank_.push_back(m);
  // A run of a table takes it as its next row, never read; the own lists keep a place for it.
  if (segments_.empty() || !segments_.back().x) addOwn(m, 0.0, 0.0, 0.0);
}

void PointPlaces::Run::addOwn(std::uint32_t m, double x, double y, double z) {
  const auto at = static_cast<std::uint32_t>(x_.size());
  x_.push_back(x);
  y_.push_back(y);
  // Heights are stored from the first one that is not +0; after that each own member adds one, so
  // z_ stays as long as x_.
  if (!z_.empty() || !plainZero(z)) {
    z_.resize(at, 0.0);  // the members before it lie at 0
    z_.push_back(z);
  }
  if (!segments_.empty()) {
    const Segment& last = segments_.back();
    // Own places can follow on while members do not: if table members came in between, the last
    // segment is the table's and a new one is started.
    if (!last.x && last.row + (m - last.member) == at) return;
  }
  segments_.push_back({m, at});
}

void PointPlaces::append(Run& run) {
  // The shift may wrap, and the additions wrap back: a run numbered from 100 joining a group of 40
  // gets 2^32 - 60, which takes 100 to 40.
  if (const auto shift = static_cast<std::uint32_t>(size() - run.first_); shift != 0) {
    for (Segment& s : run.segments_) s.member += shift;
    for (std::uint32_t& m : run.blank_) m += shift;
    run.first_ += shift;
    run.next_ += shift;
  }
  // size() is the length of blank_, so this is what makes the group grow. It comes before the
  // segments are joined because appendSegment reads the blanks of the new members.
  blank_.resize(run.next_, false);
  for (std::uint32_t m : run.blank_) blank_[m] = true;
  heights_ = heights_ || run.heights_;
  const double* zs = run.z_.empty() ? nullptr : run.z_.data();
  for (std::size_t k = 0; k < run.segments_.size(); ++k) {
    const Segment& s = run.segments_[k];
    const std::uint32_t end =
        k + 1 < run.segments_.size() ? run.segments_[k + 1].member : run.next_;
    appendSegment(s, end, run.x_.data(), run.y_.data(), zs);
  }
  // A group of copies needs no arrays kept: appendSegment has read the columns above, while the
  // run still held them.
  if (!copied_)
    for (hg::KeptArrays& arrays : run.kept_)
      if (kept_.empty() || kept_.back() != arrays) kept_.push_back(std::move(arrays));
  // Runs of rows too short to save anything give way to copies of the numbers.
  if (!copied_ && segments_.size() > 64 && segments_.size() * 4 > size()) copyAll();
}

void PointPlaces::appendSegment(const Segment& s, std::uint32_t end, const double* xs,
                                const double* ys, const double* zs) {
  if (s.x && !copied_) {
    if (segments_.empty()) {
      segments_.push_back(s);
      return;
    }
    const Segment& last = segments_.back();
    // A segment that carries on exactly where the group's last one ends adds nothing, so
    // consecutive runs over one table can join into one.
    if (last.x != s.x || last.y != s.y || last.z != s.z ||
        std::size_t{last.row} + (s.member - last.member) != s.row)
      segments_.push_back(s);
    return;
  }
  // Copied: from the own lists given, or from the table (a member that draws nothing may have
  // no row there: it keeps zeros).
  if (s.x) xs = s.x, ys = s.y, zs = s.z;
  const auto at = static_cast<std::uint32_t>(x_.size());
  const std::size_t n = end - s.member;
  x_.resize(at + n);
  y_.resize(at + n);
  // Looks for a height worth storing first, so that z_ stays empty while all the own heights are
  // +0.
  bool heights = false;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t r = s.row + k;
    const bool read = !s.x || !blank_[s.member + k];
    x_[at + k] = read ? xs[r] : 0.0;
    y_[at + k] = read ? ys[r] : 0.0;
    if (zs && read && !plainZero(zs[r])) heights = true;
  }
  if (heights || !z_.empty()) {
    // The zeros fill in for earlier members without stored heights and for blank members, which
    // the loop below skips.
    z_.resize(at + n, 0.0);
    if (zs)
      for (std::size_t k = 0; k < n; ++k)
        if (!s.x || !blank_[s.member + k]) z_[at + k] = zs[s.row + k];
  }
  if (!segments_.empty()) {
    const Segment& last = segments_.back();
    if (!last.x && last.row + (s.member - last.member) == at) return;
  }
  segments_.push_back({s.member, at});
}

// Reached with more than 64 segments averaging under four members: 65 segments over 200 members
// are copied, over 400 they stay. The old lists are moved out first because appendSegment writes
// to the members while reading them.
void PointPlaces::copyAll() {
  const std::vector<Segment> segments = std::move(segments_);
  const std::vector<double> xs = std::move(x_), ys = std::move(y_), zs = std::move(z_);
  segments_ = {}, x_ = {}, y_ = {}, z_ = {};
  // Set before the loop, since it makes appendSegment copy table rows instead of adding their
  // segments again.
  copied_ = true;
  x_.reserve(size());
  y_.reserve(size());
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const std::uint32_t end =
        k + 1 < segments.size() ? segments[k + 1].member : static_cast<std::uint32_t>(size());
    appendSegment(segments[k], end, xs.data(), ys.data(), zs.empty() ? nullptr : zs.data());
  }
  // Dropped only now: the table columns were read up to the last segment.
  kept_ = {};
}

// Finds the first segment starting after m and steps back one: with starts 0, 10 and 25, member 10
// gives segment 1. Needs m below size(), in a group whose first segment starts at member 0.
std::size_t PointPlaces::segmentOf(std::size_t m) const {
  const auto it = std::upper_bound(segments_.begin(), segments_.end(), m,
                                   [](std::size_t k, const Segment& s) { return k < s.member; });
  return static_cast<std::size_t>(it - segments_.begin()) - 1;
}

bool PointPlaces::sameAs(const PointPlaces& other) const {
  // Equal blanks mean that both walks below visit the same members, which keeps k within mine.
  if (size() != other.size() || blank_ != other.blank_ || heights_ != other.heights_) return false;
  std::vector<std::array<double, 3>> mine;
  forEach(
      0, size(),
      [&](std::size_t, double x, double y, double z) {
        mine.push_back({x, y, z});
      },
      [](std::size_t) {});
  std::size_t k = 0;
  bool same = true;
  other.forEach(
      0, size(),
      [&](std::size_t, double x, double y, double z) {
        const std::array<double, 3> theirs{x, y, z};
        // Compares bytes, so 0 and -0 differ and equal NaN patterns would match, unlike with ==.
        same = same && std::memcmp(mine[k++].data(), theirs.data(), sizeof theirs) == 0;
      },
      [](std::size_t) {});
  return same;
}

}  // namespace calvian::render
