#pragma once

#include <string>

namespace calvian::remote {

// Tells why a calculation failed, in the error dialog, and waits for it to be read. Every route
// that runs a calculation tells its failure here, so that a calculation its user cancelled is
// never shown as an error: the status line has said it was cancelled. True when it was shown.
bool showCalculationFailure(const std::string& text);

}  // namespace calvian::remote
