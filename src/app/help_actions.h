#pragma once

#include <string>

// The Help menu: the help contents and the demonstrations page in the web browser, the
// publisher's page, the About box, and the help-location dialog, which every help action opens
// when it cannot find the help.
namespace calvian {

void menuAyudaAyuda();
void menuAyudaDemos();
void menuAyudaPelmar();
void menuAyudaAcercaDe();
void setearDirectorioAyuda();

// Opens a page of the help; when it cannot be found, says so and opens the help-location
// dialog instead (the page is not opened in this call).
void openHelpPage(const std::string& page);

// Says that the help cannot be found (modal error, waited for), then opens the help-location
// dialog.
void helpNotFound();

// Shows an address in the web browser; when no browser can be started, says so in a modal error
// (waited for) and returns false. An opener that finds no browser later says so then, in a modal
// error not waited for.
bool showInBrowser(const std::string& address);

void registerHelpActions();

}  // namespace calvian
