#pragma once

#include <string>
#include <vector>

// The language texts: <Idioma>.mat of the share folder, and the question that chooses the
// language at the first start.
namespace calvian {

// Loads TEXTOS of a language (its code, "EN", "ES" ...) into the program-wide TEXTOS, and the
// window system's own dialogs follow it. Throws Error when the file is missing or holds no
// TEXTOS; TEXTOS and the dialogs' language are then unchanged.
void loadTextos(const std::string& code);

// The parts of the question, from the language lists of the texts loaded now.
struct LanguageQuestion {
  std::string question;              // the requests of every language joined with " / "
  std::string title;                 // the titles joined likewise
  std::vector<std::string> buttons;  // the first four language names
  std::string defaultButton;         // the name of the language whose code begins with "EN"
  std::vector<std::string> names;    // all language names
  std::vector<std::string> codes;    // their codes, in the same order
};
LanguageQuestion languageQuestion();

// Asks for the language with the question dialog until the user chooses one (closing the dialog
// asks again) and returns its code; with a single language offered it is taken without asking.
std::string askLanguage();

}  // namespace calvian
