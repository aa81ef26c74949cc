#pragma once

#include <optional>
#include <string>

#include "platform/graphics/handle.h"
#include "state/editor_state.h"

// The profile list (p_handle) and its current row (contador): one row per frame placed in the
// plan, with its profile axes, frame and trace. A row is placed (axes and frame live, no trace),
// traced (a live trace) or drawn (the frame keeps the plan letters of a drawn profile). Every
// object of a row carries a tag of the row's number ("AxesPerfil:3", "RectanguloPerfil:3",
// "PlantaPerfil:3", "TextosPerfil:3" on its plan letters) from the moment it joins the row, so
// a saved job always finds its rows again.
namespace calvian::profiles {

enum class RowState { None, Placed, Traced, Drawn };

RowState stateOf(const ProfileRow& row);
// The current row; none when contador names no row.
ProfileRow* currentRow();
RowState currentState();

// Whether an object of a row is still in the plan: live and not deleted by the user (Edit ›
// Delete and cut keep it hidden with user data -2 for undo).
bool inPlan(hg::Handle h);

hg::Handle traceOf(const ProfileRow& row);
// The plan letters the frame keeps (live ones).
hg::Handles planLetters(const ProfileRow& row);
void setPlanLetters(const ProfileRow& row, const hg::Handles& letters);

std::string rowTag(const char* prefix, std::size_t number);
// Tags the objects of every row with its number, as the rows stand now.
void tagRows();

// Removes a row: its profile axes, frame and plan letters are deleted, the trace stays in the
// plan untagged. contador keeps naming a row (the one before, or 0 when none is left).
void removeRow(std::size_t index);
// Rows whose profile axes or frame is gone leave the list.
void dropDeadRows();

// The rows of a reopened job, rebuilt from the tags with consecutive numbers from 1; the
// profile axes are placed over their frames. Ends at the first number that finds no axes or
// frame.
void rebuildRowsFromTags();

}  // namespace calvian::profiles
