#pragma once

#include <string>
#include <vector>

#include "dialogs/gui_dialog.h"

// The terrain-model window: the data chosen by a polygon, the method, the reference surface,
// the display style and decoration of the model in the 3-D window, and the overlays of other
// results. It is made hidden at start-up (tool window 5) and only shown and hidden afterwards.
namespace calvian::terrain {

class MenuMdt : public dialogs::GuiDialog {
 public:
  MenuMdt();
  // The controls put first among the window's children, in this order reversed.
  static const std::vector<std::string>& listado();

 protected:
  void layoutFcn() override;
  void openingFcn(hg::Handle hObject, dialogs::GuiHandles& handles,
                  const hg::PropList& args) override;

 private:
  void close(dialogs::GuiHandles& handles);
};

MenuMdt& menumdt();

// The launcher's last step: the 3-D window is shown with the terrain window when its axes hold
// a model.
void showModelWindows();

// A picture of the icon record with the pixels of its top-left pixel's colour turned to the
// window's colour (three values 0..1).
val::Value pictureOnWindow(const val::Value& picture, const val::Value& windowColor);
// The picture of the icon record IMG by name (loaded when needed); empty when it has none.
val::Value iconPicture(const std::string& name);

}  // namespace calvian::terrain
