#pragma once

#include "calc/answer_writer.h"
#include "calc/progress_report.h"
#include "calc/request_reader.h"

namespace calvian::calc {

// The profile helper. Request, after the credentials: the trace xcn, ycn, the data X, Y, Z, the
// method tipo (1 cubic, 2 kriging, 3 linear), the step paso, the boundary dentro and the holes
// fuera (polygon blocks), then Sill, Rango, modelo, P, the Polin code, r and b, which only
// kriging reads. Answer: three 1 × n rows, then the status. The rows are the stations (distance
// along the trace), the heights there and the kriging standard deviations (0 for the other
// methods); outside the model area (the data hull within the boundary and outside the holes) the
// heights and the kriging deviations are NaN. Status: 0 done, 1 fewer than three distinct data
// points (or, for the triangulated methods, all on one line), 2 an unknown method; with status 1 or
// 2 the heights are NaN and the deviations 0.
AnswerWriter answerProfile(RequestReader& request, ProgressReport& progress);

}  // namespace calvian::calc
