#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The hand-off of a release-14 DXF file to the external DXF/DWG converter, which makes a DWG
// file or a DXF file of another release from it. The converter is started without a shell with
// the argument list
//   <input.dxf> <output> <parameters ...>
// in a private working folder; the export succeeds only when it exits with status 0 and has
// written a non-empty output file.
namespace calvian::exchange {

// Whether an export needs the converter: always for DWG, and for DXF when the parameters do not
// name release 14 (empty parameters included).
bool needsConverter(bool dwg, std::string_view acadVersion);

// The parameters as converter arguments, split at blanks. For a DXF of another release they are
// upper-cased and every "DWG" becomes "DXF", so stored DWG parameters also give a DXF
// (" -acad13 -dwg" gives "-ACAD13", "-DXF").
std::vector<std::string> converterArguments(std::string_view acadVersion, bool dwg);

// The absolute path of the configured converter (valoresPorDefecto.DXF2DWG), found on the
// command path (or an absolute path that is executable); nullopt when none is configured or it
// cannot be found.
std::optional<std::filesystem::path> converterProgram();

struct Conversion {
  std::filesystem::path program;
  std::filesystem::path input;   // the release-14 DXF file
  std::filesystem::path output;  // where the converter is to write, in the working folder
  std::vector<std::string> parameters;
  std::filesystem::path workingDir;
  // Asked while the converter runs: true stops it (the user closed the wait bar).
  std::function<bool()> cancelled;
};

enum class ConversionEnd { Done, Stopped };

// Runs the converter and waits for it (events keep running), printing its argument list on the
// console first. Gives Stopped when it was stopped before it ended, because `cancelled` said so
// or the program is exiting; nothing is then to be reported. Throws Error with the reason when it
// cannot be started, exits with a failure, or leaves no output.
ConversionEnd runConverter(const Conversion& c);

// The lines of the error dialog that tells why the configured converter cannot be used (none
// configured: ERRORDXF2DWGNoEspecificado; not found: its name and ERRORDXF2DWGNoExiste), or an
// empty list when converterProgram() finds it.
std::vector<std::string> converterProblem();

}  // namespace calvian::exchange
