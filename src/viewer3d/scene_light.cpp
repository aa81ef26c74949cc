/*
 * Keeps one light per axes at a direction relative to the camera, and reads, sets and gives back
 * the window's handlers and pointer for the camera tools. The lights are entries in the window's
 * CameraUdata record, which the light functions fetch afresh; without a record they change
 * nothing. Validation has to come before an entry can be relied on, and the on flag before
 * placing, because a light that is off is not placed.
 */
#include "viewer3d/scene_light.h"

#include <algorithm>

#include "platform/graphics/camera.h"
#include "platform/graphics/object_api.h"
#include "state/viewer_state.h"
#include "viewer3d/mycameratoolbar.h"

namespace calvian::viewer3d {
namespace {

// The pointer goes into the scenelights vector, so it must not be kept across an insertion or
// removal there.
SceneLight* entryOf(CameraUdata& u, hg::Handle haxes) {
  for (SceneLight& s : u.scenelights)
    if (s.ax == haxes) return &s;
  return nullptr;
}

// Reading and restoring both go by this order, so a saved array fits only while it stays the same.
const char* const kHandlerNames[4] = {"WindowButtonDownFcn", "WindowButtonMotionFcn",
                                      "WindowButtonUpFcn", "KeyPressFcn"};

}  // namespace

void validateScenelights(hg::Handle haxes) {
  CameraUdata* u = getUdata();
  if (!u) return;
  std::vector<SceneLight>& sl = u->scenelights;
  std::erase_if(sl, [](const SceneLight& s) { return !hg::ishandle(s.ax); });
  // An entry whose light is gone is dropped with its direction and on flag: axes lit at azimuth 30
  // come back at defaultAz, switched off.
  std::erase_if(sl, [](const SceneLight& s) { return s.h == -1 || !hg::ishandle(s.h); });
  SceneLight* entry = entryOf(*u, haxes);
  if (!entry) {
    sl.push_back({haxes, -1, false, u->defaultAz, u->defaultEl});
    // Taken after the insertion, which may move the vector's elements.
    entry = &sl.back();
  }
  if (entry->h == -1 || !hg::ishandle(entry->h)) {
    entry->h = hg::create(
        hg::Type::Light, haxes,
        {{"HandleVisibility", "off"}, {"Tag", "mycameratoolbarScenelight"}, {"Visible", "off"}});
  }
}

// Does not place the light; after switching on, updateScenelightPosition must follow to bring it
// to the current camera.
void updateScenelightOnOff(hg::Handle haxes, bool on) {
  CameraUdata* u = getUdata();
  SceneLight* s = u ? entryOf(*u, haxes) : nullptr;
  if (!s) return;
  s->on = on;
  if (hg::ishandle(s->h)) hg::set(s->h, "Visible", bool2OnOff(on));
}

// An infinite light has only a direction, so this has to run again whenever the camera has moved.
void updateScenelightPosition(hg::Handle haxes) {
  CameraUdata* u = getUdata();
  SceneLight* s = u ? entryOf(*u, haxes) : nullptr;
  if (s && s->on && hg::ishandle(s->h)) hg::camlight(s->h, s->az, s->el, "infinite");
}

// The new direction is stored even when the light is off, and takes effect at the next placing
// while it is on.
void resetScenelight(hg::Handle haxes) {
  validateScenelights(haxes);
  CameraUdata* u = getUdata();
  SceneLight* s = u ? entryOf(*u, haxes) : nullptr;
  if (!s) return;
  s->az = u->defaultAz;
  s->el = u->defaultEl;
  updateScenelightPosition(haxes);
}

val::Value sceneLightRecord(hg::Handle haxes) {
  CameraUdata* u = getUdata();
  const SceneLight* s = u ? entryOf(*u, haxes) : nullptr;
  if (!s) return {};
  val::Value record = val::Value::structure();
  record.setField("on", val::Value(s->on ? 1.0 : 0.0));
  record.setField("az", val::Value(s->az));
  record.setField("el", val::Value(s->el));
  return record;
}

// A field that is missing or not a single number falls back: the directions to the window's
// defaults, on to 0. A record with only az = 30 therefore gives a light that is off, at azimuth 30
// and defaultEl.
void restoreSceneLight(hg::Handle haxes, const val::Value& record) {
  if (!record.isStruct()) return;
  const auto number = [&record](const char* field, double fallback) {
    const val::Value* v = record.findField(field);
    return v && v->isNumeric() && v->numel() == 1 ? v->number(0) : fallback;
  };
  validateScenelights(haxes);
  CameraUdata* u = getUdata();
  SceneLight* s = u ? entryOf(*u, haxes) : nullptr;
  if (!s) return;
  s->az = number("az", u->defaultAz);
  s->el = number("el", u->defaultEl);
  updateScenelightOnOff(haxes, number("on", 0) != 0);
  updateScenelightPosition(haxes);
}

// Overwrites all four handlers, so whoever wants them back must call getWindowCallBacks first.
void initWindowCallbacks(hg::Handle hfig) {
  hg::set(hfig, {{"WindowButtonDownFcn", "mycameratoolbar('down')"},
                 {"WindowButtonUpFcn", ""},
                 {"KeyPressFcn", "mycameratoolbar('keypress')"},
                 {"WindowButtonMotionFcn", ""}});
}

std::array<hg::Callback, 4> getWindowCallBacks(hg::Handle hfig) {
  std::array<hg::Callback, 4> cb;
  for (int i = 0; i < 4; ++i) cb[i] = hg::getCallback(hfig, kHandlerNames[i]);
  return cb;
}

void restoreWindowCallbacks(hg::Handle hfig, const std::array<hg::Callback, 4>& cb) {
  for (int i = 0; i < 4; ++i) hg::setCallback(hfig, kHandlerNames[i], cb[i]);
}

std::array<val::Value, 2> getWindowCursor(hg::Handle hfig) {
  return {hg::get(hfig, "Pointer"), hg::get(hfig, "PointerShapeCData")};
}

void restoreWindowCursor(hg::Handle hfig, const std::array<val::Value, 2>& cursor) {
  // An empty shape means no pointer was captured, so the current one stays.
  if (cursor[0].isEmpty()) return;
  hg::set(hfig, {{"Pointer", cursor[0]}, {"PointerShapeCData", cursor[1]}});
}

std::string bool2OnOff(bool val) {
  return val ? "on" : "off";
}

bool iscameraobj(hg::Handle haxes) {
  return haxes != hg::kRoot;
}

}  // namespace calvian::viewer3d
