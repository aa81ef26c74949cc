#pragma once

#include <cstdint>
#include <functional>

// Whether Save would write something else than the job's file (or the new job) holds. The
// objects of the drawing are followed as they change: besides the marks the actions set
// (drawingChanged), the object model tells of every object made, deleted or changed in the axes
// of the main window, and any such change marks the job changed, so that an action that forgets
// its mark loses no work and a large plan is never read whole to know. Not counted: how the
// drawing is shown (the selection, text sizes and clipping that follow the zoom, the axes'
// limits), the pointer's tooltips, and objects made and deleted again before anyone asks (the
// previews and rubber bands of a mode). Everything else the file holds (the job's records, the
// main window's application data, the current layer) is compared as one fingerprint when the
// question is put, whichever window changed it.
namespace calvian {

// Starts telling the job of the changes of its drawing; called once the main window exists.
// `content` fingerprints what the job file would hold besides the objects of the drawing and the
// view.
void watchJobChanges(std::function<std::uint64_t()> content = {});

// Whether the job has changes no save has stored: DebeGuardar, an object made since the job was
// last new, opened or saved that is still in the drawing (which then sets DebeGuardar), or
// content whose fingerprint differs from the one it had then.
bool jobChanged();

// The job is as its file, or new: DebeGuardar is cleared, what was made before is forgotten and
// the content's fingerprint is taken.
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
