/*
 * Works out where help pages are from the HelpHOME preference, read afresh on each call, and turns
 * locations into addresses. isWebAddress decides in each case whether a location is handled as a
 * web address or a local folder.
 */
#include "settings/help_location.h"

#include <cctype>
#include <filesystem>

#include "platform/graphics/text_compare.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::settings {

std::string helpFolderTail() {
  return "/" + texto("RutaALaAyuda") + "/";
}

bool isWebAddress(const std::string& location) {
  for (std::string_view scheme : {"http://", "https://"})
    if (location.size() >= scheme.size() &&
        hg::equalsNoCase(std::string_view(location).substr(0, scheme.size()), scheme))
      return true;
  return false;
}

namespace {

std::string helpHome() {
  const val::Value* home = shellState().valoresPorDefecto.findField("HelpHOME");
  // A missing or non-text preference reads as empty, which then counts as a folder.
  return home && home->isChar() ? home->str() : std::string();
}

}  // namespace

std::string helpFolder() {
  std::string home = helpHome();
  if (isWebAddress(home)) {
    while (!home.empty() && home.back() == '/') home.pop_back();
    return home;
  }
  return home + "/" + texto("RutaALaAyuda");
}

std::string helpPage(const std::string& page) {
  return helpFolder() + "/" + page;
}

bool helpPageExists(const std::string& page) {
  if (isWebAddress(helpHome())) return true;
  std::error_code ec;
  // With the error code, a failed lookup gives false instead of throwing.
  return std::filesystem::is_regular_file(helpPage(page), ec);
}

std::string addressOf(const std::string& location) {
  if (isWebAddress(location)) return location;
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  // Bytes are taken unsigned, so the shift gives 0 to 15 for any of them. A space becomes %20, and
  // a two-byte UTF-8 letter two escapes.
  for (unsigned char c : location) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace calvian::settings
