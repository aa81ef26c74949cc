#include "platform/graphics/newest_children.h"

#include <algorithm>
#include <cstdint>

#include "platform/graphics/world.h"

namespace calvian::hg {

namespace {

// The reorder being told, valid while the model's change count is the one it was told with.
struct NewestReorder {
  Handle parent = kRoot;
  std::size_t count = 0;
  std::uint64_t stamp = 0;
  const World* in = nullptr;
};

NewestReorder& lastReorder() {
  static NewestReorder r;
  return r;
}

}  // namespace

Handles newestChildren(Handle h, std::size_t n) {
  const Object& o = world().require(h);
  const std::size_t take = std::min(n, o.children().size());
  return Handles(o.children().rbegin(), o.children().rbegin() + static_cast<std::ptrdiff_t>(take));
}

bool newestChildrenAre(Handle h, std::span<const Handle> oldestFirst) {
  const auto& children = world().require(h).children();
  if (oldestFirst.size() > children.size()) return false;
  return std::equal(oldestFirst.begin(), oldestFirst.end(),
                    children.end() - static_cast<std::ptrdiff_t>(oldestFirst.size()));
}

std::size_t childCount(Handle h) {
  return world().require(h).children().size();
}

std::size_t reorderedNewest(Handle h) {
  World& w = world();
  const std::size_t all = w.require(h).children().size();
  const NewestReorder& r = lastReorder();
  if (r.parent != h || r.in != &w || r.stamp != w.changes) return all;
  return std::min(r.count, all);
}

namespace detail {

void noteReorderedNewest(Handle parent, std::size_t count) {
  // The notification that follows counts one more change.
  lastReorder() = {parent, count, world().changes + 1, &world()};
}

}  // namespace detail

}  // namespace calvian::hg
