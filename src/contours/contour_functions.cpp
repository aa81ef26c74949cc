#include "contours/contour_functions.h"

#include "contours/launchers.h"
#include "contours/menucnivel_export.h"
#include "state/k72.h"

namespace calvian::contours {

void registerContourFunctions() {
  menucnivel();
  // Both show the contour window; only the hint differs.
  for (const LauncherRow& row :
       {LauncherRow{"menucnivel", "LEYENDACNIVEL", &ProgramState::cniv_fig, "pushbutton10"},
        LauncherRow{"menugotas", "LEYENDAGOTAS", &ProgramState::cniv_fig, "pushbutton10"}})
    registerAction(row.action, [row] { launch(row); });
}

}  // namespace calvian::contours
