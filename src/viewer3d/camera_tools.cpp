/*
 * Builds the camera toolbar from a table and the context menu from a list of rows, and marks both
 * with the current mode and axis. A click does no work here: tools and menu items carry callback
 * text that calls mycameratoolbar, which changes the window's record and then has the tools drawn
 * again from it. createToolbar has to run first, since it makes the record and fills the handle
 * lists that showToolbarState goes through. The context menu is built at its first posting, found
 * again by its tag, and marked afresh each time it is posted.
 */
#include "viewer3d/camera_tools.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/uigetpref.h"
#include "mainwin/cargo_imagenes.h"
#include "mainwin/make_menu.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "state/program_state.h"
#include "state/texts.h"
#include "viewer3d/mycameratoolbar.h"
#include "viewer3d/scene_light.h"

namespace calvian::viewer3d {
namespace {

using val::Value;

// One row of the toolbar. A tool with an empty tag is created without one and is stored in
// "handles" under its tipKey instead.
struct Tool {
  bool toggle;
  const char* tag;  // also the field of "handles" for tools 1 to 16
  const char* callback;
  const char* tipKey;
  const char* picture;
  bool separator;
};

// The order is part of the contract: createToolbar sorts the tools into the record by their
// position, so a row added or moved here means new numbers there. The tag of a mode or axis tool
// must equal the lower-case word its callback passes, because showToolbarState compares that tag
// with the record.
const Tool kTools[] = {
    {false, "opendoc", "mycameratoolbar('opendoc')", "BTNabrir", "opendoc", false},
    {false, "savedoc", "mycameratoolbar('savedoc')", "BTNsalvar", "savedoc", false},
    {false, "fileexport", "mycameratoolbar('fileexport')", "BTNFileExport", "fileexport", false},
    {false, "copyclipboard", "mycameratoolbar('copyclipboard')", "BTNcopiar", "copyclipboard",
     false},
    {true, "orbit", "mycameratoolbar('setmodeGUI', 'orbit')", "BTNOrbitCamera", "orbit", true},
    {true, "orbitscenelight", "mycameratoolbar('setmodeGUI', 'orbitscenelight')",
     "BTNOrbitSceneLight", "orbitlight", false},
    {true, "pan", "mycameratoolbar('setmodeGUI', 'pan')", "BTNPanTilt", "pan", false},
    {true, "dollyhv", "mycameratoolbar('setmodeGUI', 'dollyhv')", "BTNMoveCameraHorizVert", "hv",
     false},
    {true, "dollyfb", "mycameratoolbar('setmodeGUI', 'dollyfb')", "BTNMoveCameraForwardBackward",
     "fb", false},
    {true, "zoom", "mycameratoolbar('setmodeGUI', 'zoom')", "BTNZoomCamera", "zoom", false},
    {true, "roll", "mycameratoolbar('setmodeGUI', 'roll')", "BTNRollCamera", "roll", false},
    {true, "walk", "mycameratoolbar('setmodeGUI', 'walk')", "BTNWalkCamera", "walk", false},
    {true, "x", "mycameratoolbar('setcoordsys', 'x')", "BTNPrincipalAxisX", "x", true},
    {true, "y", "mycameratoolbar('setcoordsys', 'y')", "BTNPrincipalAxisY", "y", false},
    {true, "z", "mycameratoolbar('setcoordsys', 'z')", "BTNPrincipalAxisZ", "z", false},
    {true, "none", "mycameratoolbar('setcoordsys', 'none')", "BTNNoPrincipalAxis", "none", false},
    {false, "", "mycameratoolbar('togglescenelight')", "BTNToggleSceneLight", "light", true},
    {false, "", "mycameratoolbar('setprojection', 'orthographic')", "BTNOrthographicProjection",
     "ortho", true},
    {false, "", "mycameratoolbar('setprojection', 'perspective')", "BTNPerspectiveProjection",
     "perspective", false},
    {false, "", "mycameratoolbar('resetcameraandscenelight')", "BTNResetCameraAndSceneLight",
     "reset", true},
    {false, "", "mycameratoolbar('stopmoving')", "BTNStopCameraLightMotion", "stop", false},
};

// The modes in which the principal axis counts; in the others the axis tools and axis menu items
// are disabled and shown unmarked.
bool axisModes(const std::string& mode) {
  return mode == "orbit" || mode == "pan" || mode == "walk";
}

// hg::kRoot stands for "no menu": postContextMenu then builds one, and removeContextMenu ends its
// loop on it.
hg::Handle contextMenuOf(hg::Handle hfig) {
  const hg::Handles menus = hg::findall(
      hg::allChildren(hfig),
      hg::Query().type(hg::Type::Uicontextmenu).tag("mycameratoolbarContextMenu").depth(0));
  return menus.empty() ? hg::kRoot : menus.front();
}

// The first match, or hg::kRoot when nothing has the tag; callers test for it before they set
// properties, which would otherwise land on the root.
hg::Handle itemTagged(hg::Handle menu, const std::string& tag) {
  const hg::Handles found = hg::findall(menu, hg::Query().tag(tag));
  return found.empty() ? hg::kRoot : found.front();
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "a" into "aa" and stops. An empty search text matches
// everywhere and would keep the loop running for ever, hence the early return.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  if (from.empty()) return s;
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

// Each row holds text, callback and tag; a leading ">" puts the row under the last one without it.
// The tags are a prefix plus the mode, axis or projection word, and postContextMenu puts the same
// strings together to find the item to check, so both must change together.
std::vector<MenuRow> contextRows() {
  const auto child = [](const char* key) { return ">" + texto(key); };
  // The heading's word is cut out of the two projection texts below it: were it "Projection", then
  // "Orthographic Projection" would leave "Orthographic ". An empty heading text leaves them
  // whole.
  const std::string projection = texto("BTNProjection");
  std::vector<MenuRow> rows = {
      {texto("MENUTOOLSMOVIMIENTOCAMARA"), "", "CameraMotionMode"},
      {child("MENUTOOLSORBITCAMARA"), "mycameratoolbar setmodegui orbit", "CameraMode_orbit"},
      {child("MENUTOOLSORBITSCENELIGHT"), "mycameratoolbar setmodegui orbitscenelight",
       "CameraMode_orbitscenelight"},
      {child("MENUTOOLSPanTurnTilt"), "mycameratoolbar setmodegui pan", "CameraMode_pan"},
      {child("MENUTOOLSMoveHorizontallyVertically"), "mycameratoolbar setmodegui dollyhv",
       "CameraMode_dollyhv"},
      {child("MENUTOOLSMoveForwardBackward"), "mycameratoolbar setmodegui dollyfb",
       "CameraMode_dollyfb"},
      {child("MENUTOOLSZoom"), "mycameratoolbar setmodegui zoom", "CameraMode_zoom"},
      {child("MENUTOOLSRoll"), "mycameratoolbar setmodegui roll", "CameraMode_roll"},
      {child("MENUTOOLSWalk"), "mycameratoolbar setmodegui walk", "CameraMode_walk"},
      {texto("MENUTOOLEejesCamara"), "", "CameraPAx"},
      {child("MENUTOOLSEjePrincipalX"), "mycameratoolbar setcoordsys x", "CameraAxis_x"},
      {child("MENUTOOLSEjePrincipalY"), "mycameratoolbar setcoordsys y", "CameraAxis_y"},
      {child("MENUTOOLSEjePrincipalZ"), "mycameratoolbar setcoordsys z", "CameraAxis_z"},
      {child("MENUTOOLSSinEjePrincipal"), "mycameratoolbar setcoordsys none", "CameraAxis_none"},
      {texto("MENUTOOLSREINICIARCAMARA"), "", ""},
      {replaceAll(child("MENUTOOLSResetCameraSceneLight"), "\\", "&"),
       "mycameratoolbar('resetcameraandscenelight');", ""},
      {child("MENUTOOLSResetTargetPoint"), "mycameratoolbar('resettarget')", ""},
      {child("MENUTOOLSResetSceneLight"), "mycameratoolbar('resetscenelight');", ""},
      {"-------", "", ""},
      {"&" + projection, "", "CameraProj"},
      {">&" + replaceAll(texto("BTNOrthographicProjection"), projection, ""),
       "mycameratoolbar('setprojection', 'orthographic')", "CameraProj_orthographic"},
      {">&" + replaceAll(texto("BTNPerspectiveProjection"), projection, ""),
       "mycameratoolbar('setprojection', 'perspective')", "CameraProj_perspective"},
      {texto("BTNAutoAspectRatio"), "", "CameraBash"},
  };
  return rows;
}

// Checks the child whose tag is onTag and unchecks its siblings, so a tag that no child has clears
// all the marks. A null enable leaves the enable states as they are.
void markChildren(hg::Handle menu, const std::string& parentTag, const std::string& onTag,
                  const char* enable) {
  const hg::Handle parent = itemTagged(menu, parentTag);
  if (parent == hg::kRoot) return;
  for (hg::Handle item : hg::allChildren(parent)) {
    if (enable) hg::set(item, "Enable", enable);
    hg::set(item, "Checked", hg::get(item, "Tag").str() == onTag ? "on" : "off");
  }
}

}  // namespace

hg::Handle createToolbar(hg::Handle hfig) {
  const Value icons = cargo_imagenes().IMAGENES;
  const hg::Handle toolbar = hg::create(hg::Type::Uitoolbar, hfig, {{"HandleVisibility", "off"}});
  ViewerState& v = viewerState();
  // The old record is overwritten further down, and a motion is stopped through its record, so
  // this has to come first.
  if (auto old = v.udata.find(hfig); old != v.udata.end()) stopContinuedMotion(old->second);
  CameraUdata record;
  record.mainToolbarHandle = toolbar;
  Value handles = Value::structure();
  int n = 0;
  for (const Tool& t : kTools) {
    // A missing icon set or picture gives the tool empty CData; the tool is still created and
    // keeps its place in the count.
    const Value* picture = icons.isStruct() ? icons.findField(t.picture) : nullptr;
    hg::PropList props = {{"Parent", toolbar},
                          {"HandleVisibility", "off"},
                          {"ClickedCallback", t.callback},
                          {"TooltipString", texto(t.tipKey)},
                          {"CData", picture ? *picture : Value()}};
    if (*t.tag) props.emplace_back("Tag", t.tag);
    if (t.separator) props.emplace_back("Separator", "on");
    const hg::Handle tool =
        hg::create(t.toggle ? hg::Type::Uitoggletool : hg::Type::Uipushtool, toolbar, props);
    handles.setField(*t.tag ? t.tag : t.tipKey, Value(tool));
    ++n;
    // n counts from 1: tool 5 is "orbit" and 12 "walk", 13 is "x" and 16 "none", and 21 stops a
    // motion.
    if (n >= 5 && n <= 12)
      record.ModeHandles.push_back(tool);
    else if (n >= 13 && n <= 16)
      record.PrincipalAxisHandles.push_back(tool);
    else if (n == 21)
      record.stopMovingHandle = tool;
  }
  hg::set(toolbar, {{"Tag", "mycameratoolbar"}, {"Visible", "off"}, {"Serializable", "off"}});
  // The record is stored once all the tools exist, so an error while creating them does not leave
  // a half-filled one under hfig.
  v.udata[hfig] = std::move(record);
  // The tools are stored on DEMfig rather than hfig; the two are the same window when init makes
  // the call.
  hg::setappdata(v.DEMfig, "handles", handles);
  return toolbar;
}

// Handles in the record can outlive their tools, so each is tested before it is used.
void showToolbarState() {
  const CameraUdata* u = getUdata();
  if (!u) return;
  for (hg::Handle h : u->ModeHandles)
    if (hg::ishandle(h))
      hg::set(h, "State", hg::get(h, "Tag").str() == u->mode && !u->mode.empty() ? "on" : "off");
  // The chosen axis stays in the record while it does not apply: with axis "z", changing from
  // orbit to zoom releases and disables the z tool, and going back to orbit presses it again.
  const bool axesApply = axisModes(u->mode);
  for (hg::Handle h : u->PrincipalAxisHandles) {
    if (!hg::ishandle(h)) continue;
    const bool pressed = axesApply && hg::get(h, "Tag").str() == u->coordsys;
    hg::set(h, {{"State", pressed ? "on" : "off"}, {"Enable", axesApply ? "on" : "off"}});
  }
}

// With no mode on, the window's handlers are left alone; nomode relies on this, as it has just put
// the window's own ones back.
void updateToolbar(hg::Handle hfig) {
  showToolbarState();
  const CameraUdata* u = getUdata();
  if (u && !u->mode.empty()) initWindowCallbacks(hfig);
}

void postContextMenu(hg::Handle hfig, hg::Handle haxes) {
  hg::Handle menu = contextMenuOf(hfig);
  if (menu == hg::kRoot) {
    menu = hg::create(hg::Type::Uicontextmenu, hfig,
                      {{"HandleVisibility", "off"}, {"Tag", "mycameratoolbarContextMenu"}});
    makemenu(menu, contextRows());
  }
  // With no mode on this is empty, and the tag "CameraMode_" built from it matches no item, so no
  // mode is checked.
  const std::string mode = mycameratoolbar("getmode").str();
  markChildren(menu, "CameraMotionMode", "CameraMode_" + mode, nullptr);
  const bool axesApply = axisModes(mode);
  markChildren(menu, "CameraPAx",
               axesApply ? "CameraAxis_" + mycameratoolbar("getcoordsys").str() : std::string(),
               axesApply ? "on" : "off");
  markChildren(menu, "CameraProj", "CameraProj_" + hg::get(haxes, "Projection").str(), nullptr);
  // The item keeps no state of its own: WarpToFill, read at each posting, decides both its mark
  // and which of the two actions the next click runs.
  if (const hg::Handle bash = itemTagged(menu, "CameraBash"); bash != hg::kRoot) {
    const bool warp = hg::get(haxes, "WarpToFill").str() != "off";
    hg::set(bash, {{"Checked", bool2OnOff(warp)},
                   {"Callback", warp ? "mycameratoolbar('setaspectratio', 'vis3d')"
                                     : "mycameratoolbar('setaspectratio', 'normal')"}});
  }
  // The menu is placed in window pixels, whatever units the window is in.
  const Value units = hg::get(hfig, "Units");
  hg::set(hfig, "Units", "pixels");
  const Value at = hg::get(hfig, "CurrentPoint");
  hg::set(hfig, "Units", units);
  hg::set(menu, {{"Position", at}, {"Visible", "on"}});
}

void removeContextMenu(hg::Handle hfig) {
  // The menu is looked up again after each deletion, so several with the tag would go too. The
  // next posting builds a new menu with the texts then in force.
  for (hg::Handle m; (m = contextMenuOf(hfig)) != hg::kRoot;) hg::deleteObject(m);
}

bool showInfoDlg(hg::Handle) {
  std::optional<int>& flag = viewerState().mycameratoolbarInfoDialogShown;
  if (!flag) flag = 0;
  if (*flag != 0) return false;
  const std::string ok = texto("MENUAPROBAR");
  const auto r = dialogs::uigetpref(
      "LEYENDAAspectRatio"_msg, "mycameratoolbar", "donotshowinfodlg",
      texto("LEYENDAAspectRatioAdjustment"), texto("LEYENDAAspectRatio"),
      dialogs::PrefChoices(std::vector<std::string>{ok}),
      {.defaultButton = ok, .helpString = texto("AYUDA"), .helpFcn = "mycameratoolbarHelp"});
  // Set once the dialog has returned, so an error in it leaves the hint to be asked again. It is
  // set even if uigetpref did not show the dialog, which is why the result comes from dlgShown.
  flag = 1;
  return r.dlgShown;
}

}  // namespace calvian::viewer3d
