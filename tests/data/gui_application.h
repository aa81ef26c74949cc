#pragma once

#include <QGuiApplication>

namespace calvian::mkdata::test {

// The SVG renderer needs one GUI application object for the whole test run; offscreen when no
// platform is chosen, so no display is needed.
inline void ensureGuiApplication() {
  static int argc = 1;
  static char name[] = "data_test";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

}  // namespace calvian::mkdata::test
