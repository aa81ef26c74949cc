#pragma once

#include <cstddef>

// What a calculation may allocate. Each helper estimates the memory a request needs before it
// allocates the bulk of it, and refuses with an error answer a request that would not fit: a
// helper that runs out of memory may be killed before it can answer at all.
namespace calvian::calc {

// The bytes this process can still allocate: the least of the memory the machine has available,
// what the process's control groups still allow, and what its address-space and data-size
// limits leave.
double availableMemory();

// Throws calvian::Error, naming both figures, when `bytes` is more than availableMemory().
void requireMemory(double bytes);

// The bytes a surface of the data points takes, with its working space: kriging solves a dense
// system over all the points; a triangulation keeps a few hundred bytes per point.
double surfaceMemory(bool kriging, std::size_t points);

// The bytes the contour helper takes for a grid of `nodes` nodes over a surface of the points:
// the grids it computes and the text of its answer.
double contourMemory(bool kriging, double nodes, std::size_t points);

}  // namespace calvian::calc
