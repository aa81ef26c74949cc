#pragma once

// The steps of the one pass over all edges (set_sweep.h) on the lists it keeps between calls:
// reading the sets (set_sweep.cpp), meeting the edges (sweep_meetings.cpp), the nodes, pieces
// and faces of the arrangement (sweep_pieces.cpp), the count of each set around every face
// (sweep_winding.cpp) and the result's rings (sweep_rings.cpp).

#include <cstdint>
#include <optional>
#include <vector>

#include "polygon/box_cells.h"
#include "polygon/contour.h"
#include "polygon/large_pages.h"
#include "polygon/polybool.h"
#include "polygon/set_sweep.h"

namespace calvian::polygon::sweep {

// An edge of a given ring as given; `weight` is +1 where the region of its set lies on its left
// (an outer ring counter-clockwise, a hole clockwise), -1 otherwise.
struct Edge {
  double x0, y0, x1, y1;
  Id ring;
  std::int8_t set, weight;
};

struct Ring {
  Id first, count;  // its edges
  Id firstNode;     // the node of its first vertex
  Id node;          // a node of it that a living piece reaches (kNone if none)
  std::int8_t set, weight;
  double xlo, xhi, ylo, yhi;
};

struct Split {
  Id edge;
  double x, y;
};

// A half-edge around a node, with the key of its direction.
struct Around {
  double key;
  Id h, to;           // the half-edge and the node it reaches
  std::uint8_t axis;  // level or upright: the key is exact
};

// A ring of the result in the lists of their vertices, closed.
struct RingSpan {
  std::size_t first, count;
};

// A piece of one or more edges between two nodes, with the sum of the weights of each set for
// the direction u -> v.
struct Piece {
  Id u, v;
  int w[2];
};

// One operation of the pass, step by step. The lists of one operation keep their room for the
// next: most calls come one after the other on sets of a like size, and fresh memory costs more
// than the work on it.
class SweepPass {
 public:
  // A pass whose lists take their room from one arena made for sets of `vertices` vertices in
  // all: what the steps need for such sets, mapped at once. Sets of a few hundred vertices take
  // their room from the heap, whose pages the caller has mostly written already: a fresh large
  // page costs more than the few small pages they need.
  explicit SweepPass(std::size_t vertices)
      : arena_(arenaBytes(vertices) >= kArenaFrom ? arenaBytes(vertices) : 0),
        vertices_(vertices) {}
  SweepPass(const SweepPass&) = delete;
  SweepPass& operator=(const SweepPass&) = delete;

  // Whether the arena was made for sets of at least this many vertices.
  bool madeFor(std::size_t vertices) const { return vertices <= vertices_; }

  ListArena& arena() { return arena_; }

  // Takes a new operation, keeping the room of the lists.
  void reset(BooleanOp op, double tol, double ox, double oy) {
    op_ = op;
    tol_ = tol;
    ox_ = ox;
    oy_ = oy;
    edges_.clear();
    rings_.clear();
    splits_.clear();
    nx_.clear();
    ny_.clear();
    pieces_.clear();
    faceFirst_.clear();
  }

  // Whether the lists hold room for more edges than are worth keeping between calls.
  bool large() const { return edges_.capacity() > (std::size_t{1} << 18); }

  SweepOutcome run(const PolygonSet& a, const PolygonSet& b) {
    SweepOutcome outcome = steps(a, b);
    first_ = false;
    return outcome;
  }

 private:
  SweepOutcome steps(const PolygonSet& a, const PolygonSet& b) {
    declined_ = SweepDecline::None;
    roomForSets(a, b);
    if (!readSet(a, 0) || !readSet(b, 1)) return {std::nullopt, declined_};
    if (edges_.empty()) return {PolygonSet{}, SweepDecline::None};
    if (!findSplits() || !buildPieces() || !buildAdjacency()) return {std::nullopt, declined_};
    traceFaces();
    if (!windFaces()) return {std::nullopt, declined_};
    std::optional<PolygonSet> result = linkResult();
    return {std::move(result), result ? SweepDecline::None : declined_};
  }

  // The room the lists take for each vertex of the sets (NaNs and closing vertices counted), and
  // beside it, with a margin: parcel maps, squares with holes and road corridors take 360 to 520
  // bytes a vertex. The arena is faulted in only where written, so the margin costs no memory;
  // sets whose edges split more take the rest from the heap.
  static constexpr std::size_t kArenaPerVertex = 768, kArenaFixed = std::size_t{64} << 10;
  static constexpr std::size_t kArenaFrom = std::size_t{512} << 10;
  static constexpr std::size_t arenaBytes(std::size_t vertices) {
    return vertices * kArenaPerVertex + kArenaFixed;
  }
  // Declared first: the lists give their room back to it as they go.
  ListArena arena_;
  std::size_t vertices_ = 0;
  bool first_ = true;  // no operation has run yet
  BooleanOp op_ = BooleanOp::Intersection;
  double tol_ = 0, ox_ = 0, oy_ = 0;
  SweepDecline declined_ = SweepDecline::None;
  LargeList<Edge> edges_;
  LargeList<Ring> rings_;
  LargeList<Split> splits_;
  LargeList<Id> edgeNode_;    // the node of each edge's first vertex
  LargeList<Id> edgeNodeTo_;  // and of its second
  // Nodes: coordinates, and a table of their hashes.
  LargeList<double> nx_, ny_;
  LargeList<Id> table_;
  std::uint64_t mask_ = 0;
  LargeList<Piece> pieces_;
  LargeList<char> alive_;
  // Half-edge 2p runs u -> v of piece p, 2p + 1 back. Around each node its half-edges in
  // counter-clockwise order: adj_[start_[n] .. start_[n] + degree_[n]).
  LargeList<Id> start_, degree_, adj_, pos_;
  std::vector<Around> around_;
  LargeList<Id> next_;  // the next half-edge of the face on the left
  LargeList<Id> face_;
  LargeList<Id> faceFirst_;
  LargeList<int> wind_[2];
  // Scratch for the grids and the steps.
  LargeList<Id> cellStart_, cellItems_, fill_, splitStart_, part_, queue_;
  LargeList<Box> boxes_;
  // The cells an edge's widened box reaches, and a box filed in a cell with its lower-left cell.
  struct Span {
    std::int32_t x0, x1, y0, y1;
    std::uint8_t code;  // for the test of plain corners (sweep_meetings.cpp)
  };
  struct FiledBox {
    Box box;
    std::int32_t cx, cy;
    Id edge;
    Id u, v;            // the nodes of its ends
    std::uint8_t code;  // for the test of plain corners (sweep_meetings.cpp)
  };
  // An edge's box in the sweep across x, with what the test of plain corners needs.
  struct SweptBox {
    Box box;
    Id edge, u, v;
    std::uint8_t code;
  };
  LargeList<SweptBox> swept_;
  LargeList<Span> spans_;
  LargeList<FiledBox> here_;
  LargeList<Split> sortedSplits_;
  LargeList<char> kept_, used_, in_;
  LargeList<Id> loop_;
  std::vector<double> loopX_, loopY_;
  // The result's rings one after another, outer rings and holes.
  LargeList<double> ringX_, ringY_;
  LargeList<RingSpan> outers_, holes_;
  BoxCells ringCells_;

  // Gives the room of lists that a step is done with back to the heap, for the later steps to
  // take, in the first operation of a pass whose lists take no arena (small sets): the first
  // operation of a process then writes fewer fresh pages, each of which costs more than the
  // whole operation on a few dozen polygons. Later operations keep the room, which by then lies
  // on pages written before; an arena's room is kept, as the arena would not take it back.
  template <class... Lists>
  void release(Lists&... lists) {
    if (first_ && arena_.size() == 0) (Lists().swap(lists), ...);
  }

  // Notes why the pass gives up; false, for the step to return.
  bool decline(SweepDecline why) {
    declined_ = why;
    return false;
  }

  Id other(Id h) const {
    const Piece& p = pieces_[h >> 1];
    return (h & 1) ? p.u : p.v;
  }

  // The next half-edge of the face on the left of h.
  Id next(Id h) const { return next_[h]; }

  // Input (set_sweep.cpp).
  // Room in the lists of edges and rings for both sets at once, and in that of the splits for
  // as many as the edges of grids of parcels give, so that none grows by copying itself (on
  // sets that take an arena; smaller ones reserve a split a vertex).
  void roomForSets(const PolygonSet& a, const PolygonSet& b);

  bool readSet(const PolygonSet& set, int s);

  void addRing(const std::vector<double>& x, const std::vector<double>& y, int s, int weight);

  // Meetings of edges (sweep_meetings.cpp).
  // Whether p lies nearer than the tolerance to segment e without lying on it exactly (o is the
  // exact side of p, b the edge's box widened by the tolerance).
  [[gnu::always_inline]] inline bool near(const Edge& e, const Box& b, double px, double py,
                                          int o) const;

  bool nearSlanted(const Edge& e, double px, double py, int o) const;

  // The meeting of two edges; false when they come near without meeting exactly.
  [[gnu::always_inline]] inline bool meet(Id i, Id j, const Box& be, const Box& bf);

  // Edges filed in square cells by their boxes (widened by the tolerance); every pair of edges
  // whose boxes overlap is met once, in the cell of the lower-left corner of the overlap.
  bool findSplits();

  // The same pairs, met in order of the left sides of their boxes: for sets whose boxes overlap
  // across x with few others each.
  bool findSplitsAlongX();

  // Nodes, pieces and the faces they bound (sweep_pieces.cpp).
  [[gnu::always_inline]] inline Id nodeAt(double x, double y);

  [[gnu::always_inline]] inline void addPiece(Id u, Id v, const Edge& e);

  // The nodes of the vertices (edgeNode_, edgeNodeTo_), before the edges meet.
  void numberVertices();

  // A table of nodes with room for `points` of them, those made so far filed in it.
  void tableFor(std::size_t points);

  bool buildPieces();

  bool buildAdjacency();

  void traceFaces();

  // The count of each set around every face (sweep_winding.cpp).
  // Every face's count of the polygons of each set covering it: from the face around each
  // connected part of the arrangement (what the rings of other parts give at its lowest-leftmost
  // node) across the pieces.
  bool windFaces();

  // The count of each set's polygons around a point of part `id` from the rings of other parts.
  // The rings are those filed in `ringCells` around the point, or all of them without it.
  bool windAround(const BoxCells* ringCells, double px, double py, Id id, const LargeList<Id>& part,
                  int w[2]);

  // The result's rings (sweep_rings.cpp).
  bool inside(Id f) const;

  std::optional<PolygonSet> linkResult();

  // Takes the nodes path[from ..] off the path as one closed ring, without the vertices on a
  // straight run, into the outer rings or the holes.
  void emitLoop(LargeList<Id>& path, Id from, LargeList<Id>& stackAt);
};

}  // namespace calvian::polygon::sweep
