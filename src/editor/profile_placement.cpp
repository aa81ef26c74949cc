#include "editor/profile_placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "editor/editor_idioms.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/editor_state.h"
#include "state/job_changes.h"
#include "state/main_window_state.h"

namespace calvian::editor {
namespace {

using val::Value;

// How many view widths (or heights) away a hidden row's axes still follow their frame.
constexpr double kFarthestViews = 100;

// What the rule shows of a row: its profile axes, its frame, or neither.
enum class ProfileLook { Axes, Frame, Neither };

// The frame's box [x y w h] in data units.
std::array<double, 4> frameBox(hg::Handle frame) {
  const auto xs = hg::xdataOf(frame), ys = hg::ydataOf(frame);
  const auto [x0, x1] = std::minmax_element(xs.begin(), xs.end());
  const auto [y0, y1] = std::minmax_element(ys.begin(), ys.end());
  return {*x0, *y0, *x1 - *x0, *y1 - *y0};
}

// Whether the box lies wholly in the view [x0 x1 y0 y1]; touching the border is inside. The
// fitted view of zoom to extent puts a frame on its border to within the rounding of the
// limits, which counts as touching.
bool insideView(const std::array<double, 4>& r, const std::array<double, 4>& v) {
  const double ex = 1e-9 * (v[1] - v[0]), ey = 1e-9 * (v[3] - v[2]);
  return r[0] >= v[0] - ex && r[0] + r[2] <= v[1] + ex && r[1] >= v[2] - ey &&
         r[1] + r[3] <= v[3] + ey;
}

// The user deleted the frame (Edit › Delete and Cut keep it hidden, with user data -2, for Undo).
bool deletedByUser(hg::Handle frame) {
  const Value& u = hg::userDataOf(frame);
  return u.isNumeric() && u.numel() == 1 && u.number(0) == -2;
}

// A row holds a profile once its axes hold a profile line.
bool drawn(hg::Handle axes) {
  return !hg::findall(axes, hg::Query().type(hg::Type::Line).depth(1)).empty();
}

// The numbers of the rows whose profile stands copied into the plan.
std::set<std::string> copiedRows(hg::Handle ax) {
  std::set<std::string> out;
  static const std::string prefix = "DibujoPerfil:";
  for (hg::Handle h : hg::children(ax)) {
    std::string tag = hg::tagOf(h);
    if (tag.rfind(prefix, 0) == 0) out.insert(tag.substr(prefix.size()));
  }
  return out;
}

ProfileLook lookOf(const ProfileRow& row, std::size_t number, const std::array<double, 4>& view,
                   const std::set<std::string>& copied) {
  if (copied.count(std::to_string(number))) return ProfileLook::Neither;
  if (deletedByUser(row.frame)) return ProfileLook::Neither;
  if (!drawn(row.axes)) return ProfileLook::Frame;
  return insideView(frameBox(row.frame), view) ? ProfileLook::Axes : ProfileLook::Frame;
}

void show(const ProfileRow& row, ProfileLook look) {
  const char* axes = look == ProfileLook::Axes ? "on" : "off";
  hg::set(hg::allChildren(row.axes), "Visible", Value(axes));
  hg::set(row.axes, "Visible", Value(axes));
  // A frame the user deleted stays as the deletion left it, for Undo to bring back.
  if (!deletedByUser(row.frame))
    hg::set(row.frame, "Visible", Value(look == ProfileLook::Frame ? "on" : "off"));
}

void copyLetterSize(hg::Handle axes, hg::Handle frame) {
  const hg::Handles letters = hg::handlesOf(hg::userDataOf(frame));
  if (letters.empty() || !alive(letters[0]) || hg::typeOf(letters[0]) != hg::Type::Text) return;
  const Value size = hg::get(letters[0], "FontSize");
  for (hg::Handle t : hg::findall(axes, hg::Query().type(hg::Type::Text)))
    hg::set(t, "FontSize", size);
}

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
  const hg::Handle ax = mainWindowState().ax;
  if (e.p_handle.empty() || !alive(ax)) return;
  // Where a profile shows follows the view; the profiles themselves stay as they are.
  const NotAJobChange followingTheView;
  const Value xl = hg::get(ax, "XLim"), yl = hg::get(ax, "YLim");
  const std::array<double, 4> v{xl.number(0), xl.number(1), yl.number(0), yl.number(1)};
  const Value units = hg::get(ax, "Units");
  const Value pos = hg::get(ax, "Position");
  const std::set<std::string> copied = copiedRows(ax);
  for (std::size_t i = 0; i < e.p_handle.size(); ++i) {
    const ProfileRow& row = e.p_handle[i];
    if (!alive(row.axes) || !alive(row.frame) || hg::xdataOf(row.frame).empty()) continue;
    const std::array<double, 4> r = frameBox(row.frame);
    const double fx = (r[0] - v[0]) / (v[1] - v[0]), fy = (r[1] - v[2]) / (v[3] - v[2]);
    const double fw = r[2] / (v[1] - v[0]), fh = r[3] / (v[3] - v[2]);
    const ProfileLook look = lookOf(row, i + 1, v, copied);
    // A row's axes follow its frame wherever the view goes, up to a hundred views away: farther
    // (a deep zoom elsewhere), the hidden axes wait where they were, since an axes placed
    // millions of pixels off is no place a window can draw, nor one a job opened again keeps.
    const auto near = [](double a) { return std::abs(a) <= kFarthestViews; };
    if (look == ProfileLook::Axes || (near(fx) && near(fy) && near(fx + fw) && near(fy + fh))) {
      hg::set(row.axes, "Units", units);
      hg::set(row.axes, "Position",
              Value::row({fx * pos.number(2) + pos.number(0), fy * pos.number(3) + pos.number(1),
                          fw * pos.number(2), fh * pos.number(3)}));
    }
    show(row, look);
    if (how.letterSize) copyLetterSize(row.axes, row.frame);
  }
}

}  // namespace calvian::editor
