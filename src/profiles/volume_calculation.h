#pragma once

#include <string>

#include "platform/value/value.h"
#include "remote/volumenes_call_ws.h"

// The volume calculation without any window: the two front ends over the calculation client and
// the reading of the status the helper sends back. The volume window's buttons and the dam tool
// of the editor both use them.
namespace calvian::profiles {

// The standard calculation (volume and cut) and the advanced one (with bounds and standard
// deviations) by the volume helper, with the program's credentials. The inputs and the answer
// are handed over unchanged.
remote::VolumeAnswer VolumenEstandar(const remote::VolumeInputs& inputs);
remote::VolumeAnswer VolumenAvanzado(const remote::VolumeInputs& inputs);

// The status of an answer for the user: 0 when the results may be used, 1 when the calculation
// failed. A failure is shown in a modal error box (the language text of a known status, else
// the text itself) that is waited for. The status "Variogram structure should be supplied for
// kriging calculations" is a warning (0) only when the answer carries its results
// (`hasResults`); without them it is a failure. TEXTOS is the language record.
int analizo_errores(const std::string& errText, const val::Value& TEXTOS, bool hasResults = true);
// The same for a whole answer: its results are there when SingleVolEstimate is not empty.
int analizo_errores(const remote::VolumeAnswer& answer, const val::Value& TEXTOS);

// The language key of a status text by its first 33 characters (a shorter text is padded with
// blanks); empty when no status matches.
std::string statusKey(const std::string& errText);

}  // namespace calvian::profiles
