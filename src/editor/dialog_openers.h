#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/handle.h"
#include "platform/graphics/object_api.h"

// The property dialogs a right press opens for the selection, reached by name
// ("proppuntos_export", "proplineas_export", ...). The dialogs register their openers as they are
// built; an opener returns the dialog's window (0 when it opened none).
//   registerDialogOpener("proppuntos_export", [](const hg::PropList& pairs) { ... });
namespace calvian::editor {

using DialogOpener = std::function<hg::Handle(const hg::PropList&)>;

void registerDialogOpener(std::string name, DialogOpener opener);
void clearDialogOpeners();

// Opens the named dialog with its name/value pairs; nullopt when no opener is registered.
std::optional<hg::Handle> openDialog(std::string_view name, const hg::PropList& pairs);

}  // namespace calvian::editor
