#pragma once

#include "calc/answer_writer.h"
#include "calc/progress_report.h"
#include "calc/request_reader.h"

namespace calvian::calc {

// The contour and terrain-grid helper: contour lines of the surface of the request's method,
// clipped to the model area, their levels, and the terrain grid. "TIN" lines are traced on the
// triangles of the data, exactly and whatever the detail; the other methods' on the grid. Answer
// blocks, in order: cs (contour matrix), cnivel (1 × k levels present in cs), the terrain grid; for
// "KRIGEADO" also Csigma and errlevel (contours of the kriging standard error and their levels) and
// the slope arrows' bodies, heads and markers.
//
// The terrain grid of "TIN" and "CUBICO" is one block M of (1 + ny) × (1 + nx): M(1,1) the
// method code (3 or 1), row 1 the grid x values, column 1 the grid y values, and the heights one
// row per y value. That of "KRIGEADO" is a header 1, n (n the count of what follows), then mX,
// mY, the x values, the y values and four grids sent x-major (for each x the mY values along y):
// heights, kriging standard errors, slopes in percent and descent azimuths in degrees. Grid
// values outside the model area are NaN.
AnswerWriter answerContours(RequestReader& request, ProgressReport& progress);

}  // namespace calvian::calc
