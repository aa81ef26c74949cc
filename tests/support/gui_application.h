#pragma once

#include <QGuiApplication>

namespace calvian::test {

// The Qt application that pictures and fonts need, made once for the whole test program,
// offscreen unless a platform is named.
inline void makeGuiApplication() {
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "calvian_tests";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

}  // namespace calvian::test
