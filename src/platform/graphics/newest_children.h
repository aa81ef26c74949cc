#pragma once

#include <cstddef>
#include <span>

#include "platform/graphics/handle.h"

// Reading the top of a long list of children cheaply: plans hold a million points, while pointer
// motions move a few of the newest children in front of the rest.
namespace calvian::hg {

// The newest n children of h (all of them when it has fewer), newest first, hidden ones included:
// what allChildren(h) begins with, without copying the rest.
Handles newestChildren(Handle h, std::size_t n);
// Whether these are h's newest children, the oldest of them first, read in place.
bool newestChildrenAre(Handle h, std::span<const Handle> oldestFirst);
// How many children h has, hidden ones included.
std::size_t childCount(Handle h);

// Told of a reorder of h's children (childrenReordered): how many of its newest children may
// have changed places. When the reorder brought children to the front, the older ones kept
// theirs; after any other reorder every child may have moved, and this is their count.
std::size_t reorderedNewest(Handle h);

namespace detail {
// Called by bringToFront just before it tells the reorder: the newest `count` children are the
// only ones that changed places.
void noteReorderedNewest(Handle parent, std::size_t count);
}  // namespace detail

}  // namespace calvian::hg
