/*
 * Keeps the rows of a layer list in step, scrolls them and closes the dialog with a result. Each
 * row is a lamp and a text control; the lamps are listed in the root's application data, and a
 * lamp's UserData leads to its text. Clicks and the select buttons go through setRowState(), so
 * both controls agree, and doOK() reads the selection from the texts. Scrolling works from the
 * positions stored in UserData, not from where the controls stand.
 */
#include "dialogs/layer_list_rows.h"

#include <cmath>

#include "dialogs/list_dialog_result.h"
#include "dialogs/listdlg_morvela2.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/value/error.h"
#include "platform/value/text_number.h"

namespace calvian::dialogs {

using hg::Handle;
using val::Value;

namespace layer_list {

namespace {

void forgetRows() {
  for (const char* name : {"lampara", "lamparitaOFF", "lamparitaON"})
    if (hg::isappdata(hg::kRoot, name)) hg::rmappdata(hg::kRoot, name);
}

// The result is written to the root before the window is deleted, so it outlives the window. The
// value is 1 for OK and 0 for Cancel.
void end(const hg::CallContext& ctx, int value, const std::vector<int>& selection) {
  writeListDialogAppData(value, selection);
  forgetRows();
  hg::deleteObject(ctx.figure);
}

hg::Handles lamps() {
  return hg::handlesOf(hg::getappdata(hg::kRoot, "lampara"));
}

}  // namespace

void setRowState(Handle lamp, Handle text, bool on) {
  hg::set(lamp, {{"CData", hg::getappdata(hg::kRoot, on ? "lamparitaON" : "lamparitaOFF")},
                 {"Value", on ? 1.0 : 0.0}});
  // An on row has the text value 2, not 1; readers test for non-zero.
  hg::set(text, {{"Value", on ? 2.0 : 0.0},
                 {"BackgroundColor", on ? Value::row({0.9, 0.9, 0.9}) : Value::row({1, 1, 1})}});
}

// Row numbers count from 1: with the first and third rows on, the selection is {1, 3}. With none
// on, the value is still 1.
void doOK(const hg::CallContext& ctx, const hg::Handles& texts) {
  std::vector<int> selection;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (hg::get(texts[i], "Value").scalarValue() != 0) selection.push_back(static_cast<int>(i + 1));
  end(ctx, 1, selection);
}

void doCancel(const hg::CallContext& ctx) {
  end(ctx, 0, {});
}

void doSelectAll(const hg::Handles& texts) {
  const hg::Handles ls = lamps();
  // Stops at the shorter list, so neither index runs past its end.
  for (std::size_t i = 0; i < texts.size() && i < ls.size(); ++i)
    setRowState(ls[i], texts[i], true);
}

void doSelectNone(const hg::Handles& texts) {
  const hg::Handles ls = lamps();
  for (std::size_t i = 0; i < texts.size() && i < ls.size(); ++i)
    setRowState(ls[i], texts[i], false);
}

}  // namespace layer_list

void prendoApago2(int fuente, int row) {
  const hg::Handles ls = layer_list::lamps();
  if (row < 1 || static_cast<std::size_t>(row) > ls.size())
    throw Error("prendoApago2: there is no row " + std::to_string(row));
  const Handle lamp = ls[static_cast<std::size_t>(row - 1)];
  const Handle text = hg::get(lamp, "UserData").field("listbox").scalarValue();
  // The clicked control's Value is taken as the row's new state and applied to both controls;
  // fuente 2 means the lamp, other values the text.
  const Handle clicked = fuente == 2 ? lamp : text;
  layer_list::setRowState(lamp, text, hg::get(clicked, "Value").scalarValue() != 0);
}

void showHide() {
  const Handle fig = hg::currentFigure();
  if (fig == hg::kRoot) return;
  const hg::Handles areas = hg::findall(fig, hg::Query().tag("listaDeCapas"));
  const hg::Handles sliders =
      hg::findall(fig, hg::Query().type(hg::Type::Uicontrol).where("Style", Value("slider")));
  const hg::Handles ls = layer_list::lamps();
  if (areas.empty() || sliders.empty() || ls.empty()) return;
  const Value area = hg::get(areas.front(), "Position");
  const double y = area.number(1), h = area.number(3);
  const double c = hg::get(ls.front(), "Position").number(3);
  const double n = static_cast<double>(ls.size());
  // The slider at 1 gives no shift, and at 0 the full one.
  const double v = 1 - hg::get(sliders.front(), "Value").scalarValue();
  const double k = val::roundHalfAway(h / c);
  // The shift is a whole number of rows. With an area 100 high and rows of 20, k is 5; 12 rows and
  // v = 0.5 give 3.5, rounded to 4, so rows move up by 80.
  const double incremento = val::roundHalfAway(v * (n - k));
  for (Handle lamp : ls) {
    const Value link = hg::get(lamp, "UserData");
    const Value p = link.field("position");
    const Handle text = link.field("listbox").scalarValue();
    const double bottom = p.number(1) + incremento * c, top = p.number(1) + (incremento + 1) * c;
    // Half a row of overhang is tolerated at either edge before a row is hidden.
    if (top > y + h + c / 2 || bottom < y - c / 2) {
      hg::set(lamp, "Visible", "off");
      hg::set(text, "Visible", "off");
      continue;
    }
    for (Handle control : {lamp, text}) {
      // Starting from the stored position keeps shifts from adding up over repeated calls, and
      // lets hidden rows go without updating.
      const Value q = hg::get(control, "UserData").field("position");
      hg::set(control, {{"Visible", "on"},
                        {"Position", Value::row({q.number(0), q.number(1) + incremento * c,
                                                 q.number(2), q.number(3)})}});
    }
  }
}

}  // namespace calvian::dialogs
