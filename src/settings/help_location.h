#pragma once

#include <string>

// Where the help pages are: the preferences field HelpHOME, either the folder that holds the
// help folder (named by the language text RutaALaAyuda), or a web address made by the
// help-location dialog, which already ends with that folder's name.
namespace calvian::settings {

// The address of the program's web site; the web help lies under <site>/Calvian/.
inline constexpr const char* kProgramSite = "https://calvian.example.org";

// The help folder's ending of a chosen folder: "/" + RutaALaAyuda + "/".
std::string helpFolderTail();

// Whether a help location is a web address (http or https, any case).
bool isWebAddress(const std::string& location);

// HelpHOME with the help folder appended for a folder, or without its trailing "/" for a web
// address.
std::string helpFolder();
// A page of the help: the help folder, "/", the page's relative path.
std::string helpPage(const std::string& page);
// Whether the page can be opened: a web page always, a file when it exists.
bool helpPageExists(const std::string& page);

// A local path as a file address (file://...), with the characters an address cannot hold
// written as %XX; a web address is returned unchanged.
std::string addressOf(const std::string& location);

}  // namespace calvian::settings
