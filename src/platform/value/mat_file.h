#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/value/value.h"

namespace calvian::val {

// The variables of a .mat file in file order.
using MatVariables = std::vector<std::pair<std::string, Value>>;

// Reads every variable of a .mat file. A missing, unreadable or corrupt file throws Error with a
// message naming the file.
MatVariables loadMat(const std::filesystem::path& file);

// Reads the named variables that exist in the file (missing names are skipped), in the order of
// the names.
MatVariables loadMat(const std::filesystem::path& file, const std::vector<std::string>& names);

// Writes the variables to a .mat file (level 5, char data as UTF-16). The data go to a temporary
// file beside the target, which is then renamed over it, so a failed write leaves the old file.
// Variable names must be valid names (a letter, then letters, digits and "_") and distinct;
// otherwise Error is thrown before anything is written. Data are not compressed.
void saveMat(const std::filesystem::path& file, const MatVariables& variables);

// The same with a choice of compression (zlib makes smaller files and slower saves).
enum class MatCompression { None, Zlib };
void saveMat(const std::filesystem::path& file, const MatVariables& variables,
             MatCompression compression);

// The value of one variable, or nullptr when it is not in the list.
const Value* findVariable(const MatVariables& variables, std::string_view name);

}  // namespace calvian::val
