#pragma once

#include <cstddef>
#include <string>

#include "platform/value/value.h"

// Numeric tables as Lotus 1-2-3 WK1 worksheets (the table exports of the contour, profile and
// volume windows): the worksheet settings records, one NUMBER cell per matrix element, row by
// row, and the end record. Little-endian throughout.
namespace calvian::exchange {

// The largest sheet the format addresses: columns 0 to 255, rows 0 to 8191.
inline constexpr std::size_t kWk1Columns = 256;
inline constexpr std::size_t kWk1Rows = 8192;

// The file name to write: ".wk1" is added when the file name itself (not its folder) has no
// extension.
std::string wk1FileName(const std::string& filename);

// wk1writeMORVELA: writes the numeric matrix `m` with its first element at the zero-based cell
// (row r, column c). The range record covers exactly the written cells. Throws Error:
//   "The table to write must be numeric." for a matrix that is not numeric;
//   "The table does not fit in a WK1 sheet (at most 256 columns and 8192 rows)." when the last
//   cell lies beyond the sheet;
//   "Could not open file <name>." when the file cannot be written (an empty name included).
// The file is written whole beside the target and renamed over it: a failure leaves no file
// behind and an existing target as it was.
void wk1writeMORVELA(const std::string& filename, const val::Value& m, std::size_t r = 0,
                     std::size_t c = 0);

}  // namespace calvian::exchange
