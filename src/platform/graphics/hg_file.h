#pragma once

#include <filesystem>

#include "platform/graphics/handle.h"

namespace calvian::hg {

// hgsave: writes an object (usually a figure) with its whole tree into a .mat file: types,
// child order, the properties that differ from their defaults, Tag, UserData of any kind,
// application data and callback texts (bound C++ callbacks are not saved). Doubles are stored
// bit-exact. The file is written to a temporary file and renamed over the target, so a failed
// save leaves an existing file untouched.
//
// Layout (designed so that 100 000 objects save and load fast): the variables "hgformat"
// (format name and version), "hgtypes" (the type names), "hgtree" (one row per object in
// pre-order, children oldest first: type number, parent row or 0, label role) and "hgprops",
// a struct array with one element per property present in the file: its name, the rows of the
// objects that have it, and their values, either concatenated ("num": doubles with a
// [rows cols] per object; "text": character rows with a length per object) or as a cell.
// With topProperties false, the top object is written as its type alone: a window saved for
// what it holds, not for itself.
void hgsave(Handle h, const std::filesystem::path& file, bool topProperties = true);

// hgload: reads a file written by hgsave and creates its objects under the parent (the root
// for a saved figure) with fresh handles; returns the top object. No callback runs while
// loading. A loaded figure becomes the current figure. A missing, corrupt or foreign file
// throws Error and creates nothing; so does one whose rows, sizes or lengths are not whole
// numbers in range, or whose objects nest deeper than any window of the program does.
Handle hgload(const std::filesystem::path& file, Handle parent = kRoot);

}  // namespace calvian::hg
