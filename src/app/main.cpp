// The Calvian program: puts the Qt window system under the graphics model, installs the
// program's actions and functions, starts (opening the job or running the action named on the
// command line) and runs until the last window of the program has closed.
#include <QApplication>
#include <clocale>
#include <string>

#include "app/command_line.h"
#include "app/process_signals.h"
#include "app/shell_actions.h"
#include "mainwin/cargo_imagenes.h"
#include "platform/graphics/event_loop.h"
#include "platform/graphics/external_program.h"
#include "platform/graphics/figure_output.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/numeric/freed_memory.h"
#include "platform/qt/cdata_image.h"
#include "platform/qt/qt_backend.h"
#include "platform/render/figure_painter.h"
#include "state/program_state.h"

namespace {

bool anyWindowOpen() {
  using namespace calvian;
  return !hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)).empty();
}

// The logo of botones.mat as the icon of every window; without it the windows keep Qt's icon.
void setProgramIcon(calvian::qt::QtBackend& backend) {
  try {
    const calvian::ImagenesFile file = calvian::cargo_imagenes();
    const calvian::val::Value* logo = file.IMAGENES.findField("LogoMorvela");
    if (logo) backend.setWindowIcon(calvian::qt::imageFromCData(*logo));
  } catch (const std::exception&) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  calvian::num::limitAllocatorArenas();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Calvian");
  // Numbers are read and written with "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  calvian::ignoreFileSizeSignal();
  const auto backend = calvian::qt::installQtBackend(app);
  setProgramIcon(*backend);
  calvian::hg::installFigureWriter(calvian::render::exportFigure);
  calvian::installProgram();

  calvian::startWithArgument(argc > 1 ? argv[1] : "");
  const calvian::hg::Handle fig = calvian::programState().fig;
  if (fig == calvian::hg::kRoot || !calvian::hg::ishandle(fig)) return 1;
  if (anyWindowOpen())
    calvian::hg::eventLoop().waitUntil([] { return !anyWindowOpen(); }, "the program's windows");
  calvian::hg::stopAllPrograms();
  return 0;
}
