/*
 * Shows a menu item of the model as two Qt actions in a container widget, a separator and the item
 * itself. Property changes come in through apply, which reads the current value from the model; a
 * choice goes back through postModelCall, so the callback runs after Qt has finished with the
 * event. The container is the Qt parent of the actions and may delete them before the view goes,
 * which is why they are held by QPointer and tested before use in the destructor.
 */
#include "platform/qt/menu_item_view.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/qt/model_call.h"

namespace calvian::qt {

namespace prop = hg::prop;

MenuItemView::MenuItemView(hg::Handle item, QWidget* container)
    : handle_(item), container_(container) {
  separator_ = new QAction(container);
  separator_->setSeparator(true);
  action_ = new QAction(container);
  // addAction appends, so the separator has to go in first to stand above the item.
  container->addAction(separator_);
  container->addAction(action_);
  QObject::connect(action_, &QAction::triggered, action_, [this, item] {
    // Qt has flipped a checkable item; the mark shows the model's Checked until the callback
    // changes it.
    apply(prop::Checked);
    // Text typed into the focused box reaches the model before the choice does.
    if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
      Q_EMIT e->editingFinished();
    // The posted call carries the handle by value and not the view, which may be gone by the time
    // it runs.
    postModelCall([item] { hg::menuActivated(item); });
  });
  applyAll();
}

MenuItemView::~MenuItemView() {
  for (QAction* a : {separator_.data(), action_.data()}) {
    if (!a) continue;
    // deleteLater keeps the action alive until the event loop gets to it, and its triggered
    // handler captures this view, so the connections are cut right away.
    QObject::disconnect(a, nullptr, nullptr, nullptr);
    if (container_) container_->removeAction(a);
    a->deleteLater();
  }
  if (submenu_) {
    QObject::disconnect(submenu_, nullptr, nullptr, nullptr);
    submenu_->deleteLater();
  }
}

QMenu* MenuItemView::submenu() {
  if (!submenu_) {
    submenu_ = new QMenu(container_);
    const hg::Handle item = handle_;
    QObject::connect(submenu_, &QMenu::aboutToShow, submenu_,
                     [item] { postModelCall([item] { hg::menuActivated(item); }); });
    action_->setMenu(submenu_.data());
    submenu_->setTitle(action_->text());
  }
  return submenu_;
}

void MenuItemView::applyVisible() {
  const bool visible = hg::isVisible(handle_);
  action_->setVisible(visible);
  // The line depends on the item's visibility too; a hidden item would otherwise leave a stray
  // separator behind.
  separator_->setVisible(visible && hg::wordOf(handle_, hg::propIdOf("Separator")) == "on");
}

void MenuItemView::apply(hg::PropId id) {
  if (!action_) return;
  if (id == prop::Label) {
    const QString label = QString::fromStdString(hg::get(handle_, prop::Label).str());
    action_->setText(label);
    if (submenu_) submenu_->setTitle(label);
  } else if (id == prop::Checked) {
    const bool checked = hg::wordOf(handle_, prop::Checked) == "on";
    // The item is checkable only while it is checked. A click then makes Qt clear the mark, and
    // the triggered handler calls this branch again to restore it.
    action_->setCheckable(checked);
    action_->setChecked(checked);
  } else if (id == prop::Enable) {
    action_->setEnabled(hg::wordOf(handle_, prop::Enable) == "on");
  } else if (id == prop::Visible || id == hg::propIdOf("Separator")) {
    applyVisible();
  } else if (id == hg::propIdOf("Accelerator")) {
    const QString key = QString::fromStdString(hg::get(handle_, "Accelerator").str());
    // "s" becomes Ctrl+S; an empty accelerator clears a shortcut set earlier.
    action_->setShortcut(key.isEmpty() ? QKeySequence()
                                       : QKeySequence(QStringLiteral("Ctrl+") + key.toUpper()));
  }
}

// Separator needs no entry here, because Visible leads to applyVisible, which sets both actions.
void MenuItemView::applyAll() {
  for (hg::PropId id :
       {hg::PropId(prop::Label), hg::PropId(prop::Checked), hg::PropId(prop::Enable),
        hg::PropId(prop::Visible), hg::propIdOf("Accelerator")})
    apply(id);
}

}  // namespace calvian::qt
