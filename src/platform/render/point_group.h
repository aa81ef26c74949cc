#pragma once

#include <QPointF>
#include <QRectF>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/graphics/find_objects.h"
#include "platform/graphics/prop_id.h"
#include "platform/render/drawn_item.h"
#include "platform/render/line_item.h"
#include "platform/render/point_places.h"

namespace calvian::render {

// The one-vertex lines (survey points) that follow each other in an axes' paint order, drawn as
// one: their looks are read once, their coordinates read where their store's table holds them
// (or copied once when it does not), and their markers are painted in one pass in paint order. On
// raster targets a marker is left out when a later one of the same look lands on the same pixel, as
// that one covers it exactly. A member that changes leaves the group and is drawn by an item of its
// own from then on; many members whose look changed at once stay and the looks are read again
// before the next paint.
class PointGroup {
 public:
  // A group that reads the coordinates of its members where their store's table holds them,
  // told of every point written there by `watch`; with none, it copies them.
  explicit PointGroup(const hg::PointWatch* watch = nullptr) : watch_(watch) {}

  // Whether id is one of the properties a member's look is made of.
  static bool isLook(hg::PropId id);
  // Whether the group can draw h: a visible, unselected line of one vertex.
  static bool fits(hg::Handle h);
  // What a group reads of each member, in the order of a reader made with these ids: its
  // coordinates, then the properties of its look.
  static std::vector<hg::PropId> readIds();
  // fits() for a line read in place, with the values of readIds() read for it.
  static bool fits(const hg::ShownObject& o, std::span<const val::Value* const> read);

  // Makes room for n members in all.
  void reserve(std::size_t n);
  // Appends h (which fits) as the last member.
  void add(hg::Handle h);
  // Appends o (which fits), read by `reader` (made with readIds()).
  void add(const hg::ShownObject& o, hg::ShownValues& reader);
  // Appends live objects that all fit, in their order: the group add() of each in turn makes.
  // A long list is read in runs of `chunk` members on several cores.
  static constexpr std::size_t kReadChunk = std::size_t{1} << 14;
  void addAll(std::span<const hg::Handle> members, std::size_t chunk = kReadChunk);
  // Runs of at least this many points next to each other are drawn as one group.
  static constexpr std::size_t kGroupLeast = 32;
  // Reads each of `objects` (an axes' children, oldest first) once, in runs of `chunk` read on
  // several cores, and hands them on in their order: each run of at least kGroupLeast objects
  // the group can draw, with none between them but `passed` ones, to group() as the group
  // addAll() makes of them; every other object, gone ones too, to one(), the `passed` ones
  // left out. Returns whether an object read is coloured by its data. The groups are told of
  // the points written by `watch` (see the constructor).
  static bool gather(std::span<const hg::Handle> objects, std::span<const hg::Handle> passed,
                     const std::function<void(std::unique_ptr<PointGroup>)>& group,
                     const std::function<void(hg::Handle)>& one, std::size_t chunk = kReadChunk,
                     const hg::PointWatch* watch = nullptr);
  std::uint32_t size() const { return static_cast<std::uint32_t>(look_.size()); }
  hg::Handle handle(std::uint32_t m) const;
  // How many members' coordinates the group keeps copies of; it reads the others' coordinates
  // where their store's table holds them.
  std::size_t copies() const { return places_.copies(); }
  // The member holding h, or -1.
  std::int64_t find(hg::Handle h) const;

  // Whether the group still draws member m.
  bool draws(std::uint32_t m) const { return !left_[m]; }
  // Takes member m out of the group: its own item (ownItem) draws it from now on.
  void release(std::uint32_t m);
  std::size_t releasedCount() const { return released_; }
  // The looks of the members changed: they are read again before the group is next measured or
  // painted, and the members' own items are made again.
  void looksChanged();
  // Reads the looks again when they changed (before painting, on the painting thread), in runs
  // of `chunk` members on several cores for a large group.
  void settleLooks(std::size_t chunk = kReadChunk);
  std::unique_ptr<DrawnItem>& ownItem(std::uint32_t m) { return own_[m]; }

  // The device box member m covered in the last frame painted; empty before any.
  QRectF memberBounds(std::uint32_t m) const;
  // The device box of every member in a frame.
  QRectF bounds(const AxesFrame& frame) const;

  // Whether the two groups hold the same members with the same coordinates, looks and extent.
  bool sameAs(const PointGroup& other) const;

  // Paints members [from, to), all drawn by the group, in a flat view or over a 3-D scene. Each
  // member is mapped where its coordinates lie as it is painted: the group keeps no device
  // vertices, which would cost as much again as the coordinates of a survey of millions.
  void paint(PaintContext& ctx, std::uint32_t from, std::uint32_t to);
  // Readies the group for painting in `frame`: its looks read again if they changed, and the
  // frame noted as the one the members' boxes are measured in. Painting threads then only read
  // the group.
  void prepare(const AxesFrame& frame);

 private:
  struct Look {
    std::shared_ptr<const LineLook> line;
    bool clipped = true;
  };
  // The members' handles: objects made together have handles one apart, so they are kept as
  // runs of such handles, or one by one once they do not come so.
  struct HandleRun {
    hg::Handle first;
    std::uint32_t member;  // the run's first member
  };
  const hg::PointWatch* watch_;
  std::vector<HandleRun> handleRuns_;
  std::vector<hg::Handle> handles_;  // used instead of handleRuns_ once it is not shorter
  hg::Handle last_ = hg::kRoot;
  bool ascending_ = true;  // handles in ascending order (as creation order gives them)
  PointPlaces places_;     // the members' coordinates
  std::vector<std::uint16_t> look_;
  std::vector<Look> looks_;
  std::vector<bool> left_;
  std::size_t released_ = 0;
  std::unordered_map<std::uint32_t, std::unique_ptr<DrawnItem>> own_;
  double box_[6] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};

  // Finds the looks of members met one after another among `looks`, which it extends: a member
  // whose values are the same objects as those of the member before, or equal, takes its look
  // without reading it again (the values read before must still be valid).
  struct LookReader {
    std::array<const val::Value*, 8> last{};
    bool hasLast = false;
    std::uint16_t lastLook = 0;
    std::uint16_t lookOf(std::span<const val::Value* const> values, std::vector<Look>& looks);
  };
  LookReader lookReader_;
  bool looksStale_ = false;
  mutable std::vector<std::pair<hg::Handle, std::uint32_t>> sorted_;  // when not ascending

  // The frame last prepared for, with its mapping's key, and how many members there were then:
  // the later ones were not painted in it.
  std::optional<AxesFrame> painted_;
  std::shared_ptr<const std::vector<double>> mappingKey_;
  std::uint32_t paintedMembers_ = 0;
  double pixelsPerPoint_ = 0;  // of the frame last painted

  // Notes the handle of member m, the next one.
  void noteHandle(hg::Handle h, std::uint32_t m);
  // The members of one run of a parallel read: the looks met in it, in the order first met (the
  // members hold their indices among these until the runs are joined), and the extent of the
  // coordinates read.
  struct LookRun {
    std::vector<Look> looks;
    LookReader reader;
    std::vector<std::uint32_t> skipped;  // members given no look: left the group, or deleted
    double box[6] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  };
  // The indices among the group's looks of the looks each run met, which it puts there: the
  // looks first met in earlier runs first, as one walk over all members gives them. None, with
  // nothing changed, when a run met more looks than an index holds.
  std::optional<std::vector<std::vector<std::uint16_t>>> placeLooks(std::span<LookRun* const> runs);
  // Gives the members of each run (of `chunk` members from member `first` on) the indices of
  // their looks among the group's, as placeLooks() finds them; false, with nothing changed,
  // when a run met more looks than an index holds.
  bool joinLooks(std::vector<LookRun>& runs, std::size_t chunk, std::size_t first);
  // What gather() reads (point_group_gather.cpp): the points of one run of objects between
  // others, and the whole of one run of objects.
  struct Piece;
  struct ReadRun;
  // The group of the points of `pieces` (`members` of them in all, whose looks' indices among
  // their piece's are at their objects' places in lookAt), in their order.
  static std::unique_ptr<PointGroup> ofPieces(const hg::PointWatch* watch,
                                              std::span<const hg::Handle> objects,
                                              std::span<const hg::Handle> passed,
                                              std::span<Piece* const> pieces, std::size_t members,
                                              std::span<const std::uint16_t> lookAt);
};

// A run of a group's members as one item of a frame: what the axes' painter culls and paints.
class PointRun : public DrawnItem {
 public:
  PointRun(PointGroup& group, std::uint32_t from, std::uint32_t to);
  QRectF bounds(const AxesFrame& frame) override {
    group_.settleLooks();
    return group_.bounds(frame);
  }
  void paint(PaintContext& ctx) override { group_.paint(ctx, from_, to_); }
  bool paintDepth(DepthPass& pass) override;
  void paintOverDepth(PaintContext& ctx) override { group_.paint(ctx, from_, to_); }
  std::size_t prepareForBands(const AxesFrame& frame) override {
    group_.prepare(frame);
    return to_ - from_;
  }

 private:
  PointGroup& group_;
  std::uint32_t from_, to_;
};

}  // namespace calvian::render
