// The main of the benchmarks that paint or measure text: a Qt GUI application on the offscreen
// platform (unless another is asked for), then the benchmarks named on the command line. These
// benchmarks link the program's allocator and its settings (calvian_program_allocator), so what
// they time runs as it runs in the program.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
