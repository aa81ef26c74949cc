#pragma once

#include <string>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"
#include "state/viewer_state.h"

// The camera tools of the viewer window: every menu item, tool, context-menu item, and while a
// camera mode is on the window's press and key handlers, call mycameratoolbar with an action
// word ("setmodegui", "down", ...; any case). The state of the tools is the window's
// CameraUdata record.
namespace calvian::viewer3d {

struct CurrentHandles {
  hg::Handle hfig = 0;
  hg::Handle haxes = 0;  // 0 when the window has no axes
};
// The viewer window and its axes (DEMax, or the window's current axes, which then become
// DEMax). Throws Error when the viewer window is gone.
CurrentHandles currenthandles();

// The record of the viewer window, or nullptr when there is none or its toolbar was deleted.
CameraUdata* getUdata();
// Mode, axis, flags, time and scene lights back to their first values.
void initUdata();

// The action table; no arguments shows the toolbar and selects the orbit mode.
val::Value mycameratoolbar(const std::vector<val::Value>& args);
val::Value mycameratoolbar(const std::string& action, const val::Value& value = {});

// Once the start-up has set the window's own handlers, the camera tools keep those as the
// handlers to give back, and act on the mode the toolbar shows.
void adoptWindowHandlers(hg::Handle hfig);

// Ends a continued motion of the record (the timer stops, moving is 0).
void stopContinuedMotion(CameraUdata& u);

}  // namespace calvian::viewer3d
