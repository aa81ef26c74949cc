#pragma once

#include <string>
#include <string_view>
#include <vector>

// DXF symbol names (layer names) from the program's layer names.
namespace calvian::exchange {

// Whether converter parameters name one of the releases whose symbol names are short and
// restricted (release 14 and older): they contain "14", "13", "11", "10" or "9". Empty
// parameters count as release 14.
bool restrictedNames(std::string_view acadVersion);

// validChars: for restricted releases the name upper-cased, every character other than A-Z,
// 0-9, "$", "_" and "-" replaced by "_" (one "_" per character, so "Año" gives "A_O"); for
// later releases the name as it is.
std::string validChars(std::string_view txtin, std::string_view acadVersion = {});

// The names made distinct (letter case ignored, as DXF readers compare names): while two
// entries share a name, every entry that is not the last of
// its name gets "_" appended ("CAPA_1" three times gives "CAPA_1__", "CAPA_1_", "CAPA_1").
std::vector<std::string> distinctNames(std::vector<std::string> names);

}  // namespace calvian::exchange
