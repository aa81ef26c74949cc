/*
 * Collects the scene settings and writes the drawing as a DXF file, straight to the target or by
 * way of the external converter. exportDXFDWG finds the converter if one is needed, takes the
 * scene from currentScene, writes under a wait bar and reports only after the bar is gone. With a
 * converter, the DXF goes to a private folder and is converted there, and only a finished result
 * is installed over the target. Exceptions from writing, converting and installing are caught
 * there and end in an error dialog and a false result.
 */
#include "exchange/export_dxf_dwg.h"

#include <filesystem>

#include "dialogs/message_dialogs.h"
#include "exchange/converter.h"
#include "exchange/dxf_file.h"
#include "exchange/private_folder.h"
#include "exchange/text_encoding.h"
#include "exchange/valid_chars.h"
#include "mainwin/informacion.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/waits.h"
#include "state/main_window_state.h"
#include "state/shape_as_cancelled.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::exchange {
namespace {

namespace fs = std::filesystem;
using val::Value;

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

double preferenceNumber(const char* name, double fallback) {
  const Value* v = shellState().valoresPorDefecto.findField(name);
  // A missing, non-numeric or empty preference gives the fallback; of an array the first element
  // counts.
  return v && v->isNumeric() && v->numel() >= 1 ? v->number(0) : fallback;
}

std::string preferenceText(const char* name, const std::string& fallback) {
  const Value* v = shellState().valoresPorDefecto.findField(name);
  return v && v->isChar() ? v->str() : fallback;
}

// A DXF symbol name: restricted for old releases, never empty, in the code page.
std::string symbolName(const std::string& name, const std::string& acadVersion) {
  // The restriction works on the name before it is encoded, and the "_" stands in when no
  // character is left.
  std::string valid = validChars(name, acadVersion);
  if (valid.empty()) valid = "_";
  return toDxfCodePage(valid);
}

bool mainWindowOpen() {
  const hg::Handle fig = mainWindowState().fig;
  return fig != hg::kRoot && hg::ishandle(fig);
}

void showError(dialogs::MessageId id, const std::vector<std::string>& lines) {
  dialogs::errorAndWait(id, lines);
}

}  // namespace

DxfScene currentScene(int dimensiones, const std::string& acadVersion) {
  DxfScene scene;
  scene.ax = mainWindowState().ax;
  scene.dimensiones = dimensiones;
  const Value layers = hg::getappdata(mainWindowState().fig, "layers");
  // An entry that is not text becomes "_" rather than being left out, so each entry of the list
  // gives one name.
  if (layers.isCell())
    for (const Value& name : layers.cells())
      scene.layers.push_back(symbolName(name.isChar() ? name.str() : "", acadVersion));
  // Made distinct last, because restricting and encoding can make two different layer names equal.
  scene.layers = distinctNames(std::move(scene.layers));
  scene.dimensionLayer = symbolName(texto("MENUDIBUJARACOTACIONES"), acadVersion);
  scene.defaultLineWidth = preferenceNumber("LineWidth", 1);
  scene.hatchPattern = symbolName(preferenceText("ACADHatchStyle", "ANSI31"), "");
  scene.hatchAngle = preferenceNumber("hatchAngulo", 30);
  scene.escala = mainWindowState().escala;
  scene.defaultFontSize = preferenceNumber("FontSize", 7);
  return scene;
}

bool exportDXFDWG(const std::string& dxffile, const std::string& formato, int dimensiones,
                  const std::optional<std::string>& acadVersion) {
  // Only absent parameters fall back to the preference; an empty text that was passed in is used
  // as it is.
  const std::string params =
      acadVersion ? *acadVersion : preferenceText("DXF2DWGparameters", std::string());
  const bool dwg = upper(formato) == "DWG";
  // Stays empty when no converter is needed, and so also decides below between writing to the
  // target and going through the private folder.
  std::optional<fs::path> program;
  if (needsConverter(dwg, params)) {
    program = converterProgram();
    if (!program) {
      showError("ConverterProblem"_msg, converterProblem());
      return false;
    }
  }
  const DxfScene scene = currentScene(dimensiones, params);
  // The plan is written as the open dialogs' Cancel leaves it (a shape as its line, no dialog's
  // mark), and shown as the dialogs show it again before anything waits.
  const auto write = [&](const fs::path& to, const DxfProgress& progress) {
    const PlanAsCancelLeavesIt asCancelled;
    writeDxfFile(to, scene, progress);
  };

  std::vector<std::string> failure;
  bool stopped = false;
  {
    // The bar belongs to this block, so it is closed before any message or error dialog below is
    // shown.
    std::unique_ptr<hg::WaitBar> bar =
        hg::standardDialogs().openWaitBar(0, texto("LEYENDAPORFAVORESPERE"));
    const DxfProgress progress = [&](double fraction) { bar->update(fraction); };
    // Tells the handler below which step failed. It is true only around the converter run, so a
    // failure to write the DXF or to install the result is reported as a file that could not be
    // written.
    bool converting = false;
    try {
      if (!program) {
        write(dxffile, progress);
      } else {
        // The converter writes into a private folder: the target changes only when it succeeds.
        const PrivateFolder folder;
        const fs::path input = folder / "drawing.dxf";
        const fs::path output = folder / (dwg ? "converted.dwg" : "converted.dxf");
        write(input, progress);
        converting = true;
        // Cancelling is offered only from here on: the converter polls the bar through the
        // callback below, while the writing before it has no such check.
        bar->offerCancel(texto("Cancelar"));
        const Conversion conversion{*program,      input,
                                    output,        converterArguments(params, dwg),
                                    folder.path(), [&] { return bar->cancelled(); }};
        stopped = runConverter(conversion) == ConversionEnd::Stopped;
        converting = false;
        // Has to happen while the private folder is in scope, since the output lies in it. A
        // stopped run skips it and leaves the target untouched.
        if (!stopped) installFile(output, dxffile);
      }
    } catch (const std::exception& e) {
      // The texts are only kept here; the dialog waits until the bar has been closed.
      failure = {
          (converting ? texto("ERRORConversorFallo") : texto("ERRORalEscribirArchivo")) + dxffile,
          e.what()};
    }
  }
  // Once the program has exited nothing more is shown.
  if (!mainWindowOpen()) return false;
  if (stopped) {
    informacion(replacedAll(texto("LEYENDAEXPORTACIONCANCELADA"), "DXF", dwg ? "DWG" : "DXF"));
    return false;
  }
  if (!failure.empty()) {
    showError("ConverterFailed"_msg, failure);
    return false;
  }
  informacion(replacedAll(texto("LEYENDAEXPORTACIONEXITOSA"), "DXF", dwg ? "DWG" : "DXF"));
  return true;
}

}  // namespace calvian::exchange
