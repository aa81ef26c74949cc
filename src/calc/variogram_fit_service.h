#pragma once

#include "calc/answer_writer.h"
#include "calc/progress_report.h"
#include "calc/request_reader.h"

namespace calvian::calc {

// The variogram fitting helper. Request: X, Y, Z and the numbers of the models to consider.
// Every requested model that can be fitted is fitted to the empirical semivariogram by weighted
// least squares, and the fits are ranked by leave-one-out cross-validation of ordinary kriging
// (at most 3 000 points, a fixed-seed sample beyond): the mean squared standardised error
// nearest to 1 wins, ties to the smaller mean squared error. Answer: seven plain numbers, the
// sill, the range, the model number, the drift degree 0, the Polin code 1 and the r and b of the
// chosen fit. Fewer than four distinct points, equal heights, no fittable model requested or no
// fit converging give an error answer saying which.
AnswerWriter answerVariogramFit(RequestReader& request, ProgressReport& progress);

}  // namespace calvian::calc
