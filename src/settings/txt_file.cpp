/*
 * Builds the text of TXT.TXT from the interface texts and the preferences, and writes it to the
 * user folder. writeTxtFile joins these two steps on the shared program state; completeProxyFields
 * brings the proxy preferences of that same state into a complete form and writes no file.
 */
#include "settings/txt_file.h"

#include <fstream>

#include "platform/value/error.h"
#include "platform/value/paths.h"
#include "state/program_state.h"

namespace calvian {
namespace {

// A missing or non-text field gives an empty text, so its line is still written, empty, and the
// later lines keep their places.
std::string textField(const val::Value& record, const char* name) {
  const val::Value* v = record.isStruct() ? record.findField(name) : nullptr;
  return v && v->isChar() ? v->str() : std::string();
}

}  // namespace

std::string txtFileContents(const val::Value& textos, const val::Value& preferences,
                            const std::string& lineEnd) {
  std::string out = textField(textos, "INFOCalculoRemoto") + lineEnd +
                    textField(textos, "INFOProcesando") + lineEnd;
  const val::Value* proxy = preferences.isStruct() ? preferences.findField("PROXY") : nullptr;
  if (proxy && proxy->isNumeric() && proxy->isTrue())
    out += textField(preferences, "PROXYAddress") + lineEnd + textField(preferences, "PROXYPort") +
           lineEnd;
  return out;
}

std::filesystem::path txtFilePath() {
  return val::userDir() / "TXT.TXT";
}

void completeProxyFields() {
  val::Value& prefs = programState().valoresPorDefecto;
  if (!prefs.isStruct()) prefs = val::Value::structure();
  if (!prefs.findField("PROXYAddress")) prefs.setField("PROXYAddress", val::Value(""));
  if (!prefs.findField("PROXYPort")) prefs.setField("PROXYPort", val::Value(""));
  if (!prefs.findField("PROXY") || textField(prefs, "PROXYAddress").empty())
    prefs.setField("PROXY", val::Value(0.0));
}

bool writeTxtText(const std::string& contents) {
  std::ofstream out(txtFilePath(), std::ios::binary | std::ios::trunc);
  out << contents;
  // Closing before the test flushes the buffer, so a write that fails only then is reported too; a
  // failed opening also ends as false.
  out.close();
  return static_cast<bool>(out);
}

void writeTxtFile(const std::string& lineEnd) {
  const ProgramState& s = programState();
  if (!writeTxtText(txtFileContents(s.TEXTOS, s.valoresPorDefecto, lineEnd)))
    throw Error("cannot write " + txtFilePath().string());
}

}  // namespace calvian
