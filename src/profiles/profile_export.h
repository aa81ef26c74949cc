#pragma once

#include <string>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The table of the current profile: the distances of all its lines in the first column, one
// column of heights per line, 99999 where a line has no height at a distance (a missing height,
// or a distance of another line); written as a WK1 worksheet after the name and folder are asked.
namespace calvian::profiles {

inline constexpr double kMissingHeight = 99999;

struct ProfileLine {
  std::vector<double> x, y;
};

// The matrix, rows by distance, as a column-major value.
val::Value exportMatrix(const std::vector<ProfileLine>& lines);

// The lines and the suggested name of a profile axes (its texts' strings after the row number).
std::vector<ProfileLine> linesOf(hg::Handle profileAxes);
std::string suggestedName(hg::Handle profileAxes, int contador);

// The table export: asks for the name and folder (txt the dialog's title), writes the worksheet
// and says where, or says why not. Cancel writes and says nothing.
void exportarTabla(const val::Value& M, const std::string& txt, const std::string& file);

// Exportar of the current row.
void exportar();

// The current profile on the clipboard: its axes copied into a hidden window filling 90 % of
// it, the window 1.1 times the plot box's height, as a picture and as a drawing.
void copyToClipboard();

}  // namespace calvian::profiles
