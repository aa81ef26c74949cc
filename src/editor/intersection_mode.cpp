#include <optional>
#include <span>

#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/flashes.h"
#include "editor/line_edit_modes.h"
#include "editor/line_edit_support.h"
#include "editor/line_intersection.h"
#include "editor/undo_group.h"
#include "mainwin/informacion.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "state/main_window_state.h"
#include "state/texts.h"

// Intersecting lines: two picked lines are cut where they cross, each crossing becoming the
// common end of separate pieces; two single segments that do not meet are brought to the
// crossing of their straight lines. Red markers show the crossings for half a second.
namespace calvian::editor {
namespace {

using val::Value;

constexpr const char* kOp = "intersectarLineas";

struct IntersectUse {
  hg::Handle linea1 = 0, linea2 = 0;
  hg::Handles markers;
};

void addMarker(IntersectUse& u, double x, double y) {
  u.markers.push_back(hg::create(hg::Type::Line, mainWindowState().ax,
                                 {{"XData", Value(x)},
                                  {"YData", Value(y)},
                                  {"Marker", "o"},
                                  {"MarkerFaceColor", Value::row({1.0, 0.0, 0.0})}}));
}

// A line's lists as drawn: a line without heights is cut without them, and its undo entries
// give back exactly what it held.
bool hasHeights(hg::Handle line) {
  return !hg::zdataOf(line).empty();
}
ListRows rowsAsDrawn(const LineVertices& v, bool heights) {
  return {Value::row(v.x), Value::row(v.y),
          Value::row(heights ? std::span<const double>(v.z) : std::span<const double>())};
}
ListRows drawnRows(hg::Handle line) {
  return {Value::row(hg::xdataOf(line)), Value::row(hg::ydataOf(line)),
          Value::row(hg::zdataOf(line))};
}

struct Split {
  hg::Handle copy = 0;
  ListRows piece;  // the copy's lists
};

// The line, holding `before`, keeps `kept`; a copy of it receives `piece`. The rows of the
// piece are made once: the copy and its undo entry take their own, and the caller keeps them
// as the lists before the next cut.
Split split(hg::Handle line, ListRows before, const LineVertices& kept, const LineVertices& piece,
            UndoGroup& group) {
  const double userdata = hg::get(line, "UserData").number(0);
  const bool heights = hasHeights(line);
  // The line is cut back first, so that the copy starts small.
  ListRows keptRows = rowsAsDrawn(kept, heights);
  setLists(line, keptRows);
  Split out{hg::copyobj(line, mainWindowState().ax), rowsAsDrawn(piece, heights)};
  hg::set(out.copy, "Selected", "off");
  setLists(out.copy, out.piece);
  UndoGroup::Pair first = listsPair(line, kOp, std::move(before), std::move(keptRows));
  first.second.setField("userdata", Value(userdata));
  first.second.setField("visible", Value("on"));
  UndoGroup::Pair second = newObjectPair(out.copy, kOp, userdata);
  second.second.setField("xdata", out.piece.x);
  second.second.setField("ydata", out.piece.y);
  second.second.setField("zdata", out.piece.z);
  std::vector<UndoGroup::Pair> pairs;
  pairs.push_back(std::move(first));
  pairs.push_back(std::move(second));
  group.push(std::move(pairs));
  return out;
}

// Each cut splits the pieces the cut before it left (at first the lines as picked); the cuts
// are applied as they are made, so that only the last one's lists are held. Returns the number
// of cuts.
std::size_t cutAll(IntersectUse& u, const LineVertices& a, const LineVertices& b) {
  ListRows before1 = drawnRows(u.linea1), before2 = drawnRows(u.linea2);
  Cut last;
  return cutOneByOne(a, b, [&](Cut&& c) -> const Cut& {
    last = std::move(c);
    UndoGroup group;
    Split s1 = split(u.linea1, std::move(before1), last.kept1, last.piece1, group);
    Split s2 = split(u.linea2, std::move(before2), last.kept2, last.piece2, group);
    u.linea1 = s1.copy;
    u.linea2 = s2.copy;
    before1 = std::move(s1.piece);
    before2 = std::move(s2.piece);
    addMarker(u, last.x, last.y);
    return last;
  });
}

void meetOne(hg::Handle line, const LineVertices& lists, const std::optional<LineVertices>& piece,
             UndoGroup& group) {
  if (piece) {
    split(line, drawnRows(line), lists, *piece, group);
    return;
  }
  ListRows before = drawnRows(line), after = rowsAsDrawn(lists, hasHeights(line));
  setLists(line, after);
  group.push({listsPair(line, kOp, std::move(before), std::move(after))});
}

void intersect(IntersectUse& u) {
  hg::set(u.linea1, "Selected", "off");
  hg::set(u.linea2, "Selected", "off");
  const LineVertices a = listsOf(u.linea1), b = listsOf(u.linea2);
  if (cutAll(u, a, b) > 0) return;
  if (const auto m = meetSingleSegments(a, b)) {
    addMarker(u, m->x, m->y);
    UndoGroup group;
    meetOne(u.linea1, m->line1, m->piece1, group);
    meetOne(u.linea2, m->line2, m->piece2, group);
  } else {
    errorBox("ERRORNoEsPosibleCortar");
  }
}

void closing(IntersectUse& u) {
  for (hg::Handle h : {u.linea1, u.linea2})
    if (alive(h)) hg::set(h, "Selected", "off");
  u.linea1 = u.linea2 = 0;
  hg::pause(0.5);
  deletePreview(u.markers);
}

void deselectAll(IntersectUse& u) {
  const hg::Handles selected =
      hg::findobj(mainWindowState().ax, hg::Query().where("Selected", "on"));
  for (hg::Handle h : selected) hg::set(h, "Selected", "off");
  if (!selected.empty()) deletePreview(u.markers);
}

void pressIntersect(const Press& p) {
  if (p.isRight()) {
    endMode();
    setMotion("coords");
    return;
  }
  informacion(texto("LEYENDAINTERSECTARLINEAS"));
  IntersectUse& u = modeState<IntersectUse>();
  if (p.object == 0 || p.object == mainWindowState().ax) {
    deselectAll(u);
    return;
  }
  for (hg::Handle h : hg::findobj(mainWindowState().ax, hg::Query().where("Selected", "on")))
    hg::set(h, "Selected", "off");
  editorState().ptdown = p.point;
  if (!isDrawnLine(p.object)) return;
  if (!alive(u.linea1)) {
    deletePreview(u.markers);
    u.linea1 = p.object;
    u.linea2 = 0;
    flashPickedLine(p.object);
    return;
  }
  if (alive(u.linea2) || p.object == u.linea1) return;
  u.linea2 = p.object;
  flashPickedLine(p.object);
  intersect(u);
  closing(u);
}

}  // namespace

bool intersectionGroundPressHasUse() {
  return !hg::findobj(mainWindowState().ax, hg::Query().where("Selected", "on")).empty();
}

void registerIntersectionMode() {
  modeState<IntersectUse>() = {};
  registerMode({{"intersectarLineas"},
                pressIntersect,
                [] {
                  IntersectUse& u = modeState<IntersectUse>();
                  deletePreview(u.markers);
                  u = {};
                },
                {}});
  // The crossings' markers, shown for a moment after the second pick.
  setShownWork("intersectarLineas", [] { return modeState<IntersectUse>().markers; });
}

}  // namespace calvian::editor
