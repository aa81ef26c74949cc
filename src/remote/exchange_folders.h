#pragma once

#include <filesystem>

// Where the calculation client finds its helper programs and keeps its exchange files.
namespace calvian::remote {

// The folder of the helper programs: the program's own folder (`val::executableDir()`) unless
// another one is set.
std::filesystem::path helperDir();
// Sets the helper folder; an empty path restores the program's own folder.
void setHelperDir(const std::filesystem::path& dir);

// The exchange folder: the helpers' working folder, holding the request, the answer and the
// marker. Unless another one is set it is a private folder (mode 0700) made under the system's
// temporary folder at the first exchange and removed when the program ends; throws
// calvian::Error when it cannot be made.
std::filesystem::path exchangeDir();
// Sets the exchange folder (it must exist); an empty path goes back to the private folder.
void setExchangeDir(const std::filesystem::path& dir);

}  // namespace calvian::remote
