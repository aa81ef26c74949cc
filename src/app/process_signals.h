#pragma once

// Signals the program handles for the whole process.
namespace calvian {

// A write that meets the file-size limit fails with an error instead of killing the process, so
// a save reports it like any failed save and the drawing stays in memory.
void ignoreFileSizeSignal();

}  // namespace calvian
