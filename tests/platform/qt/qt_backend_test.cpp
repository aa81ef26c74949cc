/*
 * Installs the backend over a world that already holds a figure, then lets it go out of scope and
 * checks that the global services are no longer the Qt ones.
 */
#include "platform/qt/qt_backend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"
#include "platform/qt/figure_window.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_standard_dialogs.h"
#include "platform/qt/window_mirror.h"
#include "platform/render/qt_text_metrics.h"

namespace calvian::qt {
namespace {

TEST(QtBackend, InstallsEverythingInOneCallAndUninstallsIt) {
  hg::ScopedWorld world;
  const hg::Handle existing = hg::create(hg::Type::Figure, hg::kRoot, {{"Name", "Plan"}});
  {
    // The enclosing block ends the backend's life; its destruction is what uninstalls the services
    // checked below.
    auto backend = installQtBackend(*qApp);
    // Casting the address gives null for another type instead of throwing, so the same test serves
    // before and after removal.
    EXPECT_NE(dynamic_cast<QtEventLoop*>(&hg::eventLoop()), nullptr);
    EXPECT_NE(dynamic_cast<render::QtTextMetrics*>(&hg::textMetrics()), nullptr);
    EXPECT_NE(dynamic_cast<QtStandardDialogs*>(&hg::standardDialogs()), nullptr);
    const QSize screen = qApp->primaryScreen()->size();
    EXPECT_EQ(hg::get(hg::kRoot, "ScreenSize"),
              val::Value::row({1, 1, double(screen.width()), double(screen.height())}));
    // Figures made before the backend get their windows too.
    FigureWindow* w = backend->windows().window(existing);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Figure: Plan");
  }
  EXPECT_EQ(dynamic_cast<QtEventLoop*>(&hg::eventLoop()), nullptr);
  EXPECT_EQ(dynamic_cast<render::QtTextMetrics*>(&hg::textMetrics()), nullptr);
  EXPECT_EQ(dynamic_cast<QtStandardDialogs*>(&hg::standardDialogs()), nullptr);
}

}  // namespace
}  // namespace calvian::qt
