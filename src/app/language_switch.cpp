/*
 * Changes the interface language of the running program and opens the proxy dialog, both as
 * registered actions. A language change asks for a code, loads its texts, and only then stores the
 * code, retitles the job, rebuilds menus and labels and writes the settings file. The later steps
 * read the texts just loaded, so they cannot move ahead of loadTextos.
 */
#include "app/language_switch.h"

#include "app/job_name.h"
#include "app/language.h"
#include "dialogs/message_dialogs.h"
#include "dialogs/questdlg_morvela.h"
#include "mainwin/crear_menues.h"
#include "mainwin/traducir_textos.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "platform/value/paths.h"
#include "settings/proxy_export.h"
#include "settings/txt_file.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

bool beginsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The language the user picks, as its code; the question comes back until one is chosen.
std::string askForLanguage() {
  LanguageQuestion q = languageQuestion();
  // The second test lets the loops below index codes with a position in names.
  if (q.names.size() < 2 || q.codes.size() < q.names.size())
    throw Error("the language texts offer fewer than two languages");
  const Value& idioma = programState().valoresPorDefecto.field("Idioma");
  const std::string current = idioma.isChar() ? idioma.str() : std::string();
  q.defaultButton.clear();
  // An empty stored code would be the beginning of every code, so it is excluded and no button
  // becomes the default.
  for (std::size_t i = 0; i < q.names.size(); ++i)
    if (!current.empty() && beginsWith(q.codes[i], current)) {
      q.defaultButton = q.names[i];
      break;
    }
  std::string answer;
  while (answer.empty())
    answer = dialogs::questdlgMorvela("LanguageQuestion"_msg, q.question, q.title, q.buttons,
                                      q.defaultButton);
  for (std::size_t i = 0; i < q.names.size(); ++i)
    if (beginsWith(q.names[i], answer)) return q.codes[i];
  throw Error("no language is called " + answer);
}

}  // namespace

void setearIdioma() {
  ProgramState& s = programState();
  const std::string code = askForLanguage();
  try {
    loadTextos(code);
  } catch (const std::exception&) {
    const std::string file = (val::shareDir() / (code + ".mat")).string();
    // The load failed before replacing TEXTOS, so this message still appears in the language in
    // use.
    hg::uiwait(dialogs::errordlgMorvela("ERRORNoSePudoLeer"_msg, texto("ERRORNoSePudoLeer") + file,
                                        texto("ERROR"), "modal"));
    return;
  }
  s.valoresPorDefecto.setField("Idioma", Value(code));
  retitleUntitledJob();
  // The limits are read before the menus and labels are rebuilt and set again afterwards, so the
  // rebuild cannot shift the visible area.
  const bool hasAxes = s.ax != hg::kRoot && hg::ishandle(s.ax);
  const Value xlim = hasAxes ? hg::get(s.ax, "XLim") : Value();
  const Value ylim = hasAxes ? hg::get(s.ax, "YLim") : Value();
  crearMenues();
  traducirTextos();
  if (hasAxes) hg::set(s.ax, {{"XLim", xlim}, {"YLim", ylim}});
  completeProxyFields();
  writeTxtFile();
}

void setearProxy() {
  const Value* place = programState().valoresPorDefecto.findField("POSProxy");
  hg::PropList pairs;
  // Without a stored place the position is left out of the list.
  if (place) pairs.emplace_back("position", *place);
  pairs.emplace_back("units", Value("normalized"));
  hg::uiwait(settings::proxy_export(pairs));
}

void registerLanguageActions() {
  settings::registerProxyDialog();
  registerAction("setearIdioma", setearIdioma);
  registerAction("setearProxy", setearProxy);
}

}  // namespace calvian
