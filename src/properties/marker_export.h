#pragma once

#include <optional>
#include <string>

#include "dialogs/gui_dialog.h"

// The marker chooser: a modal window of fourteen picture buttons, one per marker symbol, each
// showing its symbol as the renderer draws it, the chosen one in red and the others in black.
// It starts from valoresPorDefecto.Marker; OK writes the choice back there and keeps the
// window's place in POSMarker, Cancel keeps only the place, the close box keeps neither. The
// opening call returns when the window has closed. Options read by the opening: "okstring" and
// "cancelstring", the labels of OK and Cancel (any case).
namespace calvian::properties {

class MarkerChooser : public dialogs::GuiDialog {
 public:
  MarkerChooser();

  // The typed entry: opens the chooser on `start` (instead of the stored marker) with the
  // window pairs and options given, waits, and returns the chosen code, or "cancelled" when the
  // window was left by Cancel or its close box. OK still writes valoresPorDefecto.Marker.
  std::string choose(const std::string& start, const hg::PropList& pairs = {});

 protected:
  void layoutFcn() override;
  void openingFcn(hg::Handle hObject, dialogs::GuiHandles& handles,
                  const hg::PropList& args) override;
  void outputFcn(hg::Handle hObject, dialogs::GuiHandles& handles) override;

 private:
  void markerPressed(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton9_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void pushbutton10_Callback(hg::Handle hObject, dialogs::GuiHandles& handles);
  void selecciono(hg::Handle hObject, const dialogs::GuiHandles& handles,
                  const std::string& currentMarker);

  std::optional<std::string> start_;
  std::string result_;
};

MarkerChooser& markerChooser();

// The fourteen marker codes in chooser order, and the tags of their buttons.
const std::vector<std::string>& markerCodes();
const std::vector<std::string>& markerButtonTags();

// The picture of a marker drawn at the middle of an axes, in the given colour, on the window's
// colour; the axes is left as it was.
val::Value markerPicture(hg::Handle axes, const std::string& code, const val::Value& color);

}  // namespace calvian::properties
