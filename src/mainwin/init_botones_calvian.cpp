/*
 * Creates the main window's toolbars from the button tables and pictures of an ImagenesFile.
 * toolbarRows checks each table and turns it into definitions, makeButton creates one button from
 * a definition, and buildColumn stacks them downwards. The handles are kept by toolbar in
 * mainWindowState(), and the undo and redo buttons also in undoState(). Positions are pixels
 * derived from the figure height at the time of the call, so the figure must already exist.
 * Toolbar 2 must come before toolbar 3, whose corner buttons take their place and picture from its
 * buttons.
 */
#include "mainwin/init_botones_calvian.h"

#include "mainwin/corner_picture.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/value/error.h"
#include "platform/value/text_number.h"
#include "state/main_window_state.h"
#include "state/undo_state.h"

namespace calvian {
namespace {

using val::Value;

// Height comes first, in the order in which the size field stores the two numbers.
struct ButtonSize {
  double h = 0, w = 0;
};

ButtonSize buttonSize(const Value& imagenes) {
  const Value* size = imagenes.isStruct() ? imagenes.findField("size") : nullptr;
  if (!size || !size->isNumeric() || size->numel() < 2)
    throw Error("botones.mat: IMAGENES has no button size");
  return {size->number(0), size->number(1)};
}

// Expects a struct, which buttonSize has already checked by the time this is called. The reference
// points into imagenes and is valid only as long as that is.
const Value& picture(const Value& imagenes, const std::string& name) {
  const Value* v = imagenes.findField(name);
  if (!v) throw Error("botones.mat: IMAGENES has no picture '" + name + "'");
  return *v;
}

double figureHeight() {
  return hg::pixelPosition(mainWindowState().fig).h;
}

// The help text becomes the button's Tag, and that Tag is what buttonTagged and the corner buttons
// search by.
hg::Handle makeButton(const ToolbarButtonDef& def, const Value& cdata, double x, double y, double w,
                      double h, bool visible) {
  hg::PropList props = {
      {"Style", "pushbutton"}, {"Units", "pixels"}, {"Position", Value::row({x, y, w, h})},
      {"String", ""},          {"CData", cdata},    {"Callback", def.accion},
      {"Tag", def.help}};
  if (!visible) props.emplace_back("Visible", "off");
  return hg::create(hg::Type::Uicontrol, mainWindowState().fig, props);
}

// A column of buttons whose first button's lower-left corner is (x, y), each further one a
// button height lower.
hg::Handles buildColumn(const std::vector<ToolbarButtonDef>& rows, const Value& imagenes, double x,
                        double y, const ButtonSize& size, bool visible,
                        const std::string& userData) {
  hg::Handles buttons;
  for (std::size_t i = 0; i < rows.size(); ++i)
    buttons.push_back(makeButton(rows[i], picture(imagenes, rows[i].nombreBoton), x,
                                 y - static_cast<double>(i) * size.h, size.w, size.h, visible));
  for (hg::Handle b : buttons) hg::set(b, hg::prop::UserData, Value(userData));
  return buttons;
}

// Gives 0 when no button has the tag, so a table without an undo or redo entry stores 0 for it.
hg::Handle buttonTagged(const hg::Handles& buttons, const std::string& tag) {
  for (hg::Handle b : buttons)
    if (hg::tagOf(b) == tag) return b;
  return 0;
}

}  // namespace

// Table 3 has a fourth column, the tag of the toolbar 2 button each corner button belongs to; in
// the other tables BotonAsociado stays empty. A wrong column count or a field that is not text
// throws an error naming the table.
std::vector<ToolbarButtonDef> toolbarRows(const Value& botonera, int k) {
  const std::size_t columns = k == 3 ? 4 : 3;
  const std::string name = "botonera" + std::to_string(k);
  if (!botonera.isCell() || botonera.cols() != columns)
    throw Error(name + " must be a cell array of " + std::to_string(columns) + " columns");
  std::vector<ToolbarButtonDef> rows;
  for (std::size_t r = 0; r < botonera.rows(); ++r) {
    auto field = [&](std::size_t c) {
      const Value& v = botonera.cellAt(r, c);
      if (!v.isChar()) throw Error(name + ": every field must be a text");
      return v.str();
    };
    ToolbarButtonDef def{field(0), field(1), field(2), {}};
    if (k == 3) def.BotonAsociado = field(3);
    rows.push_back(std::move(def));
  }
  return rows;
}

void initBotonesCalvian(const ImagenesFile& file) {
  const Value& imagenes = file.IMAGENES;
  const ButtonSize size = buttonSize(imagenes);
  const double h = size.h, w = size.w;

  // Toolbar 1, the main row along the top edge.
  {
    const auto rows = toolbarRows(file.botonera[0], 1);
    // Pixel positions count from the bottom. With a figure 600 high and h = 25 this is 573, so the
    // buttons end at 598, two pixels below the top edge.
    const double posy = figureHeight() - h - 2;
    mainWindowState().sax_botonera1.clear();
    for (std::size_t i = 0; i < rows.size(); ++i)
      mainWindowState().sax_botonera1.push_back(
          makeButton(rows[i], picture(imagenes, rows[i].nombreBoton), static_cast<double>(i) * w,
                     posy, w, h, true));
    for (hg::Handle b : mainWindowState().sax_botonera1)
      hg::set(b, hg::prop::UserData, Value("dummy"));
    undoState().BTNUndo = buttonTagged(mainWindowState().sax_botonera1, "INFOnadaParaDeshacer");
    undoState().BTNRedo = buttonTagged(mainWindowState().sax_botonera1, "INFOnadaParaRehacer");
  }
  // Toolbar 2, the tool column down the left edge.
  mainWindowState().sax_botonera2 = buildColumn(toolbarRows(file.botonera[1], 2), imagenes, 4,
                                                figureHeight() - 3 * h - 2, size, true, "dummy");
  // The floating palettes, hidden: lines beside toolbar 2, points and selection further down.
  const double algo = val::roundHalfAway(h / 6);
  // With h = w = 25, algo is 25 / 6 rounded to 4, and the palettes start at x = 4 + 25 + 4 = 33,
  // just right of toolbar 2, which ends at 29.
  mainWindowState().sax_botonera4 =
      buildColumn(toolbarRows(file.botonera[3], 4), imagenes, 4 + h + algo,
                  figureHeight() - 3 * h - 2, size, false, "BTNBotoneraFlotanteDibujarLineas");
  mainWindowState().sax_botonera5 =
      buildColumn(toolbarRows(file.botonera[4], 5), imagenes, 4 + w + algo,
                  figureHeight() - 8 * h - 2, size, false, "dummy");
  mainWindowState().sax_botonera6 =
      buildColumn(toolbarRows(file.botonera[5], 6), imagenes, 4 + w + algo,
                  figureHeight() - 9 * h - 2, size, false, "BTNBotoneraFlotanteSeleccionar");

  // Toolbar 3: small corner buttons over the toolbar-2 buttons they belong to.
  const auto corners = toolbarRows(file.botonera[2], 3);
  // A quarter of the button height: 25 / 4 = 6.25 gives corner buttons of 6 by 6 pixels.
  const double a = val::roundHalfAway(h / 4);
  // Aligns the right edges: with w = 25 and a = 6 the corner button spans 23 to 29, and its host
  // ends at 4 + 25 = 29.
  const double posx = 4 + w - a;
  const double posy = figureHeight() - 3 * h + 2;
  mainWindowState().sax_botonera3.clear();
  for (const ToolbarButtonDef& row : corners) {
    for (std::size_t k = 0; k < mainWindowState().sax_botonera2.size(); ++k) {
      const hg::Handle host = mainWindowState().sax_botonera2[k];
      // A row whose tag matches no toolbar 2 button creates nothing and raises no error.
      if (hg::tagOf(host) != row.BotonAsociado) continue;
      // Replaces the "dummy" set by buildColumn, so the host button carries the tag of its corner
      // button.
      hg::set(host, hg::prop::UserData, Value(row.help));
      // Derived from the picture the host shows now, so the host must already have its CData.
      const Value pic = cornerPicture(hg::get(host, hg::prop::CData), static_cast<int>(h),
                                      static_cast<int>(w), static_cast<int>(a));
      mainWindowState().sax_botonera3.push_back(
          makeButton(row, pic, posx, posy - static_cast<double>(k) * w - 2, a, a, true));
    }
  }
}

void initBotonesCalvian() {
  initBotonesCalvian(cargo_imagenes());
}

}  // namespace calvian
