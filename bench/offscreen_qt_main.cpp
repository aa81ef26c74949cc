// The main of the benchmarks that paint or measure text: a Qt GUI application on the offscreen
// platform (unless another is asked for), then the benchmarks named on the command line.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/numeric/large_pages.h"

int main(int argc, char** argv) {
  // The allocator as the program sets it up for itself.
  calvian::num::restartWithLargePages();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
