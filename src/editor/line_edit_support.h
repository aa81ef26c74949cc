#pragma once

#include "editor/segment_construction.h"
#include "editor/undo_group.h"
#include "platform/graphics/handle.h"
#include "state/editor_state.h"

// What the line-editing modes share: a line's vertex lists, their undo pairs, and the pick that
// makes the picked segment the first segment of a line.
namespace calvian::editor {

// The lists of a drawn line, heights 0 where it has none.
LineVertices listsOf(hg::Handle line);
void setLists(hg::Handle line, const LineVertices& v);
// A line's lists as the rows a line and its undo entries hold, made once and moved where they
// are kept.
struct ListRows {
  val::Value x, y, z;
};
ListRows listRows(const LineVertices& v);
void setLists(hg::Handle line, const ListRows& rows);
// The undo pair that gives the line its lists before and after an edit.
UndoGroup::Pair listsPair(hg::Handle line, const char* op, const LineVertices& before,
                          const LineVertices& after);
UndoGroup::Pair listsPair(hg::Handle line, const char* op, ListRows before, ListRows after);
// A line of the drawing with a segment to work on: not the axes, not another object type, not a
// point (one vertex) and not the mark of a new job's empty axes.
bool isDrawnLine(hg::Handle h);

// True when the segment of the line nearest to the press has no plan length.
bool pickedSegmentHasNoLength(hg::Handle line, const PointRows& press);
// Picks the segment of the line nearest to the press and makes it the line's first segment
// (reversing the line, or splitting it with a new second piece), pushing the undo pairs into
// the group. Returns the restructured lists.
Restructured pickFirstSegment(hg::Handle line, const PointRows& press, const char* op,
                              UndoGroup& group);

}  // namespace calvian::editor
