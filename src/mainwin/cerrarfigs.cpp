#include "mainwin/cerrarfigs.h"

#include "app/program_state.h"
#include "mainwin/informacion.h"
#include "platform/graphics/object_api.h"

namespace calvian {
namespace {

template <typename F>
void guarded(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

bool shown(hg::Handle window) {
  return window != hg::kRoot && hg::ishandle(window) && hg::get(window, "Visible").isText("on");
}

}  // namespace

void cerrarfigs() {
  ProgramState& s = programState();
  guarded([&] {
    if (!shown(s.acot_fig)) return;
    s.OpEnDibujo.clear();
    hg::set(s.fig, {{"WindowButtonMotionFcn", "coords"},
                    {"WindowButtonUpFcn", ""},
                    {"WindowButtonDownFcn", ""},
                    {"Pointer", s.valoresPorDefecto.field("pointer")}});
    informacion(texto("LEYENDAtareaCulminada"));
  });
  for (hg::Handle ProgramState::*slot :
       {&ProgramState::acot_fig, &ProgramState::cniv_fig, &ProgramState::perf_fig,
        &ProgramState::vol_fig, &ProgramState::mdt_fig, &ProgramState::redond_fig,
        &ProgramState::figuraMDT})
    guarded([&] {
      const hg::Handle window = s.*slot;
      if (window != hg::kRoot && hg::ishandle(window))
        hg::set(window, "Visible", val::Value("off"));
    });
}

}  // namespace calvian
