#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian {

// The program-wide variables shared by every part of the program, under the names the program
// has always used. Each subsystem adds the members it owns; nothing else is global.
struct ProgramState {
  // Language texts of the current language (<Idioma>.mat) and the preferences (default.mat).
  val::Value TEXTOS;
  val::Value valoresPorDefecto;

  // The main window (0 until it exists).
  hg::Handle fig = 0;
};

// The one instance.
ProgramState& programState();

// The language text of a key as one line of text; the key itself when the text is missing, so a
// missing translation shows up without breaking anything.
std::string texto(std::string_view key);
// The language text of a key as stored (a text, a padded block, or a list of texts); an empty
// value when missing.
const val::Value& textoValue(std::string_view key);

}  // namespace calvian
