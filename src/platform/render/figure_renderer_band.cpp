#include <algorithm>
#include <vector>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/figure_renderer.h"

// The paint order of each axes and its top band: which newest children are painted over the
// kept image of what lies below them.
namespace calvian::render {

namespace prop = hg::prop;

namespace {

// At most this many objects make a band; beyond, the band is painted into the kept image.
constexpr std::size_t kBandMost = 4096;
// A changed object at most this many places below the band is lifted into it.
constexpr std::size_t kLiftDepth = 64;

// The children of an axes as the paint order has them: oldest first, without the title and
// labels.
hg::Handles paintOrder(hg::Handle axes, std::size_t from) {
  const hg::Handles children = hg::allChildren(axes);
  hg::Handles out;
  if (from < children.size()) out.reserve(children.size() - from);
  for (std::size_t k = children.size() - std::min(from, children.size()); k-- > 0;)
    out.push_back(children[k]);
  return out;
}

}  // namespace

bool FigureRenderer::isLabel(hg::Handle axes, hg::Handle h) {
  for (hg::PropId id : {prop::Title, prop::XLabel, prop::YLabel, prop::ZLabel}) {
    const val::Value& v = hg::valueRef(axes, id);
    if (v.isNumeric() && v.numel() == 1 && v.number(0) == h) return true;
  }
  return false;
}

const AxesContent& FigureRenderer::contentOf(hg::Handle axes, AxesState& state) {
  if (state.content) return *state.content;
  AxesContent c;
  auto label = [&](hg::PropId id) {
    const val::Value& v = hg::valueRef(axes, id);
    if (!v.isNumeric() || v.numel() != 1 || !hg::ishandle(v.number(0))) return ChildSlot{};
    return ChildSlot{v.number(0), &items_[v.number(0)]};
  };
  c.title = label(prop::Title);
  c.xLabel = label(prop::XLabel);
  c.yLabel = label(prop::YLabel);
  const hg::Handles children = hg::allChildren(axes);
  c.children.reserve(children.size());
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (isLabel(axes, *it)) continue;
    c.children.push_back({*it, &items_[*it]});
  }
  state.content = std::move(c);
  if (axes == band_.axes) settleBand(state);
  return *state.content;
}

void FigureRenderer::dropBand() {
  band_ = TopBand{};
  underAllInvalid_ = true;
  underInvalid_ = QRegion();
}

// The band is the run of its members at the top of the paint order; a member left below that
// run (moved down by a reorder) is painted into the kept image again.
void FigureRenderer::settleBand(AxesState& state) {
  const std::vector<ChildSlot>& children = state.content->children;
  std::size_t begin = children.size();
  while (begin > 0 && band_.members.count(children[begin - 1].handle)) --begin;
  band_.begin = begin;
  if (band_.members.size() == children.size() - begin) return;
  for (std::size_t k = 0; k < begin; ++k) {
    if (!band_.members.count(children[k].handle)) continue;
    if (*children[k].item) invalidateUnder((*children[k].item)->lastBounds);
  }
  band_.members.clear();
  for (std::size_t k = begin; k < children.size(); ++k) band_.members.insert(children[k].handle);
}

void FigureRenderer::startBand(hg::Handle ax, AxesState& state, std::size_t begin) {
  dropBand();
  band_.axes = ax;
  band_.begin = begin;
  if (!state.content) return;
  const std::vector<ChildSlot>& children = state.content->children;
  for (std::size_t k = begin; k < children.size(); ++k) band_.members.insert(children[k].handle);
}

bool FigureRenderer::childCreated(hg::Handle ax, AxesState& state, hg::Handle h) {
  if (state.content) state.content->children.push_back({h, &items_[h]});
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
  std::vector<ChildSlot>& children = state.content->children;
  // The newest objects are the most often deleted: look for the slot from the top.
  const std::size_t reach = children.size() - std::min(band_.begin, children.size()) + kLiftDepth;
  for (std::size_t n = 0; n < std::min(reach, children.size()); ++n) {
    const std::size_t k = children.size() - 1 - n;
    if (children[k].handle != h) continue;
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(k));
    if (k < band_.begin && band_.begin > 0) --band_.begin;
    return member;
  }
  state.content.reset();
  return member;
}

// A changed object just below the band joins it with everything above it: they leave the kept
// image, which is painted again where they lay.
bool FigureRenderer::liftIntoBand(hg::Handle ax, AxesState& state, hg::Handle h) {
  if (!state.content) return false;
  const std::vector<ChildSlot>& children = state.content->children;
  const std::size_t top =
      band_.axes == ax ? std::min(band_.begin, children.size()) : children.size();
  std::size_t at = top;
  for (std::size_t n = 0; n < std::min(kLiftDepth, top); ++n) {
    if (children[top - 1 - n].handle == h) {
      at = top - 1 - n;
      break;
    }
  }
  if (at == top) return false;
  if (band_.axes != ax) {
    startBand(ax, state, at);
    return true;
  }
  for (std::size_t k = at; k < top; ++k) {
    band_.members.insert(children[k].handle);
    if (*children[k].item) invalidateUnder((*children[k].item)->lastBounds);
  }
  band_.begin = at;
  if (band_.members.size() <= kBandMost) return true;
  dropBand();
  return false;
}

// A new order of the children. Only the changed part of the paint order is made again; a new
// order of hidden objects repaints nothing; a new order within the top few objects repaints their
// boxes over the kept image.
void FigureRenderer::reordered(hg::Handle ax, AxesState& state) {
  std::vector<ChildSlot>& painted = state.content->children;
  std::vector<hg::Handle> labels;
  for (hg::PropId id : {prop::Title, prop::XLabel, prop::YLabel, prop::ZLabel}) {
    const val::Value& v = hg::valueRef(ax, id);
    if (v.isNumeric() && v.numel() == 1) labels.push_back(v.number(0));
  }
  hg::Handles order = paintOrder(ax, 0);
  std::erase_if(order, [&](hg::Handle h) {
    return std::find(labels.begin(), labels.end(), h) != labels.end();
  });
  std::size_t m = 0;
  while (m < painted.size() && m < order.size() && painted[m].handle == order[m]) ++m;
  if (m == painted.size() && m == order.size()) return;
  auto shownOrder = [&](auto first, auto last, auto handleOf) {
    hg::Handles shown;
    for (auto it = first; it != last; ++it)
      if (hg::isVisible(handleOf(*it))) shown.push_back(handleOf(*it));
    return shown;
  };
  const bool sameLook = shownOrder(painted.begin() + static_cast<std::ptrdiff_t>(m), painted.end(),
                                   [](const ChildSlot& c) { return c.handle; }) ==
                        shownOrder(order.begin() + static_cast<std::ptrdiff_t>(m), order.end(),
                                   [](hg::Handle h) { return h; });
  std::vector<QRectF> boxes;
  for (std::size_t k = m; k < painted.size(); ++k)
    if (*painted[k].item) boxes.push_back((*painted[k].item)->lastBounds);
  const std::size_t bandBegin = band_.axes == ax ? band_.begin : painted.size();
  const bool atTop =
      painted.size() - m <= (painted.size() - std::min(bandBegin, painted.size())) + kLiftDepth;
  if (atTop && band_.axes == ax) {
    for (std::size_t k = m; k < std::min(bandBegin, painted.size()); ++k)
      if (*painted[k].item) invalidateUnder((*painted[k].item)->lastBounds);
  }
  painted.resize(m);
  for (std::size_t k = m; k < order.size(); ++k) painted.push_back({order[k], &items_[order[k]]});
  if (atTop) {
    if (band_.axes != ax) {
      startBand(ax, state, m);
    } else {
      band_.begin = std::min(bandBegin, m);
      for (std::size_t k = band_.begin; k < painted.size(); ++k)
        band_.members.insert(painted[k].handle);
    }
  } else if (band_.axes == ax) {
    settleBand(state);
  }
  if (sameLook) return;
  for (const QRectF& box : boxes) invalidate(box, atTop);
}

}  // namespace calvian::render
