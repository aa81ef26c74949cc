#pragma once

#include <array>
#include <string>

#include "platform/graphics/callback.h"
#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The scene light of the viewer axes, which keeps its direction relative to the camera, and the
// window handlers and pointer that the camera tools take over and give back.
namespace calvian::viewer3d {

// Drops entries whose axes or light are gone, and makes sure haxes has an entry (at the default
// direction, off) and a hidden light tagged 'mycameratoolbarScenelight'.
void validateScenelights(hg::Handle haxes);
void updateScenelightOnOff(hg::Handle haxes, bool on);
// Places the light of haxes at its direction relative to the camera, when it is on.
void updateScenelightPosition(hg::Handle haxes);
// The light back at the default direction.
void resetScenelight(hg::Handle haxes);

// The application data of a document's axes that holds the record of their light.
inline constexpr const char* kSceneLightRecord = "mycameratoolbarScenelight";

// The light of haxes as a document keeps it: a record of `on`, `az` and `el`, empty when haxes
// has none; and the light of haxes made as such a record says (nothing for an empty record).
val::Value sceneLightRecord(hg::Handle haxes);
void restoreSceneLight(hg::Handle haxes, const val::Value& record);

// The handlers of camera mode: press and key go to the camera tools.
void initWindowCallbacks(hg::Handle hfig);
// Press, motion, release and key handlers.
std::array<hg::Callback, 4> getWindowCallBacks(hg::Handle hfig);
void restoreWindowCallbacks(hg::Handle hfig, const std::array<hg::Callback, 4>& cb);
// Pointer shape and picture.
std::array<val::Value, 2> getWindowCursor(hg::Handle hfig);
void restoreWindowCursor(hg::Handle hfig, const std::array<val::Value, 2>& cursor);

std::string bool2OnOff(bool val);
bool iscameraobj(hg::Handle haxes);

}  // namespace calvian::viewer3d
