#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialogs/dialog_names.h"
#include "dialogs/list_dialog_result.h"
#include "platform/value/value.h"

// The program's modal list dialog: a list of texts to pick one item or several from, with OK and
// Cancel buttons (and Select all in multiple mode). It waits (the event loop running) and returns
// the item numbers chosen and whether the user confirmed:
//   const auto r = dialogs::listdlg({.dialog = "current_layer"_dialog,
//                                    .listString = layers,
//                                    .selectionMode = "single",
//                                    .initialValue = {layer},
//                                    .okString = texto("MENUAPROBAR"),
//                                    .cancelString = texto("MENUCANCELAR")});
//   if (r.ok()) useLayer(r.selection.front());
// OK or a double click confirm; Cancel and the close box give no selection and 0.
namespace calvian::dialogs {

struct ListdlgOptions {
  DialogName dialog{};                       // which of the program's list dialogs it is
  std::vector<std::string> listString{};     // the items (required)
  std::string selectionMode = "multiple";    // "single" or "multiple", any case; else unchanged
  std::array<double, 2> listSize{160, 300};  // width and height of the list, pixels
  std::vector<double> initialValue{1};       // items selected at the start (empty: item 1)
  std::string name{};                        // window title
  std::vector<std::string> promptString{};   // lines above the list
  std::string okString = "Ok";
  std::string ttOkString{};
  std::string cancelString = "Cancel";
  std::string ttCancelString{};
  double uh = 18;          // button height
  double fus = 8;          // space between a frame and the controls inside it
  double ffs = 8;          // space between the window edge and a frame
  std::string fontName{};  // font of the items; empty: the default control font
};

// Shows the dialog and waits. An empty list throws "ListString parameter is required." before
// any window exists.
ListdlgResult listdlg(const ListdlgOptions& options);

// The runtime's calling form: name/value pairs with names in any case (ListString,
// SelectionMode, ListSize, InitialValue, Name, PromptString, OKString, TTOKString, CancelString,
// TTCancelString, uh, fus, ffs, FontName). Throws for no pair, an odd count ("Arguments to
// LISTDLG must come param/value in pairs."), an unknown name ("Unknown parameter name passed to
// LISTDLG.  Name was <name>") and a missing list.
ListdlgResult listdlgFromArgs(const std::vector<val::Value>& pairs);

}  // namespace calvian::dialogs
