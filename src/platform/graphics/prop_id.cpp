/*
 * Gives property names small dense numbers and turns those numbers back into names. One registry,
 * created at the first call, takes in the fixed names in list order and then adds further names as
 * they are first asked for. Both directions are served from that shared state: a map from name to
 * id, and a vector in which the id is the index. Ids are not taken back or renumbered while the
 * program runs, so they can be compared, switched on and used as indexes in place of the text.
 */
#include "platform/graphics/prop_id.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "platform/value/error.h"

namespace calvian::hg {

namespace {

// The order is part of the meaning: a name's place here becomes its id, so Children is 0, Parent 1
// and Type 2, and it has to agree with the constants in prop that other code switches on. A new
// name therefore goes in at the same place in both. A name listed twice would get its first id
// again and move each later id down by one. Too many names do not compile, but too few leave null
// pointers at the end, which the registry's constructor cannot turn into names.
constexpr std::array<const char*, prop::FixedCount> kFixedNames = {"Children",
                                                                   "Parent",
                                                                   "Type",
                                                                   "Tag",
                                                                   "UserData",
                                                                   "Visible",
                                                                   "Selected",
                                                                   "HandleVisibility",
                                                                   "BeingDeleted",
                                                                   "HitTest",
                                                                   "Clipping",
                                                                   "UIContextMenu",
                                                                   "Position",
                                                                   "Units",
                                                                   "OuterPosition",
                                                                   "XData",
                                                                   "YData",
                                                                   "ZData",
                                                                   "CData",
                                                                   "Faces",
                                                                   "Vertices",
                                                                   "FaceVertexCData",
                                                                   "Color",
                                                                   "EdgeColor",
                                                                   "FaceColor",
                                                                   "BackgroundColor",
                                                                   "ForegroundColor",
                                                                   "LineStyle",
                                                                   "LineWidth",
                                                                   "Marker",
                                                                   "MarkerSize",
                                                                   "MarkerEdgeColor",
                                                                   "MarkerFaceColor",
                                                                   "String",
                                                                   "Extent",
                                                                   "Style",
                                                                   "Value",
                                                                   "Min",
                                                                   "Max",
                                                                   "Enable",
                                                                   "Label",
                                                                   "Checked",
                                                                   "State",
                                                                   "Name",
                                                                   "Pointer",
                                                                   "FontSize",
                                                                   "FontUnits",
                                                                   "FontName",
                                                                   "FontWeight",
                                                                   "FontAngle",
                                                                   "HorizontalAlignment",
                                                                   "VerticalAlignment",
                                                                   "Rotation",
                                                                   "Margin",
                                                                   "Curvature",
                                                                   "XLim",
                                                                   "YLim",
                                                                   "ZLim",
                                                                   "XLimMode",
                                                                   "YLimMode",
                                                                   "ZLimMode",
                                                                   "XTick",
                                                                   "YTick",
                                                                   "ZTick",
                                                                   "XTickMode",
                                                                   "YTickMode",
                                                                   "ZTickMode",
                                                                   "XTickLabel",
                                                                   "YTickLabel",
                                                                   "ZTickLabel",
                                                                   "XTickLabelMode",
                                                                   "YTickLabelMode",
                                                                   "ZTickLabelMode",
                                                                   "XDir",
                                                                   "YDir",
                                                                   "ZDir",
                                                                   "CLim",
                                                                   "CLimMode",
                                                                   "DataAspectRatio",
                                                                   "DataAspectRatioMode",
                                                                   "PlotBoxAspectRatio",
                                                                   "PlotBoxAspectRatioMode",
                                                                   "CameraPosition",
                                                                   "CameraPositionMode",
                                                                   "CameraTarget",
                                                                   "CameraTargetMode",
                                                                   "CameraUpVector",
                                                                   "CameraUpVectorMode",
                                                                   "CameraViewAngle",
                                                                   "CameraViewAngleMode",
                                                                   "View",
                                                                   "Projection",
                                                                   "Title",
                                                                   "XLabel",
                                                                   "YLabel",
                                                                   "ZLabel",
                                                                   "CurrentPoint",
                                                                   "CurrentAxes",
                                                                   "CurrentObject",
                                                                   "CurrentCharacter",
                                                                   "CurrentKey",
                                                                   "SelectionType",
                                                                   "CurrentFigure",
                                                                   "ShowHiddenHandles",
                                                                   "ScreenSize",
                                                                   "ScreenPixelsPerInch",
                                                                   "CallbackObject",
                                                                   "PointerLocation",
                                                                   "ButtonDownFcn",
                                                                   "CreateFcn",
                                                                   "DeleteFcn",
                                                                   "Callback",
                                                                   "KeyPressFcn",
                                                                   "KeyReleaseFcn",
                                                                   "CloseRequestFcn",
                                                                   "ResizeFcn",
                                                                   "WindowButtonDownFcn",
                                                                   "WindowButtonMotionFcn",
                                                                   "WindowButtonUpFcn",
                                                                   "ClickedCallback",
                                                                   "OnCallback",
                                                                   "OffCallback",
                                                                   "Colormap",
                                                                   "ListboxTop"};

// The two members mirror each other: for each id i below names.size(), ids maps names[i] back to
// i. Names are only added, through add, which changes both together. Writing to one of them alone
// would break the round trip.
struct Registry {
  std::vector<std::string> names;
  // Keyed by the exact spelling, so two names that differ only in case would get two ids.
  std::unordered_map<std::string, PropId> ids;

  // Runs before any other name can be added, which is what gives the fixed names the ids from 0
  // up. Names met at run time follow them, the first one getting prop::FixedCount.
  Registry() {
    for (const char* n : kFixedNames) add(n);
  }
  // Finds or adds: a known name gives back its id and changes nothing, so calling it again with
  // the same name is harmless. A new name takes the next free number.
  PropId add(std::string_view name) {
    auto it = ids.find(std::string(name));
    if (it != ids.end()) return it->second;
    // Tested after the search and before any change, so with a full registry the known names still
    // resolve and a refused name leaves no trace. The last id given out is 0xFFFE, taken when
    // names holds 0xFFFE entries; with one more entry the test throws, and 0xFFFF is never an id.
    if (names.size() >= 0xFFFF) throw Error("too many property names");
    // Taken before the name is appended, while the size still equals the index the name is about
    // to get: with 3 names stored, the new one becomes number 3.
    const auto id = static_cast<PropId>(names.size());
    names.emplace_back(name);
    ids.emplace(names.back(), id);
    return id;
  }
};

// The static is made on the first call, not at program start, so code that asks for an id while
// other globals are being initialised still finds the fixed names in place. The language also
// makes sure that it is constructed once, even when first calls come from several threads.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// Asking for a name also registers it, so a misspelt name gets a fresh id of its own rather than
// an error. Pass the canonical spelling, as no change of case or prefix matching happens here. Ids
// past the fixed ones depend on which names were asked for first in this run, so keep the name,
// not the number, in anything that outlives the process.
PropId propIdOf(std::string_view canonicalName) {
  return registry().add(canonicalName);
}

// An id that was not given out makes at() throw std::out_of_range. The reference points into the
// names vector, and adding a new name may move its strings, so copy the text if it is needed
// beyond the next propIdOf.
const std::string& propName(PropId id) {
  return registry().names.at(id);
}

// One past the highest id so far, so valid ids run from 0 to this minus 1. It grows whenever
// propIdOf meets a new name, and an array sized by it can be too short for an id handed out later.
std::size_t propIdCount() {
  return registry().names.size();
}

}  // namespace calvian::hg
