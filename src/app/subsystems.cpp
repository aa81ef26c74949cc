#include "app/dam_job_steps.h"
#include "app/drawing_actions.h"
#include "app/edit_actions.h"
#include "app/job_hooks.h"
#include "app/point_labels.h"
#include "app/recent_files.h"
#include "app/selection_actions.h"
#include "app/shell_actions.h"
#include "app/tool_windows.h"
#include "app/view_actions.h"
#include "contours/contour_functions.h"
#include "contours/menucnivel_export.h"
#include "editor/dialog_openers.h"
#include "editor/editor_handlers.h"
#include "editor/estilos_norte.h"
#include "exchange/exchange_actions.h"
#include "mainwin/crear_menues.h"
#include "mainwin/informacion.h"
#include "mainwin/tool_window_state.h"
#include "properties/editarpuntos_export.h"
#include "properties/menuacotaciones_export.h"
#include "properties/properties_functions.h"
#include "properties/property_dialog.h"
#include "properties/proplineas_export.h"
#include "properties/propnorte_export.h"
#include "properties/proppuntos_export.h"
#include "properties/proprectangle_export.h"
#include "properties/proptextos_export.h"
#include "remote/remote_status.h"
#include "settings/uisetpointprops_export.h"
#include "state/editor_state.h"
#include "state/program_state.h"
#include "state/viewer_state.h"
#include "viewer3d/viewer_functions.h"

namespace calvian {

// Each subsystem that adds actions, tool windows or job steps to the shell registers them here,
// one call per subsystem, as it is built: the terrain model, contours, profiles and volumes,
// property dialogs and the 3-D view their tool windows (registerToolWindow), profiles, drop paths
// and dams their job steps (registerJobDiscardStep, registerNewJobStep, registerReopenStep).
void installSubsystems() {
  // The calculation client reports its waits and failures in the status line.
  remote::setRemoteStatusSink([](const std::string& text) { informacion(text); });
  // Point and DXF import, DXF/DWG export and the converter choice.
  exchange::registerExchangeActions();
  // The option windows: their program functions and the dimensioning window among the hidden
  // tool windows.
  properties::registerPropertiesFunctions();
  registerToolWindow(
      {6,
       "POSmenuacotaciones",
       "VENTANAACOTACIONES",
       &ProgramState::acot_fig,
       [](const hg::PropList& pairs) { return properties::menuacotaciones().open(pairs); },
       {{"tag", "menuacotaciones"}}});
  // The contour window: its actions and its place among the hidden tool windows.
  contours::registerContourFunctions();
  registerToolWindow({1,
                      "POSmenucnivel",
                      "CNivelNombreFigura",
                      &ProgramState::cniv_fig,
                      [](const hg::PropList& pairs) { return contours::menucnivel().open(pairs); },
                      {}});
  // The dialogs a right press of the pick mode opens for the selected object, and the
  // point-style window behind the polyline dialog's marker button.
  // A patch has no line style to edit: it opens no dialog.
  const auto notForPatches = [](auto& dialog) {
    return [&dialog](const hg::PropList& pairs) {
      for (const auto& [name, value] : pairs)
        if (name == "pointhandle" && value.numel() == 1 &&
            hg::typeOf(static_cast<hg::Handle>(value.number(0))) == hg::Type::Patch)
          return hg::kRoot;
      return dialog.open(pairs);
    };
  };
  editor::registerDialogOpener("proplineas_export", notForPatches(properties::proplineas()));
  editor::registerDialogOpener("proppuntos_export", notForPatches(properties::proppuntos()));
  editor::registerDialogOpener("proptextos_export", [](const hg::PropList& pairs) {
    return properties::proptextos().open(pairs);
  });
  editor::registerDialogOpener("proprectangle_export", [](const hg::PropList& pairs) {
    return properties::proprectangle().open(pairs);
  });
  editor::registerDialogOpener("editarpuntos_export", [](const hg::PropList& pairs) {
    return properties::editarpuntos().open(pairs);
  });
  editor::registerDialogOpener("propnorte_export", [](const hg::PropList& pairs) {
    return properties::propnorte().open(pairs);
  });
  properties::setPointStyleEntry(settings::uisetpointpropsForLine);
  // The north-arrow dialog's Style button takes the figures the north-arrow mode draws.
  properties::setNorthArrowStyles([](int estilo) {
    const editor::NorthArrowStyle style = editor::estilosNorte(estilo);
    properties::NorthArrowFigure f;
    f.estilo = style.estilo;
    for (Eigen::Index i = 0; i < style.shape.rows(); ++i) {
      f.x.push_back(style.shape(i, 0));
      f.y.push_back(style.shape(i, 1));
    }
    return f;
  });
  // The 3-D view: its program functions and its window among the hidden tool windows.
  viewer3d::registerViewerFunctions();
  // A saved 3-D view goes to the head of the recent-file list.
  viewerState().documentSaved = [](const std::string& path) {
    setRecentFiles(moveToFront(recentFiles(), path, recentFileCount()));
    crearMenues();
  };
  registerToolWindow({4,
                      "POSfiguraMDT",
                      "MDTfiguraMDT",
                      &ProgramState::figuraMDT,
                      viewer3d::createViewerWindow,
                      {{"PaperPositionMode", "auto"}, {"NumberTitle", "off"}},
                      viewer3d::viewerWindowFinished});
  // Every tool window's controls back to their state without data for a new or reopened job,
  // and enabled for the data points a reopened job brings.
  registerNewJobStep(inicializoBotones);
  registerReopenStep([](const val::Value&) {
    inicializoBotones();
    if (!drawingState().seleccionados.empty()) haySeleccionados();
  });
  // The mouse in the drawing: the press, motion and release handlers, the view modes and actions.
  editor::registerEditorHandlers();
  registerViewActions();
  registerViewToggles();
  // The drawing tools, their palettes and the print actions.
  registerDrawingActions();
  // The dams: none in a new job, the live dam patches of a reopened one.
  registerDamJobSteps();
  // Selecting, moving, deleting, cutting, copying and pasting, and the point labels.
  registerSelectionActions();
  registerEditActions();
  registerPointLabels();
  // The selection's program-wide variables name objects of the drawing being discarded.
  registerJobDiscardStep([] {
    ProgramState& s = programState();
    s.PoligonalPuntosDatoMDT = 0;
    s.verDatosPuntos.clear();
    s.Agujeros.clear();
    s.numAgujero = 0;
    s.matrixA = val::Value();
    s.regionIntegrationBorder = val::Value();
    editorState().objetos.reset();
  });
}

}  // namespace calvian
