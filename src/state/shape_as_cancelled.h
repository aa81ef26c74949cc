#pragma once

#include "platform/graphics/handle.h"
#include "platform/graphics/object_api.h"
#include "state/job_changes.h"
#include "state/passing_objects.h"

// The plan as the open property dialogs' Cancel would leave what they show of their own: what
// writes the job or exports the drawing reads it so. A shape's dialog shows the shape's frame in
// place of its line (shape_in_dialog.h), and the job holds the shape as Cancel leaves it. A
// line's dialog edits the line itself and marks the vertex it edits: the job holds the line as
// edited so far (what the plan shows, and what its close box keeps), without the mark.
namespace calvian {

// The frame's properties when its dialog opened, which the dialog's Cancel puts back; kept with
// the shape the dialog names.
void keepFrameAsOpened(hg::Handle frame, hg::PropList properties);

// While one lives, the plan is as the open dialogs' Cancel would leave it: a shape's frame
// hidden with the properties it had when its dialog opened, its line shown unless it is taken
// away or its layer is hidden, and the dialogs' marks hidden. Whatever writes the job or exports
// the drawing reads the plan so, never a frame in place of its line nor a mark; at the end the
// frame gets back what the dialog made of it and the plan is shown as the dialogs show it. None
// of it is a change of the job, and the dialogs are left as they were.
class PlanAsCancelLeavesIt {
 public:
  PlanAsCancelLeavesIt();
  ~PlanAsCancelLeavesIt();
  PlanAsCancelLeavesIt(const PlanAsCancelLeavesIt&) = delete;
  PlanAsCancelLeavesIt& operator=(const PlanAsCancelLeavesIt&) = delete;

 private:
  const NotAJobChange quiet_;
  hg::Handle frame_ = hg::kRoot, line_ = hg::kRoot;
  // The frame as the dialog has it, shown, and whether the line was shown.
  hg::PropList frameInDialog_;
  bool lineShown_ = false;
  // The marks hidden here.
  hg::Handles marks_;
};

}  // namespace calvian
