/*
 * Connects function names used in callback texts to the C++ dialogs by registering small adapters.
 * Each adapter ignores the call context, and those of the message and question boxes pass their
 * arguments on unchanged for the dialog to interpret. Code that needs the names calls
 * ensureDialogFunctions, which runs the registration on its first call.
 */
#include "dialogs/dialog_functions.h"

#include "dialogs/listdlg_morvela2.h"
#include "dialogs/message_dialogs.h"
#include "dialogs/msgbox_morvela.h"
#include "dialogs/questdlg_morvela.h"
#include "platform/graphics/function_registry.h"
#include "platform/value/error.h"

namespace calvian::dialogs {

using val::Value;

void registerDialogFunctions() {
  auto msgbox = [](const std::vector<Value>& args, const hg::CallContext&) {
    msgboxFromArgs(args);
  };
  // Both names share one adapter, so a text behaves the same whichever it uses.
  hg::registerFunction("msgbox", msgbox);
  hg::registerFunction("msgboxMorvela", msgbox);
  auto questdlg = [](const std::vector<Value>& args, const hg::CallContext&) {
    questdlgFromArgs(args);
  };
  hg::registerFunction("questdlg", questdlg);
  hg::registerFunction("questdlgMorvela", questdlg);
  hg::registerFunction("errordlgMorvela", [](const std::vector<Value>& args,
                                             const hg::CallContext&) { errordlgFromArgs(args); });
  hg::registerFunction("warndlgMorvela", [](const std::vector<Value>& args,
                                            const hg::CallContext&) { warndlgFromArgs(args); });
  hg::registerFunction("infodlgMorvela", [](const std::vector<Value>& args,
                                            const hg::CallContext&) { infodlgFromArgs(args); });
  hg::registerFunction("prendoApago2", [](const std::vector<Value>& args, const hg::CallContext&) {
    // The count is checked before args[0] and args[1] are read; the casts then drop any fraction.
    if (args.size() != 2) throw Error("prendoApago2 takes a source and a row");
    prendoApago2(static_cast<int>(args[0].scalarValue()), static_cast<int>(args[1].scalarValue()));
  });
  hg::registerFunction("showHide",
                       [](const std::vector<Value>&, const hg::CallContext&) { showHide(); });
}

void ensureDialogFunctions() {
  // A local static is initialised once, even with concurrent callers; if registration throws, it
  // stays uninitialised and the next call tries again.
  static const bool done = (registerDialogFunctions(), true);
  (void)done;
}

}  // namespace calvian::dialogs
