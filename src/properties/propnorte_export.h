#pragma once

#include <functional>
#include <vector>

#include "properties/property_dialog.h"

// The north-arrow property dialog: size, rotation, line colour and the next arrow style are tried
// on a copy of the arrow in the dialog's axes; OK puts the copy into the drawing in place of the
// picked arrow, Cancel and the close box leave the arrow as it was. The window opens where the
// north-arrow place of the preferences says and never stores a place of its own.
namespace calvian::properties {

// A north-arrow figure in unit coordinates (anchor at the origin, north +y, NaN rows lift the
// pen) and the style number it belongs to.
struct NorthArrowFigure {
  std::vector<double> x, y;
  int estilo = 1;
};

// The figure of a style number (numbers past the last style wrap to the first). The drawing
// editor sets it in; until then the Style button changes nothing.
using NorthArrowStyles = std::function<NorthArrowFigure(int estilo)>;
void setNorthArrowStyles(NorthArrowStyles styles);

class PropNorte : public PropertyDialog {
 public:
  PropNorte();

  // The arrow in the plan, which OK replaces by the dialog's copy.
  hg::Handles editedObjects() const override {
    return arrow_ != 0 ? hg::Handles{arrow_} : hg::Handles{};
  }

  hg::Handle sample() const { return sample_; }

 protected:
  void layoutFcn() override;
  void windowGone() override;
  void openProperties(hg::Handle hObject, dialogs::GuiHandles& handles,
                      const hg::PropList& args) override;

 private:
  void smaller(hg::Handle, dialogs::GuiHandles&);
  void larger(hg::Handle, dialogs::GuiHandles&);
  void rotate(hg::Handle, dialogs::GuiHandles&);
  void colour(hg::Handle, dialogs::GuiHandles&);
  void nextStyle(hg::Handle, dialogs::GuiHandles&);
  void ok(hg::Handle, dialogs::GuiHandles&);
  void cancel(hg::Handle, dialogs::GuiHandles&);
  void editBackground(hg::Handle, dialogs::GuiHandles&);
  void closed(hg::Handle, dialogs::GuiHandles&);

  void scale(const dialogs::GuiHandles& handles, double factor);

  hg::Handle arrow_ = 0;
  hg::Handle sample_ = 0;
};

PropNorte& propnorte();

}  // namespace calvian::properties
