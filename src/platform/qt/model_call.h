#pragma once

#include <functional>

namespace calvian::qt {

// Runs a call into the graphics model (an event entry point) from the event loop, after the Qt
// event being handled has finished: a callback may then delete the very widget that reported
// the event. Calls run in the order they were posted. An exception out of the model is printed
// as one console line and the loop goes on.
void postModelCall(std::function<void()> call);

}  // namespace calvian::qt
