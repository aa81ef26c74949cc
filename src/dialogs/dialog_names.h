#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/graphics/handle.h"

// The dialogs the program builds by hand, being neither a dialog object (GuiDialog) nor a row of
// the table of messages: the list dialogs and the export dialogs of the 3-D view. Each is a row of
// one table, and the place that builds one names its row:
//   dialogs::listdlg({.dialog = "layer_to_rename"_dialog, .listString = names, ...});
// A name that is no row does not compile. The window carries the row's name (application data
// "DialogName"), so what is shown can be told by what it is.
namespace calvian::dialogs {

struct NamedDialogDef {
  std::string_view id;
  std::string_view what;  // what the user chooses or does there
};

// clang-format off
inline constexpr NamedDialogDef kNamedDialogs[] = {
    // List dialogs
    {"layer_to_rename", "Layers › Rename: the layer to rename"},
    {"current_layer", "Layers › Default layer: the layer new objects go to"},
    {"layers_to_show", "Layers › Show: the layers shown, each by its lamp"},
    {"layers_to_delete", "Layers › Delete: the layers deleted, each by its check box"},
    {"calculation_layer", "the profile and volume windows: the layer of a surface"},
    {"reference_layer", "the terrain model: the layer of the reference surface"},
    {"contour_layer", "the contour window: the layer the lines go to"},
    {"text_font", "the text dialog: the font"},
    // Export dialogs
    {"view_export", "the 3-D view's Export: the picture's file and type"},
    {"window_export", "a window's File › Export: the picture's file and type"},
};
// clang-format on

// A row of the table, named at compile time; the default names no row (a dialog opened by a
// callback text, which carries no name).
class DialogName {
 public:
  constexpr DialogName() = default;
  consteval DialogName(const char* id) : index_(find(id)) {}

  bool named() const { return index_ < std::size(kNamedDialogs); }
  // The row's name; "" for none.
  std::string_view id() const { return named() ? kNamedDialogs[index_].id : std::string_view(); }

 private:
  static consteval std::size_t find(std::string_view id) {
    for (std::size_t i = 0; i < std::size(kNamedDialogs); ++i)
      if (kNamedDialogs[i].id == id) return i;
    throw "no dialog of that name in the table of dialogs";
  }
  std::size_t index_ = std::size(kNamedDialogs);
};

std::span<const NamedDialogDef> everyNamedDialog();

// The window is the row's dialog: it carries the row's name (nothing for none).
void nameDialog(hg::Handle window, DialogName name);

}  // namespace calvian::dialogs

namespace calvian {

// "layer_to_rename"_dialog: the row of that name; in namespace calvian, so every subsystem
// finds it.
consteval dialogs::DialogName operator""_dialog(const char* id, std::size_t) {
  return dialogs::DialogName(id);
}

}  // namespace calvian
