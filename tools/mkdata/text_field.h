#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mkdata/source_file.h"

namespace calvian::mkdata {

// One text written in a source line. Blanks around it are dropped. A text that needs leading
// or trailing blanks, a '|' between fields, or a line break is written in double quotes, where
// \" \\ \n and \t stand for a quote, a backslash, a line feed and a tab. Faults are reported
// against the given line.
std::string parseTextField(std::string_view raw, const SourceFile& file, int line);

// The '|'-separated fields of a row (a '|' inside double quotes belongs to its text), each
// read with parseTextField.
std::vector<std::string> splitFields(std::string_view raw, const SourceFile& file, int line);

// Blank-separated numbers ("." as decimal point; NaN, Inf and -Inf accepted).
std::vector<double> parseNumbers(std::string_view raw, const SourceFile& file, int line);

// A "[name]" section header: the name, or an empty view when the line is no header.
std::string_view sectionName(std::string_view text);

}  // namespace calvian::mkdata
