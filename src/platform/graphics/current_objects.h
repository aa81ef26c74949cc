#pragma once

#include "platform/graphics/handle.h"

namespace calvian::hg {

// The current figure (the root's CurrentFigure); creates a figure when there is none, as the
// runtime does. Figures and axes whose handles are hidden (HandleVisibility 'off', or
// 'callback' outside callbacks) are passed over, so drawing never lands in a dialog.
Handle gcf();
// The current axes of the current figure; creates axes when there are none.
Handle gca();
// The figure's CurrentObject (the last object clicked), or kRoot.
Handle gco(Handle figure);

// The current figure without creating one: kRoot when there is none.
Handle currentFigure();
// The current axes of a figure without creating them: kRoot when there are none.
Handle currentAxes(Handle figure);

// figure(h): makes a figure current and shows it.
void makeCurrentFigure(Handle figure);
// axes(h): makes axes the current axes of their figure and that figure current.
void makeCurrentAxes(Handle axes);

}  // namespace calvian::hg
