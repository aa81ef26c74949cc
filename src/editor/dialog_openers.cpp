/*
 * Keeps one table of dialog openers for the whole program, in which registering a name again
 * replaces its opener.
 */
#include "editor/dialog_openers.h"

#include <map>

namespace calvian::editor {
namespace {

std::map<std::string, DialogOpener, std::less<>>& openers() {
  static std::map<std::string, DialogOpener, std::less<>> table;
  return table;
}

}  // namespace

void registerDialogOpener(std::string name, DialogOpener opener) {
  openers()[std::move(name)] = std::move(opener);
}

void clearDialogOpeners() {
  openers().clear();
}

std::optional<hg::Handle> openDialog(std::string_view name, const hg::PropList& pairs) {
  const auto it = openers().find(name);
  if (it == openers().end() || !it->second) return std::nullopt;
  // Called through a copy, so an opener that registers or clears openers while running does not
  // destroy itself.
  const DialogOpener opener = it->second;
  return opener(pairs);
}

}  // namespace calvian::editor
