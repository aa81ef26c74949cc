/*
 * Carries out the camera actions of the 3-D view window. A call finds the window and its axes,
 * builds the record if the action needs one, and passes the action word and its value to dispatch,
 * which changes the record, the camera or the scene light. The record is kept in
 * viewerState().udata under the window's handle, and getUdata is asked for it again after steps
 * that may remove or rebuild it. A change goes into the record first and updateToolbar runs after
 * it, because the tools and the window's handlers follow the record.
 */
#include "viewer3d/mycameratoolbar.h"

#include <algorithm>
#include <cctype>

#include "platform/graphics/camera.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/value/error.h"
#include "viewer3d/camera_drag.h"
#include "viewer3d/camera_motion.h"
#include "viewer3d/camera_tools.h"
#include "viewer3d/scene_light.h"
#include "viewer3d/viewer_documents.h"

namespace calvian::viewer3d {
namespace {

using val::Value;

// std::tolower is defined for unsigned char values and EOF, so taking the byte as unsigned keeps
// accented letters from reaching it as negative numbers.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A value that is not text counts as empty, so dispatch can make its word from numbers and
// logicals as well.
std::string textOf(const Value& v) {
  return v.isChar() ? v.str() : std::string();
}

// Deletes the light objects but leaves their entries in the list; the caller then clears the list
// or erases the record. An entry with handle -1 is passed over.
void deleteSceneLights(const CameraUdata& u) {
  for (const SceneLight& s : u.scenelights)
    if (s.h != -1 && hg::ishandle(s.h)) hg::deleteObject(s.h);
}

// Callbacks and cursor are read before updateToolbar can install the camera handlers, and are kept
// only if there was no record yet; otherwise the tools' own handlers could be saved as the
// window's. Returns the new toolbar, or an empty value when the window already had one.
Value init(const CurrentHandles& h) {
  const bool wasEmpty = getUdata() == nullptr;
  const auto cb = getWindowCallBacks(h.hfig);
  const auto cursor = getWindowCursor(h.hfig);
  Value result;
  if (hg::findall(h.hfig, hg::Query().tag("mycameratoolbar")).empty())
    result = Value(createToolbar(h.hfig));
  if (!wasEmpty)
    if (const CameraUdata* u = getUdata()) deleteSceneLights(*u);
  // This empties the list of lights, so they had to be deleted before it.
  initUdata();
  if (CameraUdata* u = getUdata(); u && wasEmpty) {
    u->wcb = cb;
    u->cursor = cursor;
  }
  updateToolbar(h.hfig);
  return result;
}

// What the window gets back is held in the record, so the record is erased last; u is not valid
// after that.
void close(const CurrentHandles& h) {
  CameraUdata* u = getUdata();
  if (!u) return;
  restoreWindowCallbacks(h.hfig, u->wcb);
  restoreWindowCursor(h.hfig, u->cursor);
  stopContinuedMotion(*u);
  deleteSceneLights(*u);
  if (u->mainToolbarHandle != 0 && hg::ishandle(u->mainToolbarHandle))
    hg::deleteObject(u->mainToolbarHandle);
  viewerState().udata.erase(h.hfig);
}

void nomode(const CurrentHandles& h) {
  CameraUdata* u = getUdata();
  if (!u) return;
  // Cleared before updateToolbar runs, which would otherwise install the camera handlers again
  // over the ones just restored.
  u->mode.clear();
  restoreWindowCallbacks(h.hfig, u->wcb);
  updateToolbar(h.hfig);
  restoreWindowCursor(h.hfig, u->cursor);
  removeContextMenu(h.hfig);
}

// Leaving walk does not bring the earlier projection back.
void perspectiveForWalk(const CurrentHandles& h, const CameraUdata& u) {
  if (iscameraobj(h.haxes) && u.mode == "walk") hg::camproj(h.haxes, "perspective");
}

// Unlike setmodegui, choosing the active mode again keeps it on, and no hint is shown. The word is
// stored as given, and a tool is pressed only if its tag equals it.
void setmode(const CurrentHandles& h, const std::string& newmode) {
  if (newmode == "nomode") return nomode(h);
  CameraUdata* u = getUdata();
  if (!u) return;
  u->mode = newmode;
  perspectiveForWalk(h, *u);
  updateToolbar(h.hfig);
}

// The active mode chosen again switches the tools off.
void setmodegui(const CurrentHandles& h, const std::string& newmode) {
  CameraUdata* u = getUdata();
  if (!u) return;
  if (u->mode == newmode) {
    nomode(h);
  } else {
    showInfoDlg(h.haxes);
    // The hint may wait for the user, and the record can be gone or rebuilt by the time it
    // returns, so the earlier pointer is not used again.
    if (!(u = getUdata())) return;
    u->mode = newmode;
  }
  if ((u = getUdata())) perspectiveForWalk(h, *u);
  updateToolbar(h.hfig);
}

// Letters are case-sensitive: 'd' moves the camera sideways and up, 'D' forward and back. The
// codes 28 to 31 step the camera by one pixel left, right, up and down.
void keypress(const CurrentHandles& h) {
  if (h.haxes == hg::kRoot) return;
  const std::string c = textOf(hg::get(h.hfig, "CurrentCharacter"));
  if (c.size() != 1) return;
  static const struct {
    char key;
    const char* mode;
  } modeKeys[] = {{'o', "orbit"}, {'l', "orbitscenelight"},
                  {'p', "pan"},   {'d', "dollyhv"},
                  {'z', "zoom"},  {'r', "roll"},
                  {'w', "walk"},  {'D', "dollyfb"}};
  for (const auto& k : modeKeys)
    if (c[0] == k.key) return setmode(h, k.mode);
  switch (c[0]) {
    case 28:
      return cameraKeyMotion(h, {-1, 0});
    case 29:
      return cameraKeyMotion(h, {1, 0});
    case 30:
      return cameraKeyMotion(h, {0, 1});
    case 31:
      return cameraKeyMotion(h, {0, -1});
    case 'c':
      return postContextMenu(h.hfig, h.haxes);
  }
}

void setcoordsys(const CurrentHandles& h, const std::string& value) {
  CameraUdata* u = getUdata();
  if (!u) return;
  // The choice is kept even if the camera cannot take the axis as its up direction below.
  u->coordsys = value;
  if (iscameraobj(h.haxes) && value.size() == 1) {
    const int n = principalAxisIndex(value);
    if (n > 0) {
      hg::Point3 d{0, 0, 0};
      // The side that is up now stays up: with 'z' chosen, an up vector of (0.1, 0, -0.9) becomes
      // (0, 0, -1). A component of zero gives the positive direction.
      d[n - 1] = hg::camup(h.haxes)[n - 1] < 0 ? -1 : 1;
      const hg::Point3 pos = hg::campos(h.haxes), target = hg::camtarget(h.haxes);
      // An up vector along the line of sight leaves the roll of the picture undefined, so the
      // camera then keeps the one it has.
      if (!parallelToSight(d, {pos[0] - target[0], pos[1] - target[1], pos[2] - target[2]})) {
        hg::camup(h.haxes, d);
        validateScenelights(h.haxes);
        updateScenelightPosition(h.haxes);
      }
    }
  }
  updateToolbar(h.hfig);
}

void togglescenelight(const CurrentHandles& h) {
  if (!iscameraobj(h.haxes)) return;
  validateScenelights(h.haxes);
  CameraUdata* u = getUdata();
  if (!u) return;
  // Without an entry for these axes the light is switched on; otherwise its state is reversed.
  bool on = true;
  for (const SceneLight& s : u->scenelights)
    if (s.ax == h.haxes) on = !s.on;
  // With the light off there is nothing for its drag mode to move, so the mode falls back to
  // orbit.
  if (!on && u->mode == "orbitscenelight") {
    u->mode = "orbit";
    updateToolbar(h.hfig);
  }
  updateScenelightOnOff(h.haxes, on);
  updateScenelightPosition(h.haxes);
}

void resetcameraandscenelight(const CurrentHandles& h) {
  if (!iscameraobj(h.haxes)) return;
  resetCameraProps(h.haxes);
  resetScenelight(h.haxes);
}

// With get set it reports 1 or 0 and changes nothing. Otherwise "show" shows, "toggle" reverses,
// and any other word hides the toolbar.
Value toolbarVisible(bool get, const std::string& how) {
  const CameraUdata* u = getUdata();
  if (!u || !hg::ishandle(u->mainToolbarHandle)) return get ? Value(0.0) : Value();
  const bool visible = hg::get(u->mainToolbarHandle, "Visible").str() == "on";
  if (get) return Value(visible ? 1.0 : 0.0);
  const bool show = how == "show" || (how == "toggle" && !visible);
  hg::set(u->mainToolbarHandle, "Visible", bool2OnOff(show));
  return Value();
}

// Expects a lower-case action and lowers the value's text itself, which is how 'setmodeGUI' in the
// tool table reaches "setmodegui". An unknown action does nothing and gives an empty value.
Value dispatch(const CurrentHandles& h, const std::string& action, const Value& value) {
  const std::string word = lower(textOf(value));
  // A press without a value counts as true.
  if (action == "down") return cameraDown(h, value.isEmpty() || value.isTrue()), Value();
  if (action == "motion") return cameraMotion(h), Value();
  if (action == "up") return cameraUp(h), Value();
  if (action == "keymotion")
    return cameraKeyMotion(h, {value.number(0), value.numel() > 1 ? value.number(1) : 0}), Value();
  if (action == "opendoc") {
    opendoc();
  } else if (action == "savedoc") {
    savedoc();
  } else if (action == "fileexport") {
    fileexport();
  } else if (action == "copyclipboard") {
    copyclipboard();
  } else if (action == "stopmoving") {
    if (CameraUdata* u = getUdata()) stopContinuedMotion(*u);
  } else if (action == "updatetoolbar") {
    updateToolbar(h.hfig);
  } else if (action == "setmodegui") {
    setmodegui(h, word);
  } else if (action == "setmode") {
    setmode(h, word);
  } else if (action == "keypress") {
    keypress(h);
  } else if (action == "setcoordsys") {
    setcoordsys(h, word);
  } else if (action == "togglescenelight") {
    togglescenelight(h);
  } else if (action == "setprojection") {
    if (iscameraobj(h.haxes)) hg::camproj(h.haxes, word);
  } else if (action == "resetscenelight") {
    if (iscameraobj(h.haxes)) resetScenelight(h.haxes);
  } else if (action == "resetall") {
    if (const CameraUdata* u = getUdata()) deleteSceneLights(*u);
    initUdata();
    updateToolbar(h.hfig);
    resetcameraandscenelight(h);
  } else if (action == "resetcameraandscenelight") {
    resetcameraandscenelight(h);
  } else if (action == "resetcamera") {
    if (iscameraobj(h.haxes)) resetCameraProps(h.haxes);
  } else if (action == "resettarget") {
    if (iscameraobj(h.haxes)) {
      hg::camtarget(h.haxes, "auto");
      validateScenelights(h.haxes);
      updateScenelightPosition(h.haxes);
    }
  } else if (action == "noreset") {
    return mycameratoolbar("show");
  } else if (action == "nomode") {
    nomode(h);
  } else if (action == "init") {
    return init(h);
  } else if (action == "show" || action == "hide" || action == "toggle") {
    return toolbarVisible(false, action);
  } else if (action == "getvisible") {
    return toolbarVisible(true, action);
  } else if (action == "getmode") {
    // Getters do not build a record, so without one the mode is empty and the axis "z".
    const CameraUdata* u = getUdata();
    return Value(u ? u->mode : std::string());
  } else if (action == "getcoordsys") {
    const CameraUdata* u = getUdata();
    return Value(u ? u->coordsys : std::string("z"));
  } else if (action == "close") {
    close(h);
  } else if (action == "setaspectratio") {
    hg::axis(h.haxes, word);
  }
  return Value();
}

}  // namespace

// haxes stays hg::kRoot when the window has no axes, so the actions test it before they touch a
// camera. Axes found through CurrentAxes are remembered in DEMax for the next call.
CurrentHandles currenthandles() {
  ViewerState& v = viewerState();
  if (v.DEMfig == hg::kRoot || !hg::ishandle(v.DEMfig))
    throw Error("mycameratoolbar: the 3-D view window does not exist");
  CurrentHandles h{v.DEMfig, hg::kRoot};
  if (v.DEMax != hg::kRoot && hg::ishandle(v.DEMax)) {
    h.haxes = v.DEMax;
  } else {
    const Value current = hg::get(v.DEMfig, "CurrentAxes");
    if (!current.isEmpty()) h.haxes = v.DEMax = current.number(0);
  }
  return h;
}

// A record whose toolbar was deleted counts as missing, which makes the next action that needs one
// go through init.
CameraUdata* getUdata() {
  ViewerState& v = viewerState();
  const auto it = v.udata.find(v.DEMfig);
  if (it == v.udata.end()) return nullptr;
  const hg::Handle toolbar = it->second.mainToolbarHandle;
  if (toolbar != 0 && !hg::ishandle(toolbar)) return nullptr;
  return &it->second;
}

// Resets the mode, axis, angles and lights but keeps the tool handles and the saved callbacks and
// cursor. The light objects are not deleted here, so callers run deleteSceneLights first.
void initUdata() {
  CameraUdata& u = viewerState().udata[viewerState().DEMfig];
  stopContinuedMotion(u);
  const CameraUdata fresh;
  u.mode = fresh.mode;
  u.coordsys = fresh.coordsys;
  u.buttondown = false;
  u.time = viewerState().clock();
  u.defaultAz = fresh.defaultAz;
  u.defaultEl = fresh.defaultEl;
  u.scenelights.clear();
}

Value mycameratoolbar(const std::vector<Value>& args) {
  const CurrentHandles h = currenthandles();
  if (args.empty()) {
    if (iscameraobj(h.haxes)) hg::axis(h.haxes, "vis3d");
    Value result = mycameratoolbar("show");
    mycameratoolbar("setmode", Value("orbit"));
    return result;
  }
  const std::string action = lower(textOf(args[0]));
  // A toggle tool is flipped by its press before its action runs; an action that fails or stops
  // short (a hint that cannot be put, a record gone) must not leave it showing a mode or an
  // axis the record does not hold. Drag steps press no tool.
  struct ToolsShowTheRecord {
    bool active;
    ~ToolsShowTheRecord() {
      if (!active) return;
      // An exception that leaves a destructor ends the program, so a failure to redraw the tools
      // is dropped here.
      try {
        showToolbarState();
      } catch (const std::exception&) {
      }
    }
  } shown{action != "motion" && action != "down" && action != "up" && action != "keymotion"};
  Value result;
  // init builds its own record, while motion steps and getters must not create one as a side
  // effect.
  if (action != "init" && action != "motion" && action.rfind("get", 0) != 0 && !getUdata())
    result = init(h);
  const Value value = args.size() > 1 ? args[1] : Value();
  Value answer = dispatch(h, action, value);
  // The action's own answer comes first; without one the caller gets the toolbar if this call
  // created it.
  return answer.isEmpty() ? result : answer;
}

Value mycameratoolbar(const std::string& action, const Value& value) {
  std::vector<Value> args{Value(action)};
  if (!value.isEmpty()) args.push_back(value);
  return mycameratoolbar(args);
}

// Handlers given to the window while the tools are in use become the ones that nomode and close
// put back.
void adoptWindowHandlers(hg::Handle hfig) {
  CameraUdata* u = getUdata();
  if (!u || viewerState().DEMfig != hfig) return;
  // What the window holds now, except the camera tools' own handlers, is what the window had
  // without them.
  const auto now = getWindowCallBacks(hfig);
  // Slot i of the window's list and slot i of wcb are the same callback; where the window holds a
  // camera handler, the saved one stays.
  for (std::size_t i = 0; i < now.size(); ++i) {
    const std::string& t = now[i].text();
    if (!(now[i].isText() && t.rfind("mycameratoolbar", 0) == 0)) u->wcb[i] = now[i];
  }
  // With a mode on, this puts the camera handlers back over the ones just adopted.
  updateToolbar(hfig);
}

}  // namespace calvian::viewer3d
