/*
 * Builds the 3-D viewer window hidden, with its menus and axes, and lays its contents out again
 * when the window changes size. The start action stores the figure and axes handles in the shared
 * ViewerState, fills the menus from a table, calls the camera toolbar and then runs the resize
 * action itself for the first layout. Menu items and the resize handler are command strings, so
 * clicks go to mycameratoolbar and resizes come back to mymenubar. The layout works in pixels,
 * which is why start switches the units of both objects before it.
 */
#include "viewer3d/mymenubar.h"

#include <algorithm>
#include <exception>

#include "mainwin/cargo_imagenes.h"
#include "mainwin/make_menu.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/units.h"
#include "platform/value/error.h"
#include "state/texts.h"
#include "state/viewer_state.h"
#include "viewer3d/mycameratoolbar.h"

namespace calvian::viewer3d {
namespace {

using val::Value;

// One menu row: key names the language text of its label, and further holds the properties added
// after label and accelerator.
struct MenuDef {
  const char* key;
  int parent;  // row number of the parent, 0 for the window
  hg::PropList further;
};

// The File and Tools menus; a row's parent is the number of an earlier row, from 1.
std::vector<MenuDef> menuTable() {
  // mode("orbit") gives the callback mycameratoolbar('setmodeGUI', 'orbit').
  const auto mode = [](const char* m) {
    return hg::PropList{{"Enable", "on"},
                        {"CallBack", std::string("mycameratoolbar('setmodeGUI', '") + m + "')"}};
  };
  const auto axis = [](const char* a) {
    return hg::PropList{{"Enable", "on"},
                        {"CallBack", std::string("mycameratoolbar('setcoordsys', '") + a + "')"}};
  };
  const auto action = [](const char* a) {
    return hg::PropList{{"Enable", "on"},
                        {"CallBack", std::string("mycameratoolbar('") + a + "')"}};
  };
  const hg::PropList on = {{"Enable", "on"}};
  // Parents are positions in this list, so a row added or removed in the middle shifts the numbers
  // after it: MENUTOOLS is row 5, MENUTOOLSMOVIMIENTOCAMARA 6, MENUTOOLEejesCamara 15 and
  // MENUTOOLSREINICIARCAMARA 20, and their children name those numbers.
  return {{"MENUARCHIVO", 0, {{"Tag", "menuArchivo"}}},
          {"MENUARCHIVOABRIR",
           1,
           {{"Interruptible", "on"}, {"CallBack", "mycameratoolbar('opendoc')"}}},
          {"MENUARCHIVOGUARDAR",
           1,
           {{"Tag", "menuSalvar"}, {"Enable", "on"}, {"CallBack", "mycameratoolbar('savedoc')"}}},
          {"MENUARCHIVOEXPORTAR", 1, {{"CallBack", "mycameratoolbar('fileexport')"}}},
          {"MENUTOOLS", 0, {{"Tag", "menuDibujar"}}},
          {"MENUTOOLSMOVIMIENTOCAMARA", 5, on},
          {"MENUTOOLSORBITCAMARA", 6, mode("orbit")},
          {"MENUTOOLSORBITSCENELIGHT", 6, mode("orbitscenelight")},
          {"MENUTOOLSPanTurnTilt", 6, mode("pan")},
          {"MENUTOOLSMoveHorizontallyVertically", 6, mode("dollyhv")},
          {"MENUTOOLSMoveForwardBackward", 6, mode("dollyfb")},
          {"MENUTOOLSZoom", 6, mode("zoom")},
          {"MENUTOOLSRoll", 6, mode("roll")},
          {"MENUTOOLSWalk", 6, mode("walk")},
          {"MENUTOOLEejesCamara", 5, on},
          {"MENUTOOLSEjePrincipalX", 15, axis("x")},
          {"MENUTOOLSEjePrincipalY", 15, axis("y")},
          {"MENUTOOLSEjePrincipalZ", 15, axis("z")},
          {"MENUTOOLSSinEjePrincipal", 15, axis("none")},
          {"MENUTOOLSREINICIARCAMARA", 5, on},
          {"MENUTOOLSResetCameraSceneLight", 20, action("resetcameraandscenelight")},
          {"MENUTOOLSResetTargetPoint", 20, action("resettarget")},
          {"MENUTOOLSResetSceneLight", 20, action("resetscenelight")}};
}

// Table rows count from 1 but the vector of handles from 0: parent 6 is read from index 5.
constexpr int kFirstRow = 1;

// Places one row of buttons at the top of the window; any failure leaves them where they are.
void placeRow(const hg::Handles& row, int rowsDown) {
  // Failures end here so that a resize still goes on to the other row and the axes.
  try {
    const Value pos = hg::get(viewerState().DEMfig, "Position");
    const Value size = cargo_imagenes().IMAGENES.field("size");
    // y counts from the bottom of the window. With a height of 600 and a button size of 24, row 1
    // gets 576 and row 2 gets 552.
    const double posy = pos.number(3) - rowsDown * size.number(0);
    for (hg::Handle h : row) {
      Value p = hg::get(h, "Position");
      p.setNumber(1, posy);
      hg::set(h, "Position", p);
    }
  } catch (const std::exception&) {
  }
}

// The axes are kept in pixels; on every resize they take the share of the window that the
// default normalized place gives them, below the two rows of buttons, so a maximised window shows
// a large plot instead of the plot of the first size.
void fitAxesToWindow() {
  ViewerState& v = viewerState();
  // The figure has its ResizeFcn before the axes are made, so the axes may not exist yet when this
  // runs.
  if (!hg::ishandle(v.DEMax) || !hg::ishandle(v.DEMfig)) return;
  try {
    const auto [width, height] = hg::referenceSize(v.DEMax);
    const double rows = 2 * cargo_imagenes().IMAGENES.field("size").number(0);
    // The top is the lower of the default edge and the edge left under the buttons with a 2 % gap.
    // With a button size of 24, a height of 600 gives min(555, 540) = 540, and a height of 1000
    // gives min(925, 932) = 925.
    const double top = std::min(0.925 * height, height - rows - 0.02 * height);
    const double bottom = 0.11 * height;
    // A window too low for a plot keeps the axes as they were: with the same buttons, a height of
    // 50 gives top 1 and bottom 5.5.
    if (width <= 0 || top <= bottom) return;
    // Position is left, bottom, width, height, hence top - bottom; a 1000 by 600 window gives 130,
    // 66, 775, 474.
    hg::set(v.DEMax, "Position", Value::row({0.13 * width, bottom, 0.775 * width, top - bottom}));
  } catch (const std::exception&) {
  }
}

}  // namespace

// Creates the items in table order, so a parent's handle is already in rows when its children need
// it. The application data is stored only after the last item, so the Error for a missing text
// leaves the window without a new menuHandles.
void crearMenuDEM(hg::Handle DEMfig) {
  Value menuHandles = Value::structure();
  std::vector<hg::Handle> rows;
  for (const MenuDef& def : menuTable()) {
    const Value& text = textoValue(def.key);
    if (!text.isChar()) throw Error(std::string("crearMenuDEM: no language text ") + def.key);
    const MenuText split = splitMenuText(text.str());
    const hg::Handle parent = def.parent == 0 ? DEMfig : rows[def.parent - kFirstRow];
    hg::PropList props = {{"Accelerator", split.accelerator}, {"Label", split.label}};
    props.insert(props.end(), def.further.begin(), def.further.end());
    const hg::Handle item = hg::create(hg::Type::Uimenu, parent, props);
    rows.push_back(item);
    menuHandles.setField(def.key, Value(item));
  }
  hg::setappdata(DEMfig, "menuHandles", menuHandles);
}

void mymenubar(const std::string& action) {
  ViewerState& v = viewerState();
  if (action.empty() || action == "start") {
    v.DEMfig = hg::create(hg::Type::Figure, hg::kRoot,
                          {{"Visible", "off"},
                           {"MenuBar", "none"},
                           {"ResizeFcn", "mymenubar('reubicoBotones')"},
                           {"WindowButtonMotionFcn", ""}});
    crearMenuDEM(v.DEMfig);
    v.DEMax = hg::create(hg::Type::Axes, v.DEMfig,
                         {{"Parent", v.DEMfig},
                          {"XColor", "k"},
                          {"Box", "on"},
                          {"YColor", "k"},
                          {"Color", "w"},
                          {"DrawMode", "fast"},
                          {"Tag", "DEMax"},
                          {"ZGrid", "off"},
                          {"XTickMode", "auto"},
                          {"YTickMode", "auto"},
                          {"XLimMode", "manual"},
                          {"YLimMode", "manual"},
                          {"XLim", Value::row({-10, 10})},
                          {"YLim", Value::row({-8, 8})},
                          {"XTickLabel", Value()},
                          {"YTickLabel", Value()},
                          {"DataAspectRatio", Value::row({1, 1, 1})},
                          {"Units", "normalized"}});
    // Created in normalized units and only then switched to pixels, because fitAxesToWindow writes
    // pixel numbers; the figure follows because placeRow takes its height as pixels.
    hg::set(v.DEMax, "Units", "pixels");
    hg::set(v.DEMfig, "Units", "pixels");
    mycameratoolbar(std::vector<Value>{});
    // The first layout comes last, once the axes, the units and the toolbar are set up.
    mymenubar("reubicoBotones");
  } else if (action == "reubicoBotones") {
    placeRow(v.DEM_botonera1, 1);
    placeRow(v.DEM_botonera2, 2);
    fitAxesToWindow();
  }
}

// Writes to DEMfig, so the start action must have run before. An empty trabajo still leaves its
// brackets in the title.
void setearTitulo(const std::string& trabajo) {
  hg::set(viewerState().DEMfig, "Name",
          texto("PROGRAMA") + " (" + texto("VERSION") + ") - [" + trabajo + "]");
}

}  // namespace calvian::viewer3d
