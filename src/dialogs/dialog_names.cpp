/*
 * Exposes the dialog table as a span and tags windows with their row's name, leaving windows
 * without one untouched.
 */
#include "dialogs/dialog_names.h"

#include "platform/graphics/app_data.h"
#include "platform/value/value.h"

namespace calvian::dialogs {

std::span<const NamedDialogDef> everyNamedDialog() {
  return kNamedDialogs;
}

void nameDialog(hg::Handle window, DialogName name) {
  if (name.named()) hg::setappdata(window, "DialogName", val::Value(std::string(name.id())));
}

}  // namespace calvian::dialogs
