/*
 * Shows one tool of the model as two actions on a QToolBar, a separator followed by the button.
 * Property changes arrive through apply, which reads the current value from the model and sets it
 * on the actions. A press goes the other way: the model is told through a posted call, and the
 * button's state follows the model's State property.
 */
#include "platform/qt/tool_view.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QToolBar>
#include <QToolTip>

#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/qt/cdata_image.h"
#include "platform/qt/model_call.h"

namespace calvian::qt {

namespace prop = hg::prop;

namespace {

// A tool that goes (hidden, disabled, deleted) takes its tooltip with it.
void hideTooltipOf(const QAction* a) {
  // The tooltip on screen is recognized by its text, so an empty text is never taken as a match.
  if (a && QToolTip::isVisible() && !a->toolTip().isEmpty() && QToolTip::text() == a->toolTip())
    QToolTip::hideText();
}

}  // namespace

ToolView::ToolView(hg::Handle tool, QToolBar* toolBar) : handle_(tool), toolBar_(toolBar) {
  separator_ = new QAction(toolBar);
  separator_->setSeparator(true);
  action_ = new QAction(toolBar);
  action_->setCheckable(hg::typeOf(tool) == hg::Type::Uitoggletool);
  toolBar->addAction(separator_);
  toolBar->addAction(action_);
  QObject::connect(action_, &QAction::triggered, action_, [this, tool] {
    // Qt has already flipped a checkable action when this signal comes, so the model's State is
    // set on it again.
    apply(prop::State);  // the model flips the state
    // Text typed into the focused box reaches the model before the choice does.
    if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
      Q_EMIT e->editingFinished();
    // The posted call captures only the handle, so it does not depend on this view still existing.
    postModelCall([tool] { hg::menuActivated(tool); });
  });
  // Separator needs no entry of its own, as the Visible branch sets it too.
  for (hg::PropId id :
       {hg::PropId(prop::CData), hg::propIdOf("TooltipString"), hg::PropId(prop::Enable),
        hg::PropId(prop::Visible), hg::PropId(prop::State)})
    apply(id);
}

ToolView::~ToolView() {
  for (QAction* a : {separator_.data(), action_.data()}) {
    // Both actions are children of the toolbar and are gone if it was deleted first.
    if (!a) continue;
    hideTooltipOf(a);
    QObject::disconnect(a, nullptr, nullptr, nullptr);
    if (toolBar_) toolBar_->removeAction(a);
    a->deleteLater();
  }
}

void ToolView::apply(hg::PropId id) {
  if (!action_) return;
  if (id == prop::CData) {
    const QImage image = imageFromCData(hg::get(handle_, prop::CData));
    action_->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
  } else if (id == hg::propIdOf("TooltipString")) {
    action_->setToolTip(QString::fromStdString(hg::get(handle_, "TooltipString").str()));
  } else if (id == prop::Enable) {
    action_->setEnabled(hg::wordOf(handle_, prop::Enable) == "on");
    if (!action_->isEnabled()) hideTooltipOf(action_);
  } else if (id == prop::Visible || id == hg::propIdOf("Separator")) {
    const bool visible = hg::isVisible(handle_);
    action_->setVisible(visible);
    if (!visible) hideTooltipOf(action_);
    // A hidden tool hides its gap as well, even with Separator "on".
    separator_->setVisible(visible && hg::wordOf(handle_, hg::propIdOf("Separator")) == "on");
  } else if (id == prop::State && action_->isCheckable()) {
    action_->setChecked(hg::wordOf(handle_, prop::State) == "on");
  }
}

}  // namespace calvian::qt
