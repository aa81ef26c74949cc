/*
 * Asks where a table should go, runs the caller's writer on that path and reports how it went.
 * Asking and writing are separate calls, so a caller can stop on a cancelled dialog before
 * anything is written.
 */
#include "profiles/volume_files.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "dialogs/message_dialogs.h"
#include "mainwin/informacion.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/waits.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::profiles {

namespace {

std::string withPath(std::string text, const std::string& path) {
  const std::size_t at = text.find("Calvian.txt");
  // 11 is the length of "Calvian.txt", the name the path replaces; a text without it gets the path
  // at its end.
  if (at != std::string::npos) return text.replace(at, 11, path);
  return text + " " + path;
}

}  // namespace

std::string withTableExtension(const std::string& name, const std::string& extension) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Only the name is lowered, so the extension has to come in lower case and without its dot.
  const std::string dotted = "." + extension;
  return lower.find(dotted) == std::string::npos ? name + dotted : name;
}

std::optional<std::string> askTablePath(const std::string& extension, const std::string& title) {
  hg::FileRequest request;
  request.title = title;
  const val::Value* folder = shellState().valoresPorDefecto.findField("DirectorioDatos");
  if (folder && folder->isChar()) request.folder = folder->str();
  request.filters = {{"*." + extension, ""}};
  const auto choice = hg::standardDialogs().saveFile(request);
  if (!choice || choice->names.empty() || choice->names[0].empty() || choice->folder.empty())
    return std::nullopt;
  return choice->folder + withTableExtension(choice->names[0], extension);
}

void writeReported(const std::string& path, const std::function<void(const std::string&)>& write) {
  try {
    // The writer signals failure by throwing a std::exception; a normal return is reported as
    // success.
    write(path);
  } catch (const std::exception& e) {
    hg::uiwait(dialogs::errordlgMorvela("INFONoSeGeneroCalvian"_msg,
                                        {withPath(texto("INFONoSeGeneroCalvian"), path), e.what()},
                                        texto("ERROR"), "modal"));
    return;
  }
  informacion(withPath(texto("INFOSeGeneroCalvian"), path));
}

}  // namespace calvian::profiles
