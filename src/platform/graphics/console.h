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

// A window that could not be drawn (a paint that ran out of memory, say): told once when it
// starts failing to whoever shows it to the user; nothing is done without a sink.
using PaintFaultSink = std::function<void(std::string_view what)>;
PaintFaultSink setPaintFaultSink(PaintFaultSink sink);
void paintFault(std::string_view what);

}  // namespace calvian::hg
