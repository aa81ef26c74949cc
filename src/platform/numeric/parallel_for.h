#pragma once

#include <cstddef>
#include <functional>

namespace calvian::num {

// Runs body(i) once for every i in [0, count), spread over the cores the process
// may run on (`usableCores`). Each call of
// body must write only what belongs to its own i, so the result never depends on the number of
// threads. Small counts run on the calling thread. The first exception thrown by a body is
// rethrown here after all threads have stopped.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body);

}  // namespace calvian::num
