/*
 * Publishes the 3-D viewer's operations under text names in the graphics function registry and
 * manages the viewer window when it is made, finished and cleared for a new job. A registered
 * entry receives a loose list of values; small converters turn these into a handle, an offset, a
 * mode letter or a text, and the entry then calls the typed viewer function. A missing handle or
 * offset raises an error carrying the registered name, while a missing text or mode falls back
 * quietly. The window functions take no such list: they work on the window and axes handles held
 * in the shared viewer state, with creation expected before finishing.
 */
#include "viewer3d/viewer_functions.h"

#include <string>

#include "dialogs/message_dialogs.h"
#include "mainwin/informacion.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/function_registry.h"
#include "platform/value/error.h"
#include "state/program_state.h"
#include "state/texts.h"
#include "state/viewer_state.h"
#include "viewer3d/camera_motion.h"
#include "viewer3d/camera_tools.h"
#include "viewer3d/export_dialog.h"
#include "viewer3d/mycameratoolbar.h"
#include "viewer3d/myfilemenufcn.h"
#include "viewer3d/mymenubar.h"
#include "viewer3d/scene_light.h"

namespace calvian::viewer3d {
namespace {

using val::Value;

// A missing argument and one that is not text both give an empty string, so callers can't tell the
// two apart.
std::string textArg(const std::vector<Value>& args, std::size_t i) {
  return i < args.size() && args[i].isChar() ? args[i].str() : std::string();
}

// Without a text HelpHOME preference the path simply starts at the slash before the help folder.
void openHelpIndex() {
  const Value& prefs = programState().valoresPorDefecto;
  const Value* home = prefs.isStruct() ? prefs.findField("HelpHOME") : nullptr;
  // No browser, found at once or by the desktop's opener later, is said as the main window's
  // help says it.
  const auto noBrowser = [] {
    dialogs::errordlgMorvela("ERRORNoBrowser"_msg, {texto("ERRORNoBrowser")}, texto("ERROR"),
                             dialogs::CreateMode("modal"));
  };
  // The same handler serves both failures: a false result runs it here, and it is also passed
  // along for a failure that shows up later.
  if (!invokebrowser((home && home->isChar() ? home->str() : std::string()) + "/" +
                         texto("RutaALaAyuda") + "/index.htm",
                     noBrowser))
    noBrowser();
}

// Checks only that a number is present, not that it refers to a live object; of several numbers
// the first is used.
hg::Handle handleArg(const std::vector<Value>& args, std::size_t i, const char* function) {
  if (i >= args.size() || !args[i].isNumeric() || args[i].isEmpty())
    throw Error(std::string(function) + ": a graphics handle is needed");
  return args[i].number(0);
}

// Counts elements and not their shape, so a row or a column of two is accepted: [3 -5] gives 3 and
// -5.
Offset offsetArg(const std::vector<Value>& args, std::size_t i, const char* function) {
  if (i >= args.size() || !args[i].isNumeric() || args[i].numel() != 2)
    throw Error(std::string(function) + ": an offset [x y] is needed");
  return {args[i].number(0), args[i].number(1)};
}

// Only the first character counts, so "orbit" selects 'o'; an absent, empty or non-text argument
// selects the fallback.
char modeArg(const std::vector<Value>& args, std::size_t i, char fallback) {
  const std::string t = textArg(args, i);
  return t.empty() ? fallback : t[0];
}

// The functions of the camera tools that take an axes (or window) handle and nothing else.
void registerHandleFunctions() {
  // The table needs one common pointer type, so showInfoDlg and createToolbar go through lambdas
  // that capture nothing and convert to it.
  const std::pair<const char*, void (*)(hg::Handle)> functions[] = {
      {"validateScenelights", validateScenelights},
      {"updateScenelightPosition", updateScenelightPosition},
      {"resetScenelight", resetScenelight},
      {"initWindowCallbacks", initWindowCallbacks},
      {"updateToolbar", updateToolbar},
      {"removeContextMenu", removeContextMenu},
      {"resetCameraProps", resetCameraProps},
      {"showInfoDlg", [](hg::Handle h) { showInfoDlg(h); }},
      {"ExportDialog", ExportDialog},
      {"createToolbar", [](hg::Handle h) { createToolbar(h); }}};
  // The lambda copies the name and pointer because it outlives this local table; the name itself
  // points to a string literal, which stays valid.
  for (const auto& [name, f] : functions)
    hg::registerFunction(
        name, [name = name, f = f](const std::vector<Value>& args, const hg::CallContext&) {
          // Arguments after the handle are ignored.
          f(handleArg(args, 0, name));
        });
}

// The camera steps, run by name with an axes handle and an offset in pixels.
void registerMotionFunctions() {
  hg::registerFunction("orbitPangca", [](const std::vector<Value>& a, const hg::CallContext&) {
    orbitPangca(handleArg(a, 0, "orbitPangca"), offsetArg(a, 1, "orbitPangca"), modeArg(a, 2, 'o'));
  });
  hg::registerFunction("orbitLightgca", [](const std::vector<Value>& a, const hg::CallContext&) {
    orbitLightgca(handleArg(a, 0, "orbitLightgca"), offsetArg(a, 1, "orbitLightgca"));
  });
  hg::registerFunction("dollygca", [](const std::vector<Value>& a, const hg::CallContext&) {
    dollygca(handleArg(a, 0, "dollygca"), offsetArg(a, 1, "dollygca"));
  });
  hg::registerFunction("zoomgca", [](const std::vector<Value>& a, const hg::CallContext&) {
    zoomgca(handleArg(a, 0, "zoomgca"), offsetArg(a, 1, "zoomgca"));
  });
  hg::registerFunction("forwardBackgca", [](const std::vector<Value>& a, const hg::CallContext&) {
    forwardBackgca(handleArg(a, 0, "forwardBackgca"), offsetArg(a, 1, "forwardBackgca"),
                   modeArg(a, 2, 'c'));
  });
  hg::registerFunction("rollgca", [](const std::vector<Value>& a, const hg::CallContext&) {
    // Both offsets are required; a call with one fails before rollgca runs.
    rollgca(handleArg(a, 0, "rollgca"), offsetArg(a, 1, "rollgca"), offsetArg(a, 2, "rollgca"));
  });
  hg::registerFunction("walkgca", [](const std::vector<Value>& a, const hg::CallContext&) {
    // The third argument is a flag by presence: a numeric 0 still turns it on, and only an absent
    // or empty value leaves it off.
    walkgca(handleArg(a, 0, "walkgca"), offsetArg(a, 1, "walkgca"),
            a.size() > 2 && !a[2].isEmpty());
  });
  hg::registerFunction("localDrawnow",
                       [](const std::vector<Value>&, const hg::CallContext&) { localDrawnow(); });
  hg::registerFunction("updateScenelightOnOff", [](const std::vector<Value>& a,
                                                   const hg::CallContext&) {
    // Unlike walkgca's flag, this one is judged by its value, and leaving it out means off.
    updateScenelightOnOff(handleArg(a, 0, "updateScenelightOnOff"), a.size() > 1 && a[1].isTrue());
  });
  hg::registerFunction("postContextMenu", [](const std::vector<Value>& a, const hg::CallContext&) {
    postContextMenu(handleArg(a, 0, "postContextMenu"), handleArg(a, 1, "postContextMenu"));
  });
}

}  // namespace

void registerViewerFunctions() {
  registerHandleFunctions();
  registerMotionFunctions();
  hg::registerFunction("mymenubar", [](const std::vector<Value>& args, const hg::CallContext&) {
    // Only a call with no arguments means "start"; a first argument that is not text arrives as an
    // empty command.
    mymenubar(args.empty() ? "start" : textArg(args, 0));
  });
  hg::registerFunction("crearMenuDEM", [](const std::vector<Value>& args, const hg::CallContext&) {
    if (args.empty() || !args[0].isNumeric()) throw Error("crearMenuDEM: a window is needed");
    crearMenuDEM(args[0].number(0));
  });
  hg::registerFunction("mycameratoolbar", [](const std::vector<Value>& args,
                                             const hg::CallContext&) { mycameratoolbar(args); });
  hg::registerFunction("setearTitulo", [](const std::vector<Value>& args, const hg::CallContext&) {
    setearTitulo(textArg(args, 0));
  });
  hg::registerFunction("myfilemenufcn", [](const std::vector<Value>& args, const hg::CallContext&) {
    // The count must be exact, but a command that is not text still passes and arrives empty.
    if (args.size() != 2) throw Error("myfilemenufcn: a window and a command are needed");
    myfilemenufcn(handleArg(args, 0, "myfilemenufcn"), textArg(args, 1));
  });
  hg::registerFunction(
      "exportTypes", [](const std::vector<Value>&, const hg::CallContext&) { showExportTypes(); });
  hg::registerFunction("mycameratoolbarHelp",
                       [](const std::vector<Value>&, const hg::CallContext&) { openHelpIndex(); });
}

hg::Handle createViewerWindow(const hg::PropList& pairs) {
  mymenubar("start");
  // Read only after the start command has run, since an earlier read could miss the window it
  // leaves in the state.
  const hg::Handle window = viewerState().DEMfig;
  // Set last, so the caller's pairs win over values the start command gave the same properties.
  hg::set(window, pairs);
  return window;
}

void viewerWindowFinished(hg::Handle window) {
  adoptWindowHandlers(window);
  // The window now has its remembered place and size, set without a resize: the buttons and the
  // plot are laid out for that size, as a resize lays them out.
  mymenubar("reubicoBotones");
}

// The window and the axes are tested separately, so one is still cleared when the other is gone.
// Neither object is deleted and the state keeps both handles, which lets the next model reuse
// them.
void viewerNewJob() {
  const ViewerState& v = viewerState();
  // The root is a valid handle too, so it has to be excluded by name; otherwise the record and the
  // hiding would be applied to the root.
  if (hg::ishandle(v.DEMfig) && v.DEMfig != hg::kRoot) {
    hg::setappdata(v.DEMfig, "MDT", Value());
    hg::set(v.DEMfig, "Visible", Value("off"));
  }
  // Here the root test matters more: the children of the root are the program's windows, and they
  // would be deleted in place of the plot's contents.
  if (hg::ishandle(v.DEMax) && v.DEMax != hg::kRoot) hg::deleteObjects(hg::children(v.DEMax));
}

}  // namespace calvian::viewer3d
