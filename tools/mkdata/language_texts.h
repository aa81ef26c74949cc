#pragma once

#include <filesystem>

#include "mkdata/source_file.h"
#include "platform/value/mat_file.h"
#include "platform/value/value.h"

namespace calvian::mkdata {

// The language text record TEXTOS of a language source, fields in source order. Lines:
//   KEY = text          a text (a character row)
//   KEY[] = item        the next item of a list (a column cell of texts)
//   KEY[row] = text     the next row of a character block (rows padded with blanks)
// The lines of a list or block stay together; a key is defined once.
val::Value parseLanguageTexts(const SourceFile& file);

// The variables of <code>.mat from data/lang/<code>.txt: TEXTOS, whose key `Idioma` must be
// the code of the file name.
val::MatVariables languageFile(const std::filesystem::path& source);

}  // namespace calvian::mkdata
