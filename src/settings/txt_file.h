#pragma once

#include <filesystem>
#include <string>

#include "platform/value/value.h"

namespace calvian {

// The settings file of the helper programs: the texts INFOCalculoRemoto and INFOProcesando,
// then, when the preference PROXY is true, the proxy address and port; every line ended by
// `lineEnd`. The shell writes carriage return and line feed, the proxy dialog a line feed alone.
// The program itself never reads the file and never contacts a proxy.
inline constexpr const char* kShellLineEnd = "\r\n";
std::string txtFileContents(const val::Value& textos, const val::Value& preferences,
                            const std::string& lineEnd = kShellLineEnd);

// Writes the text into TXT.TXT of the user folder, replacing it; false when it cannot be written.
bool writeTxtText(const std::string& contents);

// Writes TXT.TXT in the user folder anew from TEXTOS and valoresPorDefecto; throws Error when
// it cannot be written.
void writeTxtFile(const std::string& lineEnd = kShellLineEnd);
std::filesystem::path txtFilePath();

// The proxy fields as the shell keeps them in valoresPorDefecto: PROXYAddress and PROXYPort
// present (empty texts when missing), and PROXY 0 when it is missing or the address is empty.
void completeProxyFields();

}  // namespace calvian
