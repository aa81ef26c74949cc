#pragma once

#include <functional>
#include <string_view>

#include "calc/answer_writer.h"
#include "calc/progress_report.h"
#include "calc/request_reader.h"

namespace calvian::calc {

// What one helper computes: the answer to a request.
using HelperBody = std::function<AnswerWriter(RequestReader& request, ProgressReport& progress)>;

// The whole life of a helper program, shared by every helper main: read the request from the
// working folder, compute, write the answer onto the request file and create the marker last.
// Whatever goes wrong (a malformed request, a failed calculation, an exception of any kind)
// becomes the error answer "error: <reason>", and the marker is created in every case, also when
// the process is about to die of a fatal signal, so the calling program never waits forever.
// Arguments on the command line are not used. Returns the process exit status: 0 when the
// answer is OK, 1 when it is an error answer, 2 when even the marker could not be created.
int runHelper(std::string_view helperName, const HelperBody& body);

}  // namespace calvian::calc
