#pragma once

#include <cstddef>

// What a calculation may allocate. Each helper estimates the memory a request needs before it
// allocates the bulk of it, and refuses with an error answer a request that would not fit: a
// helper that runs out of memory may be killed before it can answer at all.
namespace calvian::calc {

// The bytes this process can still allocate: the least of the memory the machine has available,
// what the process's control groups still allow, and what its address-space and data-size
// limits leave beside what the process holds and what the threads still to start will reserve.
// Memory the allocator holds free (freed earlier, or taken ahead of need) is not counted as held:
// the allocator reuses it before it asks for more.
double availableMemory();

// Throws calvian::Error, naming both figures, when `bytes` is more than availableMemory().
void requireMemory(double bytes);

// The bytes a surface of the data points takes, with its working space: kriging solves a dense
// system over all the points; a triangulation keeps a few hundred bytes per point.
double surfaceMemory(bool kriging, std::size_t points);

// What the contour helper will still allocate for `points` data points once their count is read,
// beside the request it holds: the points read and merged, the surface over them and a margin for
// the allocator and the libraries. Checked before any of it is allocated.
double contourPointsMemory(bool kriging, std::size_t points);

// What the contour helper allocates for a grid of `nodes` nodes once its surface is built: the
// grids it computes and the text of its answer.
double contourGridMemory(bool kriging, double nodes);

}  // namespace calvian::calc
