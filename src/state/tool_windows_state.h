#pragma once

#include "platform/graphics/handle.h"

namespace calvian {

// The tool windows (0 while their subsystem has not made them).
struct ToolWindowsState {
  hg::Handle cniv_fig = 0, perf_fig = 0, vol_fig = 0, figuraMDT = 0, mdt_fig = 0, acot_fig = 0,
             redond_fig = 0;
};

ToolWindowsState& toolWindows();

}  // namespace calvian
