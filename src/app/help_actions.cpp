/*
 * Carries out the Help menu: it opens help pages and a web address in the browser, builds the
 * About box and leads to the dialog that locates the help. Local pages pass through openHelpPage,
 * which checks that the page exists before showInBrowser gets its address; a missing page goes to
 * helpNotFound instead. That path returns through k72 by action name, so registerHelpActions must
 * have run first.
 */
#include "app/help_actions.h"

#include <algorithm>
#include <vector>

#include "app/context_help.h"
#include "dialogs/message_dialogs.h"
#include "dialogs/msgbox_morvela.h"
#include "mainwin/cargo_imagenes.h"
#include "mainwin/informacion.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "settings/help_location.h"
#include "settings/sethelppath_export.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {

void helpNotFound() {
  dialogs::errorAndWait("ERRORHelpDirIsNotThere"_msg);
  k72("setearDirectorioAyuda");
}

// A true result means only that the opener was started, not that a page appeared. A failure known
// at once is reported here and gives false; a later one arrives through the callback, after this
// function has returned. The callback captures nothing, so it holds no reference to the finished
// call.
bool showInBrowser(const std::string& address) {
  // The desktop's opener may find no browser long after it started: said then, without a wait,
  // as the user may be at work elsewhere by that time.
  const auto refused = [] {
    dialogs::errordlgMorvela("ERRORNoBrowser"_msg, {texto("ERRORNoBrowser")}, texto("ERROR"),
                             dialogs::CreateMode("modal"));
  };
  if (invokebrowser(address, refused)) return true;
  dialogs::errorAndWait("ERRORNoBrowser"_msg);
  return false;
}

void openHelpPage(const std::string& page) {
  if (!settings::helpPageExists(page)) {
    helpNotFound();
    return;
  }
  showInBrowser(settings::addressOf(settings::helpPage(page)));
}

void menuAyudaAyuda() {
  openHelpPage("index.htm");
}

void menuAyudaDemos() {
  openHelpPage("demos.htm");
}

void menuAyudaPelmar() {
  showInBrowser(texto("URLPelmar"));
}

void menuAyudaAcercaDe() {
  const std::string about = texto("LEYENDAACERCADE");
  const std::size_t first = about.find('\n');
  // Without a first line break the second search is skipped and second is npos as well, so the
  // single test below covers both cases. For "A\nB\nC" the breaks are at 1 and 3, and the hint
  // shows "B".
  const std::size_t second = first == std::string::npos ? first : about.find('\n', first + 1);
  if (second == std::string::npos) throw Error("the About text has no second line");
  informacion(about.substr(first + 1, second - first - 1));
  const ImagenesFile images = cargo_imagenes();
  // The pointer refers to data inside images, which must stay alive until the box is made. A
  // missing logo becomes an empty value.
  const val::Value* logo =
      images.IMAGENES.isStruct() ? images.IMAGENES.findField("LogoMorvela") : nullptr;
  const hg::Handle current = hg::currentFigure();
  const val::Value cmap = current != hg::kRoot ? hg::get(current, "Colormap") : val::Value();
  // One entry per line of the About text, so the box stacks them beside the logo.
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= about.size();) {
    const std::size_t end = std::min(about.find('\n', start), about.size());
    // Blank lines inside the text are kept, but an empty piece after a final line break is
    // dropped: "A\n\nB\n" gives "A", "" and "B".
    if (end > start || end < about.size()) lines.push_back(about.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(" ");
  lines.push_back(texto("LEYENDACREDITOS"));
  dialogs::msgboxMorvela("LEYENDATITULOACERDADE"_msg, lines, texto("LEYENDATITULOACERDADE"),
                         "custom", logo ? *logo : val::Value(), cmap, "modal");
}

void setearDirectorioAyuda() {
  informacion(texto("LEYENDALOCALICEAYUDA"));
  settings::sethelppath_export(
      {{"position", programState().valoresPorDefecto.field("POSsethelpdir")}});
}

void registerHelpActions() {
  registerAction("menuAyudaAyuda", menuAyudaAyuda);
  registerAction("menuAyudaDemos", menuAyudaDemos);
  registerAction("menuAyudaPelmar", menuAyudaPelmar);
  registerAction("menuAyudaAcercaDe", menuAyudaAcercaDe);
  registerAction("setearDirectorioAyuda", setearDirectorioAyuda);
  registerAction("teclazo", teclazo);
  settings::registerHelpLocationDialog();
}

}  // namespace calvian
