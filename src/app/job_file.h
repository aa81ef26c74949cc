#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The job file (.tmt): the main window as its type alone, holding what opening a job brings back
// and nothing else: the drawing axes, with the JobState record in their userdata, and the
// profiles laid over the plan; in every rectangle that names a polyline by handle, the polyline's
// coordinates instead (handles do not survive a file).
namespace calvian {

// JobState from the current values, fields in this order: xlim, ylim (of the drawing axes), tol
// (the snap tolerance), layers (the layer list as one cell), seleccionados (N x 4; [] without
// `chosenData`), variograma, currentLayer (the value of the layer pop-up), escala (the zoom
// factor of the texts).
val::Value buildJobState(bool chosenData = true);

// What the job file would hold besides the objects of the drawing and the view, as one record:
// every JobState field but the view: the axes' limits and the texts' zoom factor. Everything here
// is what opening the job brings back, and everything the file holds besides its drawing is here or
// is the view. Without `chosenData` the field of the chosen data points is left empty, for a reader
// that reads them where they are kept. Empty while there is no main window.
val::Value jobContent(bool chosenData = true);

// Writes the main window to the file: puts JobState and the coordinate records in place, deletes
// the tooltip pair, saves (through a temporary file, so an old job is never lost) and puts every
// userdata back, also when the write fails (then Error is thrown).
void writeJobFile(const std::filesystem::path& file);

// Why a JobState record read from a file cannot be used, or nothing when it can: every field
// that reopening the job reads holds what the program writes there. xlim and ylim are two
// increasing finite numbers; tol, layers, seleccionados, variograma and currentLayer may be
// missing or empty, else tol is a finite number, layers a list of texts, seleccionados numbers in
// four columns, variograma one record, currentLayer a finite number and escala a positive one.
std::optional<std::string> jobStateProblem(const val::Value& record);

// Whether a JobState record read from a file can be used.
bool isJobState(const val::Value& record);

// The zoom factor of the texts of a job opened with this record into these axes: as saved; in a
// job written before the record held it, the factor its texts are shown at (each zoom-following
// text's size over its base size); 1 when it has no such text.
double savedEscala(const val::Value& record, hg::Handle axes);

}  // namespace calvian
