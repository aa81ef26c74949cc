#include <algorithm>
#include <memory>
#include <vector>

#include "platform/graphics/newest_children.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/numeric/parallel_for.h"
#include "platform/render/figure_renderer.h"
#include "platform/render/point_group.h"

// The paint order of each axes and its top band: which newest children are painted over the
// kept image of what lies below them.
namespace calvian::render {

namespace prop = hg::prop;

namespace {

// At most this many objects make a band; beyond, the band is painted into the kept image.
constexpr std::size_t kBandMost = 4096;
// A changed object at most this many places below the band is lifted into it.
constexpr std::size_t kLiftDepth = 64;
// A new paint order of more than this many children is made again from the model.
constexpr std::size_t kReorderMost = 4096;

}  // namespace

std::vector<hg::Handle> FigureRenderer::labelsOf(hg::Handle axes) {
  std::vector<hg::Handle> labels;
  for (hg::PropId id : {prop::Title, prop::XLabel, prop::YLabel, prop::ZLabel}) {
    const hg::StoredValue v = hg::valueRef(axes, id);
    if (v->isNumeric() && v->numel() == 1) labels.push_back(v->number(0));
  }
  return labels;
}

bool FigureRenderer::isLabel(hg::Handle axes, hg::Handle h) {
  for (hg::PropId id : {prop::Title, prop::XLabel, prop::YLabel, prop::ZLabel}) {
    const hg::StoredValue v = hg::valueRef(axes, id);
    if (v->isNumeric() && v->numel() == 1 && v->number(0) == h) return true;
  }
  return false;
}

const AxesContent& FigureRenderer::contentOf(hg::Handle axes, AxesState& state) {
  if (state.content) return *state.content;
  AxesContent c;
  auto label = [&](hg::PropId id) {
    const hg::StoredValue v = hg::valueRef(axes, id);
    if (!v->isNumeric() || v->numel() != 1 || !hg::ishandle(v->number(0))) return ChildSlot{};
    return ChildSlot{v->number(0), &items_[v->number(0)]};
  };
  c.title = label(prop::Title);
  c.xLabel = label(prop::XLabel);
  c.yLabel = label(prop::YLabel);
  const std::vector<hg::Handle> labels = labelsOf(axes);
  hg::Handles children = hg::allChildren(axes);
  std::reverse(children.begin(), children.end());
  appendChildren(c, children, labels);
  state.content = std::move(c);
  if (axes == band_.axes) settleBand(state);
  return *state.content;
}

// Appends children to the paint order, oldest first, the title and labels left out; points next
// to each other are gathered into groups as they come, each group one entry of the order. Each
// child is read once, in place, in runs read on several cores.
void FigureRenderer::appendChildren(AxesContent& c, std::span<const hg::Handle> oldestFirst,
                                    std::span<const hg::Handle> labels) {
  const bool colored = PointGroup::gather(
      oldestFirst, labels,
      [&](std::unique_ptr<PointGroup> group) {
        c.children.appendRun(group.get(), 0, group->size());
        c.groups.push_back(std::move(group));
      },
      [&](hg::Handle h) {
        c.children.push_back({h, &items_[h]});
      },
      PointGroup::kReadChunk, this);
  if (colored) c.colorData = true;
}

// Children created in one batch on top of an axes whose paint order is known join its top;
// false when they are not its newest children, and the paint order must be made again.
bool FigureRenderer::appendCreated(hg::Handle axes, AxesState& state, const hg::Handles& created) {
  if (!state.content) return true;
  if (!hg::newestChildrenAre(axes, created)) return false;
  // Whether the title or a label is among them, looked for in runs on several cores.
  const std::vector<hg::Handle> labels = labelsOf(axes);
  constexpr std::size_t kRun = std::size_t{1} << 16;
  std::vector<char> labelled((created.size() + kRun - 1) / kRun, 0);
  num::parallelFor(labelled.size(), [&](std::size_t r) {
    const auto from = created.begin() + static_cast<std::ptrdiff_t>(r * kRun);
    const auto to =
        created.begin() + static_cast<std::ptrdiff_t>(std::min(created.size(), (r + 1) * kRun));
    labelled[r] = std::find_first_of(from, to, labels.begin(), labels.end()) != to;
  });
  if (std::find(labelled.begin(), labelled.end(), 1) != labelled.end()) return false;
  appendChildren(*state.content, created, {});
  return true;
}

ChildSlot FigureRenderer::slotFor(AxesContent& content, hg::Handle h) {
  for (const std::unique_ptr<PointGroup>& group : content.groups) {
    const std::int64_t m = group->find(h);
    if (m < 0) continue;
    // Out of its place in the group's run: its own item draws it.
    group->release(static_cast<std::uint32_t>(m));
    return {h, nullptr, group.get(), static_cast<std::uint32_t>(m)};
  }
  return {h, &items_[h]};
}

void FigureRenderer::dropBand() {
  band_ = TopBand{};
  underAllInvalid_ = true;
  underInvalid_ = QRegion();
}

// The band is the run of its members at the top of the paint order; a member left below that
// run (moved down by a reorder) is painted into the kept image again.
void FigureRenderer::settleBand(AxesState& state) {
  const PaintOrder& children = state.content->children;
  std::size_t begin = children.size();
  while (begin > 0 && band_.members.count(children.handle(begin - 1))) --begin;
  band_.begin = begin;
  if (band_.members.size() == children.size() - begin) return;
  children.forEach(0, begin, [&](std::size_t, const ChildSlot& slot) {
    if (band_.members.count(slot.handle)) invalidateUnder(paintedBounds(slot));
  });
  band_.members.clear();
  children.forEach(begin, children.size(),
                   [&](std::size_t, const ChildSlot& slot) { band_.members.insert(slot.handle); });
}

void FigureRenderer::startBand(hg::Handle ax, AxesState& state, std::size_t begin) {
  dropBand();
  band_.axes = ax;
  band_.begin = begin;
  if (!state.content) return;
  const PaintOrder& children = state.content->children;
  children.forEach(begin, children.size(),
                   [&](std::size_t, const ChildSlot& slot) { band_.members.insert(slot.handle); });
}

bool FigureRenderer::childCreated(hg::Handle ax, AxesState& state, hg::Handle h) {
  if (state.content) {
    state.content->children.push_back({h, &items_[h]});
    if (usesColorData(hg::typeOf(h))) state.content->colorData = true;
  }
  if (band_.axes != ax) {
    startBand(ax, state, state.content ? state.content->children.size() - 1 : 0);
    band_.members.insert(h);
    return true;
  }
  band_.members.insert(h);
  if (band_.members.size() <= kBandMost) return true;
  dropBand();
  return false;
}

bool FigureRenderer::childDeleted(AxesState& state, hg::Handle h) {
  const bool member = band_.members.erase(h) > 0;
  if (!state.content) return member;
  PaintOrder& children = state.content->children;
  // The newest objects are the most often deleted: look for the slot from the top.
  const std::size_t reach = children.size() - std::min(band_.begin, children.size()) + kLiftDepth;
  if (const std::size_t k = children.findFromTop(h, reach); k < children.size()) {
    children.erase(k);
    if (k < band_.begin && band_.begin > 0) --band_.begin;
    return member;
  }
  // Groups are the one record of where their members were painted: they are painted again.
  if (!state.content->groups.empty()) invalidateAll();
  state.content.reset();
  return member;
}

// A changed object just below the band joins it with everything above it: they leave the kept
// image, which is painted again where they lay.
bool FigureRenderer::liftIntoBand(hg::Handle ax, AxesState& state, hg::Handle h) {
  if (!state.content) return false;
  const PaintOrder& children = state.content->children;
  const std::size_t top =
      band_.axes == ax ? std::min(band_.begin, children.size()) : children.size();
  std::size_t at = top;
  for (std::size_t n = 0; n < std::min(kLiftDepth, top); ++n) {
    if (children.handle(top - 1 - n) == h) {
      at = top - 1 - n;
      break;
    }
  }
  if (at == top) return false;
  if (band_.axes != ax) {
    startBand(ax, state, at);
    return true;
  }
  children.forEach(at, top, [&](std::size_t, const ChildSlot& slot) {
    band_.members.insert(slot.handle);
    invalidateUnder(paintedBounds(slot));
  });
  band_.begin = at;
  if (band_.members.size() <= kBandMost) return true;
  dropBand();
  return false;
}

// A new order of the children. Only the changed part of the paint order is made again, and only
// the newest children the reorder may have moved are read; a new order of hidden objects
// repaints nothing; a new order within the top few objects repaints their boxes over the kept
// image.
void FigureRenderer::reordered(hg::Handle ax, AxesState& state) {
  PaintOrder& painted = state.content->children;
  const std::vector<hg::Handle> labels = labelsOf(ax);
  const std::size_t reach = hg::reorderedNewest(ax);
  hg::Handles order = hg::newestChildren(ax, reach);  // the new order from painted[base] on
  std::reverse(order.begin(), order.end());
  std::erase_if(order, [&](hg::Handle h) {
    return std::find(labels.begin(), labels.end(), h) != labels.end();
  });
  const bool all = reach >= hg::childCount(ax);
  if (!all && order.size() > painted.size()) {
    // The paint order does not match the children: it is made again.
    state.content.reset();
    if (band_.axes == ax) dropBand();
    invalidateAll();
    return;
  }
  const std::size_t base = all ? 0 : painted.size() - order.size();
  auto newAt = [&](std::size_t k) { return order[k - base]; };
  const std::size_t newSize = base + order.size();
  std::size_t m = base;
  // Where the old order first differs from the new one, walked entry by entry.
  painted.forEachEntry(m, std::min(painted.size(), newSize),
                       [&](std::size_t k, const ChildSlot& first, std::uint32_t count) {
                         if (m != k) return;
                         for (std::uint32_t i = 0; i < count; ++i, ++m) {
                           const hg::Handle h =
                               count == 1 ? first.handle : first.group->handle(first.member + i);
                           if (h != newAt(m)) return;
                         }
                       });
  if (m == painted.size() && m == newSize) return;
  if (newSize - m > kReorderMost) {
    // Most of the order changed: it is made again, points grouped, and everything painted.
    state.content.reset();
    if (band_.axes == ax) dropBand();
    invalidateAll();
    return;
  }
  auto shownOrder = [&](std::size_t from, std::size_t to, auto handleOf) {
    hg::Handles shown;
    for (std::size_t k = from; k < to; ++k)
      if (hg::isVisible(handleOf(k))) shown.push_back(handleOf(k));
    return shown;
  };
  const bool sameLook = shownOrder(m, painted.size(), [&](std::size_t k) {
                          return painted.handle(k);
                        }) == shownOrder(m, newSize, newAt);
  std::vector<QRectF> boxes;
  painted.forEach(m, painted.size(), [&](std::size_t, const ChildSlot& slot) {
    boxes.push_back(paintedBounds(slot));
  });
  const std::size_t bandBegin = band_.axes == ax ? band_.begin : painted.size();
  const bool atTop =
      painted.size() - m <= (painted.size() - std::min(bandBegin, painted.size())) + kLiftDepth;
  if (atTop && band_.axes == ax) {
    painted.forEach(
        m, std::min(bandBegin, painted.size()),
        [&](std::size_t, const ChildSlot& slot) { invalidateUnder(paintedBounds(slot)); });
  }
  painted.truncate(m);
  for (std::size_t k = m; k < newSize; ++k) painted.push_back(slotFor(*state.content, newAt(k)));
  if (atTop) {
    if (band_.axes != ax) {
      startBand(ax, state, m);
    } else {
      band_.begin = std::min(bandBegin, m);
      painted.forEach(band_.begin, painted.size(), [&](std::size_t, const ChildSlot& slot) {
        band_.members.insert(slot.handle);
      });
    }
  } else if (band_.axes == ax) {
    settleBand(state);
  }
  if (sameLook) return;
  for (const QRectF& box : boxes) invalidate(box, atTop);
}

}  // namespace calvian::render
