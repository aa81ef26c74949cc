#pragma once

#include <filesystem>

#include "platform/value/value.h"

// The job file (.tmt): the main window saved whole, with the JobState record in the userdata of
// the drawing axes and, in every rectangle that names a polyline by handle, the polyline's
// coordinates instead (handles do not survive a file).
namespace calvian {

// JobState from the current values, fields in this order: xlim, ylim (of the drawing axes), tol
// (the snap tolerance), layers (the layer list as one cell), seleccionados (N x 4), variograma.
val::Value buildJobState();

// Writes the main window to the file: puts JobState and the coordinate records in place, deletes
// the tooltip pair, saves (through a temporary file, so an old job is never lost) and puts every
// userdata back, also when the write fails (then Error is thrown).
void writeJobFile(const std::filesystem::path& file);

// Whether a JobState record read from a file can be used: a record with xlim and ylim of two
// numbers each.
bool isJobState(const val::Value& record);

}  // namespace calvian
