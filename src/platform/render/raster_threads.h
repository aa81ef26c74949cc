#pragma once

#include <functional>

namespace calvian::render {

// How many threads the 3-D raster uses: 0 (the default) means one per core the process may run on.
void setRasterThreads(int threads);
int rasterThreads();

// Runs job(part, parts) for part = 0 .. parts-1, one part per thread, and waits for all. The
// parts are the same whatever the number of threads, so results that depend only on the part
// do not depend on the threads.
void runInParts(int parts, const std::function<void(int part, int parts)>& job);

}  // namespace calvian::render
