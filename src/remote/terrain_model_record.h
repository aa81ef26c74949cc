#pragma once

#include "platform/value/value.h"
#include "remote/answer_reader.h"

// The terrain-model record (`MDT`) built from the grid block of a contour answer.
namespace calvian::remote {

// Layout A ("TIN", "CUBICO"): the block M of 1 + ny rows and 1 + nx columns, M(1,1) the method
// code, row 1 the grid x values, column 1 the grid y values, the rest the heights. The record
// has ValoresX (1 x nx), ValoresY (ny x 1), ZI (ny x nx) and tipo.
val::Value layoutARecord(const val::Value& block);

// Layout B ("KRIGEADO"), read at the cursor after the block header: mX, mY, the x values, the
// y values and four grids sent x-major (heights, kriging standard errors, slopes, slope angles).
// The grids are turned to one row per y value, as in layout A, so every reader of the record
// sees one orientation. The record has ValoresX (1 x mX), ValoresY (mY x 1), ZI, tipo = 2,
// errZI, slopeZI and AngleSlopeZI (each mY x mX).
val::Value layoutBRecord(AnswerCursor& cursor);

}  // namespace calvian::remote
