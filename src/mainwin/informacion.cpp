/*
 * Writes messages into the main window's status line through the handle kept in mainWindowState(),
 * and passes help pages to the platform's dialog service, which opens the browser.
 */
#include "mainwin/informacion.h"

#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "state/main_window_state.h"

namespace calvian {

void informacion(const std::string& texto) {
  const hg::Handle info = mainWindowState().infoHandle;
  if (info == hg::kRoot || !hg::ishandle(info)) return;
  hg::set(info, hg::prop::String, val::Value(texto));
}

bool invokebrowser(const std::string& htmlPage, std::function<void()> refused) {
  return hg::standardDialogs().openInBrowser(htmlPage, std::move(refused));
}

}  // namespace calvian
