#include "app/calculation_launchers.h"
#include "app/dam_job_steps.h"
#include "app/drawing_actions.h"
#include "app/edit_actions.h"
#include "app/job_hooks.h"
#include "app/point_labels.h"
#include "app/recent_files.h"
#include "app/regression_actions.h"
#include "app/selection_actions.h"
#include "app/shell_actions.h"
#include "app/tool_windows.h"
#include "app/view_actions.h"
#include "contours/clabel_morvela.h"
#include "contours/contour_functions.h"
#include "contours/contour_window_state.h"
#include "contours/drop_paths.h"
#include "contours/menucnivel_export.h"
#include "contours/path_animation.h"
#include "editor/dialog_openers.h"
#include "editor/editor_handlers.h"
#include "editor/estilos_norte.h"
#include "exchange/exchange_actions.h"
#include "mainwin/crear_menues.h"
#include "mainwin/informacion.h"
#include "mainwin/memory_guard.h"
#include "mainwin/tool_window_state.h"
#include "platform/graphics/console.h"
#include "profiles/menuperfiles_export.h"
#include "profiles/volume_window.h"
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
#include "state/contour_state.h"
#include "state/editor_state.h"
#include "state/program_state.h"
#include "state/texts.h"
#include "state/viewer_state.h"
#include "state/volumes_state.h"
#include "terrain/mdt_functions.h"
#include "terrain/mdt_hooks.h"
#include "terrain/mdt_window.h"
#include "terrain/method_switch.h"
#include "terrain/xplore.h"
#include "viewer3d/viewer_functions.h"

namespace calvian {

// Each subsystem that adds actions, tool windows or job steps to the shell registers them here,
// one call per subsystem, as it is built: the terrain model, contours, profiles and volumes,
// property dialogs and the 3-D view their tool windows (registerToolWindow), profiles, drop paths
// and dams their job steps (registerJobDiscardStep, registerNewJobStep, registerReopenStep).
void installSubsystems() {
  // The calculation client reports its waits and failures in the status line.
  remote::setRemoteStatusSink([](const std::string& text) { informacion(text); });
  // A window that cannot be drawn says so in the status line, not only on the console.
  hg::setPaintFaultSink(
      [](std::string_view what) { informacion(texto("ERRORDibujoVentana") + std::string(what)); });
  // An action that runs out of memory leaves the job as it was and says so.
  installMemoryGuard();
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
                      {},
                      {},
                      contours::resetContourWindowRecords});
  // The profile window: its actions, its place among the hidden tool windows and its share of
  // the job steps (the rows of a reopened job are found by their tags).
  profiles::registerProfileFunctions();
  registerToolWindow(
      {2,
       "POSmenuperfiles",
       "PERFILESNombreFigura",
       &ProgramState::perf_fig,
       [](const hg::PropList& pairs) { return profiles::menuperfiles().open(pairs); },
       {},
       {},
       profiles::resetProfileWindowRecords});
  // The volume window: its actions and its place among the hidden tool windows.
  profiles::registerVolumeFunctions();
  registerToolWindow({3,
                      "POSmenuvol",
                      "VolNombreFigura",
                      &ProgramState::vol_fig,
                      [](const hg::PropList& pairs) { return profiles::menuvol2().open(pairs); },
                      {},
                      {},
                      [] { volumesState().HDesmontes.clear(); }});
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
  // The terrain-model window: its program functions, its place among the hidden tool windows,
  // the method and lamp it shares with the other calculation windows, and its launcher (the
  // calculation windows' data refresh, then the 3-D window when it holds a model).
  terrain::registerMdtFunctions();
  registerToolWindow({5,
                      "POSmenuMDT",
                      "MDTVentana",
                      &ProgramState::mdt_fig,
                      [](const hg::PropList& pairs) { return terrain::menumdt().open(pairs); },
                      {}});
  terrain::MdtHooks& mdt = terrain::mdtHooks();
  mdt.actualizarMetodo = terrain::actualizarMetodo;
  mdt.habilitoMDT = terrain::habilitoMDT;
  mdt.prendoApago = terrain::prendoApago;
  mdt.clabelMorvela = [](const num::ContourMatrix& cs, const hg::Handles& lines) {
    std::vector<double> columns;
    columns.reserve(2 * cs.columns());
    for (std::size_t k = 0; k < cs.columns(); ++k) {
      columns.push_back(cs.first[k]);
      columns.push_back(cs.second[k]);
    }
    contours::clabelMorvela(val::Value::matrix(2, cs.columns(), std::move(columns)), lines);
  };
  mdt.comet3Morvela = [](const std::vector<double>& x, const std::vector<double>& y,
                         const std::vector<double>& z) { contours::comet3Morvela(x, y, z); };
  // The 3-D view: its program functions and its window among the hidden tool windows.
  // The cursor explorer ("xplore"), the drop and bubble paths and the regression lines.
  terrain::registerExplorer();
  registerJobDiscardStep([] { contourState().Gotas.clear(); });
  registerReopenStep([](const val::Value&) { contours::relinkDropPaths(); });
  registerRegressionActions();
  viewer3d::registerViewerFunctions();
  // A new job leaves no model in the 3-D window, which it hides.
  registerNewJobStep(viewer3d::viewerNewJob);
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
  registerNewJobStep(resetToolWindows);
  registerReopenStep([](const val::Value&) {
    resetToolWindows();
    if (!drawingState().seleccionados.empty()) haySeleccionados();
  });
  registerNewJobStep(profiles::profilesNewJob);
  registerJobDiscardStep(profiles::profilesNewJob);
  registerReopenStep([](const val::Value&) { profiles::profilesReopened(); });
  // The mouse in the drawing: the press, motion and release handlers, the view modes and actions.
  editor::registerEditorHandlers();
  registerViewActions();
  registerViewToggles();
  // The drawing tools, their palettes and the print actions.
  registerDrawingActions();
  // The dams: none in a new job, the live dam patches of a reopened one; their footprints and
  // volumes through the volume calculation.
  registerDamJobSteps();
  registerDamVolumeFunctions();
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
    s.results = ContourResults{};
    editorState().objetos.reset();
  });
  // The actions that show the calculation windows registered above.
  registerCalculationLaunchers();
}

}  // namespace calvian
