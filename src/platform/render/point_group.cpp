#include "platform/render/point_group.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/numeric/parallel_for.h"
#include "platform/render/marker_sprites.h"
#include "platform/render/thin_line_raster.h"

namespace calvian::render {

namespace prop = hg::prop;

namespace {

// The properties a member's look is made of: a line's look, then whether it is clipped.
constexpr auto kLookProps = [] {
  std::array<hg::PropId, std::size(LineLook::kProps) + 1> ids{};
  std::copy(std::begin(LineLook::kProps), std::end(LineLook::kProps), ids.begin());
  ids.back() = prop::Clipping;
  return ids;
}();
constexpr std::size_t kLookCount = std::size(kLookProps);

// Looks beyond this many in one paint are painted without leaving out covered markers.
constexpr std::size_t kCoveredLooks = 32;

// One bit per pixel of a rectangle: which pixels already hold a later marker of one look.
class PixelMask {
 public:
  PixelMask(const QRect& r)
      : r_(r), bits_((static_cast<std::size_t>(r.width()) * r.height() + 63) / 64) {}
  // Marks the pixel of p; false when it was marked already. Pixels outside are never marked.
  bool mark(QPointF p) {
    const int x = static_cast<int>(std::floor(p.x())) - r_.left();
    const int y = static_cast<int>(std::floor(p.y())) - r_.top();
    if (x < 0 || y < 0 || x >= r_.width() || y >= r_.height()) return true;
    const std::size_t i = static_cast<std::size_t>(y) * r_.width() + x;
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    if (bits_[i >> 6] & bit) return false;
    bits_[i >> 6] |= bit;
    return true;
  }

 private:
  QRect r_;
  std::vector<std::uint64_t> bits_;
};

// Where a point at x, y, z lands in `frame`, and in a 3-D view its depth.
QPointF deviceAt(const AxesFrame& frame, double x, double y, double z, double* depth = nullptr) {
  if (frame.isFlat()) return frame.map(x, y, z);
  const DepthRaster::Point p = frame.projector().point(x, y, z);
  if (depth) *depth = p.depth;
  return QPointF(p.x, p.y);
}

}  // namespace

bool PointGroup::fits(hg::Handle h) {
  bool fit = false;
  hg::ShownValues reader(readIds());
  const hg::Handle one[] = {h};
  hg::forEachObject(one, [&](const hg::ShownObject& o) {
    fit = o.type() == hg::Type::Line && fits(o, reader.read(o));
  });
  return fit;
}

std::vector<hg::PropId> PointGroup::readIds() {
  std::vector<hg::PropId> ids = {prop::XData, prop::YData, prop::ZData};
  ids.insert(ids.end(), std::begin(kLookProps), std::end(kLookProps));
  return ids;
}

bool PointGroup::fits(const hg::ShownObject& o, std::span<const val::Value* const> read) {
  return o.type() == hg::Type::Line && hg::ShownValues::numbers(*read[0]).size() == 1 &&
         hg::ShownValues::numbers(*read[1]).size() == 1 && o.visible() && !o.selected();
}

bool PointGroup::isLook(hg::PropId id) {
  return std::find(std::begin(kLookProps), std::end(kLookProps), id) != std::end(kLookProps);
}

namespace {

// The look of a member from the values of kLookProps.
template <class Look>
Look lookFrom(std::span<const val::Value* const> values) {
  return {std::make_shared<const LineLook>(LineLook::of(values.first(std::size(LineLook::kProps)))),
          values[kLookCount - 1]->str() == "on"};
}

// The index of `look` among `looks`, where it is put when it is new; 0 once an index cannot
// hold more.
template <class Look>
std::uint16_t placeLook(Look look, std::vector<Look>& looks) {
  for (std::size_t i = 0; i < looks.size(); ++i)
    if (*looks[i].line == *look.line && looks[i].clipped == look.clipped)
      return static_cast<std::uint16_t>(i);
  if (looks.size() > std::numeric_limits<std::uint16_t>::max()) return 0;
  looks.push_back(std::move(look));
  return static_cast<std::uint16_t>(looks.size() - 1);
}

}  // namespace

std::uint16_t PointGroup::LookReader::lookOf(std::span<const val::Value* const> values,
                                             std::vector<Look>& looks) {
  static_assert(kLookCount == std::tuple_size_v<decltype(last)>);
  bool same = hasLast && !looks.empty();
  for (std::size_t k = 0; k < kLookCount && same; ++k)
    same = values[k] == last[k] || *values[k] == *last[k];
  std::copy_n(values.begin(), kLookCount, last.begin());
  hasLast = true;
  if (same) return lastLook;
  return lastLook = placeLook(lookFrom<Look>(values), looks);
}

std::optional<std::vector<std::vector<std::uint16_t>>> PointGroup::placeLooks(
    std::span<LookRun* const> runs) {
  // A run whose looks filled an index: the indices are found in one walk instead.
  for (const LookRun* run : runs)
    if (run->looks.size() > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
  std::vector<std::vector<std::uint16_t>> global(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    global[r].reserve(runs[r]->looks.size());
    for (Look& look : runs[r]->looks) global[r].push_back(placeLook(std::move(look), looks_));
  }
  return global;
}

bool PointGroup::joinLooks(std::vector<LookRun>& runs, std::size_t chunk, std::size_t first) {
  std::vector<LookRun*> each(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) each[r] = &runs[r];
  const auto placed = placeLooks(each);
  if (!placed) return false;
  const std::vector<std::vector<std::uint16_t>>& global = *placed;
  // Runs whose members keep the indices they were given need no new ones.
  std::vector<char> moved(runs.size(), 0);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t k = 0; k < global[r].size(); ++k)
      if (global[r][k] != k) moved[r] = 1;
    if (!runs[r].skipped.empty()) moved[r] = 1;
  }
  num::parallelFor(runs.size(), [&](std::size_t r) {
    if (!moved[r]) return;
    const std::size_t from = first + r * chunk, to = std::min(look_.size(), from + chunk);
    auto skip = runs[r].skipped.begin();
    for (std::size_t m = from; m < to; ++m) {
      if (skip != runs[r].skipped.end() && *skip == m) {
        look_[m] = 0;
        ++skip;
      } else {
        look_[m] = global[r][look_[m]];
      }
    }
  });
  return true;
}

void PointGroup::looksChanged() {
  looksStale_ = true;
  for (auto& [m, item] : own_) item.reset();
}

void PointGroup::settleLooks(std::size_t chunk) {
  if (!looksStale_) return;
  looksStale_ = false;
  looks_.clear();
  lookReader_ = {};
  // Members that left keep an index the group never paints with; a member deleted reads none.
  // The members' looks are read in runs, each walking its members' handles in order.
  const std::vector<hg::PropId> ids(std::begin(kLookProps), std::end(kLookProps));
  const std::size_t n = size(), runCount = (n + chunk - 1) / chunk;
  std::vector<LookRun> runs(runCount);
  num::parallelFor(runCount, [&](std::size_t r) {
    // The run is kept here while it is read and put in its place when done: neighbouring runs'
    // readers and lists would otherwise share cache lines that their cores keep writing.
    LookRun run;
    const std::uint32_t from = static_cast<std::uint32_t>(r * chunk);
    const auto to = static_cast<std::uint32_t>(std::min(n, (r + 1) * chunk));
    std::vector<hg::Handle> members(to - from);
    for (std::uint32_t m = from; m < to; ++m) members[m - from] = handle(m);
    hg::ShownValues reader(ids);
    std::uint32_t m = from;
    hg::forEachObject(members, [&](const hg::ShownObject& o) {
      for (; members[m - from] != o.handle(); ++m) run.skipped.push_back(m);  // deleted
      if (left_[m]) {
        run.skipped.push_back(m);
      } else {
        look_[m] = run.reader.lookOf(reader.read(o), run.looks);
      }
      ++m;
    });
    for (; m < to; ++m) run.skipped.push_back(m);
    runs[r] = std::move(run);
  });
  if (!joinLooks(runs, chunk, 0)) {
    looks_.clear();
    std::vector<hg::Handle> members(n);
    for (std::uint32_t m = 0; m < n; ++m) members[m] = handle(m);
    std::fill(look_.begin(), look_.end(), std::uint16_t{0});
    hg::ShownValues reader(ids);
    std::uint32_t m = 0;
    hg::forEachObject(members, [&](const hg::ShownObject& o) {
      while (members[m] != o.handle()) ++m;  // past the deleted ones
      if (!left_[m]) look_[m] = lookReader_.lookOf(reader.read(o), looks_);
      ++m;
    });
  }
  lookReader_ = {};  // the values it holds went with the readers
  if (looks_.empty()) looks_.push_back({std::make_shared<const LineLook>(), true});
}

void PointGroup::reserve(std::size_t n) {
  places_.reserve(n);
  look_.reserve(n);
  left_.reserve(n);
}

void PointGroup::add(hg::Handle h) {
  hg::ShownValues reader(readIds());
  const hg::Handle one[] = {h};
  hg::forEachObject(one, [&](const hg::ShownObject& o) { add(o, reader); });
  lookReader_.hasLast = false;  // the values it holds went with the reader
}

void PointGroup::noteHandle(hg::Handle h, std::uint32_t m) {
  if (m > 0 && !(last_ < h)) ascending_ = false;
  last_ = h;
  if (!handles_.empty()) {
    handles_.push_back(h);
  } else if (handleRuns_.empty() ||
             handleRuns_.back().first + (m - handleRuns_.back().member) != h) {
    handleRuns_.push_back({h, m});
    // Runs that save nothing give way to the handles one by one.
    if (handleRuns_.size() > 64 && handleRuns_.size() * 4 > m) {
      std::vector<hg::Handle> each;
      each.reserve(std::max<std::size_t>(look_.capacity(), m + 1));
      for (std::uint32_t k = 0; k <= m; ++k) each.push_back(handle(k));
      handles_ = std::move(each);
      handleRuns_ = {};
    }
  }
}

void PointGroup::add(const hg::ShownObject& o, hg::ShownValues& reader) {
  const hg::Handle h = o.handle();
  const std::uint32_t m = size();
  noteHandle(h, m);
  const auto read = reader.read(o);
  const double x = hg::ShownValues::numbers(*read[0])[0], y = hg::ShownValues::numbers(*read[1])[0];
  const auto zs = hg::ShownValues::numbers(*read[2]);
  const double z = zs.size() == 1 ? zs[0] : 0.0;
  PointPlaces::Run run(m);
  run.add(reader, watch_, x, y, z, zs.size() == 1);
  places_.append(run);
  look_.push_back(lookReader_.lookOf(read.subspan(3), looks_));
  left_.push_back(false);
  // A member with a coordinate that is not finite draws nothing.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  box_[0] = std::min(box_[0], x), box_[1] = std::max(box_[1], x);
  box_[2] = std::min(box_[2], y), box_[3] = std::max(box_[3], y);
  box_[4] = std::min(box_[4], z), box_[5] = std::max(box_[5], z);
}

void PointGroup::addAll(std::span<const hg::Handle> members, std::size_t chunk) {
  const std::size_t n = members.size(), first = size();
  if (n == 0) return;
  reserve(first + n);
  for (std::size_t i = 0; i < n; ++i) noteHandle(members[i], static_cast<std::uint32_t>(first + i));
  // Every member's look is written once, by the run that reads it; the runs find where their
  // members' coordinates lie, joined in order afterwards.
  num::resizeReady(look_, first + n);
  left_.resize(first + n, false);
  const std::size_t runCount = (n + chunk - 1) / chunk;
  std::vector<LookRun> runs(runCount);
  std::vector<PointPlaces::Run> placeRuns(runCount);
  num::parallelFor(runCount, [&](std::size_t r) {
    // The run's looks and places are kept here while it is read and put in their places when
    // done, so that no two cores keep writing the same cache line.
    LookRun run;
    PointPlaces::Run place(static_cast<std::uint32_t>(first + r * chunk));
    const std::size_t from = r * chunk, to = std::min(n, from + chunk);
    const std::span<const hg::Handle> part = members.subspan(from, to - from);
    hg::ShownValues reader(readIds());
    std::size_t i = from;
    hg::forEachObject(part, [&](const hg::ShownObject& o) {
      for (; members[i] != o.handle(); ++i) {  // gone: draws nothing
        place.addGone();
        run.skipped.push_back(static_cast<std::uint32_t>(first + i));
      }
      // Only a line has a point's properties to read: any other object draws nothing here.
      if (o.type() != hg::Type::Line) {
        place.addGone();
        run.skipped.push_back(static_cast<std::uint32_t>(first + i++));
        return;
      }
      const std::span<const val::Value* const> read = reader.read(o);
      const double x = hg::ShownValues::numbers(*read[0])[0];
      const double y = hg::ShownValues::numbers(*read[1])[0];
      const auto zs = hg::ShownValues::numbers(*read[2]);
      const double z = zs.size() == 1 ? zs[0] : 0.0;
      place.add(reader, watch_, x, y, z, zs.size() == 1);
      look_[first + i] = run.reader.lookOf(read.subspan(3), run.looks);
      if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
        run.box[0] = std::min(run.box[0], x), run.box[1] = std::max(run.box[1], x);
        run.box[2] = std::min(run.box[2], y), run.box[3] = std::max(run.box[3], y);
        run.box[4] = std::min(run.box[4], z), run.box[5] = std::max(run.box[5], z);
      }
      ++i;
    });
    for (; i < to; ++i) {
      place.addGone();
      run.skipped.push_back(static_cast<std::uint32_t>(first + i));
    }
    runs[r] = std::move(run);
    placeRuns[r] = std::move(place);
  });
  for (PointPlaces::Run& place : placeRuns) places_.append(place);
  // The extent met in order: each end keeps the first of equal values, as one walk keeps it.
  for (const LookRun& run : runs) {
    for (int k = 0; k < 6; k += 2) {
      box_[k] = std::min(box_[k], run.box[k]);
      box_[k + 1] = std::max(box_[k + 1], run.box[k + 1]);
    }
  }
  if (!joinLooks(runs, chunk, first)) {
    lookReader_.hasLast = false;
    hg::ShownValues reader(readIds());
    std::size_t i = 0;
    hg::forEachObject(members, [&](const hg::ShownObject& o) {
      while (members[i] != o.handle()) look_[first + i++] = 0;
      look_[first + i++] =
          o.type() == hg::Type::Line ? lookReader_.lookOf(reader.read(o).subspan(3), looks_) : 0;
    });
  }
  lookReader_.hasLast = false;  // the values it holds went with the readers
}

bool PointGroup::sameAs(const PointGroup& other) const {
  if (size() != other.size() || ascending_ != other.ascending_ || !places_.sameAs(other.places_) ||
      look_ != other.look_ || left_ != other.left_ || looks_.size() != other.looks_.size() ||
      std::memcmp(box_, other.box_, sizeof box_) != 0)
    return false;
  for (std::uint32_t m = 0; m < size(); ++m)
    if (handle(m) != other.handle(m)) return false;
  for (std::size_t i = 0; i < looks_.size(); ++i)
    if (!(*looks_[i].line == *other.looks_[i].line) || looks_[i].clipped != other.looks_[i].clipped)
      return false;
  return true;
}

hg::Handle PointGroup::handle(std::uint32_t m) const {
  if (!handles_.empty()) return handles_[m];
  auto run = handleRuns_.begin();
  if (handleRuns_.size() > 1)
    run = std::upper_bound(handleRuns_.begin(), handleRuns_.end(), m,
                           [](std::uint32_t k, const HandleRun& r) { return k < r.member; }) -
          1;
  return run->first + (m - run->member);
}

std::int64_t PointGroup::find(hg::Handle h) const {
  if (ascending_ && !handles_.empty()) {
    const auto it = std::lower_bound(handles_.begin(), handles_.end(), h);
    return it != handles_.end() && *it == h ? it - handles_.begin() : -1;
  }
  if (ascending_) {
    // The last run starting at or below h, and h's place in it.
    const auto it = std::upper_bound(handleRuns_.begin(), handleRuns_.end(), h,
                                     [](hg::Handle v, const HandleRun& r) { return v < r.first; });
    if (it == handleRuns_.begin()) return -1;
    const HandleRun& run = *(it - 1);
    const std::uint32_t end = it == handleRuns_.end() ? size() : it->member;
    const double offset = h - run.first;
    if (!(offset >= 0 && offset < end - run.member) || offset != std::floor(offset)) return -1;
    const auto m = run.member + static_cast<std::uint32_t>(offset);
    return handle(m) == h ? static_cast<std::int64_t>(m) : -1;
  }
  if (sorted_.size() != size()) {
    sorted_.clear();
    for (std::uint32_t m = 0; m < size(); ++m) sorted_.emplace_back(handle(m), m);
    std::sort(sorted_.begin(), sorted_.end());
  }
  const auto it =
      std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(h, std::uint32_t{0}));
  return it != sorted_.end() && it->first == h ? static_cast<std::int64_t>(it->second) : -1;
}

void PointGroup::release(std::uint32_t m) {
  if (left_[m]) return;
  left_[m] = true;
  ++released_;
}

QRectF PointGroup::memberBounds(std::uint32_t m) const {
  if (!painted_ || m >= paintedMembers_) return {};
  QPointF p(NAN, NAN);
  places_.forEach(
      m, m + 1,
      [&](std::size_t, double x, double y, double z) { p = deviceAt(*painted_, x, y, z); },
      [](std::size_t) {});
  const LineLook& look = *looks_[look_[m]].line;
  if (!std::isfinite(p.x()) || !std::isfinite(p.y()) ||
      (!look.drawsLine() && look.marker == Marker::None))
    return {};
  const double r = look.reach(pixelsPerPoint_, false);
  return QRectF(p, p).adjusted(-r, -r, r, r);
}

QRectF PointGroup::bounds(const AxesFrame& frame) const {
  if (!(box_[0] <= box_[1])) return {};
  double r = 0;
  for (const Look& look : looks_)
    if (look.line->drawsLine() || look.line->marker != Marker::None)
      r = std::max(r, look.line->reach(frame.pixelsPerPoint(), false));
  if (r == 0) return {};
  return frame.mapBox(box_[0], box_[1], box_[2], box_[3], box_[4], box_[5]).adjusted(-r, -r, r, r);
}

void PointGroup::prepare(const AxesFrame& frame) {
  settleLooks();
  // Written only when they change: painting threads call this for the frame prepared.
  if (pixelsPerPoint_ != frame.pixelsPerPoint()) pixelsPerPoint_ = frame.pixelsPerPoint();
  if (paintedMembers_ != size()) paintedMembers_ = size();
  if (mappingKey_ && (mappingKey_ == frame.sharedKey() || *mappingKey_ == frame.key())) return;
  painted_.emplace(frame);
  mappingKey_ = frame.sharedKey();
}

void PointGroup::paint(PaintContext& ctx, std::uint32_t from, std::uint32_t to) {
  prepare(ctx.frame);
  const double ppp = ctx.frame.pixelsPerPoint();
  const QRectF plot(ctx.frame.plotClip());
  struct Drawn {
    MarkerStyle style;
    // Where its vertex must lie to be drawn: near the area, and in the plot box when clipped
    // (edges included).
    double left = 0, top = 0, right = -1, bottom = -1;
    const MarkerSprites::Sprite* sprite = nullptr;
    std::unique_ptr<PixelMask> covered;
  };
  std::vector<Drawn> drawn(looks_.size());
  int most = 0;
  for (std::size_t i = 0; i < looks_.size(); ++i) {
    Drawn& d = drawn[i];
    d.style = looks_[i].line->markerStyle(ppp, ctx.axesColor);
    if (!d.style.visible()) continue;
    const double reach = d.style.reach() + 1;
    const QRectF near = QRectF(ctx.area).adjusted(-reach, -reach, reach + 1, reach + 1);
    d.left = near.left(), d.top = near.top(), d.right = near.right(), d.bottom = near.bottom();
    if (looks_[i].clipped) {
      d.left = std::max(d.left, plot.left()), d.top = std::max(d.top, plot.top());
      d.right = std::min(d.right, plot.right()), d.bottom = std::min(d.bottom, plot.bottom());
    }
    if (ctx.sprites) d.sprite = ctx.sprites->spriteOf(d.style);
    if (d.sprite) most = std::max(most, d.sprite->offset + 3);
  }
  const bool widen = ctx.clip != ctx.area;
  if (widen) ctx.painter.setClipRect(ctx.area);
  const AxesFrame& frame = ctx.frame;
  const bool flat = frame.isFlat(), hidable = ctx.depth && !flat;
  // Where any look's vertex must lie to be drawn: most members of a large group painted in bands
  // lie in other bands, and are passed over before their looks are read.
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  for (const Drawn& d : drawn)
    if (d.style.visible())
      left = std::min(left, d.left), top = std::min(top, d.top), right = std::max(right, d.right),
      bottom = std::max(bottom, d.bottom);
  // Member m at x, y, z (0 in a flat view, which does not read it): where it lands, when it is
  // painted.
  auto shows = [&](std::uint32_t m, double x, double y, double z, QPointF& p) {
    double depth = 0;
    p = deviceAt(frame, x, y, z, &depth);
    // Written out: this runs for every member, and a NaN vertex fails it.
    if (!(p.y() >= top && p.y() <= bottom && p.x() >= left && p.x() <= right)) return false;
    const Drawn& d = drawn[look_[m]];
    if (!(p.x() >= d.left && p.x() <= d.right && p.y() >= d.top && p.y() <= d.bottom)) return false;
    if (!d.style.visible()) return false;
    return !(hidable && d.style.marker != Marker::None && ctx.hiddenInScene(p.x(), p.y(), depth));
  };
  const auto none = [](std::size_t) {};
  if (!ctx.sprites) {
    places_.forEach(
        from, to,
        [&](std::size_t m, double x, double y, double z) {
          QPointF p;
          if (shows(std::uint32_t(m), x, y, z, p))
            paintMarker(ctx.painter, drawn[look_[m]].style, p);
        },
        none, !flat);
  } else {
    // From the top down, a marker is kept unless a later one of its look took its pixel.
    const QRect maskArea = ctx.area.adjusted(-most, -most, most, most);
    std::vector<std::uint32_t> kept;
    places_.forEachBackward(
        from, to,
        [&](std::size_t m, double x, double y, double z) {
          QPointF p;
          if (!shows(std::uint32_t(m), x, y, z, p)) return;
          Drawn& d = drawn[look_[m]];
          if (d.sprite && look_[m] < kCoveredLooks) {
            if (!d.covered) d.covered = std::make_unique<PixelMask>(maskArea);
            if (!d.covered->mark(p)) return;
          }
          kept.push_back(std::uint32_t(m));
        },
        none, !flat);
    // Then painted in order, each mapped again where it lies.
    places_.forEachOf(
        kept.rbegin(), kept.rend(),
        [&](std::size_t m, double x, double y, double z) {
          const Drawn& d = drawn[look_[m]];
          const QPointF p = deviceAt(frame, x, y, z);
          if (!d.sprite) {
            paintMarker(ctx.painter, d.style, p);
          } else if (ctx.raster && d.sprite->solid) {
            stampSolid(*ctx.raster, *d.sprite, p, ctx.area);
          } else {
            ctx.painter.drawImage(QPoint(static_cast<int>(std::floor(p.x())) - d.sprite->offset,
                                         static_cast<int>(std::floor(p.y())) - d.sprite->offset),
                                  d.sprite->image);
          }
        },
        !flat);
  }
  if (widen) ctx.painter.setClipRect(ctx.clip);
}

PointRun::PointRun(PointGroup& group, std::uint32_t from, std::uint32_t to)
    : group_(group), from_(from), to_(to) {
  clipped_ = false;  // each marker is clipped by its vertex
}

bool PointRun::paintDepth(DepthPass& pass) {
  group_.prepare(pass.frame);
  return true;
}

}  // namespace calvian::render
