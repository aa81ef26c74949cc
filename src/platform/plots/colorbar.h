#pragma once

#include "platform/graphics/handle.h"

// The colour bar of an axes: a small axes tagged "Colorbar" in the same window showing the
// window's colormap over the axes' colour limits, along the bottom (horizontal) or the right
// side (vertical). Its width is at least its height exactly when it is horizontal.
namespace calvian::plots {

hg::Handle colorbar(hg::Handle ax, bool horizontal);

}  // namespace calvian::plots
