#include "editor/profile_placement.h"

#include <algorithm>
#include <array>

#include "editor/editor_idioms.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/editor_state.h"
#include "state/job_changes.h"
#include "state/main_window_state.h"
#include "state/tool_windows_state.h"

namespace calvian::editor {
namespace {

using val::Value;

// The frame's box [x y w h] in data units.
std::array<double, 4> frameBox(hg::Handle frame) {
  const auto xs = hg::xdataOf(frame), ys = hg::ydataOf(frame);
  const auto [x0, x1] = std::minmax_element(xs.begin(), xs.end());
  const auto [y0, y1] = std::minmax_element(ys.begin(), ys.end());
  return {*x0, *y0, *x1 - *x0, *y1 - *y0};
}

void showAxes(hg::Handle axes, hg::Handle frame, bool inside) {
  hg::set(frame, "Visible", Value(inside ? "off" : "on"));
  const char* look = inside ? "on" : "off";
  hg::set(hg::allChildren(axes), "Visible", Value(look));
  hg::set(axes, "Visible", Value(look));
}

void copyLetterSize(hg::Handle axes, hg::Handle frame) {
  const hg::Handles letters = hg::handlesOf(hg::userDataOf(frame));
  if (letters.empty() || !alive(letters[0]) || hg::typeOf(letters[0]) != hg::Type::Text) return;
  const Value size = hg::get(letters[0], "FontSize");
  for (hg::Handle t : hg::findall(axes, hg::Query().type(hg::Type::Text)))
    hg::set(t, "FontSize", size);
}

}  // namespace

namespace {
std::function<void()>& rowsChangedHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void setProfileRowsChanged(std::function<void()> hook) {
  rowsChangedHook() = std::move(hook);
}

void profileRowsChanged() {
  if (rowsChangedHook()) rowsChangedHook()();
}

void placeProfileAxes(ProfilePlacement how) {
  const EditorState& e = editorState();
  if (e.p_handle.empty()) return;
  // Where a profile shows follows the view; the profiles themselves stay as they are.
  const NotAJobChange followingTheView;
  const bool shown = alive(toolWindows().perf_fig) && hg::isVisible(toolWindows().perf_fig);
  if (how.onlyWhileShown && !shown) return;
  const Value xl = hg::get(mainWindowState().ax, "XLim"),
              yl = hg::get(mainWindowState().ax, "YLim");
  const std::array<double, 4> v{xl.number(0), xl.number(1), yl.number(0), yl.number(1)};
  const Value units = hg::get(mainWindowState().ax, "Units");
  const Value pos = hg::get(mainWindowState().ax, "Position");
  for (const ProfileRow& row : e.p_handle) {
    if (!alive(row.axes) || !alive(row.frame) || hg::xdataOf(row.frame).empty()) continue;
    const std::array<double, 4> r = frameBox(row.frame);
    const double fx = (r[0] - v[0]) / (v[1] - v[0]), fy = (r[1] - v[2]) / (v[3] - v[2]);
    hg::set(row.axes, "Units", units);
    hg::set(
        row.axes, "Position",
        Value::row({fx * pos.number(2) + pos.number(0), fy * pos.number(3) + pos.number(1),
                    r[2] / (v[1] - v[0]) * pos.number(2), r[3] / (v[3] - v[2]) * pos.number(3)}));
    if (shown || how.showRule) {
      const bool inside =
          r[0] >= v[0] && r[0] + r[2] <= v[1] && r[1] >= v[2] && r[1] + r[3] <= v[3];
      showAxes(row.axes, row.frame, inside);
    }
    if (how.letterSize) copyLetterSize(row.axes, row.frame);
  }
}

}  // namespace calvian::editor
