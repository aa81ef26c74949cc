#pragma once

#include "platform/graphics/object_api.h"

// The help-location dialog: where the help pages are, in a folder on disk (chosen with a file
// chooser until the chosen folder is a help folder, or the chooser is cancelled) or on the
// program's web site. It writes HelpHOME of the preferences and keeps its place in
// POSsethelpdir. The call returns when the dialog has closed; Cancelar gives HelpHOME back the
// value it had at the opening.
//   settings::sethelppath_export({{"position", pos}});
namespace calvian::settings {

void sethelppath_export(const hg::PropList& pairs);

// Makes the dialog's program function known to callback texts.
void registerHelpLocationDialog();

}  // namespace calvian::settings
