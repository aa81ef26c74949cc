/*
 * Edits the print format of one quantity at a time and shows its effect on ten sample numbers.
 * Choosing a quantity loads its multiplier and format from the shared `digitos` into the fields; a
 * change in a field then leads to `rebuild`, which checks the fields and prints the samples or the
 * reason for refusal. Aplicar checks the fields again and writes straight into `digitos`, so other
 * windows can see the result while the dialog is still open. That is why the opening takes a copy
 * of `digitos` first: Cancelar puts that copy back, while Aceptar just closes.
 */
#include "settings/setearformato_export.h"

#include <array>
#include <cmath>
#include <variant>

#include "dialogs/gui_dialog.h"
#include "mainwin/coords.h"
#include "mainwin/informacion.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/value/error.h"
#include "platform/value/safe_format.h"
#include "settings/number_format.h"
#include "state/digitos.h"
#include "state/main_window_state.h"
#include "state/texts.h"

namespace calvian::settings {
namespace {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

// One quantity: its button and the two fields of `digitos`.
struct Quantity {
  const char* tag;
  // Pointers to members, so that one loop can read or write the matching pair in whichever
  // `Digitos` object it is given, as in `d.*q.multiplier`.
  double Digitos::*multiplier;
  std::string Digitos::*format;
};
// The first entry is the quantity selected at opening. The tags must match the radio buttons made
// in the layout; radiobutton6 is missing from the list because it is the unit switch, not a
// quantity.
constexpr std::array<Quantity, 7> kQuantities = {{
    {"radiobutton1", &Digitos::X, &Digitos::formatX},
    {"radiobutton2", &Digitos::Y, &Digitos::formatY},
    {"radiobutton3", &Digitos::Z, &Digitos::formatZ},
    {"radiobutton7", &Digitos::D, &Digitos::formatD},
    {"radiobutton8", &Digitos::A, &Digitos::formatA},
    {"radiobutton9", &Digitos::P, &Digitos::formatP},
    {"radiobutton10", &Digitos::E, &Digitos::formatE},
}};

// The examples: the values and the expressions shown beside them.
const std::array<double, 10>& exampleValues() {
  // Built once, at the first call. The order must match `kExpressions`, since the two lists are
  // shown side by side, row by row.
  static const double pi = 3.14159265358979323846, e = 2.71828182845904523536;
  static const std::array<double, 10> v = {pi,
                                           -100000 * pi,
                                           std::sqrt(2.0),
                                           -100 * std::sqrt(2.0),
                                           10000 * std::sqrt(3.0),
                                           -std::sqrt(3.0),
                                           e,
                                           -e / 100000,
                                           2,
                                           12};
  return v;
}
// Row n describes value n of `exampleValues`. With "%5.2f" the second row, "-100000*pi", prints
// -314159.27: ten characters, because the width is a minimum and does not cut longer numbers.
const std::vector<std::string> kExpressions = {
    "pi",        "-100000*pi", "sqrt(2)", "-100*sqrt(2)", "10000*sqrt(3)", "-sqrt(3)", "e",
    "-e/100000", "2",          "12"};

// Turns a rectangle drawn on a 407 by 427 layout into fractions of the window; grid(186, 66, 86,
// 23) starts at about 0.457 of the width and 0.155 of the height.
Value grid(double x, double y, double w, double h) {
  return Value::row({x / 407, y / 427, w / 407, h / 427});
}

std::string textOf(Handle h) {
  return hg::get(h, "String").str();
}
bool isOn(Handle h) {
  return hg::get(h, "Value").number(0) == 1;
}

// Keeps what is being edited in the controls themselves; the one member is the copy of `digitos`
// for Cancelar. Handlers that change a field end in `rebuild`, so the examples follow the fields.
class NumberFormatDialog : public dialogs::GuiDialog {
 public:
  NumberFormatDialog() : GuiDialog("setearformato_export") {
    // The seven quantity buttons share one handler, which finds out from the handle which of them
    // was pressed.
    for (const Quantity& q : kQuantities)
      onLocal(std::string(q.tag) + "_Callback", &NumberFormatDialog::selectQuantity);
    onLocal("radiobutton5_Callback", &NumberFormatDialog::rebuild);
    onCallback("popupmenu1", &NumberFormatDialog::rebuild);
    onCallback("radiobutton6", &NumberFormatDialog::unitSwitch);
    onCallback("edit1", &NumberFormatDialog::rebuild);
    onCallback("edit2", &NumberFormatDialog::typedNumber);
    onCallback("edit3", &NumberFormatDialog::typedNumber);
    onCallback("pushbutton5", &NumberFormatDialog::fewerDecimals);
    onCallback("pushbutton6", &NumberFormatDialog::moreDecimals);
    onCallback("pushbutton7", &NumberFormatDialog::narrower);
    onCallback("pushbutton8", &NumberFormatDialog::wider);
    onCallback("pushbutton1", &NumberFormatDialog::aplicar);
    onCallback("pushbutton4", &NumberFormatDialog::aceptar);
    onCallback("pushbutton2", &NumberFormatDialog::cancelar);
    for (const char* tag : {"popupmenu1", "edit1", "edit2", "edit3"})
      onCreate(tag, &NumberFormatDialog::whiteField);
    keepPlaceIn("POSsetearformato");
  }

 protected:
  void layoutFcn() override;
  void openingFcn(Handle hObject, GuiHandles& handles, const hg::PropList& args) override;

 private:
  void whiteField(Handle h, GuiHandles&) { dialogs::editFieldBackground(h); }
  void load(const Quantity& q, GuiHandles& handles);
  FormatFields fields(const GuiHandles& handles) const;
  void rebuild(Handle, GuiHandles& handles);
  void selectQuantity(Handle hObject, GuiHandles& handles);
  void unitSwitch(Handle hObject, GuiHandles& handles);
  void typedNumber(Handle, GuiHandles& handles);
  void step(GuiHandles& handles, const char* field, int (*next)(int decimals, int width));
  // Takes one decimal off and stops at 0: 2 gives 1, 0 stays 0, and a typed negative number also
  // becomes 0.
  void fewerDecimals(Handle, GuiHandles& h) {
    step(h, "edit2", [](int s, int) { return s < 1 ? 0 : s - 1; });
  }
  // Adds one decimal but never goes past the width, as checkFormat demands: with width 5, 4 gives
  // 5 and 5 stays 5. Decimals typed above the width, such as 7, are brought down to 5.
  void moreDecimals(Handle, GuiHandles& h) {
    step(h, "edit2", [](int s, int w) { return s + 1 > w ? w : s + 1; });
  }
  // Takes one off the width but never goes below the decimals: with 2 decimals, 5 gives 4 and 2
  // stays 2. A width typed smaller than the decimals is raised to them.
  void narrower(Handle, GuiHandles& h) {
    step(h, "edit3", [](int d, int w) { return w < d + 1 ? d : w - 1; });
  }
  // Adds one to the width up to 31, the largest that checkFormat accepts: 30 gives 31, and 31 or
  // more gives 31.
  void wider(Handle, GuiHandles& h) {
    step(h, "edit3", [](int, int w) { return w > 30 ? 31 : w + 1; });
  }
  void aplicar(Handle, GuiHandles& handles);
  void aceptar(Handle, GuiHandles&);
  void cancelar(Handle, GuiHandles&);

  // `digitos` as it was at the opening, for Cancelar.
  Digitos digitosOld_;
};

void NumberFormatDialog::layoutFcn() {
  newWindow({{"Units", "normalized"},
             {"Name", "setearformato"},
             {"Position", Value::row({461.0 / 1024, 318.0 / 768, 407.0 / 1024, 427.0 / 768})}});
  control("frame1", {{"Style", "frame"}, {"Position", grid(4, 6, 396, 414)}});
  control("frame3", {{"Style", "frame"}, {"Position", grid(22, 58, 363, 311)}});
  // The order of the entries matters: the selected position is used directly as the format type,
  // so the first must be fixed point (1) and the second scientific (2). The translated list put in
  // at opening has to keep that order.
  control("popupmenu1", {{"Style", "popupmenu"},
                         {"String", Value::cellOfTexts({"Punto fijo", "Cientifico"})},
                         {"Value", 1.0},
                         {"Position", grid(49, 300, 101, 18)}});
  control("radiobutton1", {{"Style", "radiobutton"},
                           {"String", "X"},
                           {"Value", 1.0},
                           {"Position", grid(26, 376, 30, 21)}});
  control("radiobutton2", {{"Style", "radiobutton"},
                           {"String", "Y"},
                           {"Value", 1.0},
                           {"Position", grid(53, 376, 30, 21)}});
  control("text1", {{"Style", "text"},
                    {"String", "Coordenadas"},
                    {"HorizontalAlignment", "right"},
                    {"Position", grid(24, 394, 76, 21)}});
  control("radiobutton3",
          {{"Style", "radiobutton"}, {"String", "Z"}, {"Position", grid(82, 376, 30, 21)}});
  control("text2", {{"Style", "text"},
                    {"String", "Posiciones decimales"},
                    {"HorizontalAlignment", "right"},
                    {"Position", grid(157, 295, 120, 21)}});
  control("pushbutton1", {{"String", "Aplicar"}, {"Position", grid(186, 66, 86, 23)}});
  control("pushbutton2", {{"String", "Cancelar"}, {"Position", grid(291, 18, 85, 23)}});
  control("radiobutton6", {{"Style", "radiobutton"},
                           {"String", "Agregar unidades"},
                           {"Position", grid(199, 268, 122, 19)}});
  control("edit1", {{"Style", "edit"}, {"String", ""}, {"Position", grid(309, 250, 42, 18)}});
  control("frame2", {{"Style", "frame"}, {"Position", grid(49, 94, 305, 144)}});
  // The numbers here are placeholders that the first `rebuild` replaces with the printed examples.
  // The box has the same height as that of the expressions, text7, and nearly the same bottom
  // edge, so that the rows line up.
  control("text4", {{"Style", "text"},
                    {"HorizontalAlignment", "right"},
                    {"FontName", "Arial"},
                    {"ForegroundColor", Value::row({1, 1, 1})},
                    {"String", Value::cellOfTexts({"1", "2", "3", "4", "5", "6", "7", "8"})},
                    {"Position", grid(149, 98, 200, 134)}});
  control("text5",
          {{"Style", "text"}, {"String", "Ejemplos"}, {"Position", grid(71, 231, 42, 14)}});
  control("pushbutton4", {{"String", "Aceptar"}, {"Position", grid(201, 18, 76, 23)}});
  control("pushbutton5", {{"String", "<"}, {"Position", grid(287, 298, 14, 18)}});
  control("pushbutton6", {{"String", ">"}, {"Position", grid(340, 298, 14, 18)}});
  control("edit2", {{"Style", "edit"}, {"String", "2"}, {"Position", grid(300, 298, 40, 18)}});
  control("text7", {{"Style", "text"},
                    {"HorizontalAlignment", "right"},
                    {"FontName", "arial"},
                    {"ForegroundColor", Value::row({64.0 / 255, 0, 64.0 / 255})},
                    {"String", Value::cellOfTexts(kExpressions)},
                    {"Position", grid(54, 99, 80, 134)}});
  control("edit3", {{"Style", "edit"}, {"String", "2"}, {"Position", grid(302, 333, 40, 18)}});
  control("pushbutton7", {{"String", "<"}, {"Position", grid(288, 333, 14, 18)}});
  control("pushbutton8", {{"String", ">"}, {"Position", grid(342, 333, 14, 18)}});
  control("text8", {{"Style", "text"},
                    {"String", "Ancho del campo"},
                    {"HorizontalAlignment", "right"},
                    {"Position", grid(178, 328, 101, 21)}});
  control(
      "radiobutton7",
      {{"Style", "radiobutton"}, {"String", "Distancias"}, {"Position", grid(113, 376, 89, 21)}});
  control("radiobutton8",
          {{"Style", "radiobutton"}, {"String", "Angulos"}, {"Position", grid(183, 376, 97, 21)}});
  control(
      "radiobutton9",
      {{"Style", "radiobutton"}, {"String", "Pendientes"}, {"Position", grid(243, 376, 78, 21)}});
  control("radiobutton10",
          {{"Style", "radiobutton"}, {"String", "Errores"}, {"Position", grid(318, 376, 78, 21)}});
  orderControls({"radiobutton1", "radiobutton2", "radiobutton3", "radiobutton7", "radiobutton8",
                 "radiobutton9", "radiobutton10", "popupmenu1", "pushbutton7", "edit3",
                 "pushbutton8", "pushbutton5", "edit2", "pushbutton6", "radiobutton6", "edit1",
                 "pushbutton1", "pushbutton4", "pushbutton2"});
}

void NumberFormatDialog::openingFcn(Handle, GuiHandles& h, const hg::PropList&) {
  // Taken before anything can be applied, because Aplicar changes the shared `digitos` directly
  // and Cancelar has no other record of the earlier formats.
  digitosOld_ = mainWindowState().digitos;
  // The layout creates both X and Y switched on; this leaves X alone selected, in agreement with
  // the quantity loaded next.
  for (const Quantity& q : kQuantities)
    hg::set(h[q.tag], "Value", Value(&q == &kQuantities.front() ? 1.0 : 0.0));
  load(kQuantities[0], h);
  hg::set(h["pushbutton1"], "Enable", Value("on"));
  hg::set(h["edit1"], "Enable", Value("off"));
  // Must follow `load`, which fills the fields but prints no examples. `rebuild` does not look at
  // its first argument, so the window's handle will do.
  rebuild(h["figure1"], h);

  // A null key leaves the control's text alone and a null tip leaves its tooltip alone. The edit
  // fields and arrows pass a null key, so their contents are not overwritten by a label.
  const auto label = [&](const char* tag, const char* key, const char* tip) {
    if (key) hg::set(h[tag], "String", textoValue(key));
    if (tip) hg::set(h[tag], "TooltipString", Value(texto(tip)));
  };
  label("text1", "Coordenadas", nullptr);
  label("text8", "AnchoDeCampo", nullptr);
  label("text2", "PosicionesDecimales", nullptr);
  label("text5", "Ejemplos", nullptr);
  for (const char* letter : {"X", "Y", "Z"}) {
    std::string tip = texto("TTsetearFormato");
    // Puts the letter in place of each "%" of the shared tooltip. The search resumes one past the
    // replaced character, so it always moves forward and ends.
    for (std::size_t p = tip.find('%'); p != std::string::npos; p = tip.find('%', p + 1))
      tip.replace(p, 1, letter);
    // X, Y and Z give 1, 2 and 3, which are the numbers of their radio buttons.
    const int n = letter[0] - 'X' + 1;
    hg::set(h["radiobutton" + std::to_string(n)], "TooltipString", Value(tip));
  }
  label("radiobutton6", "AgregarUnidades", "TTAgregarUnidades");
  label("radiobutton7", "Distancias", "TTFormatoDistancia");
  label("radiobutton8", "Angulos", "TTFormatoAngulos");
  label("radiobutton9", "Pendientes", "TTFormatoPendientes");
  label("radiobutton10", "Errores", "TTFormatoErrores");
  label("pushbutton1", "Aplicar", "TTAplicar");
  label("pushbutton2", "Cancelar", "TTCancelar");
  label("pushbutton4", "Aceptar", "TTAprobar");
  label("popupmenu1", "MenuFormatos", "TTMenuFormatos");
  label("edit1", nullptr, "TTUnidades");
  label("edit2", nullptr, "TTPosicionesDecimales");
  label("edit3", nullptr, "TTAnchoDeCampo");
  label("pushbutton5", nullptr, "TTPosicionesDecimalesUp");
  label("pushbutton6", nullptr, "TTPosicionesDecimalesDown");
  label("pushbutton7", nullptr, "TTAnchoDeCampoDown");
  label("pushbutton8", nullptr, "TTAnchoDeCampoUp");
  std::string name = texto("MENUARCHIVOPREFERENCIASFORMATO");
  // The window title reuses a menu text, where "&" marks the shortcut letter; in a title it would
  // show as a plain character.
  std::erase(name, '&');
  hg::set(h["figure1"], "Name", Value(name));
}

// Reads the stored format, not the one being edited, so changes that were not applied are lost
// when another quantity is chosen. Callers run `rebuild` afterwards to bring the examples up to
// date.
void NumberFormatDialog::load(const Quantity& q, GuiHandles& h) {
  const Digitos& d = mainWindowState().digitos;
  // Read before the popup is overwritten below, because loadFormat keeps this type when the stored
  // format's conversion letter does not decide it.
  const int type = static_cast<int>(hg::get(h["popupmenu1"], "Value").number(0));
  const FormatFields f = loadFormat(d.*q.multiplier, d.*q.format, type);
  hg::set(h["edit2"], "String", Value(f.decimals));
  hg::set(h["popupmenu1"], "Value", Value(static_cast<double>(f.type)));
  hg::set(h["radiobutton6"], "Value", Value(f.unitOn ? 1.0 : 0.0));
  hg::set(h["edit1"], "String", Value(f.unit));
  hg::set(h["edit3"], "String", Value(f.width));
}

// Collects the controls without judging them: width and decimals stay text, so that checkFormat
// can tell a field that is no whole number from one out of range.
FormatFields NumberFormatDialog::fields(const GuiHandles& h) const {
  FormatFields f;
  f.type = static_cast<int>(hg::get(h["popupmenu1"], "Value").number(0));
  f.width = textOf(h["edit3"]);
  f.decimals = textOf(h["edit2"]);
  f.unitOn = isOn(h["radiobutton6"]);
  f.unit = textOf(h["edit1"]);
  return f;
}

// Rebuilds the format from the fields and prints the examples with it. A format that cannot be
// applied shows why in place of the examples and is not kept.
void NumberFormatDialog::rebuild(Handle, GuiHandles& h) {
  const FormatFields f = fields(h);
  // Called for its exception alone; the text it returns is dropped. When it throws, the examples
  // and the kept "formato" stay as they were.
  joinFormat(f);  // a type the dialog does not build ends the rebuild here
  const auto checked = checkFormat(f);
  if (const auto* problem = std::get_if<FormatProblem>(&checked)) {
    // A bad unit has its own message; text that is no whole number and numbers out of range share
    // the other one.
    const char* key =
        *problem == FormatProblem::BadUnit ? "ERRORFormatoUnidad" : "ERRORFormatoAnchoDecimales";
    hg::set(h["text4"], "String", Value(texto(key)));
    // Clears what an earlier successful rebuild left, so the window's data does not hold a format
    // that no longer matches the fields.
    hg::setappdata(h["figure1"], "formato", Value());
    return;
  }
  const std::string format = std::get<AppliedFormat>(checked).format;
  std::vector<std::string> lines;
  for (double v : exampleValues()) lines.push_back(val::safeFormat(format, v));
  hg::set(h["text4"], "String", Value::cellOfTexts(lines));
  // Kept as data of the window. Aplicar does not read it; it works the format out again from the
  // fields.
  hg::setappdata(h["figure1"], "formato", Value(format));
}

void NumberFormatDialog::selectQuantity(Handle hObject, GuiHandles& h) {
  // The button pressed was already on and has now gone off, so no quantity is selected and Aplicar
  // would have nothing to store into.
  if (!isOn(hObject)) {
    hg::set(h["pushbutton1"], "Enable", Value("off"));
    return;
  }
  hg::set(h["pushbutton1"], "Enable", Value("on"));
  const Quantity* chosen = nullptr;
  for (const Quantity& q : kQuantities) {
    // Switching off the others here is what makes the seven separate buttons behave as a single
    // choice.
    if (h[q.tag] == hObject)
      chosen = &q;
    else
      hg::set(h[q.tag], "Value", Value(0.0));
  }
  if (!chosen) return;
  load(*chosen, h);
  rebuild(hObject, h);
}

// The unit's text is not erased when the switch goes off, so switching it on again brings back the
// same unit.
void NumberFormatDialog::unitSwitch(Handle hObject, GuiHandles& h) {
  hg::set(h["edit1"], "Enable", Value(isOn(hObject) ? "on" : "off"));
  rebuild(hObject, h);
}

// Runs `rebuild` but drops any exception, so that an error while a width or decimals are typed
// does not leave the callback. An ordinary refusal throws nothing and still shows its message.
void NumberFormatDialog::typedNumber(Handle hObject, GuiHandles& h) {
  try {
    rebuild(hObject, h);
  } catch (const std::exception&) {
  }
}

// An arrow: the new value of the field from the decimals and the width; fields that hold no
// whole number are left for the rebuild to report.
void NumberFormatDialog::step(GuiHandles& h, const char* field,
                              int (*next)(int decimals, int width)) {
  // Both numbers are needed whichever field changes, since each limits the other. The result is
  // written back as plain digits: decimals " 2 " with width 5 become "3" after one press of ">".
  const auto decimals = wholeNumber(textOf(h["edit2"]));
  const auto width = wholeNumber(textOf(h["edit3"]));
  if (decimals && width)
    hg::set(h[field], "String", Value(std::to_string(next(*decimals, *width))));
  rebuild(h[field], h);
}

void NumberFormatDialog::aplicar(Handle hObject, GuiHandles& h) {
  // Shows the examples or the reason for refusal. For a type that cannot be built it throws, which
  // ends the method before `digitos` is touched.
  rebuild(hObject, h);
  const auto checked = checkFormat(fields(h));
  const auto* applied = std::get_if<AppliedFormat>(&checked);
  // A refused format leaves `digitos` unchanged; the reason is already shown in place of the
  // examples.
  if (!applied) return;
  Digitos& d = mainWindowState().digitos;
  for (const Quantity& q : kQuantities) {
    if (!isOn(h[q.tag])) continue;
    // Multiplier and format must change together, because `load` takes the decimals from the
    // multiplier: three decimals store 1000 beside a format such as "%7.3f".
    d.*q.multiplier = applied->multiplier;
    d.*q.format = applied->format;
  }
  // The coordinate read-out shows the new format at once, for the pointer where it is.
  try {
    // The format is already stored by now, so a failure in the read-out is dropped and does not
    // make applying fail.
    coords();
  } catch (const std::exception&) {
  }
}

// Does not read the fields: edits made since the last Aplicar are dropped.
void NumberFormatDialog::aceptar(Handle, GuiHandles&) {
  // The place is stored while the window still exists, before it is deleted below.
  storePlace();
  informacion(texto("INFOListo"));
  if (window() != hg::kRoot) hg::deleteObject(window());
}

void NumberFormatDialog::cancelar(Handle, GuiHandles&) {
  storePlace();
  // Undoes every Aplicar since the copy was taken, for all quantities and not just the selected
  // one.
  mainWindowState().digitos = digitosOld_;
  informacion(texto("INFOListo"));
  if (window() != hg::kRoot) hg::deleteObject(window());
}

// A single object for the whole program, so there is also a single saved copy of `digitos` at a
// time.
NumberFormatDialog& dialog() {
  static NumberFormatDialog d;
  return d;
}

}  // namespace

hg::Handle setearformato_export(const hg::PropList& pairs) {
  return dialog().open(pairs);
}

// The constructor binds the callbacks, so creating the object is the whole registration; no window
// is opened.
void registerNumberFormatDialog() {
  dialog();
}

}  // namespace calvian::settings
