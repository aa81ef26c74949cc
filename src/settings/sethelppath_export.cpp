/*
 * Asks where the help files are and stores the answer in the HelpHOME preference. Both disk
 * choices go through a file chooser and accept a folder by the end of its path, keeping the part
 * before that ending; the web choice builds an address from fixed parts. A choice acts at once and
 * then closes the window, with no separate confirming step. The opening keeps the earlier HelpHOME
 * among the window's handles, and Cancelar writes it back. The caller waits until the dialog is
 * finished and finds the result in the preferences.
 */
#include "settings/sethelppath_export.h"

#include <filesystem>

#include "dialogs/gui_dialog.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/informacion.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/waits.h"
#include "settings/help_location.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::settings {
namespace {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

// Turns a rectangle drawn on a 255 by 157 layout into fractions of the window; grid(150, 16, 80,
// 24) starts at about 0.588 of the width and 0.102 of the height.
Value grid(double x, double y, double w, double h) {
  return Value::row({x / 255, y / 157, w / 255, h / 157});
}

// Where the file chooser starts: the program folder, or the home folder when it is gone.
std::string chooserFolder() {
  const Value* dir = shellState().valoresPorDefecto.findField("Directorio");
  std::error_code ec;
  // With the error code passed in, a path that cannot be examined counts as no folder and does not
  // throw.
  if (dir && dir->isChar() && std::filesystem::is_directory(dir->str(), ec))
    return dir->str() + "/";
  return std::string();
}

// The three radio buttons act as commands: pressing one carries out the choice immediately.
class HelpLocationDialog : public dialogs::GuiDialog {
 public:
  HelpLocationDialog() : GuiDialog("sethelppath_export") {
    answersWith("pushbutton1");
    onCallback("radiobutton1", &HelpLocationDialog::fromDisk);
    onCallback("radiobutton2", &HelpLocationDialog::fromDisk);
    onCallback("radiobutton3", &HelpLocationDialog::fromWeb);
    onCallback("pushbutton1", &HelpLocationDialog::cerrar);
    onCallback("pushbutton2", &HelpLocationDialog::cancelar);
    keepPlaceIn("POSsethelpdir");
  }

 protected:
  void layoutFcn() override;
  void openingFcn(Handle hObject, GuiHandles& handles, const hg::PropList& args) override;

 private:
  void onlyChoice(GuiHandles& h, Handle chosen);
  void fromDisk(Handle hObject, GuiHandles& handles);
  void fromWeb(Handle hObject, GuiHandles& handles);
  void cerrar(Handle, GuiHandles&) { closeKeepingPlace(); }
  void cancelar(Handle, GuiHandles& handles);
  // Writes straight into the shared preferences, so the new location counts from this moment,
  // before the window closes.
  static void setHelpHome(const std::string& home) {
    shellState().valoresPorDefecto.setField("HelpHOME", Value(home));
  }
};

void HelpLocationDialog::layoutFcn() {
  const Handle fig = newWindow({{"Units", "characters"},
                                {"Position", Value::row({100, 20, 50, 12})},
                                {"Resize", "on"},
                                {"Visible", "off"}});
  // The size is given in characters, 50 by 12, so the units change only after the window has been
  // made with it.
  hg::set(fig, "Units", Value("normalized"));
  control("frame1", {{"Style", "frame"},
                     {"String", Value::cellOfTexts({""})},
                     {"Position", grid(1, 2, 251, 151)}});
  control(
      "radiobutton1",
      {{"Style", "radiobutton"}, {"String", "Leer de CD"}, {"Position", grid(26, 96, 185, 20)}});
  control("radiobutton2", {{"Style", "radiobutton"},
                           {"String", "Leer del disco"},
                           {"Position", grid(26, 75, 154, 21)}});
  control("radiobutton3", {{"Style", "radiobutton"},
                           {"String", "Leer desde la WEB"},
                           {"Position", grid(26, 51, 192, 25)}});
  // Created hidden, and the opening does not show it, so the visible ways out are the three
  // choices and Cancelar.
  control("pushbutton1",
          {{"String", "Cerrar"}, {"Visible", "off"}, {"Position", grid(59, 16, 80, 24)}});
  control("pushbutton2", {{"String", "Cancelar"}, {"Position", grid(150, 16, 80, 24)}});
  control("text1", {{"Style", "text"},
                    {"String", "Localizacion de archivos de ayuda"},
                    {"Position", grid(12, 117, 220, 25)}});
}

void HelpLocationDialog::openingFcn(Handle, GuiHandles& h, const hg::PropList&) {
  hg::set(h["text1"], "String", Value(texto("LocalizarAyuda")));
  hg::set(h["radiobutton1"], "String", Value(texto("LeerCD")));
  hg::set(h["radiobutton2"], "String", Value(texto("LeerDisco")));
  hg::set(h["radiobutton3"], "String", Value(texto("LeerWEB")));
  hg::set(h["pushbutton1"], "String", Value(texto("Cerrar")));
  hg::set(h["pushbutton2"],
          {{"String", Value(texto("Cancelar"))}, {"TooltipString", Value(texto("TTCancelar"))}});
  const Value* home = shellState().valoresPorDefecto.findField("HelpHOME");
  // Saved under HelpHome for Cancelar; a preference that does not exist yet is kept as an empty
  // text. The store that follows makes it available to later callbacks.
  h.setField("HelpHome", home ? *home : Value(""));
  h.store(h["figure1"]);
}

// Switches off the two buttons that were not pressed and leaves the pressed one as it is.
void HelpLocationDialog::onlyChoice(GuiHandles& h, Handle chosen) {
  for (const char* tag : {"radiobutton1", "radiobutton2", "radiobutton3"})
    if (h[tag] != chosen) hg::set(h[tag], "Value", Value(0.0));
}

// The CD and disk choices: the file chooser, again after every folder that is not a help
// folder, until one is or the chooser is cancelled.
void HelpLocationDialog::fromDisk(Handle hObject, GuiHandles& h) {
  onlyChoice(h, hObject);
  const std::string tail = helpFolderTail();
  for (;;) {
    hg::FileRequest request;
    request.title = texto("LEYENDALOCALICEAYUDA");
    request.folder = chooserFolder();
    request.filters = {{"index.htm", ""}};
    const auto choice = hg::standardDialogs().openFile(request);
    // Giving up in the chooser leaves HelpHOME unchanged but still closes this window, through the
    // deletion after the loop.
    if (!choice) {
      informacion(texto("LEYENDALECTURACANCELADA"));
      break;
    }
    const std::string& folder = choice->folder;
    // The length is tested first because the subtraction is unsigned: a folder shorter than the
    // tail would give a huge start position and `compare` would throw. If the tail were "/help/",
    // the folder "/cd/help/" would match at 9 - 6 = 3 and "/cd" would be stored.
    if (folder.size() >= tail.size() &&
        folder.compare(folder.size() - tail.size(), tail.size(), tail) == 0) {
      setHelpHome(folder.substr(0, folder.size() - tail.size()));
      informacion(folder);
      // Done before the loop ends, while the window is still there to have a place.
      storePlace();
      break;
    }
    // Waits for the message to be answered; the loop then opens the chooser again.
    dialogs::errorAndWait("ERRORHelpDirIsNotThere"_msg);
  }
  if (window() != hg::kRoot) hg::deleteObject(window());
}

// Builds the address from the program's site and the translated help path, so it depends on the
// language in use. Nothing is fetched or checked here.
void HelpLocationDialog::fromWeb(Handle hObject, GuiHandles& h) {
  onlyChoice(h, hObject);
  const std::string home = std::string(kProgramSite) + "/Calvian/" + texto("RutaALaAyuda") + "/";
  setHelpHome(home);
  informacion(home);
  closeKeepingPlace();
}

void HelpLocationDialog::cancelar(Handle, GuiHandles& h) {
  // If no saved value is found, HelpHOME is set to an empty text.
  const Value* kept = h.field("HelpHome");
  shellState().valoresPorDefecto.setField("HelpHOME", kept ? *kept : Value(""));
  closeKeepingPlace();
}

// Created at the first call and shared by opening and registering.
HelpLocationDialog& dialog() {
  static HelpLocationDialog d;
  return d;
}

}  // namespace

// Returns no window, unlike the dialogs that stay open beside the main window: by the time it
// returns the choice has been made or cancelled.
void sethelppath_export(const hg::PropList& pairs) {
  dialog().openAndWait(pairs);
}

// Creating the object binds its callbacks, which is all that registering needs.
void registerHelpLocationDialog() {
  dialog();
}

}  // namespace calvian::settings
