#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/graphics/view_follows_data.h"
#include "platform/render/figure_renderer.h"
#include "platform/render/point_group.h"

// How the renderer follows the model: what each change of an object, of the children of an
// axes or of the figure makes it repaint.
namespace calvian::render {

namespace prop = hg::prop;

namespace {

// Points that may leave their groups before the groups are made again.
constexpr std::size_t kScatteredMost = 4096;

}  // namespace

bool FigureRenderer::invisibleChange(hg::PropId id) {
  static const std::vector<bool> ignored = [] {
    std::vector<hg::PropId> ids = {prop::Tag,
                                   prop::UserData,
                                   prop::HandleVisibility,
                                   prop::HitTest,
                                   prop::UIContextMenu,
                                   prop::ButtonDownFcn,
                                   prop::CreateFcn,
                                   prop::DeleteFcn,
                                   prop::Callback,
                                   prop::KeyPressFcn,
                                   prop::KeyReleaseFcn,
                                   prop::CloseRequestFcn,
                                   prop::ResizeFcn,
                                   prop::WindowButtonDownFcn,
                                   prop::WindowButtonMotionFcn,
                                   prop::WindowButtonUpFcn,
                                   prop::CurrentAxes,
                                   prop::CurrentObject,
                                   prop::CurrentPoint,
                                   prop::CurrentCharacter,
                                   prop::CurrentKey,
                                   prop::SelectionType,
                                   prop::Name,
                                   prop::Pointer,
                                   prop::CurrentFigure,
                                   prop::ShowHiddenHandles};
    for (const char* name : {"BusyAction", "Interruptible", "DisplayName", "NextPlot", "EraseMode",
                             "Editing", "Interpreter", "NumberTitle", "MenuBar", "ToolBar",
                             "FileName", "IntegerHandle", "Resize", "DockControls"})
      ids.push_back(hg::propIdOf(name));
    std::vector<bool> flags(*std::max_element(ids.begin(), ids.end()) + 1u, false);
    for (hg::PropId id : ids) flags[id] = true;
    return flags;
  }();
  return id < ignored.size() && ignored[id];
}

bool paintsItself(hg::Type t) {
  switch (t) {
    case hg::Type::Line:
    case hg::Type::Patch:
    case hg::Type::Surface:
    case hg::Type::Text:
    case hg::Type::Rectangle:
    case hg::Type::Image:
      return true;
    default:
      return false;
  }
}

bool usesColorData(hg::Type t) {
  return t == hg::Type::Patch || t == hg::Type::Surface || t == hg::Type::Image;
}

std::unique_ptr<DrawnItem>* FigureRenderer::takeItem(hg::Handle h, AxesState* state, QRectF& old) {
  if (state && state->content) {
    for (const std::unique_ptr<PointGroup>& group : state->content->groups) {
      const std::int64_t found = group->find(h);
      if (found < 0) continue;
      const auto m = static_cast<std::uint32_t>(found);
      std::unique_ptr<DrawnItem>& own = group->ownItem(m);
      old = group->draws(m) ? group->memberBounds(m) : own ? own->lastBounds : QRectF();
      group->release(m);
      own.reset();
      return &own;
    }
  }
  auto it = items_.find(h);
  if (it == items_.end()) return nullptr;
  if (it->second) old = it->second->lastBounds;
  it->second.reset();
  return &it->second;
}

void FigureRenderer::dropItem(hg::Handle h) {
  if (auto it = items_.find(h); it != items_.end()) it->second.reset();
  auto state = axes_.find(hg::axesOf(h));
  if (state == axes_.end() || !state->second.content) return;
  for (const std::unique_ptr<PointGroup>& group : state->second.content->groups) {
    if (group->find(h) < 0) continue;
    // A point of a group: the groups are made again with its new look.
    state->second.content.reset();
    if (band_.axes == state->first) dropBand();
    return;
  }
}

void FigureRenderer::objectTouched(hg::Handle h, bool deleting, bool created) {
  const hg::Handle ax = hg::axesOf(h);
  auto state = axes_.find(ax);
  QRectF old;
  takeItem(h, state != axes_.end() ? &state->second : nullptr, old);
  const bool known = state != axes_.end() && state->second.frame;
  if (!known || isLabel(ax, h)) {
    if (state != axes_.end() && (deleting || created)) state->second.content.reset();
    if (deleting) items_.erase(h);
    invalidateAll();
    return;
  }
  AxesState& st = state->second;
  // The paint order follows the change; the slots of the others stay where they are.
  bool inBand = false;
  if (created) {
    inBand = childCreated(ax, st, h);
  } else if (deleting) {
    inBand = childDeleted(st, h);
    items_.erase(h);
  } else {
    inBand = band_.axes == ax && band_.members.count(h);
    // A lifted object leaves the kept image where it was painted.
    if (!inBand && liftIntoBand(ax, st, h)) {
      inBand = true;
      invalidateUnder(old);
    }
  }
  regroupIfScattered(st);
  if (allInvalid_) return;  // everything is painted again anyway
  const hg::Type type = hg::typeOf(h);
  if (usesColorData(type)) {
    // Automatic colour limits follow the colour data of every object.
    st.colorLimits.reset();
    if (hg::wordOf(ax, prop::CLimMode) == "auto") {
      invalidateAll();
      return;
    }
  }
  const AxesFrame& frame = *st.frame;
  // With automatic limits a change can move everything: an object that leaves moves them when
  // it reached an end of their data, any other when the view maps the data anew.
  if (deleting
          ? hg::childHoldsView(ax, h)
          : hg::viewFollowsData(ax) && AxesFrame(ax, frame.deviceHeight()).key() != frame.key()) {
    invalidateAll();
    return;
  }
  QRectF now;
  if (!deleting && hg::isVisible(h)) {
    QRectF ignored;
    std::unique_ptr<DrawnItem>* slot = takeItem(h, &st, ignored);
    if (!slot) slot = &items_[h];
    *slot = makeDrawnItem(h);
    if (*slot) {
      now = (*slot)->bounds(frame);
      (*slot)->lastBounds = now;
    }
  }
  // The old and the new box, each on its own: a band that moves repaints no more than both.
  invalidate(old, inBand);
  invalidate(now, inBand);
}

// Once many points have left their group, the paint order is made again so that they are
// grouped anew.
void FigureRenderer::regroupIfScattered(AxesState& state) {
  if (!state.content) return;
  std::size_t released = 0;
  for (const std::unique_ptr<PointGroup>& group : state.content->groups)
    released += group->releasedCount();
  if (released <= std::max<std::size_t>(kScatteredMost, state.content->children.size() / 8)) return;
  state.content.reset();
  // The groups were the one record of where their members were painted.
  invalidateAll();
}

void FigureRenderer::objectCreated(hg::Handle h) {
  safely([&] {
    const hg::Type t = hg::typeOf(h);
    if (t == hg::Type::Axes || t == hg::Type::Light) {
      if (shows(h)) invalidateAll();
    } else if (paintsItself(t) && shows(h)) {
      objectTouched(h, false, true);
    }
  });
}

void FigureRenderer::propertyChanged(hg::Handle h, hg::PropId id) {
  safely([&] {
    if (invisibleChange(id)) return;
    if (h == hg::kRoot) {
      if (id == prop::ScreenPixelsPerInch) invalidateAll();
      return;
    }
    const hg::Type t = hg::typeOf(h);
    if (t == hg::Type::Figure) {
      if (h != figure_) return;
      if (id == prop::Position || id == prop::Units) {
        const hg::PixelRect r = hg::pixelPosition(figure_);
        if (QSize(static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))) == size_)
          return;
        forgetSizeDependentItems();
      }
      if (id == prop::Color || id == prop::Colormap || id == prop::Position || id == prop::Units)
        invalidateAll();
      return;
    }
    if (id == prop::Parent && !shows(h)) {
      movedAway(h, t);
      return;
    }
    if (!shows(h)) return;
    if (t == hg::Type::Light) {
      invalidateAll();  // lights shade everything in their axes
    } else if (t == hg::Type::Axes) {
      if (id == prop::Position || id == prop::Units || id == prop::OuterPosition)
        forgetSizeDependentItems();
      if (id == prop::CLim || id == prop::CLimMode) axes_[h].colorLimits.reset();
      invalidateAll();
    } else if (paintsItself(t)) {
      if (id == prop::Parent) {
        dropAllItems();
        invalidateAll();
        return;
      }
      objectTouched(h, false, false);
    }
  });
}

// An object this figure may have painted went to another window: its paint order and its
// pixels go with it.
void FigureRenderer::movedAway(hg::Handle h, hg::Type t) {
  if (t == hg::Type::Light) {
    invalidateAll();  // it may have shaded an axes here
    return;
  }
  if (t == hg::Type::Axes) {
    if (axes_.erase(h) == 0) return;
    if (band_.axes == h) dropBand();
    dropAllItems();
    invalidateAll();
    return;
  }
  if (!paintsItself(t)) return;
  bool painted = items_.count(h) != 0;
  for (auto& [ax, state] : axes_) {
    // An axes whose paint order is not made may have painted it before.
    if (!state.content) painted = true;
    if (painted) break;
    for (const std::unique_ptr<PointGroup>& group : state.content->groups)
      if (group->find(h) >= 0) painted = true;
  }
  if (!painted) return;
  for (auto& [ax, state] : axes_) state.content.reset();
  dropBand();
  items_.erase(h);
  invalidateAll();
}

void FigureRenderer::objectsCreated(hg::Handle parent, const hg::Handles& created) {
  safely([&] {
    if (!hg::ishandle(parent) || hg::typeOf(parent) != hg::Type::Axes || !shows(parent)) {
      ModelObserver::objectsCreated(parent, created);
      return;
    }
    // Many objects at once: they join the top of the paint order (made again when they do not
    // lie on top), and everything is painted once.
    if (auto state = axes_.find(parent); state != axes_.end()) {
      if (!appendCreated(parent, state->second, created)) state->second.content.reset();
      state->second.colorLimits.reset();
    }
    if (band_.axes == parent) dropBand();
    invalidateAll();
  });
}

// A group reads its members where their store keeps them, which is about to hold the new place:
// the place painted is asked for now, the new one once the change is told.
void FigureRenderer::pointMoving(hg::Handle h) {
  safely([&] {
    if (allInvalid_ || !shows(h)) return;
    auto state = axes_.find(hg::axesOf(h));
    if (state == axes_.end() || !state->second.content) return;
    for (const std::unique_ptr<PointGroup>& group : state->second.content->groups) {
      const std::int64_t found = group->find(h);
      if (found < 0) continue;
      const auto m = static_cast<std::uint32_t>(found);
      if (group->draws(m)) invalidate(group->memberBounds(m));
      return;
    }
  });
}

void FigureRenderer::childrenReordered(hg::Handle parent) {
  safely([&] {
    if (parent == figure_) {
      invalidateAll();
      return;
    }
    if (hg::typeOf(parent) != hg::Type::Axes || !shows(parent)) return;
    auto state = axes_.find(parent);
    if (state != axes_.end() && state->second.content && state->second.frame) {
      reordered(parent, state->second);
      return;
    }
    if (state != axes_.end()) state->second.content.reset();
    invalidateAll();
  });
}

void FigureRenderer::objectDeleting(hg::Handle h) {
  safely([&] {
    if (h == figure_) {
      axes_.clear();
      items_.clear();
      return;
    }
    if (!shows(h)) return;
    const hg::Type t = hg::typeOf(h);
    if (t == hg::Type::Light) {
      invalidateAll();
    } else if (t == hg::Type::Axes) {
      axes_.erase(h);
      if (band_.axes == h) dropBand();
      dropAllItems();
      invalidateAll();
    } else if (paintsItself(t)) {
      objectTouched(h, true, false);
    }
  });
}

}  // namespace calvian::render
