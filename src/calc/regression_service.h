#pragma once

#include "calc/answer_writer.h"
#include "calc/progress_report.h"
#include "calc/request_reader.h"

namespace calvian::calc {

// The total-least-squares line helper. Request: X, Y. Answer blocks: the 2 × 2 end points
// (row 1 x, row 2 y; one column per end) and the 1 × 3 row [A B C] of A·x + B·y + C = 0.
AnswerWriter answerTotalLeastSquares(RequestReader& request, ProgressReport& progress);

// The robust line helper (FAST-MCD). Request: X, Y. Answer blocks: the 2 × 2 end points of the
// line through the robust centre along the major axis of the robust scatter, drawn between the
// extreme projections of the inliers; then the 1 × 2 robust centre [x y].
AnswerWriter answerRobustLine(RequestReader& request, ProgressReport& progress);

}  // namespace calvian::calc
