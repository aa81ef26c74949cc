#include "platform/graphics/console.h"

#include <iostream>

namespace calvian::hg {

namespace {

ConsoleSink& sink() {
  static ConsoleSink s;
  return s;
}

}  // namespace

void consoleLine(std::string_view line) {
  if (sink()) {
    sink()(line);
  } else {
    std::cout << line << '\n' << std::flush;
  }
}

ConsoleSink setConsoleSink(ConsoleSink s) {
  ConsoleSink previous = std::move(sink());
  sink() = std::move(s);
  return previous;
}

}  // namespace calvian::hg
