#pragma once

#include <string_view>

#include "platform/graphics/handle.h"
#include "platform/graphics/typed_access.h"

// Objects shown in the plan that are never the job's drawing: the pointer's tooltips, the
// explorer's marker, the axis mark of an empty job and the marks of an open property dialog.
// Select all, the layer switch, the job's fingerprint and the DXF export all leave them out.
namespace calvian {

// The tag of a mark a property dialog shows in the plan while it is open (the vertex a line's
// dialog edits): no object of the job, never written to its file (Serializable off), never a
// change of the job.
inline constexpr const char* kDialogMarkTag = "marcaDeDialogo";

inline bool passingTag(std::string_view tag) {
  return tag == "letrerito" || tag == "xplorador" || tag == "ejesPorDefault" ||
         tag == kDialogMarkTag;
}

inline bool passingObject(hg::Handle h) {
  return passingTag(hg::tagOf(h));
}

}  // namespace calvian
