#pragma once

#include <functional>
#include <string_view>

namespace calvian::hg {

// Lines the model writes to the program's console (failed callbacks, unknown callback names).
// They go to standard output unless a sink is installed (tests capture them).
void consoleLine(std::string_view line);

using ConsoleSink = std::function<void(std::string_view)>;
// Installs a sink and returns the previous one; an empty sink restores standard output.
ConsoleSink setConsoleSink(ConsoleSink sink);

}  // namespace calvian::hg
