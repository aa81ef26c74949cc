/*
 * Runs a modal window that edits the marker of a single preview point. openingFcn fills the
 * preview from the point defaults or from a given line, the handlers change the preview, and
 * aceptar writes it to the preferences and records the acceptance. uisetpointpropsForLine waits
 * for the window to go and then reads that record, so the caller can tell an answer from a cancel.
 * The marker chooser works through the stored Marker field, which is saved and restored around the
 * call.
 */
#include "settings/uisetpointprops_export.h"

#include <algorithm>
#include <cctype>

#include "dialogs/gui_dialog.h"
#include "platform/graphics/delete_objects.h"
#include "properties/marker_export.h"
#include "settings/marker_style.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::settings {
namespace {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

// Turns a rectangle drawn on a 303 by 142 layout into fractions of the window: grid(119, 13, 94,
// 124) gives about 0.393, 0.092, 0.310, 0.873.
Value grid(double x, double y, double w, double h) {
  return Value::row({x / 303, y / 142, w / 303, h / 142});
}

// The parameter is unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold for accented letters.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Where the marker chooser opens: its stored size, its corner a tenth of that size inside the
// dialog's corner; against the screen's right and top edges when it would leave the screen.
Value chooserPlace(const Value& dialogPlace) {
  const Value* stored = shellState().valoresPorDefecto.findField("POSMarker");
  // A stored place without exactly four numbers is ignored in favour of the default one.
  const Value place = stored && stored->numel() == 4 ? *stored : Value::row({0.3, 0.3, 0.3, 0.3});
  const double w = place.number(2), h = place.number(3);
  const double x = dialogPlace.number(0) + 0.1 * w, y = dialogPlace.number(1) + 0.1 * h;
  // With a size of 0.3 by 0.3 and the dialog at (0.375, 0.55), the corner is (0.405, 0.58) and the
  // far edges 0.705 and 0.88 fit. With the dialog at x = 0.8 the right edge would be 1.13, so the
  // place becomes (0.7, 0.6), which leaves a tenth of the screen free above.
  if (x + w < 1 && y + h < 1) return Value::row({x, y, w, h});
  return Value::row({1 - w, 0.9 - h, w, h});
}

class PointStyleDialog : public dialogs::GuiDialog {
 public:
  PointStyleDialog() : GuiDialog("uisetpointprops_export") {
    answersWith("pushbutton5");
    onCallback("pushbutton5", &PointStyleDialog::aceptar);
    onCallback("pushbutton6", &PointStyleDialog::cancelar);
    onCallback("pushbutton7", &PointStyleDialog::marker);
    onCallback("pushbutton8", &PointStyleDialog::edgeColor);
    onCallback("pushbutton9", &PointStyleDialog::faceColor);
    onCallback("pushbutton10", &PointStyleDialog::smaller);
    onCallback("pushbutton11", &PointStyleDialog::bigger);
  }

  // Tells about the latest opening and is meaningful once its window has gone; the next opening
  // resets it.
  bool accepted() const { return accepted_; }

 protected:
  void layoutFcn() override;
  void openingFcn(Handle hObject, GuiHandles& handles, const hg::PropList& args) override;

 private:
  static Handle preview(const GuiHandles& h) { return previewLine(h["axes1"]); }
  static void faceButton(const GuiHandles& h, const std::string& marker) {
    hg::set(h["pushbutton9"], "Enable", Value(markerHasFace(marker) ? "on" : "off"));
  }
  void aceptar(Handle, GuiHandles& h);
  void cancelar(Handle, GuiHandles&) { hg::deleteObject(window()); }
  void marker(Handle, GuiHandles& h);
  void edgeColor(Handle, GuiHandles& h);
  void faceColor(Handle, GuiHandles& h);
  void smaller(Handle, GuiHandles& h);
  void bigger(Handle, GuiHandles& h);

  // Set only by aceptar, so Cancelar and the close box both count as a refusal without any code of
  // their own.
  bool accepted_ = false;
};

void PointStyleDialog::layoutFcn() {
  newWindow({{"Name", "uisetpointprops"},
             {"Units", "normalized"},
             {"Position", Value::row({0.375, 0.55, 0.25, 0.2})},
             {"WindowStyle", "modal"}});
  axes("axes1", {{"Position", grid(119, 13, 94, 124)}});
  control("pushbutton5", {{"String", "Aceptar"}, {"Position", grid(226, 100, 65, 22)}});
  control("pushbutton6", {{"String", "Cancelar"}, {"Position", grid(226, 76, 65, 22)}});
  control("pushbutton7", {{"String", "Marker"}, {"Position", grid(16, 104, 65, 22)}});
  control("pushbutton8", {{"String", "Border"}, {"Position", grid(16, 77, 65, 22)}});
  control("pushbutton9", {{"String", "Face"}, {"Position", grid(16, 51, 65, 22)}});
  control("pushbutton10", {{"String", "<"}, {"Position", grid(70, 17, 15, 23)}});
  control("pushbutton11", {{"String", ">"}, {"Position", grid(84, 17, 15, 23)}});
  control("text2", {{"Style", "text"},
                    {"HorizontalAlignment", "right"},
                    {"String", "Size"},
                    {"Position", grid(12, 17, 52, 20)}});
}

void PointStyleDialog::openingFcn(Handle hObject, GuiHandles& h, const hg::PropList& args) {
  accepted_ = false;
  const Value& prefs = shellState().valoresPorDefecto;
  hg::PropList start;
  for (const char* p : kMarkerProperties) {
    const Value* v = prefs.findField(p);
    if (v) start.emplace_back(p, *v);
  }
  // The name is compared without regard to case. A given line replaces the whole list collected
  // from the preferences, so the two sources are never mixed; other pairs are passed over here.
  for (const auto& [name, value] : args)
    if (lower(name) == "linehandle") {
      start.clear();
      for (const char* p : kMarkerProperties) start.emplace_back(p, hg::get(value.number(0), p));
    }
  // A window reused while open gets a fresh preview, never a second one.
  hg::deleteObjects(hg::children(h["axes1"]));
  const Handle point =
      hg::create(hg::Type::Line, h["axes1"], {{"XData", Value(0.5)}, {"YData", Value(0.5)}});
  hg::set(point, start);
  // Read back from the point rather than from the list, so the button is right even when no marker
  // was stored and the point kept its default.
  faceButton(h, hg::get(point, "Marker").str());
  hg::set(h["axes1"], {{"XTickLabel", Value("")},
                       {"YTickLabel", Value("")},
                       {"XLim", Value::row({0, 1})},
                       {"YLim", Value::row({0, 1})},
                       {"Visible", "off"}});
  const auto label = [&](const char* tag, const char* key, const char* tip) {
    hg::PropList props;
    if (key) props.emplace_back("String", Value(texto(key)));
    if (tip) props.emplace_back("TooltipString", Value(texto(tip)));
    hg::set(h[tag], props);
  };
  label("text2", "PROPTamano", nullptr);
  label("pushbutton5", "Aceptar", "TTAprobar");
  label("pushbutton6", "Cancelar", "TTCancelar");
  label("pushbutton7", "PROPMarcador", "TTMarkerStyle");
  label("pushbutton8", "PROPBorde", "TTColorMarker");
  label("pushbutton9", "PROPCara", "TTFaceColorMarker");
  label("pushbutton10", nullptr, "TTMenorMarker");
  label("pushbutton11", nullptr, "TTMayorMarker");
  h.store(hObject);
}

void PointStyleDialog::aceptar(Handle, GuiHandles& h) {
  const Handle point = preview(h);
  Value& prefs = shellState().valoresPorDefecto;
  // The preview is read before the window is deleted, as it goes with it.
  for (const char* p : kMarkerProperties) prefs.setField(p, hg::get(point, p));
  // Must be set before the window goes: its disappearance is what ends the wait in
  // uisetpointpropsForLine, which then reads the flag.
  accepted_ = true;
  hg::deleteObject(window());
}

// The chooser starts at the preview's marker; its OK writes the stored marker, which is put
// back at once: only the preview takes the choice, and a cancel leaves it as it was.
void PointStyleDialog::marker(Handle, GuiHandles& h) {
  const Handle point = preview(h);
  Value& prefs = shellState().valoresPorDefecto;
  const Value* stored = prefs.findField("Marker");
  // The value is copied because the chooser writes into the field that the pointer refers to.
  // After the call the pointer serves only to tell whether the field existed, and is not followed
  // again.
  const Value old = stored ? *stored : Value();
  // chooserPlace reckons in fractions of the screen, so the units have to be set before the
  // position is read.
  hg::set(window(), "Units", Value("normalized"));
  const Value pos = chooserPlace(hg::get(window(), "Position"));
  const std::string choice = properties::markerChooser().choose(
      hg::get(point, "Marker").str(), {{"name", Value(texto("PROPMarcador"))},
                                       {"units", Value("normalized")},
                                       {"position", pos},
                                       {"OKstring", Value(texto("MENUAPROBAR"))},
                                       {"CancelString", Value(texto("MENUCANCELAR"))}});
  if (stored)
    prefs.setField("Marker", old);
  else
    prefs.removeField("Marker");
  // The stored marker is already back by now, so both outcomes leave the preferences alike.
  if (choice == "cancelled") return;
  hg::set(point, "Marker", Value(choice));
  faceButton(h, choice);
}

void PointStyleDialog::edgeColor(Handle, GuiHandles& h) {
  if (const auto rgb = chooseColorRow()) hg::set(preview(h), "MarkerEdgeColor", *rgb);
}

void PointStyleDialog::faceColor(Handle, GuiHandles& h) {
  if (const auto rgb = chooseColorRow()) hg::set(preview(h), "MarkerFaceColor", *rgb);
}

void PointStyleDialog::smaller(Handle, GuiHandles& h) {
  stepMarkerSize(preview(h), h["pushbutton10"], false);
}

void PointStyleDialog::bigger(Handle, GuiHandles& h) {
  stepMarkerSize(preview(h), h["pushbutton10"], true);
}

// Constructed on first use and then kept, so the flag read by accepted() belongs to the same
// object that ran the window.
PointStyleDialog& dialog() {
  static PointStyleDialog d;
  return d;
}

}  // namespace

hg::Handle uisetpointprops_export(const hg::PropList& pairs) {
  return dialog().open(pairs);
}

bool uisetpointpropsForLine(hg::Handle line) {
  dialog().openAndWait({{"name", Value(pointDialogTitle())}, {"linehandle", Value(line)}});
  return dialog().accepted();
}

std::string pointDialogTitle() {
  std::string title = texto("MENUARCHIVOPREFERENCIASPUNTODEFECTO");
  std::erase(title, '&');
  return title;
}

void registerPointStyleDialog() {
  dialog();
}

}  // namespace calvian::settings
