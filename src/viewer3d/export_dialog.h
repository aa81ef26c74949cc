#pragma once

#include <string>
#include <vector>

#include "platform/graphics/handle.h"

// The export dialog: writes a window into a picture file. It shows the file name, Browse, the
// list of picture types and Save and Cancel, and returns once the window was written, the
// dialog cancelled or closed. The type and name of the last successful export are proposed by
// the next dialog of the run; the folder chosen with Browse becomes the jobs folder.
namespace calvian::viewer3d {

struct ExportType {
  std::string name;    // shown in the type list
  std::string ext;     // with its leading "."
  std::string option;  // the picture format
};

// The picture types that can be written, in the order of the list.
std::vector<ExportType> exportTypes();

void ExportDialog(hg::Handle hfig);

// The same dialog as the window file command FileExport shows it: it proposes the process's
// folder, keeps the place of a new window and the sizes of its controls, has no tooltips, and
// Browse opens in the process's folder and leaves the jobs folder alone. It shares the remembered
// type and name with ExportDialog.
void localExportDialog(hg::Handle hfig);

// The type list on the console, one type a line, as running exportTypes by name shows it.
void showExportTypes();

}  // namespace calvian::viewer3d
