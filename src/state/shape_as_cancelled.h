#pragma once

#include "platform/graphics/handle.h"
#include "platform/graphics/object_api.h"
#include "state/job_changes.h"

// The shape whose property dialog is open (shape_in_dialog.h) as the dialog's Cancel would leave
// it: what writes the job or exports the drawing reads it so.
namespace calvian {

// The frame's properties when its dialog opened, which the dialog's Cancel puts back; kept with
// the shape the dialog names.
void keepFrameAsOpened(hg::Handle frame, hg::PropList properties);

// While one lives, the shape in the open dialog is as the dialog's Cancel would leave it: the
// frame hidden with the properties it had when the dialog opened, the line shown unless it is
// taken away or its layer is hidden. Whatever writes the job or exports the drawing reads the
// shape so, never its frame in place of its line; at the end the frame gets back what the dialog
// made of it and the shape is shown as the dialog shows it. None of it is a change of the job,
// and the dialog is left as it was. Nothing when no shape's dialog shows its frame.
class ShapeAsCancelLeavesIt {
 public:
  ShapeAsCancelLeavesIt();
  ~ShapeAsCancelLeavesIt();
  ShapeAsCancelLeavesIt(const ShapeAsCancelLeavesIt&) = delete;
  ShapeAsCancelLeavesIt& operator=(const ShapeAsCancelLeavesIt&) = delete;

 private:
  const NotAJobChange quiet_;
  hg::Handle frame_ = hg::kRoot, line_ = hg::kRoot;
  // The frame as the dialog has it, shown, and whether the line was shown.
  hg::PropList frameInDialog_;
  bool lineShown_ = false;
};

}  // namespace calvian
