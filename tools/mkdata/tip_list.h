#pragma once

#include <filesystem>

#include "platform/value/mat_file.h"

namespace calvian::mkdata {

// The variables of <code>tips.mat from data/tips/<code>.txt: `tips`, a column cell list of
// texts, one per line of the source (written as a text of the language files: blanks around
// it dropped, double quotes for the exceptions).
val::MatVariables tipsFile(const std::filesystem::path& source);

}  // namespace calvian::mkdata
