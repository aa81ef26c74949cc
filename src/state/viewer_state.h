#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/callback.h"
#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The 3-D viewer's program-wide variables: its window and axes, and the camera tools' record
// kept with the window.
namespace calvian {

// The scene light of one axes: its light object (-1 until made), whether it is on, and its
// direction relative to the camera in degrees.
struct SceneLight {
  hg::Handle ax = 0;
  hg::Handle h = -1;
  bool on = false;
  double az = 30;
  double el = 30;
};

// What a walk keeps between its steps: the offset from the press, the forward fraction, the view
// angle, the principal axis and up vector, the last move.
struct WalkState {
  std::array<double, 2> xy{0, 0};
  double q = 0;
  double cva = 0;
  hg::Point3 d{0, 0, 0};
  hg::Point3 up{0, 0, 0};
  hg::Point3 v{0, 0, 0};
};

// The camera tools' record of a window.
struct CameraUdata {
  std::string mode;  // '' for no mode
  std::string coordsys = "z";
  bool buttondown = false;
  bool moving = false;
  double time = 0;  // the controller's clock at the last drag step, seconds
  double defaultAz = 30;
  double defaultEl = 30;
  std::vector<SceneLight> scenelights;
  hg::Handle mainToolbarHandle = 0;
  hg::Handles ModeHandles;
  hg::Handles PrincipalAxisHandles;
  hg::Handle stopMovingHandle = 0;
  // The window's press, motion, release and key handlers and its pointer (shape and picture)
  // before the camera tools took the window over.
  std::array<hg::Callback, 4> wcb;
  std::array<val::Value, 2> cursor;
  std::array<double, 2> figStartPoint{0, 0};
  std::array<double, 2> figLastPoint{0, 0};
  std::array<double, 2> figLastLastPoint{0, 0};
  bool hasPoints = false;
  // The motion that goes on after a quick release or while walking: its mode and its step
  // offset, and the timer that steps it (0 when none runs).
  std::string continuedMode;
  std::array<double, 2> continuedXY{0, 0};
  int timer = 0;
  WalkState walk;
};

struct ViewerState {
  hg::Handle DEMfig = 0;
  hg::Handle DEMax = 0;
  // Rows of buttons the resize handler places at the top of the window; nothing fills them.
  hg::Handles DEM_botonera1, DEM_botonera2;
  // Set by the first drag step of a walk, cleared by every release.
  bool walk_flag = false;
  // The hint about the aspect ratio: empty, 0 after the first check, 1 once asked.
  std::optional<int> mycameratoolbarInfoDialogShown;
  // The camera record of each window that has camera tools.
  std::map<hg::Handle, CameraUdata> udata;
  // Told the path of each viewer document written by a save, for the recent-file list.
  std::function<void(const std::string& path)> documentSaved;
  // The controller's clock in seconds; tests replace it.
  std::function<double()> clock = [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
};

inline ViewerState& viewerState() {
  static ViewerState s;
  return s;
}

}  // namespace calvian
