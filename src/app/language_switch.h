#pragma once

// The preference actions that touch the helpers' settings file TXT.TXT: the change of the
// interface language while the program runs, and the proxy dialog.
namespace calvian {

// Asks for the language (again after the question is closed), loads its texts, rebuilds the
// menus, relabels the tool windows, keeps the drawing's visible area and rewrites TXT.TXT. The
// code is stored only once its texts have loaded: a file that cannot be read is reported and
// the program stays in its language.
void setearIdioma();
// Opens the proxy dialog at its stored place and waits until it is closed.
void setearProxy();

void registerLanguageActions();

}  // namespace calvian
