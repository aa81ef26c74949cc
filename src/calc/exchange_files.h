#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "calc/request_reader.h"

namespace calvian::calc {

// The files of one exchange with the calling program, all in the helper's working folder: the
// request, replaced by the answer, and the marker created once the answer is complete.
inline constexpr std::string_view kRequestFileName = "TEMPORAL";
inline constexpr std::string_view kMarkerFileName = "END.txt";

// The request file of the folder. The calling program's platform compared file names without
// regard to case, so an existing "temporal" (or any other spelling) is taken as well; when none
// exists the answer goes to "TEMPORAL".
std::filesystem::path requestFilePath(const std::filesystem::path& folder);

// The bytes of the request file, mapped as the system keeps them; throws calvian::Error when it
// cannot be read.
RequestBytes readRequestFile(const std::filesystem::path& file);

// Writes the answer beside the target and renames it onto the target, so the caller never sees
// a half-written answer. Throws calvian::Error when that fails.
void writeAnswerFile(const std::filesystem::path& file, std::string_view text);

// Creates the (empty) completion marker; throws calvian::Error when it cannot.
void createMarker(const std::filesystem::path& folder);

}  // namespace calvian::calc
