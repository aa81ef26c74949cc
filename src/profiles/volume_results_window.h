#pragma once

#include "dialogs/gui_dialog.h"

// The results window of a volume calculation: the volume and, when wanted, the cut volume; for
// an advanced result also the intervals and the standard deviations. It is modal but returns at
// once; its buttons export the figures (WK1, CSV), place them in the drawing, and close it.
namespace calvian::profiles {

class OutputMenuVol : public dialogs::GuiDialog {
 public:
  OutputMenuVol();

 protected:
  void layoutFcn() override;
  void openingFcn(hg::Handle hObject, dialogs::GuiHandles& handles,
                  const hg::PropList& args) override;

 private:
  void pushbutton1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton2_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton3_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton4_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton5_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
};

OutputMenuVol& outputmenuvol();

}  // namespace calvian::profiles
