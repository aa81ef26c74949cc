#pragma once

#include <cstdint>
#include <functional>

// The job's changed flag follows the drawing itself. Besides the marks the actions set
// (drawingChanged), the object model tells of every object made, deleted or changed in the axes
// of the main window, which is what a job file holds; any such change marks the job changed, so
// an action that forgets its mark loses no work. The layer list the job file holds beside the
// drawing is compared with the list of the job's file when the question is put, whichever window
// changed it. Not counted: how the drawing is shown (the
// selection, text sizes and clipping that follow the zoom, the axes' limits), the pointer's
// tooltips, and objects made and deleted again before anyone asks (the previews and rubber
// bands of a mode).
namespace calvian {

// Starts telling the job of the changes of its drawing; called once the main window exists.
// `content` fingerprints what the job file holds besides the objects (its records, the main
// window's application data): a job whose fingerprint differs from the one it had when last new,
// opened or saved has changed, whichever action changed it, and one that comes back to it has
// not (unless an object or an action's own mark says so).
void watchJobChanges(std::function<std::uint64_t()> content = {});

// Whether the job has changes no save has stored: DebeGuardar, an object made since the job was
// last new, opened or saved that is still in the drawing, or a layer list other than the one it
// had then (either of which then sets DebeGuardar), or content other than it had then.
bool jobChanged();

// The job is as its file, or new: DebeGuardar is cleared and what was made before is forgotten.
void jobUnchanged();

// While one lives, changes of the drawing do not mark the job: the steps that open, save or
// renew the job, a flash that puts the look back, the placing of profiles that follows the view.
class NotAJobChange {
 public:
  NotAJobChange();
  ~NotAJobChange();
  NotAJobChange(const NotAJobChange&) = delete;
  NotAJobChange& operator=(const NotAJobChange&) = delete;
};

}  // namespace calvian
