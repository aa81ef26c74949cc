#pragma once

#include "dialogs/gui_handles.h"

// The contour window's export of the latest terrain grid to a WK1 worksheet.
namespace calvian::contours {

// The table of a grid: row 1 [0, x values], then per grid row, the highest y first, [y, the
// row], with NaN written as 999999.
val::Value gridTable(const val::Value& x, const val::Value& y, const val::Value& grid);

// Asks for a file in the data folder and writes the grid of the stored terrain model: the
// heights, or for a kriging model the set the result-set list shows when the model has it.
// Nothing without a model; a cancel writes nothing; a file that cannot be written (or a grid
// wider than the sheet) shows an error and leaves any existing file as it was.
void exportGrid(const dialogs::GuiHandles& handles);

}  // namespace calvian::contours
