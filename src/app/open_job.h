#pragma once

#include <string>

#include "platform/value/value.h"

// The actions that bring a saved job back: "abrir" (the user picks a file), "ReabrirTrabajo1" to
// "ReabrirTrabajo10" (the recent-file items of the File menu) and "ReabrirTrabajo", which opens
// the path in OpEnDibujo. The file is read and checked before the current drawing is discarded:
// a missing or bad file leaves the job as it was and is reported in an error dialog. A successful
// open clears DebeGuardar and both undo lists; only then does the file enter the recent list.
namespace calvian {

void abrir();
void reabrirTrabajoN(int n);
void reabrirTrabajo();

// The default variogram of a job file that holds none.
val::Value defaultVariograma();

}  // namespace calvian
