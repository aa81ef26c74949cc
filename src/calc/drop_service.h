#pragma once

#include "calc/answer_writer.h"
#include "calc/drop_path.h"
#include "calc/progress_report.h"
#include "calc/request_reader.h"

namespace calvian::calc {

// The drop and bubble path helpers, one per algorithm. Request, after the credentials: the start
// points Xtest, Ytest, the data X, Y, Z, then P, the Polin code, the model, Sill and Range of the
// variogram, subeBaja (1 a drop going down, -1 a bubble going up), and the variogram's r and b
// (the model's defaults in a request without them). The step h is the shorter side of the data's
// box / 200. Answer: the block s, one row [number of path points, stop code] per start point (see
// DropStop), and the block pp of the path points (x, y, z), the paths of several start points one
// after the other with a row of NaN between them. A start point outside the data hull gives an
// error answer; a point on its border is inside.
AnswerWriter answerDropPath(DropAlgorithm algorithm, RequestReader& request,
                            ProgressReport& progress);

}  // namespace calvian::calc
