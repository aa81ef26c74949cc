#pragma once

#include "dialogs/gui_dialog.h"

// The dimensioning window: a tool window beside the drawing that switches the editor between
// its two annotation modes and holds their options. Text mode (check box `checkbox3`, mode
// "dibujarAcotaciones") draws dimensions labelled with the text of `textoingresado`, numbered
// from `textosecuencial` when `checkbox1` is ticked and followed by the length when
// `acotdistcheckbox` is ticked; elevation mode (`checkbox4`, mode "xplorar") places the
// explorer's tooltip as an elevation label, in the box style that `pushbutton3` cycles. The
// editor reads those controls by tag, through the window's handles record, at every mouse event.
// The window is made hidden at start-up and is only hidden afterwards.
namespace calvian::properties {

class MenuAcotaciones : public dialogs::GuiDialog {
 public:
  MenuAcotaciones();

 protected:
  void layoutFcn() override;
  void openingFcn(hg::Handle hObject, dialogs::GuiHandles& handles,
                  const hg::PropList& args) override;

 private:
  void nothing(hg::Handle, dialogs::GuiHandles&) {}
  void editCreate(hg::Handle hObject, dialogs::GuiHandles&);
  void cerrar_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void checkbox1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void checkbox3_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void checkbox4_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton3_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
};

MenuAcotaciones& menuacotaciones();

// The two modes of the window and what each sets: OpEnDibujo, the main window's handlers and
// pointer, the status line, and the enable states and picture of the window's controls.
enum class AcotMode { Text, Elevation };
void switchAcotMode(AcotMode mode, const dialogs::GuiHandles& handles);

// The style button's picture for a style, on the window's colour, bright or dimmed.
void showStylePicture(const dialogs::GuiHandles& handles, int style, bool dimmed);

}  // namespace calvian::properties
