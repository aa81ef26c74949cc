#pragma once

#include <utility>

#include "editor/segment_construction.h"

// Dividing a line at one of its vertices.
namespace calvian::editor {

// The vertex (0-based) nearest to the plan point; the earlier vertex on ties.
std::size_t nearestVertex(const LineVertices& v, double px, double py);
// The two pieces of a line divided at vertex q: vertices 0..q and q..n-1.
std::pair<LineVertices, LineVertices> divideAt(const LineVertices& v, std::size_t q);

}  // namespace calvian::editor
