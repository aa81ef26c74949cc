#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/dialog_names.h"
#include "dialogs/list_dialog_result.h"
#include "platform/value/value.h"

// The layer list: a modal dialog with one row per name, each row a lamp button and a text button
// that switch together between on and off. It waits (the event loop running) and, after OK,
// returns the numbers of the rows that are on, rows scrolled out of view included:
//   const auto r = dialogs::listdlgMorvela2({.listString = layerNames,
//                                            .initialValue = visibleFlags});
//   if (r.ok()) showOnly(r.selection);
// Rows that do not fit are scrolled with a slider; in multiple mode Select all and Select none
// switch every row at once. Cancel and the close box give no selection and 0.
namespace calvian::dialogs {

struct LayerListOptions {
  DialogName dialog{};                     // which of the program's layer lists it is
  std::vector<std::string> listString{};   // one row per name (required)
  std::vector<double> initialValue{};      // 1 = on, 0 = off, one per row; empty: every row on
  std::string selectionMode = "multiple";  // "single" drops the Select band; any case
  std::string name{};                      // window title
  std::vector<std::string> promptString{};
  std::optional<std::array<double, 2>> listSize{};  // pixels; default [160, half the screen]
  std::optional<std::string> okString{};            // default `TEXTOS.MENUAPROBAR`
  std::optional<std::string> ttOkString{};          // default `TEXTOS.TTAprobar`
  std::optional<std::string> cancelString{};        // default `TEXTOS.MENUCANCELAR`
  std::optional<std::string> ttCancelString{};      // default `TEXTOS.TTCancelar`
  std::string fontName{};  // font of the names; empty: the default control font
  // Row pictures (height x width x 3); empty: the lamps of the icon file. The picture's rows
  // give the width of the lamp column and its columns the height of a row.
  val::Value encendida{};
  val::Value apagada{};
  double uh = 18, fus = 8, ffs = 8;
};

// Shows the dialog and waits. An empty list throws "ListString parameter is required."; missing
// lamp pictures throw Error; both before any window exists.
ListdlgResult listdlgMorvela2(const LayerListOptions& options);

// The runtime's calling form: name/value pairs, names in any case (liststring, initialvalue,
// selectionmode, name, promptstring, listsize, okstring, ttokstring, cancelstring,
// ttcancelstring, fontname, encendida, apagada, uh, fus, ffs). An unknown name throws "Unknown
// parameter name passed to listdlgMORVELA2.  Name was <name>".
ListdlgResult listdlgMorvela2FromArgs(const std::vector<val::Value>& pairs);

// A row was clicked: `fuente` 1 for its text button, 2 for its lamp; `row` from 1. The row takes
// the state of the control clicked. Reached through the rows' callback texts.
void prendoApago2(int fuente, int row);

// The slider moved: shows the rows that fit at the slider's place. The slider's callback text.
void showHide();

}  // namespace calvian::dialogs
