#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace calvian {

// The language text of a key as one line of text; the key itself when the text is missing, so a
// missing translation shows up without breaking anything.
std::string texto(std::string_view key);
// The language text of a key as stored (a text, a padded block, or a list of texts); an empty
// value when missing.
const val::Value& textoValue(std::string_view key);

}  // namespace calvian
