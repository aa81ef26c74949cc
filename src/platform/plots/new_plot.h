#pragma once

#include "platform/graphics/handle.h"

// What a plot function does to its axes before it draws: with hold on (NextPlot "add") the axes
// keep their objects; otherwise the drawn objects whose handles are visible go (the axes' own
// labels stay) and the limits, colour limits, aspect ratio and ticks become automatic again.
namespace calvian::plots {

// Prepares the axes and tells whether they were cleared.
bool newplot(hg::Handle ax);

// hold on / hold off of the axes (and of its window, so a new axes adds too).
void hold(hg::Handle ax, bool on);
bool ishold(hg::Handle ax);

}  // namespace calvian::plots
