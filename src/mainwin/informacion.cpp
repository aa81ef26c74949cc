#include "mainwin/informacion.h"

#include "app/program_state.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"

namespace calvian {

void informacion(const std::string& texto) {
  const hg::Handle info = programState().infoHandle;
  if (info == hg::kRoot || !hg::ishandle(info)) return;
  hg::set(info, hg::prop::String, val::Value(texto));
}

bool invokebrowser(const std::string& htmlPage) {
  return hg::standardDialogs().openInBrowser(htmlPage);
}

}  // namespace calvian
