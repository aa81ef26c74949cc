#include "app/help_actions.h"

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
  dialogs::errorAndWait(texto("ERRORHelpDirIsNotThere"));
  k72("setearDirectorioAyuda");
}

void openHelpPage(const std::string& page) {
  if (!settings::helpPageExists(page)) {
    helpNotFound();
    return;
  }
  const std::string path = settings::helpPage(page);
  if (!invokebrowser(settings::addressOf(path))) throw Error("the web browser cannot open " + path);
}

void menuAyudaAyuda() {
  openHelpPage("index.htm");
}

void menuAyudaDemos() {
  openHelpPage("demos.htm");
}

void menuAyudaPelmar() {
  const std::string address = texto("URLPelmar");
  if (!invokebrowser(address)) throw Error("the web browser cannot open " + address);
}

void menuAyudaAcercaDe() {
  const std::string about = texto("LEYENDAACERCADE");
  const std::size_t first = about.find('\n');
  const std::size_t second = first == std::string::npos ? first : about.find('\n', first + 1);
  if (second == std::string::npos) throw Error("the About text has no second line");
  informacion(about.substr(first + 1, second - first - 1));
  const ImagenesFile images = cargo_imagenes();
  const val::Value* logo =
      images.IMAGENES.isStruct() ? images.IMAGENES.findField("LogoMorvela") : nullptr;
  const hg::Handle current = hg::currentFigure();
  const val::Value cmap = current != hg::kRoot ? hg::get(current, "Colormap") : val::Value();
  dialogs::msgboxMorvela({about, " ", texto("LEYENDACREDITOS")}, texto("LEYENDATITULOACERDADE"),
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
