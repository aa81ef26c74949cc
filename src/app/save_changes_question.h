#pragma once

// The question put before the drawing is discarded (new job, exit, reopening a job): asked only
// when the drawing holds something besides the axis marker of an empty job and the tooltip pair,
// and has changes no save has stored (DebeGuardar).
namespace calvian {

enum class SaveChanges {
  Proceed,    // nothing to ask, or the answer was No: go on and discard the drawing
  Saved,      // the answer was Yes and the save action has run (it may have been cancelled)
  Cancelled,  // Cancel, or the question was closed: change nothing
};

// Whether the question would be asked now.
bool drawingNeedsSaving();

// Asks when needed. On Yes the job is saved under its current name (save as for an untitled
// job); with `exiting` the exit is marked in OpEnDibujo first, so that the save runs the exit
// again when it is done.
SaveChanges saveChangesQuestion(bool exiting = false);

}  // namespace calvian
