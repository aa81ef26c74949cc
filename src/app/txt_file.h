#pragma once

#include <filesystem>
#include <string>

#include "platform/value/value.h"

namespace calvian {

// The settings file of the remote helper programs: the texts INFOCalculoRemoto and
// INFOProcesando, then, when the preference PROXY is true, the proxy address and port; every
// line ended by carriage return and line feed.
std::string txtFileContents(const val::Value& textos, const val::Value& preferences);

// Writes TXT.TXT in the user folder anew; throws Error when it cannot be written.
void writeTxtFile();
std::filesystem::path txtFilePath();

}  // namespace calvian
