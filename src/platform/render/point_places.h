#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/find_objects.h"

namespace calvian::render {

// Where the coordinates of a point group's members lie. Points made together keep theirs in
// columns of their store's table: members that are rows one after another of one table are kept
// as one run read where the table holds them, the arrays read kept alive meanwhile, and cost
// nothing each. A point its store writes afterwards, in place or in a copy of its block, leaves
// the group (the drawing is told of it): the rows beside it still hold what they held. Other
// members (values of their own, a height their set shares) keep a copy in the group's own lists, in
// runs as well. A member gone when read, or with a coordinate that is not finite, draws nothing: a
// bit of its own says so.
class PointPlaces {
  // A run of members whose rows follow each other: in a table's columns, or in the own lists.
  struct Segment {
    std::uint32_t member;       // the first
    std::uint32_t row;          // its row in the table, or its place in the own lists
    const double* x = nullptr;  // the table's columns; nullptr: the own lists
    const double* y = nullptr;
    const double* z = nullptr;  // of a table: nullptr when its members have no heights
  };

 public:
  // Members read one after another from member `first` on, by one walk (one run of a parallel
  // read); joined to the group's in order by append.
  class Run {
   public:
    explicit Run(std::uint32_t first = 0) : first_(first), next_(first) {}
    // Appends a member read at x, y, z by `reader`, whose properties 0, 1 and 2 are its
    // coordinates; `height`: the member has a height of its own (else z is 0). With `watch`, told
    // of every point written, a member that lies in its store's table is read there; without,
    // its coordinates are copied.
    void add(const hg::ShownValues& reader, const hg::PointWatch* watch, double x, double y,
             double z, bool height);
    // Appends a member gone when read.
    void addGone();

   private:
    friend class PointPlaces;
    std::uint32_t first_;
    std::uint32_t next_;  // the member added next
    std::vector<Segment> segments_;
    std::vector<hg::KeptArrays> kept_;  // the arrays its segments read
    const double *keptX_ = nullptr, *keptY_ = nullptr, *keptZ_ = nullptr;  // the last kept
    std::vector<double> x_, y_, z_;  // z_ empty while every height kept is +0
    std::vector<std::uint32_t> blank_;
    bool heights_ = false;
    void addOwn(std::uint32_t m, double x, double y, double z);
  };

  void reserve(std::size_t n) { blank_.reserve(n); }
  // Joins the members of a run as the group's next members, taking its arrays: a run read before
  // the members before it were counted is numbered again from the group's next member.
  void append(Run& run);
  std::size_t size() const { return blank_.size(); }
  // How many members the own lists keep coordinates for; the others are read in their tables.
  std::size_t copies() const { return x_.size(); }

  // Calls drawn(m, x, y, z) for each member m of [from, to) that draws, blank(m) for the others,
  // in order; z is 0 while no member read has a height other than 0, and without `heights`.
  template <class Drawn, class Blank>
  void forEach(std::size_t from, std::size_t to, Drawn&& drawn, Blank&& blank,
               bool heights = true) const;
  // The same calls, last member first.
  template <class Drawn, class Blank>
  void forEachBackward(std::size_t from, std::size_t to, Drawn&& drawn, Blank&& blank,
                       bool heights = true) const;
  // Calls drawn(m, x, y, z) for each member m of [first, last), members that draw in increasing
  // order.
  template <class It, class Drawn>
  void forEachOf(It first, It last, Drawn&& drawn, bool heights = true) const;

  // Whether both hold the same members, drawing at the same coordinates (bit for bit).
  bool sameAs(const PointPlaces& other) const;

 private:
  std::vector<Segment> segments_;
  std::vector<hg::KeptArrays> kept_;  // the arrays segments_ read
  std::vector<double> x_, y_, z_;     // own lists; z_ empty while all are +0
  std::vector<bool> blank_;
  bool heights_ = false;  // a member read has a height other than 0
  // Every member's coordinates are in the own lists: runs of rows were too short to save any.
  bool copied_ = false;

  // Appends segment s of members [s.member, end), rows of a table or of the own lists xs, ys, zs
  // (zs nullptr while all are +0), to the group's: own rows are copied, and so are a table's
  // once the group keeps copies only.
  void appendSegment(const Segment& s, std::uint32_t end, const double* xs, const double* ys,
                     const double* zs);
  void copyAll();
  std::size_t segmentOf(std::size_t m) const;
  // The end of segment s's members.
  std::size_t segmentEnd(std::size_t s) const {
    return s + 1 < segments_.size() ? segments_[s + 1].member : size();
  }
  // Where the coordinates of segment s's members lie: member m at row m + shift of x, y and z
  // (in modular arithmetic: rows may start below members); z nullptr while all are +0.
  struct Columns {
    const double *x, *y, *z;
    std::size_t shift;
    // Calls drawn(m, x, y, z) with the coordinates of member m.
    template <class Drawn>
    void at(std::size_t m, Drawn& drawn) const {
      const std::size_t r = m + shift;
      drawn(m, x[r], y[r], z ? z[r] : 0.0);
    }
  };
  Columns columnsOf(const Segment& seg, bool heights) const {
    return {seg.x ? seg.x : x_.data(), seg.x ? seg.y : y_.data(),
            !heights || !heights_ ? nullptr
            : seg.x               ? seg.z
            : z_.empty()          ? nullptr
                                  : z_.data(),
            std::size_t{seg.row} - seg.member};
  }
  // Member m, whose coordinates lie where `c` says: blank(m) when it draws nothing.
  template <class Drawn, class Blank>
  void visit(std::size_t m, const Columns& c, Drawn& drawn, Blank& blank) const {
    if (blank_[m]) {
      blank(m);
    } else {
      c.at(m, drawn);
    }
  }
};

template <class Drawn, class Blank>
void PointPlaces::forEach(std::size_t from, std::size_t to, Drawn&& drawn, Blank&& blank,
                          bool heights) const {
  if (from >= to) return;
  for (std::size_t s = segmentOf(from), m = from; m < to; ++s) {
    const Columns c = columnsOf(segments_[s], heights);
    for (const std::size_t end = std::min(to, segmentEnd(s)); m < end; ++m)
      visit(m, c, drawn, blank);
  }
}

template <class Drawn, class Blank>
void PointPlaces::forEachBackward(std::size_t from, std::size_t to, Drawn&& drawn, Blank&& blank,
                                  bool heights) const {
  if (from >= to) return;
  for (std::size_t s = segmentOf(to - 1), m = to; m > from; --s) {
    const Columns c = columnsOf(segments_[s], heights);
    for (const std::size_t begin = std::max<std::size_t>(from, segments_[s].member); m > begin;)
      visit(--m, c, drawn, blank);
  }
}

template <class It, class Drawn>
void PointPlaces::forEachOf(It first, It last, Drawn&& drawn, bool heights) const {
  if (first == last) return;
  std::size_t s = segmentOf(*first), end = segmentEnd(s);
  Columns c = columnsOf(segments_[s], heights);
  for (; first != last; ++first) {
    const std::size_t m = *first;
    if (m >= end) {
      while (m >= segmentEnd(s)) ++s;
      end = segmentEnd(s);
      c = columnsOf(segments_[s], heights);
    }
    c.at(m, drawn);
  }
}

}  // namespace calvian::render
