/*
 * Opens, saves, exports and copies the viewer's documents. Saving first puts hidden copies of the
 * main drawing's results into the viewer axes and the model into their UserData, so that the
 * written figure carries them, and then leaves the file dialog and the writing to myfilemenufcn.
 * Opening only picks the file, notes its path in the shared shell state and hands over to k72.
 */
#include "viewer3d/viewer_documents.h"

#include <string>

#include "dialogs/message_dialogs.h"
#include "mainwin/informacion.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/typed_access.h"
#include "state/armed_mode.h"
#include "state/contour_state.h"
#include "state/k72.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/viewer_state.h"
#include "viewer3d/document_folder.h"
#include "viewer3d/export_dialog.h"
#include "viewer3d/mycameratoolbar.h"
#include "viewer3d/myfilemenufcn.h"

namespace calvian::viewer3d {
namespace {

using val::Value;

// No axes or deleted axes give an empty list, which callers treat as nothing to copy.
hg::Handles taggedIn(hg::Handle axes, const std::string& tag) {
  if (axes == hg::kRoot || !hg::ishandle(axes)) return {};
  return hg::findall(axes, hg::Query().tag(tag).depth(1));
}

// The old copies of a tag make way for hidden copies of the new objects.
void replaceCopies(hg::Handle ax3, const std::string& tag, const hg::Handles& sources) {
  // Deleting comes first, so sources must not be objects of ax3 itself. The copies keep their tag,
  // which lets the next save find and replace them instead of piling up more.
  hg::deleteObjects(taggedIn(ax3, tag));
  for (hg::Handle copy : hg::copyobj(sources, ax3)) hg::set(copy, "Visible", Value("off"));
}

// Drop paths of the drawing that still exist, each as a hidden 3-D line "Gotas".
void copyDrops(hg::Handle ax3) {
  hg::Handles sources;
  // Paths already in ax3 are left out, because the deletion below could remove them before their
  // data is read.
  for (hg::Handle h : contourState().Gotas)
    if (h != hg::kRoot && hg::ishandle(h) && hg::parentOf(h) != ax3) sources.push_back(h);
  // With nothing to copy, the "Gotas" lines of an earlier save stay.
  if (sources.empty()) return;
  hg::deleteObjects(taggedIn(ax3, "Gotas"));
  for (hg::Handle h : sources)
    hg::create(hg::Type::Line, ax3,
               {{"XData", hg::get(h, "XData")},
                {"YData", hg::get(h, "YData")},
                {"ZData", hg::get(h, "ZData")},
                {"Visible", "off"},
                {"Tag", "Gotas"}});
}

// Cut areas and contour lines of the drawing, found by tag. The volume window's list of the
// latest calculation's cut areas is the volume calculation's alone: the save leaves it as it is.
void copyResults(hg::Handle ax3) {
  const hg::Handle ax = mainWindowState().ax;
  if (const hg::Handles cuts = taggedIn(ax, "desmonte"); !cuts.empty())
    replaceCopies(ax3, "desmonte", cuts);
  // Each tag is replaced on its own; one with no lines in the drawing keeps its earlier copies in
  // ax3.
  for (const char* tag : {"Hcubico", "Hkrigeado", "H_TIN"})
    if (const hg::Handles lines = taggedIn(ax, tag); !lines.empty()) replaceCopies(ax3, tag, lines);
}

}  // namespace

void opendoc() {
  informacion(texto("LEYENDAELIJAARCHIVO"));
  hg::FileRequest request;
  request.title = texto("LEYENDAELIJAARCHIVO");
  request.folder = documentFolder();
  request.filters = {{"*.fig;*.FIG", ""}};
  const auto choice = hg::standardDialogs().openFile(request);
  // A cancelled choice returns before the armed mode is ended or the path and folder are changed.
  if (!choice || choice->names.empty() || choice->names[0].empty()) {
    informacion(texto("LEYENDALECTURACANCELADA"));
    return;
  }
  endArmedMode();
  // k72 is given only the command word, so the path has to be in the shell state before the call.
  shellState().OpEnDibujo = choice->path();
  rememberDocumentFolder(choice->folder);
  k72("reabrirFig");
}

// The copies and the model must be in the axes before the write. They stay there when the dialog
// is cancelled or the write fails.
void savedoc() {
  const CurrentHandles h = currenthandles();
  if (h.haxes == hg::kRoot) return;
  hg::set(h.haxes, "Tag", Value("DEMax"));
  copyDrops(h.haxes);
  copyResults(h.haxes);
  const hg::Handle fig = mainWindowState().fig;
  // Without a main window or its "MDT" data the value is empty, which also clears the model left
  // in UserData by an earlier save.
  const Value model = fig != hg::kRoot && hg::ishandle(fig) && hg::isappdata(fig, "MDT")
                          ? hg::getappdata(fig, "MDT")
                          : Value();
  hg::set(h.haxes, "UserData", model);
  if (!myfilemenufcn(h.hfig, "FileSaveAs")) return;
  // Reached only after a successful write, when FileName already holds the new path.
  if (const auto& saved = viewerState().documentSaved) saved(hg::get(h.hfig, "FileName").str());
}

// Works on figuraMDT of the tool windows, whereas savedoc and copyclipboard take the window from
// currenthandles.
void fileexport() {
  ExportDialog(toolWindows().figuraMDT);
}

void copyclipboard() {
  // The confirmation appears only when the copy reports success; otherwise nothing is shown here.
  if (!hg::standardDialogs().copyFigureToClipboard(currenthandles().hfig)) return;
  dialogs::infodlgMorvela("INFOFiguraExportada"_msg, texto("INFOFiguraExportada"), texto("INFO"));
}

}  // namespace calvian::viewer3d
