#pragma once

#include <functional>

#include "platform/value/value.h"

// Steps that other subsystems add to the job actions for the objects they keep by handle
// (profile windows, drop paths, dams, the state of their tool windows). Each registers its steps
// once, at program start.
namespace calvian {

// Run when the drawing is discarded, by the new job and by a reopen before the new drawing
// comes in (delete the profile windows, forget the drop paths ...).
void registerJobDiscardStep(std::function<void()> step);
// Run at the end of a new job (tool windows back to their default state, 3-D view hidden ...).
void registerNewJobStep(std::function<void()> step);
// Run after a job file has been reopened and its selection relinked, with the job's JobState
// record: find the objects kept by handle again by their tags or coordinates.
void registerReopenStep(std::function<void(const val::Value& jobState)> step);

void runJobDiscardSteps();
void runNewJobSteps();
void runReopenSteps(const val::Value& jobState);

// Forgets every registered step (tests).
void clearJobSteps();

}  // namespace calvian
