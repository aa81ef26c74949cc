/*
 * Lets the user edit the three proxy preferences in one window and writes them to the text file
 * before the program adopts them. The window is laid out with placeholder texts; opening then puts
 * in the translated texts and the stored values, and decides which fields are enabled. While it is
 * open the tick box just enables or disables controls, and nothing is read back until Aceptar.
 * Aceptar works on a separate set of preferences, so a failed write leaves the shared shell state
 * as it was. One dialog object, built on first use, serves both public functions.
 */
#include "settings/proxy_export.h"

#include "dialogs/gui_dialog.h"
#include "dialogs/message_dialogs.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/waits.h"
#include "settings/txt_file.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::settings {
namespace {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

// Turns a rectangle drawn on a 593 by 123 layout into fractions of the window, so the controls
// scale when it is resized. For example grid(299, 11, 116, 23) starts at 299/593, about 0.504 of
// the width.
Value grid(double x, double y, double w, double h) {
  return Value::row({x / 593, y / 123, w / 593, h / 123});
}

// A missing field and one that does not hold text both give an empty string, so the opening
// handles them like an address or port that was never entered.
std::string textPreference(const char* field) {
  const Value* v = shellState().valoresPorDefecto.findField(field);
  return v && v->isChar() ? v->str() : std::string();
}

// Binds the controls to their handlers by tag. The tags used in the constructor, the layout and
// the opening must agree, since they are the only link between them.
class ProxyDialog : public dialogs::GuiDialog {
 public:
  ProxyDialog() : GuiDialog("proxy_export") {
    answersWith("pushbutton1");
    onCallback("checkbox1", &ProxyDialog::checkbox1_Callback);
    onCallback("edit1", &ProxyDialog::typed);
    onCallback("edit2", &ProxyDialog::typed);
    onCallback("pushbutton1", &ProxyDialog::pushbutton1_Callback);
    onCallback("pushbutton2", &ProxyDialog::pushbutton2_Callback);
    onCreate("edit1", &ProxyDialog::editCreate);
    onCreate("edit2", &ProxyDialog::editCreate);
    keepPlaceIn("POSProxy");
  }

 protected:
  void layoutFcn() override;
  void openingFcn(Handle hObject, GuiHandles& handles, const hg::PropList& args) override;

 private:
  void checkbox1_Callback(Handle hObject, GuiHandles& handles);
  // Typing needs no reaction: both fields are read when Aceptar is pressed.
  void typed(Handle, GuiHandles&) {}
  void editCreate(Handle hObject, GuiHandles&) { dialogs::editFieldBackground(hObject); }
  void pushbutton1_Callback(Handle hObject, GuiHandles& handles);
  void pushbutton2_Callback(Handle, GuiHandles&) { closeKeepingPlace(); }
};

void ProxyDialog::layoutFcn() {
  newWindow({{"Units", "normalized"},
             {"Name", "proxy"},
             {"Position", Value::row({103.8, 52, 118.6, 123.0 / 13})},
             {"Resize", "on"}});
  control("frame1", {{"Style", "frame"}, {"Position", grid(1, 1, 588, 117)}});
  const Value box = grid(13, 75, 570, 31);
  control("checkbox1", {{"Style", "checkbox"}, {"String", ""}, {"Position", box}});
  // The tick box has no text of its own; this label is laid over the same rectangle, moved 0.04 to
  // the right and narrowed by as much, so both end at the same right edge: 0.022 + 0.961 becomes
  // 0.062 + 0.921.
  control("text1b", {{"Style", "text"},
                     {"HorizontalAlignment", "left"},
                     {"String", "TEXTOS.UseProxyServer"},
                     {"Position", Value::row({box.number(0) + 0.04, box.number(1),
                                              box.number(2) - 0.04, box.number(3)})}});
  control("text1", {{"Style", "text"},
                    {"HorizontalAlignment", "right"},
                    {"String", "PROXYAddress"},
                    {"Position", grid(10, 46, 90, 19)}});
  control("edit1", {{"Style", "edit"},
                    {"BackgroundColor", Value::row({1, 1, 1})},
                    {"String", ""},
                    {"Position", grid(103, 49, 259, 17)}});
  control("text2", {{"Style", "text"},
                    {"HorizontalAlignment", "right"},
                    {"String", "Port"},
                    {"Position", grid(365, 50, 78, 17)}});
  control("edit2", {{"Style", "edit"},
                    {"BackgroundColor", Value::row({1, 1, 1})},
                    {"String", ""},
                    {"Position", grid(450, 49, 101, 17)}});
  control("pushbutton1", {{"String", "Aceptar"}, {"Position", grid(299, 11, 116, 23)}});
  control("pushbutton2", {{"String", "Cancelar"}, {"Position", grid(435, 11, 116, 23)}});
}

void ProxyDialog::openingFcn(Handle hObject, GuiHandles& h, const hg::PropList&) {
  // Comes before the first read of the proxy preferences below.
  completeProxyFields();
  const auto text = [](const char* key) { return Value(texto(key)); };
  hg::set(hObject, "Name", text("PROXYProxerServer"));
  hg::set(h["text1"], "String", text("PROXYAddress"));
  hg::set(h["text2"], "String", text("PROXYPort"));
  hg::set(h["pushbutton1"], {{"String", text("Aceptar")}, {"TooltipString", text("TTAprobar")}});
  hg::set(h["pushbutton2"], {{"String", text("Cancelar")}, {"TooltipString", text("TTCancelar")}});
  hg::set(h["checkbox1"], {{"Value", shellState().valoresPorDefecto.field("PROXY")},
                           {"TooltipString", text("TTUsarProxy")}});
  hg::set(h["text1b"], "String", text("PROXYUseProxyServer"));
  hg::set(h["edit1"], "TooltipString", text("TTProxyAddress"));
  hg::set(h["edit2"], "TooltipString", text("TTProxyPort"));
  const std::string address = textPreference("PROXYAddress");
  const std::string port = textPreference("PROXYPort");
  if (!address.empty()) {
    hg::set(h["edit1"], "String", Value(address));
  } else {
    // Without an address the box is shown unticked even if PROXY is stored as 1, because the later
    // test of PROXY never ticks it again.
    hg::set(h["checkbox1"], "Value", Value(0.0));
    hg::set(h["text1"], "Enable", Value("off"));
    hg::set(h["edit1"], "Enable", Value("off"));
  }
  if (!port.empty()) {
    hg::set(h["edit2"], "String", Value(port));
  } else {
    hg::set(h["checkbox1"], "Value", Value(0.0));
    hg::set(h["text2"], "Enable", Value("off"));
    hg::set(h["edit2"], "Enable", Value("off"));
  }
  // With the proxy off, a stored address and port stay visible but cannot be edited until the box
  // is ticked.
  if (shellState().valoresPorDefecto.field("PROXY").number(0) == 0) {
    hg::set(h["edit1"], "Enable", Value("off"));
    hg::set(h["edit2"], "Enable", Value("off"));
  }
  h.store(hObject);
}

// Switches both labels and both fields together, so ticking the box also opens fields that the
// opening had disabled for being empty.
void ProxyDialog::checkbox1_Callback(Handle hObject, GuiHandles& h) {
  const Value state(hg::get(hObject, "Value").number(0) != 0 ? "on" : "off");
  for (const char* tag : {"text1", "edit1", "text2", "edit2"}) hg::set(h[tag], "Enable", state);
}

// Aceptar: the file first, from the values about to be stored; only when it is written are
// they stored. An empty address means no proxy.
void ProxyDialog::pushbutton1_Callback(Handle, GuiHandles& h) {
  const std::string address = hg::get(h["edit1"], "String").str();
  const std::string port = hg::get(h["edit2"], "String").str();
  const bool ticked = hg::get(h["checkbox1"], "Value").number(0) != 0;
  Value prefs = shellState().valoresPorDefecto;
  prefs.setField("PROXYAddress", Value(address));
  prefs.setField("PROXYPort", Value(port));
  // Ticked with an address gives 1; ticked with an empty address, or unticked, gives 0. The port
  // takes no part in the choice.
  prefs.setField("PROXY", Value(ticked && !address.empty() ? 1.0 : 0.0));
  const std::string contents = txtFileContents(shellState().TEXTOS, prefs, "\n");
  if (!writeTxtText(contents)) {
    hg::uiwait(dialogs::errordlgMorvela("ERRORalEscribirArchivo"_msg,
                                        texto("ERRORalEscribirArchivo") + txtFilePath().string(),
                                        texto("ERROR"), "modal"));
    // Leaving without closing keeps the typed text in the fields for another try.
    return;
  }
  // Replaces the whole set of preferences, so anything stored in them since the copy was taken
  // would be lost. Closing, which stores the window's place, therefore comes afterwards.
  shellState().valoresPorDefecto = prefs;
  closeKeepingPlace();
}

// Built at the first call and kept until the program ends, so opening and registering work on the
// same object.
ProxyDialog& dialog() {
  static ProxyDialog d;
  return d;
}

}  // namespace

hg::Handle proxy_export(const hg::PropList& pairs) {
  return dialog().open(pairs);
}

// Building the object is all that is needed, because its constructor binds the callbacks; the
// returned reference is not used.
void registerProxyDialog() {
  dialog();
}

}  // namespace calvian::settings
