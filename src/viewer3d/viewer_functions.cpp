#include "viewer3d/viewer_functions.h"

#include <string>

#include "mainwin/informacion.h"
#include "platform/graphics/function_registry.h"
#include "platform/value/error.h"
#include "state/program_state.h"
#include "state/texts.h"
#include "state/viewer_state.h"
#include "viewer3d/mycameratoolbar.h"
#include "viewer3d/mymenubar.h"

namespace calvian::viewer3d {
namespace {

using val::Value;

std::string textArg(const std::vector<Value>& args, std::size_t i) {
  return i < args.size() && args[i].isChar() ? args[i].str() : std::string();
}

void openHelpIndex() {
  const Value& prefs = programState().valoresPorDefecto;
  const Value* home = prefs.isStruct() ? prefs.findField("HelpHOME") : nullptr;
  invokebrowser((home && home->isChar() ? home->str() : std::string()) + "/" +
                texto("RutaALaAyuda") + "/index.htm");
}

}  // namespace

void registerViewerFunctions() {
  hg::registerFunction("mymenubar", [](const std::vector<Value>& args, const hg::CallContext&) {
    mymenubar(args.empty() ? "start" : textArg(args, 0));
  });
  hg::registerFunction("crearMenuDEM", [](const std::vector<Value>& args, const hg::CallContext&) {
    if (args.empty() || !args[0].isNumeric()) throw Error("crearMenuDEM: a window is needed");
    crearMenuDEM(args[0].number(0));
  });
  hg::registerFunction("mycameratoolbar", [](const std::vector<Value>& args,
                                             const hg::CallContext&) { mycameratoolbar(args); });
  hg::registerFunction("setearTitulo", [](const std::vector<Value>& args, const hg::CallContext&) {
    setearTitulo(textArg(args, 0));
  });
  hg::registerFunction("mycameratoolbarHelp",
                       [](const std::vector<Value>&, const hg::CallContext&) { openHelpIndex(); });
}

hg::Handle createViewerWindow(const hg::PropList& pairs) {
  mymenubar("start");
  const hg::Handle window = viewerState().DEMfig;
  hg::set(window, pairs);
  return window;
}

void viewerWindowFinished(hg::Handle window) {
  adoptWindowHandlers(window);
}

}  // namespace calvian::viewer3d
