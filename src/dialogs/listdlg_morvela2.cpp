/*
 * Shows a modal window whose rows are pairs of toggle buttons, a lamp and a text, in place of a
 * list box. Both entry points reach open, which settles the pictures and the row size; run then
 * completes the on/off flags and buildWindow computes the layout and creates the controls. The
 * steps depend on each other: the hidden area frame bounds the rows, the rows' visibility decides
 * on the slider, and the buttons need the rows' handles. Pictures and lamp handles are shared
 * through the root's application data.
 */
#include "dialogs/listdlg_morvela2.h"

#include <cmath>

#include "dialogs/dialog_functions.h"
#include "dialogs/lamp_images.h"
#include "dialogs/layer_list_rows.h"
#include "dialogs/list_dialog_window.h"
#include "dialogs/list_pairs.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_compare.h"
#include "platform/graphics/units.h"
#include "platform/value/error.h"
#include "state/texts.h"

namespace calvian::dialogs {

using hg::Handle;
using val::Value;

namespace {

// The layout quantities of the dialog, pixels.
struct Layout {
  double r = 0, c = 0;  // lamp width (picture rows), row height (picture columns)
  // Height of a prompt line, number of prompt lines, and 1 in multiple mode or 0 in single, used
  // as a factor for the Select band.
  double ex = 0, np = 0, m = 0;
  // List width and height, the width kept free for the slider, and the height of the whole rows
  // that fit.
  double l1 = 0, l2 = 0, swidth = 0, altura = 0;
  // Window width and height, and the width of each button.
  double w = 0, h = 0, btnWid = 0;
};

// Only computes; no control exists yet. All sizes follow from the options, the screen, the control
// font and the picture size `rc`.
Layout layoutOf(const LayerListOptions& o, std::size_t n, bool multiple,
                const std::array<double, 2>& rc) {
  Layout L;
  L.r = rc[0];
  L.c = rc[1];
  L.ex = hg::get(hg::kRoot, "DefaultUicontrolFontSize").scalarValue() * 1.7;
  L.np = static_cast<double>(o.promptString.size());
  L.m = multiple ? 1 : 0;
  // Element 3 of the screen size is its height; a screen 1080 high gives a list of 540 when no
  // size is asked for.
  const double screenHeight = hg::get(hg::kRoot, "ScreenSize").number(3);
  const std::array<double, 2> size =
      o.listSize.value_or(std::array<double, 2>{160, std::round(screenHeight / 2)});
  L.l1 = size[0];
  L.l2 = size[1];
  // With rows 20 high, 10 names need 200: a list of 540 shrinks to 200 and keeps no slider column.
  // 40 names need 800: the list stays at 540 and a column as wide as a lamp is set aside for the
  // slider.
  const double requerido = static_cast<double>(n) * L.c;
  if (L.l2 > requerido + 1) {
    L.l2 = requerido;
    L.swidth = 0;
  } else {
    L.swidth = L.r;
  }
  // Rounded down to whole rows, so that no row is cut: without prompt lines, 540 with rows 25 high
  // gives 21 rows, 525 pixels.
  L.altura = std::floor((L.l2 + L.ex * L.np) / L.c) * L.c;
  L.w = 2 * (o.fus + o.ffs) + L.l1;
  // With the defaults and no prompt, a list of 540 gives 24 + 32 + 540 + 18 = 614; multiple mode
  // adds 26 for the Select band.
  L.h = 3 * o.ffs + 4 * o.fus + L.ex * L.np + L.l2 + o.uh + L.m * (o.fus + o.uh);
  L.btnWid = (L.w - 2 * (o.ffs + o.fus) - o.fus) / 2;
  return L;
}

// What each half of a row keeps in its "UserData": the handle of its partner under `field`, and
// its own position. The position is in the units set at the time of the call, so buildRows calls
// this after switching to normalized units.
Value rowLink(const char* field, Handle other, Handle self) {
  Value link = Value::structure();
  link.setField(field, Value(other));
  link.setField("position", hg::get(self, "Position"));
  return link;
}

// Builds the rows; returns the text buttons, row order.
hg::Handles buildRows(Handle fig, const LayerListOptions& o, const Layout& L,
                      const std::vector<double>& flags, const hg::PixelRect& area) {
  const std::size_t n = o.listString.size();
  const Value font =
      o.fontName.empty() ? hg::get(hg::kRoot, "DefaultUicontrolFontName") : Value(o.fontName);
  hg::Handles texts, lamps;
  for (std::size_t i = 0; i < n; ++i) {
    // Rows count down from the top of the area. With the area from 58 to 598 and rows 20 high, row
    // 1 stands at 578, row 27 at 58 and row 28 at 38, below the area. Those rows are created too,
    // and hidden further down.
    const double y = area.y + area.h - static_cast<double>(i + 1) * L.c;
    // The flag is doubled to match the range 0 to 2: 1 gives the maximum, 0 the minimum. The width
    // is what the lamp and the slider column leave: 160 - 16 - 20 - 20 = 104 for a list 160 wide
    // and lamps 20 wide.
    const Handle text = hg::create(
        hg::Type::Uicontrol, fig,
        {{"Style", "togglebutton"},
         {"Units", "pixels"},
         {"String", o.listString[i]},
         {"FontName", font},
         {"HorizontalAlignment", "right"},
         {"Min", 0.0},
         {"Max", 2.0},
         {"Value", 2 * flags[i]},
         {"BackgroundColor", Value::row({1, 1, 1})},
         {"Position", Value::row({area.x + L.r, y, L.l1 - 2 * o.fus - L.r - L.swidth, L.c})}});
    const Handle lamp = hg::create(hg::Type::Uicontrol, fig,
                                   {{"Style", "togglebutton"},
                                    {"Units", "pixels"},
                                    {"Min", 0.0},
                                    {"Max", 1.0},
                                    {"Position", Value::row({area.x, y, L.r, L.c})}});
    // Only a flag of exactly 1 counts as on.
    layer_list::setRowState(lamp, text, flags[i] == 1);
    // The positions above are in pixels, so the units change only after creation and before
    // rowLink reads them.
    hg::set(text, "Units", "normalized");
    hg::set(lamp, "Units", "normalized");
    const std::string row = std::to_string(i + 1);
    // Row tags, so that each row's name and lamp can be found one by one.
    hg::set(text, "Tag", Value("fila" + row));
    hg::set(lamp, "Tag", Value("lampara" + row));
    // The callback text carries which half was clicked and the row number from 1: the lamp of the
    // third row calls prendoApago2(2,3).
    hg::set(text, {{"UserData", rowLink("lampara", lamp, text)},
                   {"Callback", "prendoApago2(1," + row + ")"}});
    hg::set(lamp, {{"UserData", rowLink("listbox", text, lamp)},
                   {"Callback", "prendoApago2(2," + row + ")"}});
    // Hides a row that is not wholly inside the area, with one pixel of tolerance at the bottom
    // for rounding.
    if (y + 1 < area.y || y + L.c > area.y + area.h) {
      hg::set(text, "Visible", "off");
      hg::set(lamp, "Visible", "off");
    }
    texts.push_back(text);
    lamps.push_back(lamp);
  }
  // A lone row is shown even if the area has no room for it: a list height of 20 with a row of 30
  // rounds down to no rows at all.
  if (n == 1) {
    hg::set(texts[0], "Visible", "on");
    hg::set(lamps[0], "Visible", "on");
  }
  // Lamp handles in row order, stored as numbers.
  hg::setappdata(hg::kRoot, "lampara", Value::row(std::vector<double>(lamps.begin(), lamps.end())));
  return texts;
}

// The slider beside the visible rows, when some but not all of them are visible.
void addSlider(Handle fig, const hg::Handles& texts, const Layout& L) {
  // Relies on buildRows having set the visibility. The visible rows run without a gap from the
  // top, so the first and last of them give the slider's ends.
  hg::Handles shown;
  for (Handle t : texts)
    if (hg::get(t, "Visible").isText("on")) shown.push_back(t);
  if (shown.empty() || shown.size() == texts.size()) return;
  // The rows are in normalized units by now, so their places have to be converted back to pixels.
  const hg::PixelRect first = hg::pixelPosition(shown.front());
  const hg::PixelRect last = hg::pixelPosition(shown.back());
  const double n = static_cast<double>(texts.size());
  // Starts at 1, the upper end, because the first rows are the ones showing. A step is one row for
  // the arrows and five for the trough: 0.025 and 0.125 with 40 rows. It spans from the bottom of
  // the last visible row to the top of the first: 578 + 20 - 58 = 540.
  hg::create(
      hg::Type::Uicontrol, fig,
      {{"Style", "slider"},
       {"Units", "pixels"},
       {"Min", 0.0},
       {"Max", 1.0},
       {"Value", 1.0},
       {"SliderStep", Value::row({1 / n, 5 / n})},
       {"Callback", "showHide"},
       {"Position", Value::row({last.x + last.w, last.y, L.r, first.y + first.h - last.y})}});
}

// The callbacks hold their own copy of the row handles, as they run after this function has
// returned.
void addButtons(Handle fig, const LayerListOptions& o, const Layout& L, const hg::Handles& texts) {
  auto button = [&](const std::string& label, const std::string& tip, double x, double y,
                    double width, const char* tag, hg::Callback::Function fn) {
    const Handle b = hg::create(hg::Type::Uicontrol, fig,
                                {{"Style", "pushbutton"},
                                 {"String", label},
                                 {"TooltipString", tip},
                                 {"Position", Value::row({x, y, width, o.uh})},
                                 {"Tag", tag}});
    hg::setCallback(b, "Callback", hg::Callback::bound(std::move(fn)));
  };
  // With the defaults the buttons start at 16 and 16 + 76 + 8 = 100.
  const double x1 = o.ffs + o.fus, x2 = o.ffs + 2 * o.fus + L.btnWid;
  // Only an option left unset takes the program's text; an empty text that was given stays empty.
  button(o.okString.value_or(texto("MENUAPROBAR")), o.ttOkString.value_or(texto("TTAprobar")), x1,
         x1, L.btnWid, "ok_btn",
         [texts](const hg::CallContext& ctx) { layer_list::doOK(ctx, texts); });
  button(o.cancelString.value_or(texto("MENUCANCELAR")),
         o.ttCancelString.value_or(texto("TTCancelar")), x2, x1, L.btnWid, "cancel_btn",
         layer_list::doCancel);
  if (L.m == 0) return;
  // The width comes out equal to the OK button's, 160 - 76 - 8 = 76, so the two bands line up.
  const double y = 4 * o.fus + o.ffs + o.uh, width = L.l1 - L.btnWid - o.fus;
  button(texto("SELECCIONARTODO"), texto("TTtodoString"), x1, y, width, "selectall_btn",
         [texts](const hg::CallContext&) { layer_list::doSelectAll(texts); });
  button(texto("SELECCIONARNADA"), texto("TTnadaString"), x2, y, width, "selectNone_btn",
         [texts](const hg::CallContext&) { layer_list::doSelectNone(texts); });
}

Handle buildWindow(const LayerListOptions& o, const std::vector<double>& flags, bool multiple,
                   const std::array<double, 2>& rc) {
  const Layout L = layoutOf(o, o.listString.size(), multiple, rc);
  const Handle fig = listDialogWindow(o.dialog, o.name, L.w, L.h);
  auto frame = [fig](double x, double y, double w, double h) {
    return hg::create(hg::Type::Uicontrol, fig,
                      {{"Style", "frame"}, {"Position", Value::row({x, y, w, h})}});
  };
  frame(o.ffs, o.ffs, 2 * o.fus + L.l1, 2 * o.fus + o.uh);
  frame(o.ffs, o.ffs + 3 * o.fus + o.uh, 2 * o.fus + L.l1,
        L.l2 + 3 * o.fus + L.ex * L.np + L.m * (o.uh + o.fus));
  // An invisible frame that marks where rows may show. Its pixel rectangle is handed to buildRows,
  // so it has to exist first. Its lower edge is 58 with the defaults, or 84 in multiple mode.
  const Handle area = frame(o.ffs + 2 * o.fus, 2 * o.ffs + 3 * o.fus + o.uh + L.m * (o.uh + o.fus),
                            L.l1 - 2 * o.fus, L.altura);
  hg::set(area, {{"Tag", "listaDeCapas"}, {"Visible", "off"}});
  if (L.np > 0)
    addListPrompt(fig, o.promptString,
                  {o.ffs + o.fus, L.h - (o.ffs + o.fus + L.ex * L.np), L.l1, L.ex * L.np});
  const hg::Handles texts = buildRows(fig, o, L, flags, hg::pixelPosition(area));
  addSlider(fig, texts, L);
  addButtons(fig, o, L, texts);
  return fig;
}

// The dialog with the pictures and their size decided.
ListdlgResult run(const LayerListOptions& o, const std::array<double, 2>& rc) {
  if (o.listString.empty()) throw Error("ListString parameter is required.");
  const std::size_t n = o.listString.size();
  std::vector<double> flags = o.initialValue;
  // Tested before the resize, which would otherwise turn "no flags" into every row off. A short
  // list is filled with off and a long one cut: one flag of 1 for three rows gives 1, 0, 0.
  if (flags.empty()) flags.assign(n, 1.0);
  flags.resize(n, 0.0);
  // A single row never gets the Select band, whatever the mode asked for.
  const bool multiple = n > 1 && hg::lowerAscii(o.selectionMode) != "single";
  return showListDialog(buildWindow(o, flags, multiple, rc));
}

std::array<double, 2> sizeOf(const Value& image) {
  return {static_cast<double>(image.dims()[0]), static_cast<double>(image.dims()[1])};
}

// Puts the row pictures on the root and runs the dialog. The size of the rows comes from the
// picture given last (`rc`), else from the on picture.
ListdlgResult open(const LayerListOptions& o, std::optional<std::array<double, 2>> rc) {
  ensureDialogFunctions();
  // The icon file's lamps are loaded only when a picture is missing, and a picture that was given
  // is kept.
  LampImages images{o.encendida, o.apagada};
  if (images.on.isEmpty() || images.off.isEmpty()) {
    const LampImages loaded = loadLampImages();
    if (images.on.isEmpty()) images.on = loaded.on;
    if (images.off.isEmpty()) images.off = loaded.off;
  }
  // Without a size from the pairs, the off picture counts only when it alone was given; in the
  // other cases the on picture does. This follows the loading, so the chosen picture is filled in.
  if (!rc) rc = sizeOf(!o.encendida.isEmpty() || o.apagada.isEmpty() ? images.on : images.off);
  // Stored before the rows are built, as neither setRowState nor the row callbacks receive the
  // pictures as arguments.
  hg::setappdata(hg::kRoot, "lamparitaON", images.on);
  hg::setappdata(hg::kRoot, "lamparitaOFF", images.off);
  return run(o, *rc);
}

}  // namespace

ListdlgResult listdlgMorvela2(const LayerListOptions& options) {
  return open(options, std::nullopt);
}

// Differs from the typed form in the row size: here the order of the picture pairs decides it.
ListdlgResult listdlgMorvela2FromArgs(const std::vector<Value>& pairs) {
  if (pairs.empty()) throw Error("Not enough input arguments.");
  std::optional<std::array<double, 2>> rc;
  LayerListOptions o;
  bool multiple = true;
  readPairs(pairs, "Unknown parameter name passed to listdlgMORVELA2.  Name was ",
            [&](const std::string& name, const Value& v) {
              if (name == "liststring") {
                o.listString = textRows(v);
              } else if (name == "initialvalue") {
                o.initialValue = numbersOf(v);
              } else if (name == "selectionmode") {
                // Another word leaves the mode as it was.
                const std::string word = hg::lowerAscii(v.str());
                if (word == "single") multiple = false;
                if (word == "multiple") multiple = true;
              } else if (name == "name") {
                o.name = v.str();
              } else if (name == "promptstring") {
                o.promptString = textRows(v);
              } else if (name == "listsize") {
                o.listSize = std::array<double, 2>{v.number(0), v.number(1)};
              } else if (name == "okstring") {
                o.okString = v.str();
              } else if (name == "ttokstring") {
                o.ttOkString = v.str();
              } else if (name == "cancelstring") {
                o.cancelString = v.str();
              } else if (name == "ttcancelstring") {
                o.ttCancelString = v.str();
              } else if (name == "fontname") {
                o.fontName = v.str();
              } else if (name == "encendida" || name == "apagada") {
                (name == "encendida" ? o.encendida : o.apagada) = v;
                // The later picture wins: a first one of 20 x 20 and a second of 16 x 24 give
                // lamps 16 wide and rows 24 high.
                rc = sizeOf(v);
              } else if (name == "uh" || name == "fus" || name == "ffs") {
                (name == "uh" ? o.uh : name == "fus" ? o.fus : o.ffs) = v.scalarValue();
              } else {
                return false;
              }
              return true;
            });
  o.selectionMode = multiple ? "multiple" : "single";
  return open(o, rc);
}

}  // namespace calvian::dialogs
