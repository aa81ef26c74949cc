/*
 * Hands console lines and paint faults to two separate replaceable sinks, each held in a static
 * that its setter swaps and its writer reads.
 */
#include "platform/graphics/console.h"

#include <iostream>

namespace calvian::hg {

namespace {

// Built on first use, so a sink can be installed even during static initialisation.
ConsoleSink& sink() {
  static ConsoleSink s;
  return s;
}

PaintFaultSink& paintSink() {
  static PaintFaultSink s;
  return s;
}

}  // namespace

PaintFaultSink setPaintFaultSink(PaintFaultSink s) {
  PaintFaultSink previous = std::move(paintSink());
  paintSink() = std::move(s);
  return previous;
}

void paintFault(std::string_view what) {
  if (paintSink()) paintSink()(what);
}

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
