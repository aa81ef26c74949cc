#pragma once

#include <string>
#include <vector>

#include "dialogs/gui_handles.h"
#include "dialogs/message_dialogs.h"
#include "kriging/variogram_record.h"
#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// What the terrain-model window's callbacks share: preferences, dialogs, the record and the
// windows.
namespace calvian::terrain {

// The method of the preferences (1 cubic, 2 kriging, 3 linear).
int metodo();

// The variogram of a kriging model: the program's, else the default of the data, kept as the
// program's; a default one is first told with a warning.
VariogramRecord modelVariogram(const std::vector<double>& x, const std::vector<double>& y,
                               const std::vector<double>& z);

// The modal error or warning box of a row of the table of messages, waited for.
using dialogs::errorAndWait;
using dialogs::warnAndWait;

// The record "MDT" of the main window, and storing it.
val::Value storedRecord();
void storeRecord(const val::Value& record);

// The 3-D window and its axes (0 while missing).
hg::Handle demfig();
hg::Handle demax();

// Value and Enable of a window's controls (missing ones skipped).
double valueOf(const dialogs::GuiHandles& h, const char* tag);
void enable(const dialogs::GuiHandles& h, const std::vector<const char*>& tags, bool on);

// The objects of a window or axes tagged so (hidden ones included).
hg::Handles tagged(hg::Handle parent, const std::string& tag);

// The copies in the 3-D axes of the plan's lines of one tag, made anew unless they already show
// those lines as they are now (a recalculation or a saved view leaves copies of other lines
// behind). With no such lines in the plan the copies found are kept. Visibility is the caller's.
hg::Handles currentCopies(hg::Handle ax, const std::string& tag, const hg::Handles& lines);

// The contour tag of a method: "Hcubico", "Hkrigeado", "H_TIN"; nullptr for another value.
const char* contourTagOf(int method);

// The fifteen controls the background switch shows and hides with the axes.
const std::vector<const char*>& axesControls();

}  // namespace calvian::terrain
