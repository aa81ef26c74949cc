#pragma once

#include "kriging/explorer_caches.h"

// The cursor explorer: while the elevation labels of the dimensioning window are on, the main
// window's motion handler ("xplore") writes the pointer's X and Y into the read-outs and shows
// beside the pointer a label with the terrain model's height there (for kriging also the error
// and the slope), when the pointer lies inside the hull of the selected data points.
namespace calvian::terrain {

// One motion event of the explorer.
void xplore();

// The caches of the explorer (tests and benchmarks look at them).
ExplorerCaches& explorerCaches();

// Registers the program function "xplore".
void registerExplorer();

}  // namespace calvian::terrain
