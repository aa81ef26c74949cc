/*
 * Gives the window's callbacks their common access to preferences, the stored record, the 3-D
 * window and the controls. Handles kept in program state are tested before they are returned, and
 * a dead one becomes 0 or an empty result that callers can check. The copies of contour lines in
 * the 3-D axes are compared with the plan's lines by coordinates, and replaced only when these
 * differ.
 */
#include "terrain/mdt_support.h"

#include <bit>
#include <cstdint>
#include <set>

#include "dialogs/message_dialogs.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/viewer_state.h"
#include "terrain/default_variogram.h"
#include "terrain/mdt_data.h"
#include "terrain/mdt_record.h"

namespace calvian::terrain {

using val::Value;

int metodo() {
  return static_cast<int>(preference("CNtipo", 1));
}

VariogramRecord modelVariogram(const std::vector<double>& x, const std::vector<double>& y,
                               const std::vector<double>& z) {
  // A reference, so the completed variogram is written back to the program's state and the next
  // call starts from it.
  Value& v = terrainState().variograma;
  v = defaultedVariogram(v, x, y, z);
  // The lineage is stored with the variogram, so the warning comes at each call for as long as it
  // reads "estimated".
  if (fieldOf(v, "linaje").str() == "estimated") warnAndWait("WARNlinajeEstimadoenVariograma"_msg);
  return variogramOf(v);
}

Value storedRecord() {
  const hg::Handle fig = mainWindowState().fig;
  return hg::ishandle(fig) ? hg::getappdata(fig, "MDT") : Value();
}

void storeRecord(const Value& record) {
  hg::setappdata(mainWindowState().fig, "MDT", record);
}

hg::Handle demfig() {
  const hg::Handle f = toolWindows().figuraMDT;
  return hg::ishandle(f) ? f : 0;
}

hg::Handle demax() {
  const hg::Handle a = viewerState().DEMax;
  return hg::ishandle(a) ? a : 0;
}

// A missing control reads as 0, which is a switch that is off and no entry of a pop-up, since
// those count from 1.
double valueOf(const dialogs::GuiHandles& h, const char* tag) {
  return h.has(tag) ? hg::get(h[tag], "Value").number(0) : 0;
}

void enable(const dialogs::GuiHandles& h, const std::vector<const char*>& tags, bool on) {
  const Value state(on ? "on" : "off");
  for (const char* tag : tags) setIf(h, tag, "Enable", state);
}

hg::Handles tagged(hg::Handle parent, const std::string& tag) {
  if (!hg::ishandle(parent)) return {};
  return hg::findall(parent, hg::Query().tag(tag));
}

namespace {

// A line's coordinates, bit for bit (NaN gaps included), as one comparable key.
std::vector<std::uint64_t> shapeOf(hg::Handle line) {
  std::vector<std::uint64_t> key;
  for (const auto data : {hg::xdataOf(line), hg::ydataOf(line), hg::zdataOf(line)}) {
    // The length keeps the three lists apart: x = {1, 2}, y = {3} and x = {1}, y = {2, 3} would
    // otherwise give the same key.
    key.push_back(data.size());
    // Compared as doubles, a NaN gap would differ from itself and the copies would be remade each
    // time.
    for (double v : data) key.push_back(std::bit_cast<std::uint64_t>(v));
  }
  return key;
}

// The order of the lines does not matter, but two identical lines count as two.
std::multiset<std::vector<std::uint64_t>> shapesOf(const hg::Handles& lines) {
  std::multiset<std::vector<std::uint64_t>> shapes;
  for (hg::Handle line : lines) shapes.insert(shapeOf(line));
  return shapes;
}

}  // namespace

hg::Handles currentCopies(hg::Handle ax, const std::string& tag, const hg::Handles& lines) {
  hg::Handles copies = tagged(ax, tag);
  if (lines.empty() || shapesOf(copies) == shapesOf(lines)) return copies;
  // The old copies go before the new ones are made, so lines of two calculations never stand
  // together under one tag.
  hg::deleteObjects(copies);
  return hg::copyobj(lines, ax);
}

// Callers must test for nullptr before they make a string of the result.
const char* contourTagOf(int method) {
  switch (method) {
    case 1:
      return "Hcubico";
    case 2:
      return "Hkrigeado";
    case 3:
      return "H_TIN";
    default:
      return nullptr;
  }
}

const std::vector<const char*>& axesControls() {
  static const std::vector<const char*> tags = {
      "text4",        "pushbutton3",  "pushbutton4", "pushbutton5",  "text6",
      "pushbutton6",  "pushbutton7",  "pushbutton8", "text7",        "radiobutton4",
      "radiobutton5", "radiobutton6", "pushbutton9", "pushbutton10", "pushbutton11"};
  return tags;
}

}  // namespace calvian::terrain
