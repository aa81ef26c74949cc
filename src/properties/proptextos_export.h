#pragma once

#include <string>

#include "properties/property_dialog.h"

// The text property dialog: colour, font name, slant, weight, size, alignment and angle tried on
// a sample "E" drawn over a cross through its anchor; position and string applied to the text at
// once. OK gives the text the sample's style and keeps its base size (displayed size over the
// zoom factor) in its Tag; Cancel puts back everything as it was when the dialog opened. A
// second opening while the window is open first cancels the edit in progress.
namespace calvian::properties {

class PropTextos : public PropertyDialog {
 public:
  PropTextos();

  hg::Handles editedObjects() const override {
    return text_ != 0 ? hg::Handles{text_} : hg::Handles{};
  }

  hg::Handle sample() const { return sample_; }

 protected:
  void layoutFcn() override;
  void windowGone() override;
  void openProperties(hg::Handle hObject, dialogs::GuiHandles& handles,
                      const hg::PropList& args) override;

 private:
  void bodyColour(hg::Handle, dialogs::GuiHandles&);
  void background(hg::Handle, dialogs::GuiHandles&);
  void edge(hg::Handle, dialogs::GuiHandles&);
  void fontName(hg::Handle, dialogs::GuiHandles&);
  void slant(hg::Handle, dialogs::GuiHandles&);
  void weight(hg::Handle, dialogs::GuiHandles&);
  void sizeDown(hg::Handle, dialogs::GuiHandles&);
  void sizeUp(hg::Handle, dialogs::GuiHandles&);
  void vertical(hg::Handle, dialogs::GuiHandles&);
  void horizontal(hg::Handle, dialogs::GuiHandles&);
  void editX(hg::Handle, dialogs::GuiHandles&);
  void editY(hg::Handle, dialogs::GuiHandles&);
  void editZ(hg::Handle, dialogs::GuiHandles&);
  void editAngle(hg::Handle, dialogs::GuiHandles&);
  void editString(hg::Handle, dialogs::GuiHandles&);
  void ok(hg::Handle, dialogs::GuiHandles&);
  void cancel(hg::Handle, dialogs::GuiHandles&);
  void closed(hg::Handle, dialogs::GuiHandles&);
  void editCreate(hg::Handle hObject, dialogs::GuiHandles&);
  void sliderCreate(hg::Handle hObject, dialogs::GuiHandles&);

  void position(const dialogs::GuiHandles& handles, const char* tag, std::size_t index);
  void radioColour(hg::Handle button, const char* prop);
  void restore();

  hg::Handle text_ = 0;
  hg::PropList snapshot_;
  hg::Handle sample_ = 0;
  bool open_ = false;
};

PropTextos& proptextos();

// The cycles of slant and weight: the value after `v`, and the language key naming a value.
std::string nextSlant(const std::string& v);
std::string nextWeight(const std::string& v);
std::string styleKey(const std::string& v);
// The alignment bands of the two sliders: the alignment of a slider value and its snap value.
std::pair<std::string, double> verticalBand(double v);
std::pair<std::string, double> horizontalBand(double v);

}  // namespace calvian::properties
