// mkdata: turns one text source of the data folder into the program's .mat data file. The
// build runs it once per output file; see data/README.md for the source formats.

#include <QGuiApplication>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mkdata/buttons_file.h"
#include "mkdata/icon_render.h"
#include "mkdata/language_texts.h"
#include "mkdata/menu_definitions.h"
#include "mkdata/north_shapes.h"
#include "mkdata/tip_list.h"
#include "platform/value/mat_file.h"

namespace {

namespace fs = std::filesystem;
using calvian::val::MatVariables;

constexpr const char* kUsage =
    "usage: mkdata texts SOURCE OUTPUT.mat\n"
    "       mkdata menu SOURCE OUTPUT.mat\n"
    "       mkdata tips SOURCE OUTPUT.mat\n"
    "       mkdata nortes SOURCE OUTPUT.mat\n"
    "       mkdata buttons ICON_LIST TOOLBARS OUTPUT.mat\n";

// The variables that the command makes from its sources, or nullopt for an unknown command.
std::optional<MatVariables> variablesFor(std::string_view command,
                                         const std::vector<fs::path>& sources, int& argc,
                                         char** argv) {
  if (sources.size() == 1) {
    if (command == "texts") return calvian::mkdata::languageFile(sources[0]);
    if (command == "menu") return calvian::mkdata::menuFile(sources[0]);
    if (command == "tips") return calvian::mkdata::tipsFile(sources[0]);
    if (command == "nortes") return calvian::mkdata::northShapesFile(sources[0]);
  }
  if (sources.size() == 2 && command == "buttons") {
    // The SVG renderer needs a GUI application object; no window is ever shown, so no display
    // is needed either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return calvian::mkdata::buttonsFile(sources[0], sources[1], calvian::mkdata::renderIcon);
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string_view command = argv[1];
  const std::vector<fs::path> sources(argv + 2, argv + argc - 1);
  const fs::path output = argv[argc - 1];
  try {
    const std::optional<MatVariables> variables = variablesFor(command, sources, argc, argv);
    if (!variables) {
      std::cerr << kUsage;
      return 2;
    }
    if (output.has_parent_path()) fs::create_directories(output.parent_path());
    // Compressed: the pictures of botones.mat are large arrays of doubles.
    calvian::val::saveMat(output, *variables, calvian::val::MatCompression::Zlib);
  } catch (const std::exception& e) {
    std::cerr << "mkdata: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
