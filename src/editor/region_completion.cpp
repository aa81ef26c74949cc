#include "editor/region_completion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "dialogs/message_dialogs.h"
#include "editor/drawing_modes.h"
#include "editor/editor_idioms.h"
#include "editor/hatch_morvela.h"
#include "editor/isonline.h"
#include "mainwin/informacion.h"
#include "mainwin/tool_window_state.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/change_batch.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "platform/numeric/convhull.h"
#include "platform/numeric/inpolygon.h"
#include "platform/numeric/orientation.h"
#include "platform/numeric/parallel_for.h"
#include "platform/numeric/simple_ring.h"
#include "platform/value/text_number.h"
#include "polygon/polybool.h"
#include "state/armed_mode.h"
#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/passing_objects.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"

namespace calvian::editor {
namespace {

using val::Value;

std::vector<double> dataOf(hg::Handle h, bool x) {
  const auto s = x ? hg::xdataOf(h) : hg::ydataOf(h);
  return {s.begin(), s.end()};
}

void modalError(dialogs::MessageId id) {
  const hg::Handle box =
      dialogs::errordlgMorvela(id, {dialogs::messageText(id)}, dialogs::messageTitle(id), "modal");
  if (alive(box)) hg::uiwait(box);
}

// Enables the named controls of a tool window's handles record; a missing window or control is
// passed over.
void enableControls(hg::Handle window, std::initializer_list<const char*> tags) {
  if (!alive(window)) return;
  const Value handles = hg::guidata(window);
  for (const char* tag : tags)
    if (handles.isStruct() && handles.hasField(tag))
      if (const hg::Handle c = static_cast<hg::Handle>(handles.field(tag).number(0)); alive(c))
        hg::set(c, "Enable", Value("on"));
}

// Visible lines and patches of the drawing (not the mark of an empty job nor a dialog's mark),
// patches first, found in one pass over the drawing.
hg::Handles candidates() {
  hg::Handles patches, lines;
  const hg::Handles found = hg::findobj(mainWindowState().ax, hg::Query().where([](hg::Handle h) {
    const hg::Type t = hg::typeOf(h);
    return (t == hg::Type::Patch || t == hg::Type::Line) && hg::isVisible(h) && !passingObject(h);
  }));
  lines.reserve(found.size());
  for (hg::Handle h : found) (hg::typeOf(h) == hg::Type::Patch ? patches : lines).push_back(h);
  patches.insert(patches.end(), lines.begin(), lines.end());
  return patches;
}

// Room for `count` items at the end of `list`, its pages made ready on every core before they
// are written: a million chosen points fill tens of megabytes that are mostly new to the process.
template <class List>
void readyRoom(List& list, std::size_t count) {
  list.reserve(list.size() + count);
  num::readyPages(list.data() + list.size(), count * sizeof(list[0]));
}

// The box of a polygon's vertices (NaN separators left out): points outside it need no test.
struct Box {
  double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
  Box(const std::vector<double>& x, const std::vector<double>& y) {
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
      if (std::isnan(x[i]) || std::isnan(y[i])) continue;
      x0 = std::min(x0, x[i]), x1 = std::max(x1, x[i]);
      y0 = std::min(y0, y[i]), y1 = std::max(y1, y[i]);
    }
  }
  bool holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// A box wholly inside a region and clear of its edges, so that the points in it are inside
// without the region's test: the region's test is exact, and a box its edges never meet lies all
// on one side of them, the side of its corners. Found by shrinking the box of the vertices about
// its middle; empty when no box passes.
struct InnerBox {
  double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
  InnerBox(const std::vector<double>& x, const std::vector<double>& y, const num::Polygon& region,
           const Box& bounds) {
    // The region's edges as it makes them: rings split at NaN vertices, each closed.
    std::vector<std::array<double, 4>> edges;
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0, start = 0; i <= n; ++i) {
      if (i < n && !std::isnan(x[i]) && !std::isnan(y[i])) continue;
      for (std::size_t k = start; k < i; ++k) {
        const std::size_t next = k + 1 < i ? k + 1 : start;
        edges.push_back({x[k], y[k], x[next], y[next]});
      }
      start = i + 1;
    }
    if (edges.empty() || !(bounds.x0 <= bounds.x1 && bounds.y0 <= bounds.y1)) return;
    const double cx = bounds.x0 + 0.5 * (bounds.x1 - bounds.x0),
                 cy = bounds.y0 + 0.5 * (bounds.y1 - bounds.y0);
    for (double t : {0.98, 0.95, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3}) {
      const double bx0 = cx + t * (bounds.x0 - cx), bx1 = cx + t * (bounds.x1 - cx),
                   by0 = cy + t * (bounds.y0 - cy), by1 = cy + t * (bounds.y1 - cy);
      if (!(bx0 <= bx1 && by0 <= by1)) return;
      const std::array<std::array<double, 2>, 4> corners{
          {{bx0, by0}, {bx1, by0}, {bx1, by1}, {bx0, by1}}};
      // An edge misses the box when its own box does, or when every corner lies strictly on one
      // side of its line.
      auto misses = [&](const std::array<double, 4>& e) {
        if (std::max(e[0], e[2]) < bx0 || std::min(e[0], e[2]) > bx1 ||
            std::max(e[1], e[3]) < by0 || std::min(e[1], e[3]) > by1)
          return true;
        int sides = 0;
        for (const auto& c : corners) sides += num::orientation(e[0], e[1], e[2], e[3], c[0], c[1]);
        return sides == 4 || sides == -4;
      };
      if (!std::all_of(edges.begin(), edges.end(), misses)) continue;
      if (!std::all_of(corners.begin(), corners.end(), [&](const auto& c) {
            const num::PolygonTest at = region.test(c[0], c[1]);
            return at.in && !at.on;
          }))
        continue;
      x0 = bx0, x1 = bx1, y0 = by0, y1 = by1;
      return;
    }
  }
  bool holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct MarkerLook {
  Value marker, size, face;
};

// The chosen points by their marker look before the highlight: most points share a look, so
// each distinct look is kept once with the points that had it.
struct LookGroup {
  MarkerLook look;
  hg::Handles owners;
};

// The looks of points met in order, each point given by its place in that order: a look is
// kept once with the runs of places that had it.
class LookSaver {
 public:
  // The look of the point at `place`, after those added so far.
  void add(std::size_t place, const Value& marker, const Value& size, const Value& face) {
    // Points made together read their look from the very same values: those of the point
    // before are its look without comparing them.
    const std::array<const Value*, 3> read{&marker, &size, &face};
    const std::size_t found =
        read == lastRead_ && last_ < groups_.size() ? last_ : groupOf(marker, size, face);
    lastRead_ = read;
    if (found == groups_.size()) groups_.push_back({{marker, size, face}, {}});
    extend(groups_[found].runs, place, place + 1);
    last_ = found;
  }
  // The points of `later`, met after those added so far; its places count from `offset`.
  void append(LookSaver&& later, std::size_t offset) {
    lastRead_ = {};
    for (Group& g : later.groups_) {
      const std::size_t found = groupOf(g.look.marker, g.look.size, g.look.face);
      if (found == groups_.size()) groups_.push_back({std::move(g.look), {}});
      for (const auto& [from, to] : g.runs) extend(groups_[found].runs, offset + from, offset + to);
      last_ = found;
    }
  }
  // The groups with the points at their places in `owners`. When one look covers them all, in
  // order, the group takes `owners` itself, which is left empty.
  std::vector<LookGroup> take(hg::Handles& owners) {
    std::vector<LookGroup> out;
    if (groups_.size() == 1 && groups_[0].runs.size() == 1 &&
        groups_[0].runs[0] == std::pair<std::size_t, std::size_t>(0, owners.size())) {
      out.push_back({std::move(groups_[0].look), std::move(owners)});
      owners = {};
      groups_.clear();
      return out;
    }
    out.reserve(groups_.size());
    for (Group& g : groups_) {
      std::size_t count = 0;
      for (const auto& [from, to] : g.runs) count += to - from;
      hg::Handles points;
      readyRoom(points, count);
      for (const auto& [from, to] : g.runs)
        points.insert(points.end(), owners.begin() + static_cast<std::ptrdiff_t>(from),
                      owners.begin() + static_cast<std::ptrdiff_t>(to));
      out.push_back({std::move(g.look), std::move(points)});
    }
    groups_.clear();
    return out;
  }

 private:
  struct Group {
    MarkerLook look;
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // [from, to) places, in order
  };
  std::vector<Group> groups_;
  std::array<const Value*, 3> lastRead_{};  // where the look of the point added last was read
  std::map<std::string, std::vector<std::size_t>> many_;  // looks beyond the first few, by text
  std::size_t last_ = 0;

  static void extend(std::vector<std::pair<std::size_t, std::size_t>>& runs, std::size_t from,
                     std::size_t to) {
    if (!runs.empty() && runs.back().second == from) {
      runs.back().second = to;
    } else {
      runs.push_back({from, to});
    }
  }

  // The group of this look, or groups_.size() when there is none yet (then noted as coming).
  std::size_t groupOf(const Value& marker, const Value& size, const Value& face) {
    auto same = [&](const Group& g) {
      return g.look.marker.identical(marker) && g.look.size.identical(size) &&
             g.look.face.identical(face);
    };
    if (last_ < groups_.size() && same(groups_[last_])) return last_;
    std::size_t found = groups_.size();
    if (groups_.size() <= 32) {
      found = static_cast<std::size_t>(std::find_if(groups_.begin(), groups_.end(), same) -
                                       groups_.begin());
    } else {
      auto& candidates =
          many_[val::mat2str(marker) + ";" + val::mat2str(size) + ";" + val::mat2str(face)];
      for (std::size_t k : candidates)
        if (same(groups_[k])) found = k;
      if (found == groups_.size()) candidates.push_back(found);
    }
    return found;
  }
};

std::vector<LookGroup> saveLooks(hg::Handles& owners) {
  LookSaver saver;
  // One reader: the saver may take the look of the point before by where its values were read.
  hg::ShownValues reader({hg::prop::Marker, hg::prop::MarkerSize, hg::prop::MarkerFaceColor});
  std::size_t i = 0;
  hg::forEachObject(owners, [&](const hg::ShownObject& o) {
    while (owners[i] != o.handle()) ++i;  // past any owner no longer drawn
    const auto v = reader.read(o);
    saver.add(i++, *v[0], *v[1], *v[2]);
  });
  return saver.take(owners);
}

// The points a region chooses: their rows [x y z handle], their owners, and their looks when the
// walk could group them in the owners' order (no patch among them). The looks may have taken the
// owners (see LookSaver::take): `owners` is then empty and their one group lists them.
struct Choice {
  DataRows rows;
  hg::Handles owners;
  std::optional<std::vector<LookGroup>> looks;
};

// Where the coordinates of the chosen lines of a part lie: all in the same rows of one table
// (`table`, the columns `at` gives), or not (`apart`); and whether their handles are those of
// their rows there, numbered alike (`ownersApart` when not), as for the objects of an import,
// made in the order of their rows. The table's columns may lie in blocks: a part read across a
// block's edge reads its points on in the next block's arrays, found once for the block.
struct TablePlace {
  hg::HeldTable table;    // held from the first point on
  hg::TableColumns at;    // the columns of the first point, whole
  hg::PointInTable last;  // where the point taken in last lies
  bool apart = false;
  bool ownersApart = false;
  std::vector<std::uint32_t> rows;  // the table's row of each point taken in, while none is apart

  // Takes in the point `o` read by `reader`.
  void add(const hg::ShownObject& o, const hg::ShownValues& reader) {
    const hg::PointInTable p = reader.pointInTable();
    if (!p || !p.z) {
      apart = true;
    } else if (!p.sameColumns(last)) {
      const hg::TableColumns whole = reader.tableColumns();
      if (!table) {
        at = whole;
        table = o.holdTable();
      } else if (!sameTable(whole, at)) {
        apart = true;
      } else if (whole.numbering != at.numbering) {
        ownersApart = true;
      }
      last = p;
    }
    if (apart || ownersApart) {
      rows = {};
    } else {
      rows.push_back(p.first + p.row);
    }
  }

  // Whether both are the same columns of one table, however numbered.
  static bool sameTable(const hg::TableColumns& a, const hg::TableColumns& b) {
    return a.table == b.table && a.x == b.x && a.y == b.y && a.z == b.z;
  }
};

// What one part of the walk over the drawing chose: rows [x y z handle] of patches, which lines
// of the part's visits (one mark a visit, set for a chosen line) and how many, the looks of the
// lines by their place among the part's chosen lines, and where their coordinates lie.
// Each part is written by its own core, on cache lines of its own.
struct alignas(64) ChosenPart {
  std::vector<std::array<double, 4>> patchRows;
  std::vector<bool> lineMarks;
  std::size_t lines = 0, visits = 0;
  std::size_t next = 0;  // in the second walk: where the part's next chosen line goes
  LookSaver looks;
  TablePlace place;
};

// A part's reader, on cache lines of its own.
struct alignas(64) PartReader {
  hg::ShownValues values;
};

// The one-vertex visible patches and lines inside a region, patches first, each in search order:
// one walk over the drawing on several cores, reading the data and the looks in place, that
// marks the chosen lines; a second walk writes their rows straight into the list, each part at
// its own place. The rows of a survey's millions of points are thus never held twice. When the
// chosen points are all lines whose coordinates lie in the same rows of one table (the points of
// one import, as imported), their rows there are listed instead of copied; when their owners
// follow from those rows too, the first walk has noted the rows and no second walk is needed.
Choice pointsInside(const num::Polygon& region, const Box& bounds, const InnerBox& inner) {
  constexpr std::size_t kChunk = std::size_t{1} << 14;
  const hg::Handle ax = mainWindowState().ax;
  std::vector<ChosenPart> parts(hg::shownPartCount(ax, kChunk));
  // Each part reads the points' data and looks where their batch holds them, found once per
  // batch rather than once per point.
  std::vector<PartReader> readers;
  readers.reserve(parts.size());
  for (std::size_t k = 0; k < parts.size(); ++k)
    readers.push_back(
        {hg::ShownValues({hg::prop::ZData, hg::prop::XData, hg::prop::YData, hg::prop::Marker,
                          hg::prop::MarkerSize, hg::prop::MarkerFaceColor})});
  hg::forEachShownInParts(ax, kChunk, [&](std::size_t k, const hg::ShownObject& o) {
    ChosenPart& part = parts[k];
    const std::size_t visit = part.visits++;
    const hg::Type t = o.type();
    if ((t != hg::Type::Patch && t != hg::Type::Line) || !o.visible()) return;
    const auto v = readers[k].values.read(o);
    const auto z = hg::ShownValues::numbers(*v[0]);
    if (z.size() != 1) return;
    const auto xs = hg::ShownValues::numbers(*v[1]), ys = hg::ShownValues::numbers(*v[2]);
    if (xs.size() != 1 || ys.size() != 1) return;
    const double x = xs[0], y = ys[0];
    if (!bounds.holds(x, y) || !(inner.holds(x, y) || region.test(x, y).in)) return;
    if (t == hg::Type::Patch) {
      part.patchRows.push_back({x, y, z[0], static_cast<double>(o.handle())});
      return;
    }
    if (!part.place.apart) part.place.add(o, readers[k].values);
    part.looks.add(part.lines++, *v[3], *v[4], *v[5]);
    // The marks grow by whole runs of visits: a visit past them is one not chosen.
    if (part.lineMarks.size() <= visit)
      part.lineMarks.resize(std::max(visit + 1, std::max(kChunk, 2 * part.lineMarks.size())));
    part.lineMarks[visit] = true;
  });
  std::size_t lines = 0, patches = 0;
  for (const ChosenPart& part : parts) lines += part.lines, patches += part.patchRows.size();
  // Whether the chosen points are read in one table, and their owners worked out from their rows.
  const TablePlace* table = nullptr;
  bool inTable = patches == 0 && lines > 0, ownersWorkedOut = true;
  for (const ChosenPart& part : parts) {
    if (!inTable || part.lines == 0) continue;
    if (part.place.apart || (table && !TablePlace::sameTable(part.place.at, table->at)))
      inTable = false;
    if (part.place.ownersApart || (table && part.place.at.numbering != table->at.numbering))
      ownersWorkedOut = false;
    table = &part.place;
  }
  std::vector<std::array<double, 4>> rows;
  DataRowsInTable points;
  if (inTable) {
    points.table = table->table;
    points.count = lines;
    points.at = table->at;
    if (!ownersWorkedOut) num::resizeReady(points.owners, lines);
    num::resizeReady(points.rows, lines);
  } else {
    num::resizeReady(rows, lines + patches);
  }
  std::size_t at = 0;
  for (ChosenPart& part : parts) {
    std::copy(part.patchRows.begin(), part.patchRows.end(), rows.begin() + std::ptrdiff_t(at));
    at += part.patchRows.size();
    part.patchRows = {};
  }
  // Where each part's lines go.
  LookSaver looks;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (patches == 0) looks.append(std::move(parts[k].looks), at);
    parts[k].looks = LookSaver{};
    parts[k].next = at;
    at += parts[k].lines;
    parts[k].visits = 0;
  }
  readers.clear();
  if (inTable && ownersWorkedOut) {
    // The first walk noted the rows of the chosen points: each part's go to their place.
    hg::onEveryCore(parts.size(), [&](std::size_t k) {
      ChosenPart& part = parts[k];
      std::copy(part.place.rows.begin(), part.place.rows.end(),
                points.rows.begin() + std::ptrdiff_t(part.next));
      part.place.rows = {};
    });
  } else {
    // The walk visits the same objects in the same order again.
    for (std::size_t k = 0; k < parts.size(); ++k)
      readers.push_back({hg::ShownValues({hg::prop::ZData, hg::prop::XData, hg::prop::YData})});
    hg::forEachShownInParts(ax, kChunk, [&](std::size_t k, const hg::ShownObject& o) {
      ChosenPart& part = parts[k];
      const std::size_t visit = part.visits++;
      if (visit >= part.lineMarks.size() || !part.lineMarks[visit]) return;
      const auto v = readers[k].values.read(o);
      const std::size_t i = part.next++;
      if (inTable) {
        if (!ownersWorkedOut) points.owners[i] = o.handle();
        const hg::PointInTable p = readers[k].values.pointInTable();
        points.rows[i] = p.first + p.row;
      } else {
        rows[i] = {hg::ShownValues::numbers(*v[1])[0], hg::ShownValues::numbers(*v[2])[0],
                   hg::ShownValues::numbers(*v[0])[0], static_cast<double>(o.handle())};
      }
    });
  }
  Choice out;
  if (inTable) {
    // Rows one after another, up or down, need no list.
    const std::uint32_t first = points.rows[0];
    bool up = true, down = true;
    for (std::size_t i = 1; i < lines && (up || down); ++i) {
      up = up && points.rows[i] == first + i;
      down = down && std::size_t{points.rows[i]} + i == first;
    }
    if (up || down) {
      points.first = first;
      points.back = !up;
      points.rows = {};
    }
    out.rows = DataRows(std::move(points));
  } else {
    // Room kept for every candidate is given back when few were chosen.
    if (rows.size() < rows.capacity() / 2) rows.shrink_to_fit();
    out.rows = DataRows(std::move(rows));
  }
  // The owners listed apart as well, on every core.
  const DataOwners owners = out.rows.owners();
  num::resizeReady(out.owners, owners.size());
  constexpr std::size_t kPart = std::size_t{1} << 16;
  hg::onEveryCore((owners.size() + kPart - 1) / kPart, [&](std::size_t part) {
    for (std::size_t i = part * kPart; i < std::min(owners.size(), (part + 1) * kPart); ++i)
      out.owners[i] = owners[i];
  });
  if (patches == 0) out.looks = looks.take(out.owners);
  return out;
}

hg::Handle regionPolygon() {
  const EditorState& e = editorState();
  return e.patchPoligonal.empty() ? 0 : e.patchPoligonal[0];
}

void addHole() {
  const hg::Handle poly = regionPolygon();
  if (!alive(poly)) return;
  const hg::Handle hole = hg::create(hg::Type::Patch, mainWindowState().ax,
                                     {{"XData", hg::get(poly, "XData")},
                                      {"YData", hg::get(poly, "YData")},
                                      {"FaceColor", Value::row({0, 0, 0})},
                                      {"EraseMode", Value("xor")},
                                      {"UserData", preferencia("layerCNivel")}});
  TerrainState& c = terrainState();
  c.Agujeros.push_back(hole);
  c.numAgujero = static_cast<int>(c.Agujeros.size());
  enableControls(toolWindows().cniv_fig, {"pushbutton22", "pushbutton23"});
  hg::deleteObject(poly);
  editorState().patchPoligonal.clear();
}

void integrationBorder() {
  const hg::Handle poly = regionPolygon();
  if (!drawingState().seleccionados.empty() && alive(poly)) {
    const BorderCheck check = checkIntegrationBorder(hg::xdataOf(poly), hg::ydataOf(poly));
    if (!check.ok) {
      modalError(dialogs::MessageId::named(check.message));
      editorState().patchPoligonal.clear();
      return;
    }
    volumesState().regionIntegrationBorder = Value(poly);
    endArmedMode(ModeEnd::Finished);
    informacion(texto("LEYENDAtareaCulminada"));
  }
  enableVolumeControls(true);
}

// The chosen points as red filled circles while the summary is read, told to the renderer as one
// change (setMany's own).
void highlight(const hg::Handles& owners) {
  hg::setMany(owners, {{"Marker", Value("o")},
                       {"MarkerFaceColor", Value::row({1, 0, 0})},
                       {"MarkerSize", Value(2.0)}});
}

// Each point that is still there gets its own look back.
void restoreLooks(std::vector<LookGroup>& groups) {
  hg::ChangeBatch batch;
  for (LookGroup& g : groups) {
    // Points deleted meanwhile are rare: they are looked for on several cores first.
    constexpr std::size_t kPart = std::size_t{1} << 15;
    const std::size_t parts = (g.owners.size() + kPart - 1) / kPart;
    std::vector<char> gone(parts, 0);
    hg::onEveryCore(parts, [&](std::size_t k) {
      const std::size_t end = std::min(g.owners.size(), (k + 1) * kPart);
      bool lost = false;  // written once: the cores' flags share a cache line
      for (std::size_t i = k * kPart; i < end && !lost; ++i) lost = !alive(g.owners[i]);
      gone[k] = lost;
    });
    if (std::find(gone.begin(), gone.end(), 1) != gone.end())
      std::erase_if(g.owners, [](hg::Handle h) { return !alive(h); });
    hg::setMany(
        std::move(g.owners),
        {{"Marker", g.look.marker}, {"MarkerSize", g.look.size}, {"MarkerFaceColor", g.look.face}});
  }
}

// The points of the rows that can be corners of the hull: those strictly inside the polygon of
// the extreme points in eight directions never are, and most of a survey lies there. Runs of
// rows are read on several cores and their results joined in row order.
void hullCandidates(val::StridedColumn xs, val::StridedColumn ys, std::vector<double>& x,
                    std::vector<double>& y) {
  const std::size_t n = xs.size();
  auto keepAll = [&] {
    x.assign(xs.begin(), xs.end());
    y.assign(ys.begin(), ys.end());
  };
  if (n < 64) return keepAll();
  // Extremes by direction, counter-clockwise from the left; the first row wins a tie.
  auto reach = [&](std::size_t k, std::size_t i) {
    constexpr double dx[8] = {-1, -1, 0, 1, 1, 1, 0, -1}, dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    return dx[k] * xs[i] + dy[k] * ys[i];
  };
  auto better = [&](int k, std::size_t i, std::size_t j) {
    const auto d = static_cast<std::size_t>(k);
    return reach(d, i) > reach(d, j);
  };
  constexpr std::size_t kChunk = std::size_t{1} << 13;
  const std::size_t chunks = (n + kChunk - 1) / kChunk;
  auto endOf = [&](std::size_t c) { return std::min(n, (c + 1) * kChunk); };
  struct Run {
    bool finite = true;
    std::array<std::size_t, 8> at{};
    std::vector<double> x, y;
  };
  std::vector<Run> runs(chunks);
  hg::onEveryCore(chunks, [&](std::size_t c) {
    Run& run = runs[c];
    run.at.fill(c * kChunk);
    // The reach of the extreme found so far in each direction, kept rather than read again.
    std::array<double, 8> best{};
    for (std::size_t k = 0; k < 8; ++k) best[k] = reach(k, c * kChunk);
    for (std::size_t i = c * kChunk; i < endOf(c); ++i) {
      if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) run.finite = false;
      for (std::size_t k = 0; k < 8; ++k)
        if (const double r = reach(k, i); r > best[k]) best[k] = r, run.at[k] = i;
    }
  });
  std::array<std::size_t, 8> at{};
  for (const Run& run : runs) {
    if (!run.finite) return keepAll();
    for (int k = 0; k < 8; ++k) {
      const auto d = static_cast<std::size_t>(k);
      if (better(k, run.at[d], at[d])) at[d] = run.at[d];
    }
  }
  auto same = [&](std::size_t a, std::size_t b) { return xs[a] == xs[b] && ys[a] == ys[b]; };
  std::vector<std::size_t> ring;
  for (std::size_t i : at)
    if (ring.empty() || !same(i, ring.back())) ring.push_back(i);
  while (ring.size() > 1 && same(ring[0], ring.back())) ring.pop_back();
  if (ring.size() < 3) return keepAll();
  auto strictlyInside = [&](double x, double y) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const std::size_t a = ring[k], b = ring[(k + 1) % ring.size()];
      if (num::orientation(xs[a], ys[a], xs[b], ys[b], x, y) <= 0) return false;
    }
    return true;
  };
  // The ring is convex: a box with its four corners strictly inside it holds only points
  // strictly inside it, and settles most rows without the ring. The box is the ring's bounding
  // box shrunk about the ring's centre until its corners pass (none when they never do).
  double cx = 0, cy = 0, rx0 = HUGE_VAL, rx1 = -HUGE_VAL, ry0 = HUGE_VAL, ry1 = -HUGE_VAL;
  for (std::size_t i : ring) {
    cx += xs[i] / static_cast<double>(ring.size());
    cy += ys[i] / static_cast<double>(ring.size());
    rx0 = std::min(rx0, xs[i]), rx1 = std::max(rx1, xs[i]);
    ry0 = std::min(ry0, ys[i]), ry1 = std::max(ry1, ys[i]);
  }
  std::array<double, 4> box{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};  // x0 x1 y0 y1
  for (double t : {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3}) {
    const std::array<double, 4> b{cx + t * (rx0 - cx), cx + t * (rx1 - cx), cy + t * (ry0 - cy),
                                  cy + t * (ry1 - cy)};
    if (strictlyInside(b[0], b[2]) && strictlyInside(b[1], b[2]) && strictlyInside(b[1], b[3]) &&
        strictlyInside(b[0], b[3])) {
      box = b;
      break;
    }
  }
  auto inside = [&](double px, double py) {
    if (px >= box[0] && px <= box[1] && py >= box[2] && py <= box[3]) return true;
    return strictlyInside(px, py);
  };
  hg::onEveryCore(chunks, [&](std::size_t c) {
    Run& run = runs[c];
    for (std::size_t i = c * kChunk; i < endOf(c); ++i)
      if (const double px = xs[i], py = ys[i]; !inside(px, py))
        run.x.push_back(px), run.y.push_back(py);
  });
  for (const Run& run : runs) {
    x.insert(x.end(), run.x.begin(), run.x.end());
    y.insert(y.end(), run.y.begin(), run.y.end());
  }
}

// The red markers and the hatched hull over the selection while the summary is read.
hg::Handles hullPreview(const DataRows& rows, hg::Handle poly) {
  std::vector<double> x, y;
  hullCandidates(rows.column(0), rows.column(1), x, y);
  const num::ConvexHull hull = num::convhull(x, y);
  if (hull.shape != num::HullShape::Polygon) return {};
  polygon::Contour ring;
  for (int i : hull.ring) ring.x.push_back(x[i]), ring.y.push_back(y[i]);
  try {
    ring = polygon::polybool("intersection", ring, {dataOf(poly, true), dataOf(poly, false)});
  } catch (const std::exception&) {
  }
  const hg::Handle outline =
      hg::create(hg::Type::Line, mainWindowState().ax,
                 {{"XData", Value::row(ring.x)}, {"YData", Value::row(ring.y)}});
  hg::Handles out{outline};
  // The hatch only decorates the preview: a hatch that cannot be drawn leaves the outline.
  try {
    if (const auto hatch = hatchMorvela(
            {outline}, preferencia("hatchAngulo"), preferencia("hatchColor"),
            preferencia("hatchEstilo").isEmpty() ? "-" : preferencia("hatchEstilo").str(),
            preferenciaNumber("hatchPaso", 10), preferenciaNumber("hatchAncho", 1)))
      out.push_back(*hatch);
  } catch (const std::exception&) {
  }
  return out;
}

void selectData() {
  const hg::Handle poly = regionPolygon();
  if (!alive(poly)) return;
  const std::vector<double> px = dataOf(poly, true), py = dataOf(poly, false);
  hg::set(poly, {{"Visible", Value("off")}, {"UserData", Value(-1.0)}});
  const num::Polygon region(px, py);
  const Box bounds(px, py);
  Choice choice = pointsInside(region, bounds, InnerBox(px, py, region, bounds));
  if (choice.rows.empty()) {
    // The previous selection stays whole; the drawn polygon is no part of the drawing.
    modalError("ERRORCNIVELNOPUNTOS");
    hg::deleteObject(poly);
    editorState().patchPoligonal.clear();
    return;
  }
  const val::StridedColumn z = choice.rows.column(2);
  double zmin = z[0], zmax = z[0];
  for (double v : z) zmin = std::min(zmin, v), zmax = std::max(zmax, v);
  const std::size_t chosen = choice.rows.size();
  DrawingState& d = drawingState();
  d.chooseData(std::move(choice.rows));
  // The owners listed apart serve the highlight only; the choice reads them in its rows.
  std::vector<LookGroup> saved = choice.looks ? std::move(*choice.looks) : saveLooks(choice.owners);
  highlight(choice.owners.empty() && saved.size() == 1 ? saved.front().owners : choice.owners);
  choice.owners = {};
  terrainState().matrixA = Value();
  hg::Handles preview = hullPreview(d.seleccionados, poly);
  hg::pause(0.5);
  haySeleccionados();
  std::string count = texto(chosen == 1 ? "INFOSeleccionoUno" : "INFOSelecciono");
  if (const auto at = count.find("XYZ"); at != std::string::npos)
    count.replace(at, 3, val::num2str(static_cast<double>(chosen)));
  const hg::Handle box =
      dialogs::infodlgMorvela("INFOElValorMinimoEs"_msg,
                              {count, texto("INFOElValorMinimoEs") + val::num2str(zmin),
                               texto("INFOElValorMaximoEs") + val::num2str(zmax)},
                              texto("INFO"), "modal");
  if (alive(box)) hg::uiwait(box);
  restoreLooks(saved);
  hg::pause(0.25);
  deletePreview(preview);
  terrainState().PoligonalPuntosDatoMDT = poly;
  hg::set(poly, "UserData", Value());
  informacion(texto("INFOListo"));
  endArmedMode(ModeEnd::Finished);
}

void selectObjects() {
  const hg::Handle poly = regionPolygon();
  if (!alive(poly)) return;
  const std::vector<double> px = dataOf(poly, true), py = dataOf(poly, false);
  hg::deleteObject(poly);
  editorState().patchPoligonal.clear();
  const num::Polygon region(px, py);
  hg::Handles chosen;
  for (hg::Handle h : candidates()) {
    const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
      if (region.test(x[i], y[i]).in) {
        chosen.push_back(h);
        break;
      }
  }
  if (!chosen.empty()) hg::set(chosen, "Selected", Value("on"));
  shellState().OpEnDibujo = "seleccionarPorRegion";
  informacion(texto("INFOListo"));
}

// The area of a simple polygon inside a convex ring (closed, first corner repeated): the polygon
// clipped by each edge of the ring in turn.
double areaWithinHull(std::span<const double> x, std::span<const double> y,
                      const std::vector<double>& hx, const std::vector<double>& hy) {
  using Corner = std::array<double, 2>;
  std::vector<Corner> poly;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) poly.push_back({x[i], y[i]});
  auto twiceArea = [](const std::vector<Corner>& p) {
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const Corner& a = p[i];
      const Corner& b = p[(i + 1) % p.size()];
      sum += (a[0] - p[0][0]) * (b[1] - p[0][1]) - (b[0] - p[0][0]) * (a[1] - p[0][1]);
    }
    return sum;
  };
  std::vector<Corner> hull;
  for (std::size_t i = 0; i + 1 < hx.size(); ++i) hull.push_back({hx[i], hy[i]});
  const int turn = twiceArea(hull) > 0 ? 1 : -1;
  for (std::size_t e = 0; e < hull.size() && !poly.empty(); ++e) {
    const Corner a = hull[e], b = hull[(e + 1) % hull.size()];
    auto side = [&](const Corner& p) {
      return turn * num::orientation(a[0], a[1], b[0], b[1], p[0], p[1]);
    };
    std::vector<Corner> kept;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Corner& p = poly[i];
      const Corner& q = poly[(i + 1) % poly.size()];
      const int sp = side(p), sq = side(q);
      if (sp >= 0) kept.push_back(p);
      if (sp * sq < 0) {
        // Where p q crosses the edge's line.
        const double dp = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
        const double dq = (b[0] - a[0]) * (q[1] - a[1]) - (b[1] - a[1]) * (q[0] - a[0]);
        const double t = dp / (dp - dq);
        kept.push_back({p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])});
      }
    }
    poly = std::move(kept);
  }
  return poly.size() < 3 ? 0 : std::abs(twiceArea(poly)) / 2;
}

void completeRegion() {
  const std::string& from = editorState().pedidoDelModo;
  if (from == "agregarAgujero") {
    addHole();
  } else if (from == "definirRegionIntegracion") {
    integrationBorder();
  } else if (from == "seleccionarDatos") {
    selectData();
  } else if (from == "seleccionarRegion") {
    selectObjects();
  }
}

}  // namespace

BorderCheck checkIntegrationBorder(std::span<const double> x, std::span<const double> y) {
  const auto& rows = drawingState().seleccionados;
  std::vector<double> dx, dy;
  for (const auto& r : rows) dx.push_back(r[0]), dy.push_back(r[1]);
  const num::ConvexHull hull = num::convhull(dx, dy);
  if (hull.shape != num::HullShape::Polygon) return {false, "ERRORDatosSinEnvolvente"};
  std::set<std::pair<double, double>> distinct;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) distinct.insert({x[i], y[i]});
  const char* outside = "ERRORRegionDeIntegracionFueraPoligonoConvexo";
  if (distinct.size() < 3) return {false, outside};
  // The volume calculation takes a border by this same rule: one it would refuse is refused here,
  // before the user is told the region is done.
  if (num::simpleRingFault(x, y) != num::RingFault::None)
    return {false, "ERRORLaRegionDeIntegracionEstaMalDefinida"};
  std::vector<double> hx, hy;
  for (int i : hull.ring) hx.push_back(dx[i]), hy.push_back(dy[i]);
  const num::Polygon ring(hx, hy);
  Eigen::MatrixXd edges(static_cast<Eigen::Index>(hx.size() - 1), 4);
  for (std::size_t i = 0; i + 1 < hx.size(); ++i)
    edges.row(static_cast<Eigen::Index>(i)) << hx[i], hy[i], hx[i + 1], hy[i + 1];
  const double tol = preferenciaNumber("tol", 0);
  bool reaches = false;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (ring.test(x[i], y[i]).in) continue;
    Eigen::MatrixXd pt(1, 2);
    pt << x[i], y[i];
    if (isonline(pt, edges, false, tol).sum() == 0) return {false, outside};
    reaches = true;
  }
  // A border reaching out of the hull, within tol, is cut to it by the calculation: it must keep
  // some area there.
  if (reaches && !(areaWithinHull(x, y, hx, hy) > 0)) return {false, outside};
  return {true, {}};
}

void enableVolumeControls(bool withRadio4) {
  const hg::Handle vol = toolWindows().vol_fig;
  try {
    enableControls(vol, {"togglebutton1"});
  } catch (const std::exception&) {
  }
  if (preferencia("CNtipo").isEmpty() || volumesState().regionIntegrationBorder.isEmpty() ||
      drawingState().seleccionados.empty())
    return;
  enableControls(vol, {"text9", "pushbutton5", "pushbutton6", "radiobutton1"});
  if (withRadio4) enableControls(vol, {"radiobutton4"});
}

void registerRegionCompletion() {
  setSelectRegion(completeRegion);
}

}  // namespace calvian::editor
