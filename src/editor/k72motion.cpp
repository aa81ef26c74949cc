/*
 * Looks up the current mode name in a table of callbacks filled by registration and runs the
 * match, if any, after the coordinate read-out.
 */
#include "editor/k72motion.h"

#include <map>

#include "mainwin/coords.h"
#include "state/shell_state.h"

namespace calvian::editor {
namespace {

std::map<std::string, std::function<void()>, std::less<>>& previews() {
  static std::map<std::string, std::function<void()>, std::less<>> table;
  return table;
}

}  // namespace

void k72motion() {
  coords();
  const auto it = previews().find(shellState().OpEnDibujo);
  if (it == previews().end()) return;
  // The copy keeps the callable alive even if the preview itself registers or clears entries.
  const auto preview = it->second;
  preview();
}

void registerPreview(const std::vector<std::string>& names, std::function<void()> preview) {
  for (const std::string& name : names) previews()[name] = preview;
}

void clearPreviews() {
  previews().clear();
}

}  // namespace calvian::editor
