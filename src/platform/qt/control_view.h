#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/graphics/handle.h"
#include "platform/graphics/prop_id.h"

namespace calvian::qt {

class FigureCanvas;

// A uicontrol as a native widget on its figure's canvas, at its pixel position: push and toggle
// buttons, radio buttons, check boxes, edit boxes (several lines when Max - Min > 1, committed
// with the lines separated by "\n"), static texts, sliders, frames, list boxes and pop-up
// menus. It follows String, Value, Min/Max, Enable ("inactive" looks enabled but
// takes no input), Visible, CData (the picture), TooltipString, the font and the colours, and
// reports what the user does through the model's event entry points. Pointer motion over the
// widget still reaches the figure; keys typed in a button go to the figure.
class ControlView {
 public:
  ControlView(hg::Handle control, FigureCanvas* canvas);
  ~ControlView();
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  hg::Handle handle() const { return handle_; }
  hg::Handle figure() const;
  QWidget* widget() const { return widget_; }

  // A property of the control changed.
  void apply(hg::PropId id);
  // Places the widget where its Position says (after the canvas changed size, too).
  void place();
  // Puts the widget above its older siblings.
  void raise();

 private:
  void build();
  QWidget* makeButton();
  QWidget* makeEdit();
  QWidget* makeSlider();
  QWidget* makeList();
  QWidget* makePopup();
  void applyAll();
  void applyString();
  void applyValue();
  void applyEnable();
  void applyPicture();
  void applyFont();
  void applyColors();
  void applyAlignment();
  void watchPointerAndKeys(QWidget* w);
  void commitEdit(const QString& text, bool byReturn);

  hg::Handle handle_;
  QPointer<FigureCanvas> canvas_;
  QPointer<QWidget> widget_;
  std::string style_;
  QString committed_;                    // an edit box's text as the model last had it
  bool selectionChangedByUser_ = false;  // a list box press changed the selection
  bool multiLine_ = false;               // an edit box made with several lines
};

}  // namespace calvian::qt
