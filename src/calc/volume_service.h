#pragma once

#include "calc/answer_writer.h"
#include "calc/progress_report.h"
#include "calc/request_reader.h"

namespace calvian::calc {

// The volume helper: the volume and the cut of the terrain of the request's method against a
// reference (a level or the linear surface of reference points) over the region R = the drawn
// polygon ∩ the data hull, by integration rule 1 (the data triangulation) or 2 (a regular grid)
// of the requested order, with the cut areas and, in advanced mode with kriging, block-kriging
// bounds. The answer is a status number (see VolumeStatus) and then five blocks:
// SingleVolEstimate [volume, cut], Vols [volume, cut, fill], VolEstimate (rows volume and cut;
// columns estimate − 1.96σ, estimate, estimate + 1.96σ), stdVolEstimate (σ in the same layout)
// and CSdesmontes (per cut area a header column [0; k; 0] and k columns x, y, reference
// height). Any status but 1 and 4 comes with five empty blocks. Kriging without a usable
// variogram answers status 4 with the results of the default variogram the program would
// estimate, since the calling program takes that status as a warning and uses the results.
AnswerWriter answerVolumes(RequestReader& request, ProgressReport& progress);

}  // namespace calvian::calc
