/*
 * Builds the text of TXT.TXT from the program's texts and preferences and writes it to the user
 * folder, replacing the previous contents. The text is built apart from the writing, from the two
 * records passed in.
 */
#include "app/txt_file.h"

#include <fstream>

#include "platform/value/error.h"
#include "platform/value/paths.h"
#include "state/program_state.h"

namespace calvian {
namespace {

std::string textField(const val::Value& record, const char* name) {
  // A missing field, a field that is not text or a record that is not a struct gives an empty
  // string, so its line stays in place, blank.
  const val::Value* v = record.isStruct() ? record.findField(name) : nullptr;
  return v && v->isChar() ? v->str() : std::string();
}

}  // namespace

std::string txtFileContents(const val::Value& textos, const val::Value& preferences) {
  std::string out = textField(textos, "INFOCalculoRemoto") + "\r\n" +
                    textField(textos, "INFOProcesando") + "\r\n";
  const val::Value* proxy = preferences.isStruct() ? preferences.findField("PROXY") : nullptr;
  if (proxy && proxy->isNumeric() && proxy->isTrue())
    out += textField(preferences, "PROXYAddress") + "\r\n" + textField(preferences, "PROXYPort") +
           "\r\n";
  return out;
}

std::filesystem::path txtFilePath() {
  return val::userDir() / "TXT.TXT";
}

void writeTxtFile() {
  const std::filesystem::path file = txtFilePath();
  // Binary mode keeps each "\r\n" as written; text mode on Windows would turn it into "\r\r\n".
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const ProgramState& s = programState();
  out << txtFileContents(s.TEXTOS, s.valoresPorDefecto);
  // Closing flushes the buffer, so the test below also catches a failure of the last write.
  out.close();
  if (!out) throw Error("cannot write " + file.string());
}

}  // namespace calvian
