#include "state/shape_in_dialog.h"

#include <algorithm>

#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/dialogs_on_plan.h"
#include "state/drawing_state.h"
#include "state/job_changes.h"
#include "state/main_window_state.h"
#include "state/program_lived.h"
#include "state/shape_as_cancelled.h"

namespace calvian {
namespace {

bool alive(hg::Handle h) {
  return h != hg::kRoot && hg::ishandle(h);
}

void show(hg::Handle h, bool on) {
  if (hg::isVisible(h) != on) hg::set(h, "Visible", val::Value(on ? "on" : "off"));
}

// The shape of the open dialog, when its frame still names its line: only then is it the shape
// the dialog shows.
const ShapeInDialog* dialogShape() {
  const ShapeInDialog& s = drawingState().shapeDialog;
  if (!alive(s.frame) || hg::typeOf(s.frame) != hg::Type::Rectangle) return nullptr;
  const val::Value& named = hg::userDataOf(s.frame);
  if (!named.isNumeric() || named.numel() != 1 || named.number(0) != s.line) return nullptr;
  return &s;
}

// The frame's properties as its dialog found them, for the frame named.
struct FrameAsOpened {
  hg::Handle frame = hg::kRoot;
  hg::PropList properties;
};

FrameAsOpened& frameAsOpened() {
  return programLived<FrameAsOpened>();
}

bool hiddenWithLayer(hg::Handle h) {
  const hg::Handles& hidden = drawingState().hiddenWithLayer;
  return std::binary_search(hidden.begin(), hidden.end(), h);
}

}  // namespace

ShapeInDialog& shapeInDialog() {
  return drawingState().shapeDialog;
}

bool shapeLineTakenAway(hg::Handle line) {
  return takenAwayFromPlan(line);
}

void showShapeAsItsDialog() {
  const ShapeInDialog* s = dialogShape();
  if (!s) return;
  // The job holds the shape as Cancel leaves it (PlanAsCancelLeavesIt): how the dialog shows it
  // is no change of the job.
  const NotAJobChange shownByTheDialog;
  if (shapeLineTakenAway(s->line)) {
    show(s->frame, false);
  } else if (hg::isVisible(s->line)) {
    show(s->line, false);
    show(s->frame, true);
  }
}

void keepFrameAsOpened(hg::Handle frame, hg::PropList properties) {
  frameAsOpened() = {frame, std::move(properties)};
}

PlanAsCancelLeavesIt::PlanAsCancelLeavesIt() {
  const hg::Handle ax = mainWindowState().ax;
  if (alive(ax))
    for (hg::Handle m : hg::findobj(ax, hg::Query().tag(kDialogMarkTag)))
      if (hg::isVisible(m)) {
        show(m, false);
        marks_.push_back(m);
      }
  const ShapeInDialog* s = dialogShape();
  // A frame hidden is no frame shown in the line's place: the shape is as a closed dialog has it.
  if (!s || !hg::isVisible(s->frame)) return;
  frame_ = s->frame;
  line_ = s->line;
  const FrameAsOpened& found = frameAsOpened();
  const hg::PropList none;
  const hg::PropList& asOpened = found.frame == frame_ ? found.properties : none;
  for (const auto& [name, value] : asOpened)
    frameInDialog_.emplace_back(name, hg::get(frame_, name));
  frameInDialog_.emplace_back("Visible", val::Value("on"));
  lineShown_ = hg::isVisible(line_);
  if (!asOpened.empty()) hg::set(frame_, asOpened);
  show(frame_, false);
  if (!shapeLineTakenAway(line_) && !hiddenWithLayer(line_)) show(line_, true);
}

PlanAsCancelLeavesIt::~PlanAsCancelLeavesIt() {
  try {
    if (alive(frame_)) hg::set(frame_, frameInDialog_);
    if (alive(line_)) show(line_, lineShown_);
    for (hg::Handle m : marks_)
      if (alive(m)) show(m, true);
  } catch (const std::exception&) {
  }
}

}  // namespace calvian
