#pragma once

#include <functional>
#include <optional>
#include <string>

// The files of the volume results: the name asked in a save dialog that starts in the data
// folder, the extension added unless the name holds it, and the outcome reported.
namespace calvian::profiles {

// The name typed with ".<extension>" appended unless its lower-case form contains it anywhere
// ("Result.WK1" and "a.wk1.bak" stay, "table.txt" becomes "table.txt.wk1").
std::string withTableExtension(const std::string& name, const std::string& extension);

// The save dialog with the filter "*.<extension>" and the given title, starting in
// valoresPorDefecto.DirectorioDatos; the full path, or nullopt when cancelled.
std::optional<std::string> askTablePath(const std::string& extension, const std::string& title);

// Runs the writer; a success puts the path in the status line, a failure shows an error box
// naming the path and the reason.
void writeReported(const std::string& path, const std::function<void(const std::string&)>& write);

}  // namespace calvian::profiles
