#pragma once

#include <string>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// What the volume results window shows and hands out: the texts of its lines, the table of the
// exports and the labels placed in the drawing, all from the result variables of the last
// calculation (tipo, SingleVolEstimate, VolEstimate, stdVolEstimate, quiereDesmontes).
namespace calvian::profiles {

// " m³".
extern const char* const kCubicMetres;

// The number as the results show it (integral values without decimals).
std::string volumeNumber(double x);

// "<key text> = <value> m³".
std::string valueLine(const char* key, double value);

// The interval line of row r (0-based) of a 2 x 3 result [lower, estimate, upper]:
// "+ <AlgoComprendidoEntre>[<lower - estimate>, <upper - estimate>]", offsets rounded to whole
// numbers, halves away from zero.
std::string intervalLine(const val::Value& m, std::size_t r);

// The exported table: a standard result as a column (the volume, the cut when wanted); an
// advanced one as rows volume, its deviation, cut, its deviation by columns estimate, lower
// offset, upper offset.
val::Value resultTable();

// The exports of the results window: the table as a WK1 worksheet or as CSV, into a file the
// user names.
void exportarResultado(bool wk1);

// Dibujar: the result as one to four selected labels under the centre of the view on the cut
// layer (a blank line between the volume pair and the cut pair), the border on the cut layer,
// and the move mode armed so the next drag places them. Returns the labels, top first.
hg::Handles dibujarResultado();

}  // namespace calvian::profiles
