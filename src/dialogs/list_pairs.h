#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/value/value.h"

// The name/value pairs the list dialogs take in the runtime's calling form.
namespace calvian::dialogs {

// Hands each pair in order to `take` with the name in lower case; `take` returns false for a
// name it does not know, which throws `unknownMessage` followed by the name as given. An odd
// count throws "Arguments to LISTDLG must come param/value in pairs.".
void readPairs(const std::vector<val::Value>& args, const std::string& unknownMessage,
               const std::function<bool(const std::string& name, const val::Value& value)>& take);

// A list of texts given as a cell of texts or as a char matrix (one text per row, trailing
// blanks dropped); a single text gives one.
std::vector<std::string> textRows(const val::Value& v);

// The numbers of a numeric value.
std::vector<double> numbersOf(const val::Value& v);

}  // namespace calvian::dialogs
