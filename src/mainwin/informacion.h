#pragma once

#include <functional>
#include <string>

// The status line of the main window and the help pages in the web browser.
namespace calvian {

// Shows a text in the status line (the String of infoHandle), replacing the previous one. The
// screen is not refreshed here. Without a status line (the main window is not made yet, or is
// closing) nothing happens.
void informacion(const std::string& texto);

// Opens a help page (a file path or a web address) in the user's web browser; false when the
// browser could not be started. When it started but later found no program to show the page,
// `refused` runs from the event loop.
bool invokebrowser(const std::string& htmlPage, std::function<void()> refused = {});

}  // namespace calvian
