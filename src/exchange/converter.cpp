/*
 * Passes a DXF file to an external converter program and waits for its end. converterProgram
 * resolves the configured name and converterArguments shapes the stored parameter text, which
 * together with the file paths make up the Conversion that runConverter starts and polls. A failed
 * run comes back as an Error, a stopped one as a return value, and an unusable setting as the
 * dialog lines of converterProblem.
 */
#include "exchange/converter.h"

#include <chrono>
#include <thread>

#include "mainwin/look_file_in_dos_path.h"
#include "platform/graphics/console.h"
#include "platform/graphics/external_program.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::exchange {

namespace fs = std::filesystem;

bool needsConverter(bool dwg, std::string_view acadVersion) {
  // A "14" anywhere in the text counts: "-acad14" spares a DXF the converter, "-acad13" does not.
  return dwg || acadVersion.find("14") == std::string_view::npos;
}

std::vector<std::string> converterArguments(std::string_view acadVersion, bool dwg) {
  std::string text(acadVersion);
  if (!dwg) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The upper-casing above must come first, or a lower-case "dwg" would be missed here.
    for (std::size_t at = text.find("DWG"); at != std::string::npos; at = text.find("DWG", at))
      text.replace(at, 3, "DXF");
  }
  std::vector<std::string> args;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      // Runs of blanks add no empty arguments. The clear below gives the moved-from word a known
      // state again.
      if (!word.empty()) args.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  // The last word has no blank after it to end it.
  if (!word.empty()) args.push_back(std::move(word));
  return args;
}

std::optional<fs::path> converterProgram() {
  const val::Value* name = shellState().valoresPorDefecto.findField("DXF2DWG");
  if (!name || !name->isChar() || name->isEmpty()) return std::nullopt;
  const std::string program = name->str();
  const FoundProgram found = lookFileInDOSpath(program);
  if (!found.found) return std::nullopt;
  const fs::path typed(program);
  if (typed.is_absolute()) return typed;
  // Only the file name of the setting is joined to the folder found, so folders typed in a
  // relative name are dropped.
  fs::path at = fs::path(found.foundAt) / typed.filename();
  std::error_code ec;
  if (!at.is_absolute()) at = fs::absolute(at, ec);
  return at;
}

ConversionEnd runConverter(const Conversion& c) {
  std::vector<std::string> args = {c.input.string(), c.output.string()};
  args.insert(args.end(), c.parameters.begin(), c.parameters.end());
  // This joined line is for the console only; the program gets the list itself, so a path with
  // blanks stays one argument.
  std::string line = c.program.string();
  for (const std::string& a : args) line += " " + a;
  hg::consoleLine(line);

  std::unique_ptr<hg::ExternalProgram> converter =
      hg::startProgram({c.program, args, c.workingDir});
  while (!converter->finished()) {
    if (c.cancelled && c.cancelled()) {
      converter->stop();
      return ConversionEnd::Stopped;
    }
    hg::pause(0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The loop also ends when the converter was stopped by something other than the cancel question;
  // its exit status is then not looked at.
  if (converter->stopped()) return ConversionEnd::Stopped;
  const hg::ExitStatus status = converter->exitStatus();
  if (status.failed()) {
    std::string said = converter->errorOutput();
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    // Only the last line of the error output is quoted: "reading\nbad header\n" gives "bad
    // header". The trailing line breaks must go first, or that last line would be empty.
    if (const std::size_t nl = said.rfind('\n'); nl != std::string::npos) said.erase(0, nl + 1);
    throw Error(c.program.filename().string() + " (" + status.describe() + ")" +
                (said.empty() ? "" : ": " + said));
  }
  std::error_code ec;
  if (!fs::is_regular_file(c.output, ec) || fs::file_size(c.output, ec) == 0)
    throw Error(c.program.filename().string() + " wrote no file");
  return ConversionEnd::Done;
}

std::vector<std::string> converterProblem() {
  const val::Value* name = shellState().valoresPorDefecto.findField("DXF2DWG");
  // The same test as in converterProgram, so past this line a nullopt from it means that the
  // configured name was not found.
  if (!name || !name->isChar() || name->isEmpty()) return {texto("ERRORDXF2DWGNoEspecificado")};
  if (converterProgram()) return {};
  return {name->str() + texto("ERRORDXF2DWGNoExiste")};
}

}  // namespace calvian::exchange
