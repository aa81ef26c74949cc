/*
 * Builds hidden windows from plain lists of tags, so that code which looks controls up by tag can
 * run without the real dialogs. Each list is split into words, each word gets a control style from
 * its name, and the finished window stores a handles record of its controls. The 3-D window is
 * built apart, with toolbar and menu handles kept as application data. makeToolWindows puts all of
 * them into the shared toolWindows() state; the handles belong to the current object world, so it
 * has to run again for each new world.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "dialogs/gui_handles.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/object_api.h"
#include "state/program_state.h"

// Stand-ins for the five tool windows and the 3-D window: hidden windows carrying the controls,
// tools and menu items the main window's services reach by tag, with their handles records.
namespace calvian::test {

// The tags are separated by spaces and the literals are joined by the compiler, so each line but
// the last must end in a space; without it text17 and text18 would fuse into one tag. A tag left
// out of a list has no control in that window.
inline const char* kContourTags =
    "text1 text2 text3 text4 text5 text6 text7 text9 text10 text11 text13 text14 text15 text17 "
    "text18 text19 frame7 frame8 radiobutton1 radiobutton4 radiobutton7 radiobutton8 pushbutton1 "
    "pushbutton2 pushbutton3 pushbutton4 pushbutton6 pushbutton7 pushbutton9 pushbutton10 "
    "pushbutton11 pushbutton12 pushbutton13 pushbutton14 pushbutton15 pushbutton16 pushbutton17 "
    "pushbutton18 pushbutton19 pushbutton20 pushbutton21 pushbutton22 pushbutton23 pushbutton24 "
    "pushbutton25 pushbutton26 checkbox4 popupmenu1 popupmenu2 popupmenu6 edit1 edit2 edit3 edit4 "
    "edit5 togglebutton1";
inline const char* kProfileTags =
    "text2 text3 text4 text5 text7 text8 text9 text12 text13 text14 text15 popupmenu1 popupmenu2 "
    "popupmenu3 pushbutton1 pushbutton2 pushbutton3 pushbutton4 pushbutton5 pushbutton6 "
    "pushbutton7 pushbutton8 pushbutton9 pushbutton10 pushbutton11 pushbutton12 pushbutton14 "
    "pushbutton15 pushbutton16 pushbutton17 pushbutton18 radiobutton1 radiobutton2 radiobutton4 "
    "radiobutton5 togglebutton1 listbox1 edit1";
inline const char* kVolumeTags =
    "text1 text2 text3 text5 text9 text10 text11 radiobutton1 radiobutton2 radiobutton3 "
    "radiobutton4 pushbutton1 pushbutton2 pushbutton3 pushbutton4 pushbutton5 pushbutton6 "
    "pushbutton7 pushbutton8 pushbutton9 popupmenu1 popupmenu2 popupmenu3 popupmenu4 popupmenu5 "
    "togglebutton1";
inline const char* kTerrainTags =
    "text1 text2 text3 text4 text5 text6 text7 pushbutton1 pushbutton3 pushbutton4 pushbutton5 "
    "pushbutton6 pushbutton7 pushbutton8 pushbutton9 pushbutton10 pushbutton11 pushbutton12 "
    "pushbutton13 pushbutton14 pushbutton15 pushbutton30 pushbutton31 pushbutton32 radiobutton1 "
    "radiobutton2 radiobutton3 radiobutton4 radiobutton5 radiobutton6 radiobutton7 radiobutton16 "
    "radiobutton17 popupmenu1 popupmenu3 togglebutton1 slider1";
// Some of these tags are words without a number: textosecuencial and textoingresado become text
// controls by their first letters, while cerrar matches no prefix and becomes a push button.
inline const char* kDimensionTags =
    "text1 text2 checkbox1 cerrar acotdistcheckbox checkbox3 checkbox4 textosecuencial "
    "textoingresado pushbutton3";

// Runs of spaces produce no empty words, and an empty text gives an empty list.
inline std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The control style a tag stands for; `choices` are tags that are pop-up lists whatever their name
// (the contour window's layer choice is radiobutton1).
inline const char* styleOf(const std::string& tag, const std::string& choices) {
  // This test comes first so that a listed radiobutton1 becomes a list before the prefixes below
  // can make it a radio button. The added spaces force a whole-word match: with radiobutton1 in
  // choices, radiobutton16 is still a radio button. An empty tag would match the padding itself,
  // but words() yields none.
  if (tag.rfind("popupmenu", 0) == 0 ||
      (" " + choices + " ").find(" " + tag + " ") != std::string::npos)
    return "popupmenu";
  // rfind with position 0 can match at the start alone, so it works as a prefix test. None of
  // these prefixes begins another, so their order does not matter.
  for (const char* s :
       {"listbox", "edit", "checkbox", "radiobutton", "togglebutton", "slider", "frame", "text"})
    if (tag.rfind(s, 0) == 0) return s;
  // The style word stands at the end of this tag, where the prefix test cannot see it.
  if (tag == "acotdistcheckbox") return "checkbox";
  // Everything else is a push button, so a misspelt tag also ends up here without an error.
  return "pushbutton";
}

// Makes one control for each tag, in list order, and returns the window's handle. A tag named in
// choices becomes a pop-up list.
inline hg::Handle fixtureWindow(const char* tags, const std::string& choices = "") {
  const hg::Handle w = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  for (const std::string& tag : words(tags)) {
    hg::PropList props{{"Style", styleOf(tag, choices)}, {"Tag", tag}};
    // The conversion to std::string compares the characters; two const char* values would compare
    // addresses. Lists start with three rows, so code that replaces the first row has others to
    // keep.
    if (std::string(styleOf(tag, choices)) == "popupmenu")
      props.emplace_back("String", val::Value::cellOfTexts({"a", "b", "c"}));
    hg::create(hg::Type::Uicontrol, w, props);
  }
  // The record is collected after the loop because the controls have to exist before their handles
  // can be gathered.
  dialogs::GuiHandles::collect(w).store(w);
  return w;
}

// Each name serves both as a field of the handles record and as the Tag of the tool. The list is
// built on the first call and lives until the program ends, so the returned reference stays valid.
inline const std::vector<std::string>& viewerToolFields() {
  static const std::vector<std::string> fields = {"opendoc",
                                                  "savedoc",
                                                  "fileexport",
                                                  "copyclipboard",
                                                  "orbit",
                                                  "orbitscenelight",
                                                  "pan",
                                                  "dollyhv",
                                                  "dollyfb",
                                                  "zoom",
                                                  "roll",
                                                  "walk",
                                                  "x",
                                                  "y",
                                                  "z",
                                                  "none",
                                                  "BTNToggleSceneLight",
                                                  "BTNOrthographicProjection",
                                                  "BTNPerspectiveProjection",
                                                  "BTNResetCameraAndSceneLight",
                                                  "BTNStopCameraLightMotion"};
  return fields;
}

// One key is longer than 31 characters, MENUTOOLSMoveHorizontallyVertically with 35; it is the one
// that fixtureViewer's shortKey changes. Like the tool names, the list is built once and returned
// by reference.
inline const std::vector<std::string>& viewerMenuKeys() {
  static const std::vector<std::string> keys = {"MENUARCHIVO",
                                                "MENUARCHIVOABRIR",
                                                "MENUARCHIVOGUARDAR",
                                                "MENUARCHIVOEXPORTAR",
                                                "MENUTOOLS",
                                                "MENUTOOLSMOVIMIENTOCAMARA",
                                                "MENUTOOLSORBITCAMARA",
                                                "MENUTOOLSORBITSCENELIGHT",
                                                "MENUTOOLSPanTurnTilt",
                                                "MENUTOOLSMoveHorizontallyVertically",
                                                "MENUTOOLSMoveForwardBackward",
                                                "MENUTOOLSZoom",
                                                "MENUTOOLSRoll",
                                                "MENUTOOLSWalk",
                                                "MENUTOOLEejesCamara",
                                                "MENUTOOLSEjePrincipalX",
                                                "MENUTOOLSEjePrincipalY",
                                                "MENUTOOLSEjePrincipalZ",
                                                "MENUTOOLSSinEjePrincipal",
                                                "MENUTOOLSREINICIARCAMARA",
                                                "MENUTOOLSResetCameraSceneLight",
                                                "MENUTOOLSResetTargetPoint",
                                                "MENUTOOLSResetSceneLight"};
  return keys;
}

// The 3-D window with its toolbar and menu records; `shortKey` keeps the long menu key cut to
// 31 characters, as older saved records do.
inline hg::Handle fixtureViewer(bool shortKey) {
  const hg::Handle w = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  const hg::Handle bar = hg::create(hg::Type::Uitoolbar, w);
  val::Value tools = val::Value::structure();
  for (const std::string& f : viewerToolFields())
    tools.setField(f, val::Value(hg::create(hg::Type::Uipushtool, bar, {{"Tag", f}})));
  val::Value menus = val::Value::structure();
  for (const std::string& k : viewerMenuKeys()) {
    // With shortKey the 35-character key becomes MENUTOOLSMoveHorizontallyVertic; keys of 31
    // characters or fewer stay whole, and the cut one matches no other key.
    const std::string field = shortKey && k.size() > 31 ? k.substr(0, 31) : k;
    // All items hang directly from the window, without the nesting of a real menu. They share one
    // label and accelerator, so a later change to either is easy to tell from the starting value.
    menus.setField(field, val::Value(hg::create(hg::Type::Uimenu, w,
                                                {{"Label", "old"}, {"Accelerator", "q"}})));
  }
  // Both records are stored after they are filled, under the two names by which they are read from
  // the window.
  hg::setappdata(w, "handles", tools);
  hg::setappdata(w, "menuHandles", menus);
  return w;
}

// Every stand-in in its slot.
inline void makeToolWindows() {
  // The slots are overwritten without deleting what they held, so a second call in the same world
  // leaves the earlier windows behind. Only the contour window passes a choices list, and the 3-D
  // window gets its full-length menu keys.
  ToolWindowsState& t = toolWindows();
  t.cniv_fig = fixtureWindow(kContourTags, "radiobutton1");
  t.perf_fig = fixtureWindow(kProfileTags);
  t.vol_fig = fixtureWindow(kVolumeTags);
  t.mdt_fig = fixtureWindow(kTerrainTags);
  t.acot_fig = fixtureWindow(kDimensionTags);
  t.figuraMDT = fixtureViewer(false);
}

}  // namespace calvian::test
