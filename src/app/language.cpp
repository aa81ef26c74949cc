/*
 * Loads the interface texts of a language and asks the user which language to take. The question
 * is itself built from the loaded texts, so a set of texts must be in TEXTOS before
 * languageQuestion or askLanguage is called. Both only read the texts; loading those of the
 * returned code is left to the caller.
 */
#include "app/language.h"

#include "dialogs/questdlg_morvela.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/value/error.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"
#include "state/program_state.h"

namespace calvian {
namespace {

std::vector<std::string> textList(const char* key) {
  const val::Value& v = textoValue(key);
  if (v.isCell()) return v.cellTexts();
  if (v.isChar()) return v.textLines();
  return {};
}

std::string joinFirst(const std::vector<std::string>& texts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < texts.size(); ++i) {
    if (i) out += " / ";
    out += texts[i];
  }
  return out;
}

}  // namespace

void loadTextos(const std::string& code) {
  const auto file = val::shareDir() / (code + ".mat");
  const val::MatVariables vars = val::loadMat(file, {"TEXTOS"});
  const val::Value* textos = val::findVariable(vars, "TEXTOS");
  if (!textos || !textos->isStruct()) throw Error(file.string() + " holds no language texts");
  // Assigned only after the file has been read and checked, so a throw above leaves the old texts
  // in place.
  programState().TEXTOS = *textos;
  hg::standardDialogs().useLanguage(code);
}

LanguageQuestion languageQuestion() {
  LanguageQuestion q;
  q.names = textList("IdiomasDisponibles");
  q.codes = textList("IdiomasShortFormat");
  // The number of names bounds the joined texts: with two names, a third request in the list is
  // left out.
  const std::size_t count = q.names.size();
  q.question = joinFirst(textList("IdiomasSeleccione"), count);
  q.title = joinFirst(textList("IdiomasOpciones"), count);
  q.buttons.assign(q.names.begin(),
                   q.names.begin() + static_cast<long>(std::min<std::size_t>(count, 4)));
  // Names and codes are paired by index. Without a code beginning with "EN" the default button
  // stays empty.
  for (std::size_t i = 0; i < q.codes.size() && i < count; ++i)
    if (q.codes[i].rfind("EN", 0) == 0) {
      q.defaultButton = q.names[i];
      break;
    }
  return q;
}

std::string askLanguage() {
  const LanguageQuestion q = languageQuestion();
  if (q.names.empty() || q.codes.empty()) return "EN";
  if (q.names.size() < 2) return q.codes.front();
  std::string answer;
  while (answer.empty())
    answer = dialogs::questdlgMorvela("LanguageQuestion"_msg, q.question, q.title, q.buttons,
                                      q.defaultButton);
  for (std::size_t i = 0; i < q.names.size() && i < q.codes.size(); ++i)
    if (q.names[i] == answer) return q.codes[i];
  return "EN";
}

}  // namespace calvian
