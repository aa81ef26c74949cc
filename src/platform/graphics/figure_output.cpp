/*
 * Holds one process-wide picture writer in a function-local static, which installFigureWriter
 * replaces and printFigure calls, throwing an Error when the writer held there is empty.
 */
#include "platform/graphics/figure_output.h"

#include <utility>

#include "platform/value/error.h"

namespace calvian::hg {
namespace {

FigureWriter& installed() {
  static FigureWriter writer;
  return writer;
}

}  // namespace

void installFigureWriter(FigureWriter writer) {
  installed() = std::move(writer);
}

void printFigure(Handle figure, const std::filesystem::path& file, std::string_view format) {
  if (!installed()) throw Error("No picture can be written: the program has no renderer");
  installed()(figure, file, format);
}

}  // namespace calvian::hg
