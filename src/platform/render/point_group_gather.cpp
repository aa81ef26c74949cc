#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/find_objects.h"
#include "platform/numeric/parallel_for.h"
#include "platform/render/drawn_item.h"
#include "platform/render/point_group.h"

// An axes' children gathered for its paint order: every child read once, the points the group
// can draw taken as they are read, in runs on several cores.
namespace calvian::render {

// The points one core read that follow each other with no object between them but passed ones:
// their looks, coordinates and extent as a run of a group's members.
struct PointGroup::Piece {
  std::size_t begin = 0, end = 0;  // the places of its first point and past its last
  std::size_t members = 0;
  std::size_t passed = 0;  // passed objects met while it was read: some may lie among its points
  LookRun looks;
  PointPlaces::Run places;
};

// What one core read of a run of objects: its pieces of points and the places of the other
// objects between them, in order.
struct PointGroup::ReadRun {
  std::vector<Piece> pieces;
  std::vector<std::size_t> others;
  bool colored = false;  // an object coloured by its data was read
};

namespace {

bool isAmong(std::span<const hg::Handle> list, hg::Handle h) {
  return std::find(list.begin(), list.end(), h) != list.end();
}

}  // namespace

bool PointGroup::gather(std::span<const hg::Handle> objects, std::span<const hg::Handle> passed,
                        const std::function<void(std::unique_ptr<PointGroup>)>& group,
                        const std::function<void(hg::Handle)>& one, std::size_t chunk,
                        const hg::PointWatch* watch) {
  const std::size_t count = objects.size(), runCount = (count + chunk - 1) / chunk;
  // The index of each point's look among those of its piece, at the point's place.
  std::vector<std::uint16_t> lookAt;
  num::resizeReady(lookAt, count);
  std::vector<ReadRun> reads(runCount);
  num::parallelFor(runCount, [&](std::size_t r) {
    // Kept here while it is read and put in its place when done, so that no two cores keep
    // writing the same cache line.
    ReadRun read;
    const std::size_t from = r * chunk, to = std::min(count, from + chunk);
    hg::ShownValues reader(readIds());
    // The piece the next point joins, kept here while it is read (no other core writes near
    // it); none after another object.
    Piece piece;
    bool open = false;
    auto endPiece = [&] {
      if (!open) return;
      read.pieces.push_back(std::move(piece));
      piece = Piece();
      open = false;
    };
    auto other = [&](std::size_t k) {
      if (isAmong(passed, objects[k])) return;
      endPiece();
      read.others.push_back(k);
    };
    std::size_t i = from;
    hg::forEachObject(objects.subspan(from, to - from), [&](const hg::ShownObject& o) {
      for (; objects[i] != o.handle(); ++i) other(i);  // gone: drawn by nothing
      const hg::Type type = o.type();
      if (usesColorData(type)) read.colored = true;
      if (isAmong(passed, objects[i])) {
        piece.passed += open;
        ++i;
        return;
      }
      // Only a line has a point's properties to read.
      const std::span<const val::Value* const> values =
          type == hg::Type::Line ? reader.read(o) : std::span<const val::Value* const>{};
      if (type != hg::Type::Line || !fits(o, values)) {
        other(i++);
        return;
      }
      if (!open) {
        piece.begin = i;
        open = true;
      }
      const double x = hg::ShownValues::numbers(*values[0])[0];
      const double y = hg::ShownValues::numbers(*values[1])[0];
      const auto zs = hg::ShownValues::numbers(*values[2]);
      const double z = zs.size() == 1 ? zs[0] : 0.0;
      piece.places.add(reader, watch, x, y, z, zs.size() == 1);
      lookAt[i] = piece.looks.reader.lookOf(values.subspan(3), piece.looks.looks);
      if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
        double* box = piece.looks.box;
        box[0] = std::min(box[0], x), box[1] = std::max(box[1], x);
        box[2] = std::min(box[2], y), box[3] = std::max(box[3], y);
        box[4] = std::min(box[4], z), box[5] = std::max(box[5], z);
      }
      ++piece.members;
      piece.end = ++i;
    });
    for (; i < to; ++i) other(i);
    endPiece();
    reads[r] = std::move(read);
  });

  // The runs joined in order: the pieces met since the last other object make one run of
  // points, whose last piece may be continued by the first of the next read run.
  bool colored = false;
  std::vector<Piece*> open;
  std::size_t openMembers = 0;
  auto close = [&] {
    if (openMembers >= kGroupLeast) {
      group(ofPieces(watch, objects, passed, open, openMembers, lookAt));
    } else {
      for (const Piece* piece : open)
        for (std::size_t k = piece->begin; k < piece->end; ++k)
          if (!isAmong(passed, objects[k])) one(objects[k]);
    }
    open.clear();
    openMembers = 0;
  };
  for (ReadRun& read : reads) {
    colored = colored || read.colored;
    auto piece = read.pieces.begin();
    auto openUpTo = [&](std::size_t k) {
      for (; piece != read.pieces.end() && piece->begin < k; ++piece) {
        open.push_back(&*piece);
        openMembers += piece->members;
      }
    };
    for (std::size_t k : read.others) {
      openUpTo(k);
      close();
      one(objects[k]);
    }
    openUpTo(count);
  }
  close();
  return colored;
}

std::unique_ptr<PointGroup> PointGroup::ofPieces(const hg::PointWatch* watch,
                                                 std::span<const hg::Handle> objects,
                                                 std::span<const hg::Handle> passed,
                                                 std::span<Piece* const> pieces,
                                                 std::size_t members,
                                                 std::span<const std::uint16_t> lookAt) {
  auto g = std::make_unique<PointGroup>(watch);
  g->reserve(members);
  // Calls f(k, m) for the place k of each member m of piece p, which is member `first` on.
  auto forEachMember = [&](const Piece& p, std::size_t first, auto&& f) {
    std::size_t m = first;
    for (std::size_t k = p.begin; k < p.end; ++k)
      if (!p.passed || !isAmong(passed, objects[k])) f(k, m++);
  };
  std::vector<std::size_t> firsts(pieces.size());
  std::size_t next = 0;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    firsts[p] = next;
    next += pieces[p]->members;
    forEachMember(*pieces[p], firsts[p], [&](std::size_t k, std::size_t m) {
      g->noteHandle(objects[k], static_cast<std::uint32_t>(m));
    });
  }
  // The extent met in order: each end keeps the first of equal values, as one walk keeps it.
  for (Piece* piece : pieces) {
    g->places_.append(piece->places);
    for (int k = 0; k < 6; k += 2) {
      g->box_[k] = std::min(g->box_[k], piece->looks.box[k]);
      g->box_[k + 1] = std::max(g->box_[k + 1], piece->looks.box[k + 1]);
    }
  }
  num::resizeReady(g->look_, members);
  g->left_.resize(members, false);
  std::vector<LookRun*> runs(pieces.size());
  for (std::size_t p = 0; p < pieces.size(); ++p) runs[p] = &pieces[p]->looks;
  if (const auto global = g->placeLooks(runs)) {
    num::parallelFor(pieces.size(), [&](std::size_t p) {
      const std::vector<std::uint16_t>& index = (*global)[p];
      forEachMember(*pieces[p], firsts[p],
                    [&](std::size_t k, std::size_t m) { g->look_[m] = index[lookAt[k]]; });
    });
  } else {
    // A piece met more looks than an index holds: the looks are read again in one walk.
    std::vector<hg::Handle> handles(members);
    for (std::size_t m = 0; m < members; ++m) handles[m] = g->handle(static_cast<std::uint32_t>(m));
    hg::ShownValues reader(readIds());
    std::size_t m = 0;
    hg::forEachObject(handles, [&](const hg::ShownObject& o) {
      g->look_[m++] = g->lookReader_.lookOf(reader.read(o).subspan(3), g->looks_);
    });
  }
  g->lookReader_.hasLast = false;  // the values it holds went with the readers
  return g;
}

}  // namespace calvian::render
